#!/usr/bin/env bash
# Fails when a layer includes what it must not:
#  - a layer above it: src/platform none of core, app and ui, src/core none
#    of app and ui, src/app none of ui (an include named from src/, as
#    "core/link/X.h", or relative to the including file, as "../../ui/X.h");
#  - src/core and src/platform: any Qt header (the engine builds without Qt);
#  - src/app: any Qt Widgets header (application control stays widget-free).
# Usage: check_layers.sh <project root> <QtWidgets include folder>
set -u
root=$1
widgets_dir=${2:-}
status=0

# The include lines of a layer's sources that reach one of the layers in
# `above` (an extended regular expression such as "app|ui"), as
# "src/<file>:<line>:<text>", sorted.
includes_of_layers_above() {
  local layer=$1 above=$2
  grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$root/src/$layer" \
    --include='*.h' --include='*.hpp' --include='*.cpp' |
    awk -v src="$root/src/" -v above="^($above)\$" '
      {
        file = substr($0, 1, index($0, ":") - 1)
        rest = substr($0, length(file) + 2)
        text = substr(rest, index(rest, ":") + 1)
        if (!match(text, /[<"][^>"]+[>"]/)) next
        path = substr(text, RSTART + 1, RLENGTH - 2)
        if (path ~ /^\.\.?\//) {
          folder = substr(file, length(src) + 1)
          sub(/[^\/]*$/, "", folder)
          path = folder path
        }
        n = split(path, parts, "/")
        depth = 0
        for (k = 1; k <= n; ++k) {
          if (parts[k] == "" || parts[k] == ".") continue
          if (parts[k] == ".." && depth > 0 && kept[depth] != "..") { --depth; continue }
          kept[++depth] = parts[k]
        }
        if (depth > 0 && kept[1] ~ above) print "src/" substr($0, length(src) + 1)
      }' | sort -t: -k1,1 -k2,2n
}

for rule in "platform:core|app|ui" "core:app|ui" "app:ui"; do
  layer=${rule%%:*}
  above=${rule#*:}
  [ -d "$root/src/$layer" ] || continue
  hits=$(includes_of_layers_above "$layer" "$above")
  if [ -n "$hits" ]; then
    echo "src/$layer includes a layer above it (${above//|/, }); a layer includes only the layers below it:"
    echo "$hits"
    status=1
  fi
done

qt_include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Qt[A-Za-z]*/|Q[A-Z][A-Za-z0-9]*(\.h)?[>"]|q[a-z0-9_]+\.h[>"]|qcustomplot)'
for layer in src/core src/platform; do
  [ -d "$root/$layer" ] || continue
  hits=$(grep -rnE "$qt_include" "$root/$layer" --include='*.h' --include='*.hpp' --include='*.cpp' || true)
  if [ -n "$hits" ]; then
    echo "Qt header included in $layer (the engine must build without Qt):"
    echo "$hits"
    status=1
  fi
done

if [ -d "$root/src/app" ]; then
  widget_names=""
  if [ -n "$widgets_dir" ] && [ -d "$widgets_dir" ]; then
    widget_names=$(find "$widgets_dir" -maxdepth 1 -type f -printf '%f\n' | grep -E '^[Qq]' | sed 's/\./\\./g' | paste -sd'|')
  fi
  pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](QtWidgets/|qcustomplot'
  [ -n "$widget_names" ] && pattern="$pattern|($widget_names)[>\"]"
  pattern="$pattern)"
  hits=$(grep -rnE "$pattern" "$root/src/app" --include='*.h' --include='*.hpp' --include='*.cpp' || true)
  if [ -n "$hits" ]; then
    echo "Qt Widgets header included in src/app (application control must not need widgets):"
    echo "$hits"
    status=1
  fi
fi

exit $status
