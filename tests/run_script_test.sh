#!/usr/bin/env bash
# Checks scripts/run.sh: a new build folder is configured without the tests, the build's
# progress goes to the log and not to the terminal, a failed build shows its log and
# fails, the program starts in the folder given (examples/ by default) with the further
# arguments, and a folder that does not exist is refused.
#
# Usage: tests/run_script_test.sh BUILD_DIR
#   BUILD_DIR: a configured kestu build folder whose kestu is built (the ctest folder).
# The first checks use a small stand-in project with copies of the two scripts, so that
# they need only a compiler and run in seconds (with the install helper build.sh sources);
# the last ones run the real program.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
real_build="$(cd "${1:?usage: run_script_test.sh BUILD_DIR}" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

passed=0
failed=0
check() {  # check DESCRIPTION COMMAND...
  local what="$1"
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $what"
  fi
}
contains() { grep -qF -- "$2" "$1"; }

# The stand-in project: its kestu prints the folder it runs in, its arguments and the
# first line of the kestu.ini it finds there. Configuring it with the tests on fails, as
# it does for the real project on a machine without GoogleTest.
proj="$tmp/proj"
mkdir -p "$proj/scripts" "$proj/examples" "$tmp/site"
cp "$root/scripts/run.sh" "$root/scripts/build.sh" "$root/scripts/install_deps.sh" "$proj/scripts/"
cat > "$proj/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(standin CXX)
option(KESTU_TESTS "Build the tests" ON)
if(KESTU_TESTS)
  message(FATAL_ERROR "GoogleTest is not installed")
endif()
add_executable(kestu main.cpp)
add_executable(kestu-eph main.cpp)
CMAKE
cat > "$proj/main.cpp" <<'CPP'
#include <unistd.h>
#include <fstream>
#include <iostream>
#include <string>
int main(int argc, char** argv) {
    char cwd[4096];
    std::cout << "folder " << (getcwd(cwd, sizeof cwd) ? cwd : "?") << "\nargs";
    for (int i = 1; i < argc; ++i) std::cout << " [" << argv[i] << "]";
    std::string line;
    std::ifstream ini("kestu.ini");
    std::getline(ini, line);
    std::cout << "\nkestu.ini " << line << "\n";
}
CPP
echo "5.7133 sample" > "$proj/examples/kestu.ini"
echo "-70.7346 observer" > "$tmp/site/kestu.ini"

# A new build folder, no folder given: examples/, and nothing but the program's output.
(cd "$tmp" && proj/scripts/run.sh > out1 2> err1)
check "run.sh without a folder exits 0" test $? -eq 0
printf 'folder %s\nargs\nkestu.ini 5.7133 sample\n' "$proj/examples" > "$tmp/want1"
check "run.sh without a folder runs in examples/ with no arguments" cmp -s "$tmp/out1" "$tmp/want1"
check "a successful build prints nothing on standard error" test ! -s "$tmp/err1"
check "the build's progress is in build/build.log" contains "$proj/build/build.log" "Built target kestu"
check "a new build folder is configured without the tests" contains "$proj/build/CMakeCache.txt" "KESTU_TESTS:BOOL=OFF"

# A folder of the observer's own, relative to the current folder, and options for kestu.
(cd "$tmp" && proj/scripts/run.sh site --help -o x > out2 2> err2)
check "run.sh FOLDER exits 0" test $? -eq 0
printf 'folder %s\nargs [--help] [-o] [x]\nkestu.ini -70.7346 observer\n' "$tmp/site" > "$tmp/want2"
check "run.sh FOLDER runs in FOLDER with the further arguments" cmp -s "$tmp/out2" "$tmp/want2"
check "run.sh FOLDER prints nothing on standard error" test ! -s "$tmp/err2"

# Options alone keep the default folder.
(cd "$tmp" && proj/scripts/run.sh --version > out3 2> err3)
check "options alone run in examples/" contains "$tmp/out3" "folder $proj/examples"

# A folder that does not exist.
(cd "$tmp" && proj/scripts/run.sh nowhere > out4 2> err4)
check "a missing folder fails" test $? -ne 0
check "a missing folder is named on standard error" contains "$tmp/err4" "nowhere"
check "a missing folder runs nothing" test ! -s "$tmp/out4"

# A build that fails: its log, with the compiler's message, on standard error.
echo "this does not compile" >> "$proj/main.cpp"
(cd "$tmp" && proj/scripts/run.sh > out5 2> err5)
check "a failed build fails" test $? -ne 0
check "a failed build shows the compiler's message" contains "$tmp/err5" "this does not compile"
check "a failed build says that it failed" contains "$tmp/err5" "run.sh: the build failed"
check "a failed build runs nothing" test ! -s "$tmp/out5"

# The real program, built in BUILD_DIR, in a folder with another site: the same output as
# kestu started there by hand.
site="$tmp/lasilla"
mkdir -p "$site"
for f in "$root"/tests/golden/lasilla-winter/*; do
  case "$(basename "$f")" in expected.txt | replies.txt) ;; *) cp "$f" "$site/" ;; esac
done
replies="$root/tests/golden/lasilla-winter/replies.txt"
(cd "$site" && "$real_build/kestu" < "$replies" > "$tmp/direct" 2> /dev/null)
(cd "$tmp" && KESTU_BUILD_DIR="$real_build" "$root/scripts/run.sh" lasilla < "$replies" > real_out 2> real_err)
check "run.sh runs the real program to its end" test $? -eq 0
check "run.sh FOLDER gives the session of that folder" cmp -s "$tmp/real_out" "$tmp/direct"
check "the real session reads the folder's site" contains "$tmp/real_out" "Terrestrial east longitude -70.7346 deg"
check "the real build prints nothing on standard error" test ! -s "$tmp/real_err"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
