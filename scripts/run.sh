#!/usr/bin/env bash
# Builds kestu when needed and starts it in examples/, where the sample site file,
# limits, templates, mosaic geometry and catalogues are.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh" >&2
cd "$root/examples"
exec "$root/build/kestu" "$@"
