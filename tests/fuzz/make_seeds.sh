#!/usr/bin/env bash
# Rewrites the seed inputs of the fuzz targets (tests/fuzz/seeds/<target>/) from the
# example files, the checked golden sessions and a few queries of each kind.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
seeds="$root/tests/fuzz/seeds"
rm -rf "$seeds"
for t in site limits templates mosaic star orbit dialogue chart eph night profile; do mkdir -p "$seeds/$t"; done

sources=("$root/examples")
for d in "$root"/tests/golden/*/; do sources+=("${d%/}"); done

for dir in "${sources[@]}"; do
  tag="$(basename "$dir")"
  copy() {  # copy TARGET FILE...
    local target="$1"; shift
    for f in "$@"; do [ -f "$dir/$f" ] && cp "$dir/$f" "$seeds/$target/$tag-$f"; done
    return 0
  }
  copy site kestu.ini
  copy limits limits.ini
  copy templates camera.ini exposure.ini
  copy mosaic mosaic.ini
  copy star stars.cat south.cat
  copy profile horizon.txt
  copy orbit orbit.cat comets.cat
  # A dialogue bundle: the replies, then each file after a line "@@ NAME".
  if [ -f "$dir/replies.txt" ]; then
    {
      cat "$dir/replies.txt"
      for f in "$dir"/*; do
        name="$(basename "$f")"
        case "$name" in replies.txt|expected.txt) continue ;; esac
        printf '\n@@ %s\n' "$name"
        cat "$f"
      done
    } > "$seeds/dialogue/$tag"
  fi
done

# The example files as a bundle's files: the inputs, not the example outputs.
example_files() {
  for f in "$root"/examples/*; do
    case "$(basename "$f")" in *.png|night.script|night.svg) continue ;; esac
    printf '\n@@ %s\n' "$(basename "$f")"
    cat "$f"
  done
}
# The example session of the README (Jupiter) and an observing list, on the examples;
# then sessions with the output files named, and with huge intervals, counts and dates.
night="2026\n12\n16\n18\n0\n0\n0.0208333\n27\n88\nstars.cat\n"
for name in jupiter:"2026\n12\n16.0\n21\n30\n0\n0.0104167\n1\n5\n" \
            list:"2026\n12\n16\n21\n30\n0\n0.0104167\n30\n88\nstars.cat\n" \
            mosaic:"2026\n12\n16\n21\n30\n0\n0.0104167\n1\n111\nstars.cat\n" \
            sun-moon:"2000\n1\n1\n0\n0\n0\n1\n3\n0\n\n\n\n\n\n\n\n2\n3\n" \
            outputs-list:"${night}@@ --script\nnight.script\n@@ --chart\nnight.svg" \
            outputs-mosaic:"2026\n12\n16\n21\n30\n0\n0.0104167\n1\n111\nstars.cat\n@@ --chart\nm.svg" \
            outputs-clash:"${night}@@ --script\nstars.cat" \
            count-2e9:"2026\n12\n16\n18\n0\n0\n0.0208333\n2000000000\n88\nstars.cat\n@@ --script\nnight.script" \
            interval-1e6:"2026\n12\n16\n18\n0\n0\n1e6\n27\n88\nstars.cat\n@@ --script\nnight.script" \
            year-53994:"53994\n12\n31\n18\n0\n0\n0.0208333\n27\n88\nstars.cat\n@@ --chart\nnight.svg" \
            year-4713bc:"-4713\n1\n1\n18\n0\n0\n0.0208333\n27\n88\nstars.cat\n@@ --chart\nnight.svg"; do
  {
    printf -- "${name#*:}"
    example_files
  } > "$seeds/dialogue/examples-${name%%:*}"
done

# The chart target's sessions: the replies (and any output names) over the example files.
for name in night:"$night" \
            two-passes:"${night}\n\n\n\n\n\n\n4\n88\n" \
            mosaic:"2026\n12\n16\n21\n30\n0\n0.0104167\n1\n111\nstars.cat\n" \
            mistyped-catalogue:"2026\n12\n16\n18\n0\n0\n0.0208333\n27\n88\nstar.cat\n" \
            chart-is-site:"${night}@@ --chart\nkestu.ini" \
            same-outputs:"${night}@@ --script\nsame.txt\n@@ --chart\nsame.txt" \
            count-2e9:"2026\n12\n16\n18\n0\n0\n0.0208333\n2000000000\n88\nstars.cat\n" \
            day-fraction-1e15:"2026\n12\n1e15\n18\n0\n0\n0.0208333\n27\n88\nstars.cat\n" \
            year-53994:"53994\n12\n31\n18\n0\n0\n0.0208333\n27\n88\nstars.cat\n" \
            year-4713bc:"-4713\n1\n1\n18\n0\n0\n0.0208333\n27\n88\nstars.cat\n"; do
  printf -- "${name#*:}" > "$seeds/chart/examples-${name%%:*}"
done
# The golden sessions, with their own files: two lists and a mosaic each.
for d in "$root"/tests/golden/*/; do
  cp "$seeds/dialogue/$(basename "$d")" "$seeds/chart/$(basename "$d")"
done

printf 'deltat 2000\nobliquity 2451545\nnutation 2451545.0\nprecess 1 0 0 2469807.5 -1\n' > "$seeds/eph/foundation"
printf 'nutate 0.5 0.5 0.7 2451545\nsidereal 2451545 -71.13 2451545\nrefraction 0 10 1010\nrefraction 45\n' > "$seeds/eph/time"
printf 'helio mars 2451545\nhelio emb 2400000\nelements 2447947.6 11.94 334.75 186.24 2.2091404 0 0.8502196 0 2451545 9 0 2448000\n' > "$seeds/eph/orbits"
printf 'moon 2451545\nmoonpolar 2451545\napparent moon 2451545\napparent jupiter 2461391.4\n' > "$seeds/eph/moon"
printf 'star 1.77 -0.29 2451545\naltaz 1.77 -0.29 1 2451545\nsite 5.7133 43.93 650 10 935\napparent sun 2460385.4\n' > "$seeds/eph/place"
printf '# a comment\n\nbogus\nhelio\nhelio pluto x\n' > "$seeds/eph/errors"
# The night's rules: every rule, a faulty line, a file of comments only.
printf 'twilight -12   # nautical\nmoon 40 7\nairmass 2.5\nmeridian 10 15\nsun 20\norder list\n' > "$seeds/night/every-rule"
printf '; late winter\ntwilight -18\nmoon 120 3\nsun 0\nhorizon trees.txt\n' > "$seeds/night/dark-and-moon"
printf 'meridian 720 720\nairmass 1\n' > "$seeds/night/widest"
printf 'twilight -12\nmoon 40\n' > "$seeds/night/missing-value"
printf '# nothing\n\n' > "$seeds/night/comments"
# Star lines with their places as people write them, quoted names, and lines that are skipped.
{
  cat <<'LINES'
NGC253 x GX 00h47m33.1s -25d17m18s Scl 7.1
M1 NGC1952 NR 05:34:31.9 +22:00:52 Tau 8.4
"Crab Nebula" NGC1952 NR 5h 34.5m +22d 01m Tau 8.4
Capella HR1708 SG5 5.278156h 45.997999d Aur 0.08
Mintaka HR1852 SO9 05 32 00.40 -00:17:56.7 Ori 2.23
Bad x S 25h00m +10d y 5
NGC4945 GX 13 05 27.5 -49 28 06 Cen 8.4
"Open x S 1 0 0 10 0 0 y 5
LINES
  printf 'Sirius HR2491 SA1 06h45m08.92s \xe2\x88\x9216\xc2\xb042\xe2\x80\xb258\xe2\x80\xb3 CMa -1.46\n'
  printf 'Vega HR7001 SA0 18:36:56.34 +38:47:01.3 Lyr 0.03\n-\n'
} > "$seeds/star/written-places.cat"
printf '# no north\n30 15\n300 25\n' > "$seeds/profile/through-north"
printf '0 10\n90 high\n180 10\n' > "$seeds/profile/unreadable"
# The pure readers: MPC element lines, horizon profiles, places, target lists.
for t in mpc horizon places import; do mkdir -p "$seeds/$t"; done
cp "$root/tests/fixtures/mpcorb_excerpt.dat" "$root/tests/fixtures/comets_excerpt.txt" "$seeds/mpc/"
cp "$root/tests/fixtures/horizon_nina.txt" "$root/tests/fixtures/horizon_apcc.hrz" "$seeds/horizon/"
cp "$root/tests/fixtures/telescopius_list.csv" "$root/tests/fixtures/target_scheduler.csv" "$seeds/import/"
printf '00h 47m 33.1s' > "$seeds/places/marked"
printf '00:47:33.1 -25:17:18' > "$seeds/places/colons"
printf 'M31 NGC224 GX 00 42 44.3 +41 16 09 And 3.4' > "$seeds/places/catalogue-line"
printf '+22\xc2\xb0 01\xe2\x80\x99 00\xe2\x80\x9d' > "$seeds/places/typographic"
printf '0.7925h -25.288d 5h 34.5m' > "$seeds/places/decimal"
echo "seeds written to $seeds"
