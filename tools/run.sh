#!/usr/bin/env bash
# Builds Velmora 6, starts the local schedule service with its demo schedule
# on https://127.0.0.1:8443/ and then the application, which logs in with the
# demo account and lists its schedules. Closing the application stops the
# service.
# Usage: tools/run.sh [demo folder]   (default: ~/.local/share/velmora-demo)
set -euo pipefail
cd "$(dirname "$0")/.."
demo="${1:-${XDG_DATA_HOME:-$HOME/.local/share}/velmora-demo}"

bash tools/install-deps.sh

export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
cmake --preset default > /dev/null
cmake --build --preset default -j "$(nproc)" --target velmora-server Velmora6 VM6Data VM6V VM6R VM6I VM6Res

bash tools/demo-service.sh --binary "$PWD/build/bin/velmora-server" "$@" &
service=$!
trap 'kill "$service" 2>/dev/null || true' EXIT

# Give the service a moment to listen (it prints the demo login meanwhile).
for _ in $(seq 1 50); do
    if (exec 3<>/dev/tcp/127.0.0.1/8443) 2>/dev/null; then break; fi
    sleep 0.1
done

# The program trusts the demo's certificate authority and logs in with the
# demo account. The login goes in a configuration file of the demo folder
# (readable by the user only, beside the demo's own login file), not on the
# command line where other users could read it.
for _ in $(seq 1 50); do [ -f "$demo/demo-login.txt" ] && break; sleep 0.1; done
email="$(sed -n 's/^Demo e-mail: //p' "$demo/demo-login.txt")"
password="$(sed -n 's/^Demo password: //p' "$demo/demo-login.txt")"
config="$demo/velmora6-demo.cfg"
(
    umask 077
    printf 'ServiceCaFile = %s\nAutoLoginEmail = %s\nAutoLoginPassword = %s\n' \
        "$demo/ca.pem" "$email" "$password" > "$config"
)

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    # No desktop session (a server or a container): run under a virtual one.
    xvfb-run -a build/bin/Velmora6 -cf "$config"
else
    build/bin/Velmora6 -cf "$config"
fi
