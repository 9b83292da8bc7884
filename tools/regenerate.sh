#!/usr/bin/env bash
# Regenerates the generated tables from their references, cross-checks every series table
# against the program's own evaluator (through kestu-eph), and checks with git that the
# committed files came out byte for byte.
#
#   tools/regenerate.sh series|moon|pluto|deltat|all
#
# Needs Node.js with npm (npm astronomia and astronomy-engine, pinned by
# tools/package-lock.json, installed by `npm ci`) and Debian's python3-numpy; for the
# planets and Pluto also DE405's records (casacore-data-jpl-de405, read with
# python3-casacore), python3-erfa and g++, which it installs when missing; one BLAS
# thread, and numpy's AVX-512 loops switched off, so that a rerun gives the same digits on
# any x86-64 machine (see tools/README.md, "Reproducing the committed bytes"). Environment: PYTHON (default
# /usr/bin/python3), KESTU_BUILD (the build folder whose kestu-eph is used, default
# build; configured without the tests if it does not exist), KESTU_REGEN_WORK (folder for
# the intermediate files, default a new temporary folder), KESTU_DE405_WORK (the solar
# system integrated from DE405's records, which the planets' and Pluto's tables follow;
# default a folder in KESTU_REGEN_WORK, so that it is integrated anew; reused when it holds
# a finished integration).
set -euo pipefail
cd "$(dirname "$0")/.."
PYTHON=${PYTHON:-/usr/bin/python3}
BUILD=${KESTU_BUILD:-build}
WORK=${KESTU_REGEN_WORK:-$(mktemp -d)}
mkdir -p "$WORK"
DE405_WORK=${KESTU_DE405_WORK:-$WORK/de405}
export OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1
# numpy dispatches its float64 sine, cosine, exponential and logarithm to AVX-512 code
# (SVML) where the processor has it; those results differ from the C library's in the last
# bit for about 60 % of arguments, and the fits carry such bits into printed coefficients.
# Without them numpy calls the C library, as on a machine without AVX-512.
export NPY_DISABLE_CPU_FEATURES="AVX512F AVX512CD AVX512_SKX AVX512_CLX AVX512_CNL AVX512_ICL"

source scripts/install_deps.sh

usage() { echo "usage: tools/regenerate.sh series|moon|pluto|deltat|all" >&2; exit 2; }
[ $# -eq 1 ] || usage

# The npm references, installed from the lock file and then checked file by file against
# tools/inputs.sha256 (the Python generators check DE405's records and the IERS series
# themselves before they read them).
npm_refs() {
  [ -d tools/node_modules ] || (cd tools && npm ci --no-audit --no-fund --silent)
  "$PYTHON" -m tools.common.inputs check npm
}

# kestu-eph built from the tables as they are now in the work tree.
eph() {
  [ -f "$BUILD/CMakeCache.txt" ] || cmake -S . -B "$BUILD" -DKESTU_TESTS=OFF >/dev/null
  cmake --build "$BUILD" --target kestu-eph >/dev/null
  echo "$BUILD/kestu-eph"
}

# The files a part wrote must be the committed ones.
unchanged() {
  if git diff --exit-code --stat -- "$@"; then
    echo "unchanged: $*"
  else
    echo "regenerated files differ from the committed ones (above)" >&2
    return 1
  fi
}

# The solar system integrated from DE405's records (kept in the work folder: the planets'
# and Pluto's tables both follow it).
de405() {
  local need=()
  need_python casacore python3-casacore
  need_python erfa python3-erfa
  need_file /usr/share/casacore/data/ephemerides/DE405 casacore-data-jpl-de405
  need_command g++ g++
  install_deps "${need[@]}"
  if [ ! -f "$DE405_WORK/long.json" ]; then
    "$PYTHON" -m tools.de405.integrate --work "$DE405_WORK"
  fi
}

series() {
  npm_refs
  de405
  "$PYTHON" -m tools.de405.fixture --root .
  node tools/series/dump.mjs "$WORK/series-ref.json"
  "$PYTHON" -m tools.series.gen --ref "$WORK/series-ref.json" --root . --fixture \
    --integration "$DE405_WORK" --report "$WORK/series-report.md"
  "$PYTHON" -m tools.common.crosscheck --eph "$(eph)" \
    --tables ear404,mer404,ven404,mar404,jup404,sat404,ura404,nep404
  unchanged src/orbits/{ear,mer,ven,mar,jup,sat,ura,nep}404.cpp tests/fixtures/planets_reference.txt \
    tests/fixtures/planets_de405.txt
}

moon() {
  npm_refs
  node tools/moon/elp_dump.mjs "$WORK/elp.json"
  MOONFIT_FIXTURE=tests/fixtures/moon_reference.txt "$PYTHON" -m tools.moon.moonfit \
    "$WORK/elp.json" src/orbits
  node tools/moon/fixture.mjs tests/fixtures
  "$PYTHON" -m tools.common.crosscheck --eph "$(eph)" --tables mlr404,mlat404
  unchanged src/orbits/mlr404.cpp src/orbits/mlat404.cpp \
    tests/fixtures/moon_reference.txt tests/fixtures/moon_earth_vsop87.txt
}

pluto() {
  npm_refs
  de405
  "$PYTHON" -m tools.pluto.generate --integration "$DE405_WORK"
  "$PYTHON" -m tools.common.crosscheck --eph "$(eph)" --tables plu404
  unchanged src/orbits/plu404.cpp tests/fixtures/pluto_astronomia.txt \
    tests/fixtures/pluto_integrated.txt
}

deltat() {
  # The generator prints the table; the check compares it with the one compiled in.
  "$PYTHON" -m tools.deltat.check src/time/deltat.cpp
}

timed() {
  local start=$SECONDS
  echo "== $1"
  "$1"
  echo "== $1: $((SECONDS - start)) s"
}

case "$1" in
  series|moon|pluto|deltat) timed "$1" ;;
  all) status=0
       # each part in its own shell, so that a failing step stops that part
       for part in deltat series moon pluto; do
         KESTU_REGEN_WORK="$WORK" bash "$0" "$part" || status=1
       done
       exit $status ;;
  *) usage ;;
esac
