#!/usr/bin/env bash
# A throw-away MariaDB server for the tests and benchmarks: a temporary data
# folder, a loopback port, no systemd, started as whoever runs it (root
# included). Its root account has no password and is reachable only from
# 127.0.0.1 on that port and through the socket in the data folder.
#
# Usage: tools/mariadb-test-server.sh start FOLDER PORT|auto  (waits until it answers)
#        tools/mariadb-test-server.sh stop FOLDER          (stops it, removes FOLDER)
# start exits with 0 and prints "mysql://root@127.0.0.1:PORT" when the server
# answers, with 1 and the reason when it cannot start (no mariadbd, no
# mariadb-install-db, the port taken, ...); a failed start leaves nothing running.
set -uo pipefail

command="${1:-}"
folder="${2:-}"
if [ -z "$command" ] || [ -z "$folder" ]; then
    echo "usage: $0 start FOLDER PORT | stop FOLDER" >&2
    exit 2
fi

# The servers of this folder: the one in the pid file, and any whose
# command line names exactly this folder's data (one whose start was given
# up before it wrote its pid file).
# Read with the shell's own builtins: a busy machine has thousands of
# processes, and two programs started for each made a stop take minutes.
servers() {
    local pid name argument arguments
    if [ -f "$folder/mariadbd.pid" ]; then cat "$folder/mariadbd.pid"; fi
    for pid in /proc/[0-9]*; do
        read -r name 2>/dev/null <"$pid/comm" || continue
        [ "$name" = mariadbd ] || continue
        mapfile -d '' arguments 2>/dev/null <"$pid/cmdline" || continue
        for argument in "${arguments[@]}"; do
            if [ "$argument" = "--datadir=$folder/data" ]; then
                echo "${pid#/proc/}"
                break
            fi
        done
    done
}

stop() {
    local pid
    for pid in $(servers | sort -u); do
        if kill "$pid" 2>/dev/null; then
            for _ in $(seq 1 100); do
                kill -0 "$pid" 2>/dev/null || break
                sleep 0.1
            done
            kill -KILL "$pid" 2>/dev/null
        fi
    done
    rm -rf "$folder"
}

case "$command" in
start)
    port="${3:-}"
    if [ -z "$port" ]; then
        echo "usage: $0 start FOLDER PORT" >&2
        exit 2
    fi
    daemon="$(command -v mariadbd || true)"
    [ -n "$daemon" ] || [ ! -x /usr/sbin/mariadbd ] || daemon=/usr/sbin/mariadbd
    install_db="$(command -v mariadb-install-db || true)"
    if [ -z "$daemon" ] || [ -z "$install_db" ]; then
        echo "no MariaDB server here (mariadbd and mariadb-install-db of Debian's mariadb-server)" >&2
        exit 1
    fi
    if [ "$port" = auto ]; then
        # A port that nothing listens on now; a start that loses a race for
        # it fails and says so.
        port=""
        for _ in $(seq 1 50); do
            candidate=$((20000 + RANDOM % 40000))
            if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then
                port=$candidate
                break
            fi
        done
        if [ -z "$port" ]; then
            echo "no free loopback port found" >&2
            exit 1
        fi
    fi
    # A server left behind by an earlier run of this folder goes first.
    stop
    mkdir -p "$folder/data"
    user_option=()
    if [ "$(id -u)" -eq 0 ]; then user_option=(--user=root); fi
    if ! "$install_db" --no-defaults "${user_option[@]}" --datadir="$folder/data" \
        --auth-root-authentication-method=normal --skip-test-db --skip-name-resolve >"$folder/install.log" 2>&1; then
        echo "mariadb-install-db failed:" >&2
        tail -n 20 "$folder/install.log" >&2
        rm -rf "$folder"
        exit 1
    fi
    # Durable commits as in production: the redo log reaches the disk at
    # every commit.
    "$daemon" --no-defaults "${user_option[@]}" --datadir="$folder/data" \
        --socket="$folder/mariadbd.sock" --pid-file="$folder/mariadbd.pid" \
        --bind-address=127.0.0.1 --port="$port" --skip-name-resolve \
        --innodb-flush-log-at-trx-commit=1 --innodb-buffer-pool-size=128M \
        --innodb-log-file-size=16M \
        --max-connections=400 --log-error="$folder/error.log" >/dev/null 2>&1 &
    # A busy machine (parallel builds) may take a while to create the files.
    for _ in $(seq 1 1200); do
        if [ -S "$folder/mariadbd.sock" ] &&
            mariadb --no-defaults --socket="$folder/mariadbd.sock" -uroot -e 'SELECT 1' >/dev/null 2>&1; then
            echo "mysql://root@127.0.0.1:$port"
            exit 0
        fi
        if ! kill -0 $! 2>/dev/null; then break; fi
        sleep 0.1
    done
    echo "the MariaDB server did not answer within two minutes:" >&2
    tail -n 20 "$folder/error.log" >&2 2>/dev/null
    kill -KILL $! 2>/dev/null
    stop
    exit 1
    ;;
stop)
    stop
    ;;
*)
    echo "usage: $0 start FOLDER PORT | stop FOLDER" >&2
    exit 2
    ;;
esac
