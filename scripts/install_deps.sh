#!/usr/bin/env bash
# The one place where the scripts install Debian packages. Sourced by scripts/build.sh,
# scripts/fuzz.sh, scripts/test.sh, scripts/format.sh, scripts/lint.sh and
# tools/regenerate.sh:
#
#   source scripts/install_deps.sh
#   need=()
#   need_command cmake cmake          # the package when the command is missing
#   need_file /usr/include/erfa.h liberfa-dev
#   need_python casacore python3-casacore
#   install_deps "${need[@]}"         # apt-get update, then install, as root or with sudo
#
# Run on its own, it installs the packages named on its command line.
# install_deps does nothing when given no package, so a machine that has everything never
# calls apt-get; a failed install ends the calling script (set -e).

# Appends PACKAGE to the array need when COMMAND is not on the PATH.
need_command() {
  command -v "$1" >/dev/null 2>&1 || need+=("$2")
}

# Appends PACKAGE to need when PATH (a file or a folder) does not exist.
need_file() {
  [ -e "$1" ] || need+=("$2")
}

# Appends PACKAGE to need when the Python module does not import (${PYTHON:-python3}).
need_python() {
  "${PYTHON:-/usr/bin/python3}" -c "import $1" >/dev/null 2>&1 || need+=("$2")
}

# Installs the named Debian packages (none: nothing happens).
install_deps() {
  [ $# -gt 0 ] || return 0
  echo "Installing: $*" >&2
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq || true
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$@"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  install_deps "$@"
fi
