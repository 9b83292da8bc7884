#!/usr/bin/env bash
# A 10,000-step tabulation of Mars with rise, transit and set, one day apart, output to
# /dev/null; reports wall time and peak memory. Usage: bench/tabulation_bench.sh [kestu]
set -euo pipefail
bin=${1:-"$(dirname "$0")/../build/kestu"}
bin=$(readlink -f "$bin")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# 2000 January 1, 0h; interval 1 day; 10000 steps; Mars; then end.
printf '2000\n1\n1\n0\n0\n0\n1\n10000\n4\n-1\n' > "$dir/input"
cd "$dir"
/usr/bin/time -v "$bin" < input > /dev/null 2> time.txt || { cat time.txt; exit 1; }
grep -E "User time|System time|Elapsed \(wall clock\)|Maximum resident set size" time.txt
