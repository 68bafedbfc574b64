#!/usr/bin/env bash
# Fails when the installer's guide is missing in either language from the
# "Docs" folder next to the built program, or from the one an install puts
# into the program's data folder (installed here under a temporary prefix),
# or when a guide leaves out what an installer of the program has to know:
# the package password setting, where the "Firmware" folder of an installed
# program is, and where the install puts the udev rules.
# Usage: check_shipped_docs.sh <build tree> <data folder below the prefix>
set -u
build=$1
data=$2
guides="installer-guide-en.html installer-guide-pl.html"
needed=(
  "[Firmware]"
  "PackagePassword"
  "$data/Firmware"
  "lib/udev/rules.d/99-ftdi-plugdev.rules"
  "lib/udev/rules.d/99-vexo-recorder-plugdev.rules"
)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

status=0
check() {
  local folder=$1
  for guide in $guides; do
    if [ ! -s "$folder/$guide" ]; then
      echo "Missing: $folder/$guide"
      status=1
    fi
  done
}

check "$build/Docs"
for guide in $guides; do
  [ -s "$build/Docs/$guide" ] || continue
  for text in "${needed[@]}"; do
    if ! grep -qF -- "$text" "$build/Docs/$guide"; then
      echo "$guide does not name $text"
      status=1
    fi
  done
done
if ! cmake --install "$build" --prefix "$prefix" --component docs >/dev/null; then
  echo "cmake --install of the docs component failed"
  exit 1
fi
check "$prefix/$data/Docs"
exit $status
