#!/usr/bin/env bash
# Builds kestu and kestu-eph. Installs cmake and g++ (and make) with apt-get when they are
# missing. A new build folder is configured without the tests, so neither GoogleTest nor
# ERFA is needed; a folder configured before keeps its settings (scripts/test.sh turns
# the tests on). The build folder is build/ unless KESTU_BUILD_DIR names another.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

source "$root/scripts/install_deps.sh"
need=()
need_command cmake cmake
need_command g++ g++
need_command make make
install_deps "${need[@]}"

build="${KESTU_BUILD_DIR:-$root/build}"
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTU_TESTS=OFF
fi
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target kestu kestu-eph
