#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs each for SECONDS seconds (default 60), as many at a time as there
# are processors.
#   scripts/fuzz.sh [SECONDS]
#   FUZZ_TARGETS="dialogue eph" scripts/fuzz.sh 600   # only some targets
# Each target starts from its seeds (tests/fuzz/seeds/<target>) and regression inputs
# (tests/fuzz/regressions/<target>) and keeps what it learns in build-fuzz/corpus/<target>.
# An input that crashes, hangs (over 30 s), exhausts memory or breaks a script rule is
# written to build-fuzz/findings/; the script then ends with status 1.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
targets=(${FUZZ_TARGETS:-site limits templates mosaic star orbit dialogue chart eph night profile})

[ -n "${FUZZ_TARGETS:-}" ] || targets+=(mpc horizon places import)  # the pure readers

# clang with its libFuzzer and sanitizer runtimes.
source scripts/install_deps.sh
fuzzer_runtime() { ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; }
if ! command -v clang++ >/dev/null 2>&1 || ! fuzzer_runtime; then
  need=()
  need_command clang++ clang
  install_deps "${need[@]}" || true
  if ! fuzzer_runtime; then
    version="$(clang++ --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -1)"
    install_deps "libclang-rt-${version}-dev"
  fi
fi
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTU_TESTS=OFF -DKESTU_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$(nproc 2>/dev/null || echo 2)" --target "${targets[@]/#/fuzz_}"

# Absolute paths: the targets run in a private working directory of their own.
top="$PWD"
mkdir -p build-fuzz/findings
# One target a processor at a time, each for its whole time; the reports come in order.
fuzz_one() {
  local t="$1" log="build-fuzz/findings/$1.log" dirs
  mkdir -p "build-fuzz/corpus/$t"
  dirs=("$top/build-fuzz/corpus/$t" "$top/tests/fuzz/seeds/$t")
  if [ -d "tests/fuzz/regressions/$t" ]; then dirs+=("$top/tests/fuzz/regressions/$t"); fi
  if build-fuzz/fuzz_$t -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$top/build-fuzz/findings/$t-" "${dirs[@]}" >"$log" 2>&1; then
    echo "   $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" | tail -1)" > "build-fuzz/findings/$t.result"
  else
    { echo "   FINDING (see $log):"
      grep -E 'kestu fuzz finding|ERROR: |SUMMARY: |Test unit written' "$log" | head -5 | sed 's/^/   /'
    } > "build-fuzz/findings/$t.result"
    touch "build-fuzz/findings/$t.failed"
  fi
}
running=0
parallel="$(nproc 2>/dev/null || echo 2)"
for t in "${targets[@]}"; do
  rm -f "build-fuzz/findings/$t.result" "build-fuzz/findings/$t.failed"
  fuzz_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
failed=()
for t in "${targets[@]}"; do
  echo "== fuzz_$t for ${seconds}s"
  cat "build-fuzz/findings/$t.result"
  if [ -e "build-fuzz/findings/$t.failed" ]; then failed+=("$t"); fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found inputs that fail: ${failed[*]} (build-fuzz/findings/)."
  echo "Once mended, add each input to tests/fuzz/regressions/<target>/."
  exit 1
fi
echo "Fuzzing found nothing (${#targets[@]} targets, ${seconds}s each)."
