#!/usr/bin/env bash
# Fails when the installer's guide is missing in either language from the
# "Docs" folder next to the built program, or from the one an install puts
# into the program's data folder (installed here under a temporary prefix).
# Usage: check_shipped_docs.sh <build tree> <data folder below the prefix>
set -u
build=$1
data=$2
guides="installer-guide-en.html installer-guide-pl.html"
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
if ! cmake --install "$build" --prefix "$prefix" --component docs >/dev/null; then
  echo "cmake --install of the docs component failed"
  exit 1
fi
check "$prefix/$data/Docs"
exit $status
