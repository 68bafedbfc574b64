#!/usr/bin/env bash
# Fails when a layer includes what it must not:
#  - src/core and src/platform: any Qt header (the engine builds without Qt);
#  - src/app: any Qt Widgets header (application control stays widget-free).
# Usage: check_layers.sh <project root> <QtWidgets include folder>
set -u
root=$1
widgets_dir=${2:-}
status=0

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
