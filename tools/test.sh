#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test.
# Usage: tools/test.sh [preset]    (default: "default"; "asan" for the sanitizers)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"

bash tools/install-deps.sh

export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
jobs="$(nproc)"

cmake --preset "$preset"
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"
