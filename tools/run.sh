#!/usr/bin/env bash
# Builds Velmora 6, starts the local schedule service with its demo schedule
# on https://127.0.0.1:$VELMORA_PORT/ (default 8443) and then the
# application, which logs in with the demo account and opens the demo
# schedule.
# Closing the application stops the service; when the service cannot start,
# this stops with the service's own message.
#
# Usage: tools/run.sh [--help] [FOLDER]
#   FOLDER        where the demo certificates, database and login are kept
#                 (default: ~/.local/share/velmora-demo)
#   VELMORA_PORT  the port of the service (environment; default 8443)
set -euo pipefail
case "${1:-}" in
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
esac
# A folder given relative to where the script was started, not to the
# repository that it works in.
demo="$(realpath -m -- "${1:-${XDG_DATA_HOME:-$HOME/.local/share}/velmora-demo}")"
cd "$(dirname "$0")/.."

port="${VELMORA_PORT:-8443}"
echo "run.sh: checking the build dependencies (apt-get installs what is missing)" >&2
bash tools/install-deps.sh

export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
# Configured once: a later start leaves it to the build, which configures
# again by itself when a CMakeLists.txt has changed (remove build/ after
# changing CMakePresets.json).
if [ ! -f build/build.ninja ]; then
    echo "run.sh: configuring the build in build/ (once)" >&2
    cmake --preset default > /dev/null
fi
echo "run.sh: building the program, its modules and the service (the first time takes a while)" >&2
cmake --build --preset default -j "$(nproc)" --target velmora-server Velmora6 VM6Data VM6V VM6R VM6I VM6Res

echo "run.sh: starting the demo service (its demo schedule is made the first time)" >&2
log="$(mktemp)"
VELMORA_PORT="$port" bash tools/demo-service.sh --binary "$PWD/build/bin/velmora-server" "$demo" > "$log" 2>&1 &
service=$!
# What the service prints goes on to the terminal, once.
tail -f "$log" --pid "$service" >&2 &
shown=$!
trap 'kill "$service" 2>/dev/null || true; wait "$service" 2>/dev/null || true; wait "$shown" 2>/dev/null || true; rm -f "$log"' EXIT

# Wait until the service says it listens (another program that holds the
# port would answer a probe as well); stop after its message (shown above)
# when it ends instead.
until grep -q "^velmora-server listening on " "$log"; do
    if ! kill -0 "$service" 2>/dev/null; then
        wait "$service" || true
        wait "$shown" || true
        echo "run.sh: the schedule service did not start (its message is above)" >&2
        exit 1
    fi
    sleep 0.1
done

# The program trusts the demo's certificate authority and logs in with the
# demo account. The login goes in a configuration file of the demo folder
# (readable by the user only, beside the demo's own login file), not on the
# command line where other users could read it.
for _ in $(seq 1 50); do [ -f "$demo/demo-login.txt" ] && break; sleep 0.1; done
email="$(sed -n 's/^Demo e-mail: //p' "$demo/demo-login.txt")"
password="$(sed -n 's/^Demo password: //p' "$demo/demo-login.txt")"
schedule="$(sed -n 's/^Demo schedule: //p' "$demo/demo-login.txt")"
config="$demo/velmora6-demo.cfg"
(
    umask 077
    printf 'ServiceUrl = https://127.0.0.1:%s/\nServiceCaFile = %s\nAutoLoginEmail = %s\nAutoLoginPassword = %s\nOpenScheduleApiID = %s\nTopStartViewName = VM6ScheduleView\n' \
        "$port" "$demo/ca.pem" "$email" "$password" "$schedule" > "$config"
)

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    # No desktop session (a server or a container): run under a virtual one.
    xvfb-run -a build/bin/Velmora6 -cf "$config"
else
    build/bin/Velmora6 -cf "$config"
fi
