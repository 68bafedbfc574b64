#!/usr/bin/env bash
# Fails when the folder map of docs/architecture.md and the tree disagree:
#  - a folder under src/ or tools/ has no row of its own in the map, a table
#    row whose first cell is the folder's path in backticks (| `src/ui/maps` |);
#  - a row names a folder under src/ or tools/ that does not exist.
# Hidden folders and Python's caches are not part of the tree.
# Usage: check_folder_map.sh <project root>
set -u
root=$1
map="$root/docs/architecture.md"
if [ ! -f "$map" ]; then
  echo "No folder map: $map is missing."
  exit 1
fi

rows=$(sed -n 's/^| `\([^`]*\)` |.*/\1/p' "$map" | sort -u)
folders=""
for top in src tools; do
  [ -d "$root/$top" ] || continue
  folders+=$(cd "$root" && find "$top" \( -name '.*' -o -name '__pycache__' \) -prune -o -type d -print)
  folders+=$'\n'
done
folders=$(printf '%s\n' "$folders" | sed '/^$/d' | sort -u)
mapped_rows=$(printf '%s\n' "$rows" | grep -E '^(src|tools)(/|$)' || true)

status=0
missing=$(comm -23 <(printf '%s\n' "$folders") <(printf '%s\n' "$rows") | sed '/^$/d')
if [ -n "$missing" ]; then
  echo "Folders without a row in the folder table of docs/architecture.md:"
  printf '%s\n' "$missing" | sed 's/^/  /'
  status=1
fi
stale=$(comm -13 <(printf '%s\n' "$folders") <(printf '%s\n' "$mapped_rows") | sed '/^$/d')
if [ -n "$stale" ]; then
  echo "Rows of the folder table of docs/architecture.md for folders that do not exist:"
  printf '%s\n' "$stale" | sed 's/^/  /'
  status=1
fi
exit $status
