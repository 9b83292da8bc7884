#!/bin/sh
# Regenerates the lunar tables src/orbits/mlr404.cpp and src/orbits/mlat404.cpp and the
# reference fixtures tests/fixtures/moon_reference.txt and moon_earth_vsop87.txt.
# Needs node/npm (astronomia is installed from package-lock.json) and Debian's
# python3-numpy. One BLAS thread so that a rerun gives the same digits.
set -e
cd "$(dirname "$0")"
PYTHON=${PYTHON:-/usr/bin/python3}
npm ci --no-audit --no-fund --silent
WORK=${MOONFIT_WORK:-$(mktemp -d)}
node elp_dump.mjs "$WORK/elp.json"
MOONFIT_FIXTURE=${MOONFIT_FIXTURE:-../../tests/fixtures/moon_reference.txt} \
    OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1 "$PYTHON" moonfit.py "$WORK/elp.json" ../../src/orbits
node fixture.mjs ../../tests/fixtures
