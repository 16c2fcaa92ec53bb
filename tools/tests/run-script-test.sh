#!/usr/bin/env bash
# tools/run.sh in a scratch copy of the tree, with the built service and
# stand-ins for what it would install, build and start (the dependencies,
# cmake, the program): on a port that another program holds it stops with
# the service's message, shown once, and never starts the program; on a
# free port it starts the program against its own service, also with a demo
# folder named relative to where it was started.
#
# Usage: run-script-test.sh SOURCE_ROOT VELMORA_SERVER
set -euo pipefail
source_root="$1"
server="$2"

scratch="$(mktemp -d)"
holder=""
cleanup() {
    [ -n "$holder" ] && kill "$holder" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

mkdir -p "$scratch/tools" "$scratch/build/bin" "$scratch/stubs"
cp "$source_root/tools/run.sh" "$source_root/tools/demo-service.sh" "$scratch/tools/"
printf '#!/bin/sh\nexit 0\n' > "$scratch/tools/install-deps.sh"
printf '#!/bin/sh\nexit 0\n' > "$scratch/stubs/cmake"
touch "$scratch/build/build.ninja"
ln -s "$server" "$scratch/build/bin/velmora-server"
# The program notes how it was started and ends.
printf '#!/bin/sh\necho "$@" > "$(dirname "$0")/started"\n' > "$scratch/build/bin/Velmora6"
chmod +x "$scratch/stubs/cmake" "$scratch/build/bin/Velmora6"
export PATH="$scratch/stubs:$PATH"
export DISPLAY=:stand-in

# A small demo made beforehand (the script makes one only when none is there).
demo="$scratch/demo"
mkdir -m 700 "$demo"
"$server" demo --db "$demo/demo.db" --employees 2 > "$demo/demo-login.txt"

failed=0
fail() {
    echo "FAILED: $*" >&2
    failed=1
}

# A port that another program holds.
coproc HOLDER { exec python3 -c '
import socket, sys
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen()
print(s.getsockname()[1], flush=True)
sys.stdin.read()
'; }
holder=$HOLDER_PID
read -r port <&"${HOLDER[0]}"
status=0
output="$(VELMORA_PORT="$port" bash "$scratch/tools/run.sh" "$demo" 2>&1)" || status=$?
[ "$status" -ne 0 ] || fail "run.sh went on although port $port is held"
grep -q "Address already in use" <<< "$output" || fail "the service's message is not shown: $output"
for line in "Address already in use" "Demo password: "; do
    [ "$(grep -c "$line" <<< "$output")" -eq 1 ] || fail "'$line' is not shown once: $output"
done
[ ! -e "$scratch/build/bin/started" ] || fail "the program was started against the other listener"
kill "$holder"
holder=""

# A free port: the program is started against the service.
port="$(python3 -c '
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
')"
status=0
output="$(VELMORA_PORT="$port" bash "$scratch/tools/run.sh" "$demo" 2>&1)" || status=$?
[ "$status" -eq 0 ] || fail "run.sh failed on the free port $port: $output"
[ -e "$scratch/build/bin/started" ] || fail "the program was not started: $output"
grep -q "ServiceUrl = https://127.0.0.1:$port/" "$demo/velmora6-demo.cfg" 2>/dev/null ||
    fail "the program's configuration does not name the service"

# A demo folder named relative to where run.sh is started is that one, not
# one inside the repository.
mkdir -p "$scratch/elsewhere/relative"
mv "$demo"/* "$scratch/elsewhere/relative/"
rm -f "$scratch/build/bin/started" "$scratch/elsewhere/relative/velmora6-demo.cfg"
status=0
output="$(cd "$scratch/elsewhere" && VELMORA_PORT="$port" bash "$scratch/tools/run.sh" relative 2>&1)" || status=$?
[ "$status" -eq 0 ] || fail "run.sh failed with a relative folder: $output"
grep -q "ServiceUrl = https://127.0.0.1:$port/" "$scratch/elsewhere/relative/velmora6-demo.cfg" 2>/dev/null ||
    fail "the relative folder was not the one used: $output"
[ ! -e "$scratch/relative" ] || fail "a relative folder was made inside the repository"

[ "$failed" -eq 0 ] && echo "run.sh stops on a held port and starts the program on a free one"
exit "$failed"
