#!/usr/bin/env bash
# Usage: scripts/run.sh [FOLDER] [KESTU OPTIONS]
# Builds kestu when needed and starts it in FOLDER, the folder that holds the observer's
# kestu.ini, limits, templates and catalogues (default: examples/, with sample files).
# Arguments after FOLDER go to kestu. The build's progress goes to build/build.log; when
# the build fails, the log is shown on standard error and the status is not 0.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

folder="$root/examples"
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  folder="$1"
  shift
fi
if [ ! -d "$folder" ]; then
  echo "run.sh: no such folder: $folder" >&2
  exit 1
fi
folder="$(cd "$folder" && pwd)"

build="${KESTU_BUILD_DIR:-$root/build}"
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
mkdir -p "$build"
log="$build/build.log"
if ! KESTU_BUILD_DIR="$build" "$root/scripts/build.sh" > "$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: the build failed (log: $log)" >&2
  exit 1
fi

cd "$folder"
exec "$build/kestu" "$@"
