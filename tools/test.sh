#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test.
# Usage: tools/test.sh [preset] [scope]
#   preset  "default" (the default) or "asan" for the sanitizers
#   scope   "all" (the default): every program and test;
#           "inputs": only the programs that read outside input (parsers,
#           data module, REST client, backup and restore, the service,
#           imports, report writers; all of them once more under a
#           decimal-comma locale) and their tests. Continuous integration
#           uses it for the sanitizer build when the compiler cache was cold,
#           so that a new machine's first run still fits its time budget;
#           "parsers": the foundation's readers of outside input alone (JSON,
#           UTF-8 and code pages, zip, HTTP, files, strings, formatter,
#           dates, change documents), for a cold cache on a slow machine.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
scope="${2:-all}"

# The test programs of the "inputs" scope.
input_tests=(
    vm_json_tests vm_utf8_tests vm_zip_tests vm_http_tests vm_files_tests vm_strings_tests
    vm_formatter_tests vm_datetime_tests vm_changes_tests
    vm_data_tests
    vm_rest_tests
    vm_backup_tests vm_backup_legacy_tests
    vm_server_tests vm_server_data_tests vm_server_process_tests
    vm_import_tests
    vm_report_writers_tests vm_htk_tests
    vm_locale_tests
)

# The test programs of the "parsers" scope: the first of the above, built
# from the foundation libraries alone (no Qt, no data module).
parser_tests=(
    vm_json_tests vm_utf8_tests vm_zip_tests vm_http_tests vm_files_tests vm_strings_tests
    vm_formatter_tests vm_datetime_tests vm_changes_tests
)

case "$scope" in
    all | inputs) ;;
    parsers) input_tests=("${parser_tests[@]}") ;;
    *)
        echo "tools/test.sh: unknown scope \"$scope\" (all, inputs or parsers; see the head of this file)" >&2
        exit 2
        ;;
esac

bash tools/install-deps.sh

export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Room for the plain and the sanitizer build together, so that neither
# pushes the other out of the cache.
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-12G}"
jobs="$(nproc)"

cmake --preset "$preset"
if [ "$scope" != all ]; then
    echo "=== scope \"$scope\": building and testing only ${input_tests[*]}"
    cmake --build --preset "$preset" -j "$jobs" --target "${input_tests[@]}"
    # A program that CTest runs in parts (vm_server_tests.front, ...) with them.
    pattern="^($(IFS='|'; echo "${input_tests[*]}"))(\\..+)?\$"
    ctest --preset "$preset" -j "$jobs" -R "$pattern"
else
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
fi
