#!/usr/bin/env bash
# The night chart of a long observing list: a catalogue of N records (200,000 by default)
# under the limits of examples/, about a third of them dropped by the catalogue limits,
# the rest tried one after the other 20 seconds apart. Runs the list with --script and
# --chart, then without the chart, and reports for each the wall and processor time, the
# peak memory, and the sizes of the script and the chart.
# Usage: bench/chart_bench.sh [kestu] [N]
set -euo pipefail
bin=${1:-"$(dirname "$0")/../build/kestu"}
bin=$(readlink -f "$bin")
n=${2:-200000}
src=$(readlink -f "$(dirname "$0")/../examples")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$src/kestu.ini" "$src/limits.ini" "$src/camera.ini" "$src/exposure.ini" "$dir/"
# Right ascension, declination and magnitude spread evenly; magnitudes above 9 and
# declinations below -35 fail the limits of examples/limits.ini.
awk -v n="$n" 'BEGIN {
  for (i = 0; i < n; i++) {
    ra = (i * 7919) % 86400; dec = (i * 104729) % 1800 / 10.0 - 90.0; mag = (i * 31) % 140 / 10.0;
    d = dec < 0 ? -dec : dec; sign = dec < 0 ? "-" : "+";
    printf "Star%06d HD%d SA0 %02d %02d %02d.0 %s%02d %02d %02d.0 Xx %.1f\n", i, i,
      int(ra / 3600), int(ra % 3600 / 60), ra % 60, sign, int(d), int(d * 60) % 60, int(d * 3600) % 60, mag
  }
  print "-"
}' > "$dir/stars.cat"
# 2026 December 16 at 18h UT, 20 s between targets, more tries than records.
printf '2026\n12\n16\n18\n0\n0\n0.000231481\n%d\n88\nstars.cat\n' "$((n + 10))" > "$dir/replies.txt"
cd "$dir"
run() {
  local tag=$1
  shift
  /usr/bin/time -v "$bin" "$@" < replies.txt > /dev/null 2> "time-$tag.txt" || { tail -20 "time-$tag.txt"; exit 1; }
  echo "== $tag: $n records"
  grep -E "User time|System time|Elapsed \(wall clock\)|Maximum resident set size" "time-$tag.txt"
}
run chart --script night.script --chart night.svg
echo "script $(wc -c < night.script) bytes, chart $(wc -c < night.svg) bytes"
grep -m1 "SUMMARY" night.script
run plain --script plain.script
cmp -s night.script plain.script || { echo "the script differs with the chart" >&2; exit 1; }
