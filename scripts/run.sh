#!/usr/bin/env bash
# Builds ideabook and starts it; extra arguments are project files to open.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/build.sh" --target ideabook associator ib_resources
exec "$BUILD_DIR/ideabook" "$@"
