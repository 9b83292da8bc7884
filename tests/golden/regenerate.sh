#!/usr/bin/env bash
# Rewrites tests/golden/<session>/expected.txt from the current build/kestu. Run it only
# after a change that is meant to alter the scripts, then check the new values by the
# independent means described in tests/golden_test.cpp (ctest -R Golden does it).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
sessions=("$@")
if [ ${#sessions[@]} -eq 0 ]; then
  for d in "$root"/tests/golden/*/; do sessions+=("$(basename "$d")"); done
fi
for session in "${sessions[@]}"; do
  src="$root/tests/golden/$session"
  tmp="$(mktemp -d)"
  find "$src" -maxdepth 1 -type f ! -name expected.txt ! -name replies.txt -exec cp {} "$tmp" \;
  (cd "$tmp" && "$root/build/kestu" < "$src/replies.txt" > "$src/expected.txt")
  rm -rf "$tmp"
  echo "regenerated $session: $(wc -l < "$src/expected.txt") lines"
done
