#!/usr/bin/env bash
# Static analysis: clang-tidy (checks in .clang-tidy, tests/.clang-tidy), cppcheck
# (options below) and pyflakes (tools/, tests/). Every finding fails the run; a line that
# is right as it is carries its suppression and the reason at the line:
#   // NOLINT(check): why        // NOLINTNEXTLINE(check): why
#   // cppcheck-suppress id ; why
#
#   scripts/lint.sh                 everything the plain build compiles, and the Python
#   scripts/lint.sh FILE...         only these files (C++ or Python)
#   scripts/lint.sh --since REV     only the files changed since REV (git diff REV)
#   scripts/lint.sh --all           everything, clang-tidy on every unit
#   scripts/lint.sh --record        the whole tree as by default, and, when clean, records
#                                   every unit as clean
#
# On the whole tree clang-tidy analyses only the units that are not recorded clean in
# scripts/lint-clean.txt (scripts/lint_cache.py: a unit's key covers its preprocessed
# text with every header and comment, its flags, the checks and clang-tidy's version, so
# any change that could change a finding analyses the unit again). cppcheck and pyflakes
# always see everything. After a change, run --record and commit the record with it, so
# that the next run analyses only what changes after.
#
# The C++ files and their flags come from the plain build's compile_commands.json
# (build/, or KESTU_BUILD_DIR; configured here with the tests when it is missing). A
# source compiled into several targets is analysed once. KESTU_LINT_JOBS sets the
# parallel clang-tidy runs (default: the processors); the whole tree takes a few minutes
# per processor.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

source scripts/install_deps.sh
need=()
need_command clang-tidy-14 clang-tidy-14
need_command cppcheck cppcheck
need_command pyflakes3 pyflakes3
install_deps "${need[@]}"

build="${KESTU_BUILD_DIR:-$root/build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
jobs="${KESTU_LINT_JOBS:-$(nproc 2>/dev/null || echo 2)}"

# cppcheck's options, all in one place.
cppcheck_options=(
  --enable=warning,style,performance,portability
  --library=googletest      # TEST(), EXPECT_*(): without it every test file is a syntax error
  --std=c++20
  --inline-suppr            # the cppcheck-suppress comments at the lines
  --error-exitcode=1
  --quiet
  --suppress='*:/usr/*'     # the system's and GoogleTest's headers are not ours
  # Style checks that restate a preference and find no fault:
  --suppress=useStlAlgorithm    # a plain loop where an algorithm would do
  --suppress=constVariable      # a local that could be declared const
  --suppress=variableScope      # a variable that could be declared in an inner block
  --suppress=shadowFunction     # a local named like a function elsewhere (text, err)
  --suppress=shadowVariable     # the compiler's -Wshadow covers the shadowing that matters
  # Members read only through aggregate initialisation, structured bindings or
  # defaulted comparisons, which cppcheck does not follow (it flagged four such, none
  # unused).
  --suppress=unusedStructMember
  --template='{file}:{line}: {severity} {id}: {message}'
)

db="$(mktemp -d)"
trap 'rm -rf "$db"' EXIT

cpp=()
python=()
use_record=1
record=0
if [ "${1:-}" = "--all" ]; then
  use_record=0
  shift
elif [ "${1:-}" = "--record" ]; then
  record=1
  shift
fi
if [ "${1:-}" = "--since" ]; then
  [ $# -eq 2 ] || { echo "usage: scripts/lint.sh --since REV" >&2; exit 2; }
  mapfile -t changed < <(git diff --name-only --diff-filter=d "$2" --)
  set -- "${changed[@]}"
  [ $# -gt 0 ] || { echo "lint.sh: no file changed since $2"; exit 0; }
  only_named=1
elif [ $# -gt 0 ]; then
  only_named=1
else
  only_named=0
fi
for f in "$@"; do
  case "$f" in
    *.cpp|*.cc) cpp+=("$(realpath "$f")") ;;
    *.py) python+=("$f") ;;
  esac
done

# Headers are analysed through the sources that include them: a header named on its own
# brings in every source.
if [ $only_named -eq 1 ]; then
  for f in "$@"; do
    case "$f" in *.h|*.hpp) cpp=() only_named=0 ;; esac
  done
fi

sources=()
if [ $only_named -eq 0 ] || [ ${#cpp[@]} -gt 0 ]; then
  if [ ! -f "$build/compile_commands.json" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTU_TESTS=ON -DKESTU_WERROR=ON >/dev/null
  fi
  # One entry per source file (a source compiled into several targets is analysed once),
  # and only the files asked for.
  python3 - "$build/compile_commands.json" "$db/compile_commands.json" "$db/files" "${cpp[@]}" <<'PY'
import json, sys
src, dst, listing, wanted = sys.argv[1], sys.argv[2], sys.argv[3], set(sys.argv[4:])
seen, out = set(), []
for entry in json.load(open(src)):
    f = entry['file']
    if f in seen or (wanted and f not in wanted):
        continue
    seen.add(f)
    out.append(entry)
json.dump(out, open(dst, 'w'), indent=1)
open(listing, 'w').write(''.join(e['file'] + '\n' for e in out))
PY
  mapfile -t sources < "$db/files"
  for f in "${cpp[@]}"; do
    grep -qxF "$f" "$db/files" || echo "lint.sh: ${f#$root/} is not built by $build: not analysed" >&2
  done
fi

status=0

tidy_sources=("${sources[@]}")
if [ ${#sources[@]} -gt 0 ] && [ $only_named -eq 0 ]; then
  python3 scripts/lint_cache.py keys "$db/compile_commands.json" "$root" "$jobs" > "$db/keys"
  if [ $use_record -eq 1 ]; then
    mapfile -t tidy_sources < <(python3 scripts/lint_cache.py todo "$db/keys" scripts/lint-clean.txt)
  fi
fi

if [ ${#sources[@]} -gt 0 ]; then
  echo "== clang-tidy: ${#tidy_sources[@]} of ${#sources[@]} files ($(( ${#sources[@]} - ${#tidy_sources[@]} )) recorded clean as they stand), $jobs at a time"
  : > "$db/tidy.out"
  : > "$db/tidy.err"
  if [ ${#tidy_sources[@]} -gt 0 ] && ! printf '%s\n' "${tidy_sources[@]}" |
       xargs -r -P "$jobs" -n 4 clang-tidy-14 -p "$db" --quiet 2>"$db/tidy.err" >"$db/tidy.out"; then
    status=1
  fi
  # The findings, each once (a header's finding comes back from every file that includes it).
  grep -E '^[^ ].*: (warning|error): ' "$db/tidy.out" "$db/tidy.err" -h | sort -u | sed "s|^$root/||" > "$db/tidy.findings" || true
  if [ -s "$db/tidy.findings" ]; then
    cat "$db/tidy.findings"
    echo "clang-tidy: $(wc -l < "$db/tidy.findings") findings (the whole messages: run clang-tidy-14 -p $build FILE)"
    status=1
  elif [ $status -ne 0 ]; then
    cat "$db/tidy.err" >&2
  else
    echo "   clean"
  fi

  echo "== cppcheck: ${#sources[@]} files"
  if cppcheck "${cppcheck_options[@]}" --project="$db/compile_commands.json" -j "$jobs" 2>"$db/cppcheck.out"; then
    echo "   clean"
  else
    sed "s|^$root/||" "$db/cppcheck.out"
    status=1
  fi
fi

if [ $only_named -eq 0 ]; then
  mapfile -t python < <(git ls-files -- 'tools/*.py' 'tests/*.py' 'bench/*.py' 'scripts/*.py')
fi
if [ ${#python[@]} -gt 0 ]; then
  echo "== pyflakes: ${#python[@]} files"
  if pyflakes3 "${python[@]}"; then
    echo "   clean"
  else
    status=1
  fi
fi

if [ $status -eq 0 ] && [ $record -eq 1 ] && [ $only_named -eq 0 ]; then
  python3 scripts/lint_cache.py record "$db/keys" scripts/lint-clean.txt
  echo "lint.sh: $(grep -vc '^#' scripts/lint-clean.txt) units recorded clean in scripts/lint-clean.txt"
fi

if [ $status -ne 0 ]; then
  echo "lint.sh: findings above; fix them, or suppress one at its line with the reason" >&2
else
  echo "lint.sh: no findings"
fi
exit $status
