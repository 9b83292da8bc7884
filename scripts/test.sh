#!/usr/bin/env bash
# Installs what the build and the tests need when it is missing, builds, runs every test,
# the format check and the static analysis (scripts/format.sh, scripts/lint.sh), then
# builds and runs the whole suite once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every fuzz target for about 8 s
# (KESTU_FUZZ_SECONDS).
set -euo pipefail
cd "$(dirname "$0")/.."

# What the build and the tests need, each checked by what it provides.
source scripts/install_deps.sh
need=()
need_command cmake cmake
need_command g++ g++
need_file /usr/include/gtest/gtest.h libgtest-dev
need_file /usr/include/erfa.h liberfa-dev
# The IERS series that the Delta T table and its checks are made from.
need_file /usr/lib/python3/dist-packages/astropy/utils/iers/data/eopc04_IAU2000.62-now python3-astropy
need_command node nodejs
need_command npm npm
# The renderer that must draw the example night chart.
need_command rsvg-convert librsvg2-bin
# astroplan, the independent check of the night's rules (test NightRulesAstroplan).
need_python astroplan python3-astroplan
install_deps "${need[@]}"

# Node packages the tests use as independent references.
if [ -f tests/package.json ] && [ ! -d tests/node_modules ]; then
  (cd tests && npm ci --no-audit --no-fund --silent)
fi

jobs=$(nproc 2>/dev/null || echo 2)

# Warnings are errors here: the build must stay warning-free (-Wall -Wextra -Wshadow).
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTU_TESTS=ON -DKESTU_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

# The sources as clang-format writes them (.clang-format), and the static analysis of what
# the plain build compiles (clang-tidy, cppcheck) and of the Python (pyflakes): no finding
# may be left.
./scripts/format.sh --check
./scripts/lint.sh

# Every test program passes whole, shuffled and repeated: no test leans on what another
# left behind. The programs run side by side, as ctest runs the tests.
(cd build && printf '%s\n' ./*_test | xargs -P "$jobs" -I{} sh -c \
  '"$1" --gtest_shuffle --gtest_repeat=3 >/dev/null 2>&1 ||
   { echo "$1 fails when run whole, shuffled and repeated" >&2; exit 255; }' sh {})

# The example night chart, written afresh and drawn by a renderer: a chart that no
# renderer draws fails here, and so do a script or a chart that differ by a byte from
# the ones in examples/. (The manual's example session and kestu-eph examples run with
# ctest above, as the test ManualExamples.)
chart_dir="$(mktemp -d)"
trap 'rm -rf "$chart_dir"' EXIT
cp examples/*.ini examples/*.cat examples/horizon.txt examples/night-replies.txt "$chart_dir"/
(kestu="$(pwd)/build/kestu" && cd "$chart_dir" && "$kestu" --script night.script --chart night.svg < night-replies.txt > /dev/null)
rsvg-convert --width 1200 "$chart_dir/night.svg" -o "$chart_dir/night.png"
[ -s "$chart_dir/night.png" ] || { echo "the example night chart did not render" >&2; exit 1; }
cmp -s "$chart_dir/night.script" examples/night.script ||
  { echo "examples/night.script is not what this build writes" >&2; exit 1; }
cmp -s "$chart_dir/night.svg" examples/night.svg ||
  { echo "examples/night.svg is not what this build writes" >&2; exit 1; }
echo "Example night chart rendered: $(wc -c < "$chart_dir/night.png") bytes of PNG"

cmake -S . -B build-asan -DKESTU_SANITIZE=ON -DKESTU_TESTS=ON -DKESTU_WERROR=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs")

# Every fuzz target for a short, bounded time (scripts/fuzz.sh installs clang when it is
# missing).
./scripts/fuzz.sh "${KESTU_FUZZ_SECONDS:-8}"
echo "All tests passed (plain and sanitized builds, fuzz targets)."
