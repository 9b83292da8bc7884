#!/usr/bin/env bash
# Formats the C++ sources with clang-format (version 14, style in .clang-format).
#   scripts/format.sh           rewrites every file that is not formatted
#   scripts/format.sh --check   changes nothing; lists the files that would change and
#                               ends with status 1 when there is one
#   scripts/format.sh [--check] FILE...   only the named files
# The files are the C++ sources git knows (src/, tests/, bench/, tools/), except the
# generated tables, which carry the stamp "Generated file: regenerate it rather than edit
# it." and are written by their generators alone. CLANG_FORMAT names another binary.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format="${CLANG_FORMAT:-clang-format-14}"
command -v "$clang_format" >/dev/null 2>&1 || clang_format=clang-format
if ! command -v "$clang_format" >/dev/null 2>&1; then
  source scripts/install_deps.sh
  install_deps clang-format
  clang_format=clang-format
fi

check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.hpp' '*.cc' |
    xargs -r grep -L -F 'Generated file: regenerate it rather than edit it.')
fi

changed=()
for f in "${files[@]}"; do
  if ! "$clang_format" --style="file:$PWD/.clang-format" "$f" | cmp -s - "$f"; then
    changed+=("$f")
  fi
done

if [ $check -eq 1 ]; then
  if [ ${#changed[@]} -gt 0 ]; then
    printf '%s\n' "${changed[@]}" | sed 's/^/not formatted: /' >&2
    echo "format.sh: ${#changed[@]} of ${#files[@]} files are not formatted (run scripts/format.sh)" >&2
    exit 1
  fi
  echo "format.sh: ${#files[@]} files formatted"
  exit 0
fi
if [ ${#changed[@]} -gt 0 ]; then
  "$clang_format" --style="file:$PWD/.clang-format" -i "${changed[@]}"
fi
echo "format.sh: ${#changed[@]} of ${#files[@]} files rewritten"
