#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running need,
# starting from a bare Debian 12 ("minbase", as .ci/run proves on every run).
# It runs on every build and test command, so what is already installed costs
# one dpkg question, and apt-get runs only for what is missing.
set -euo pipefail

packages=(
    # tool chain
    g++ cmake ninja-build ccache pkg-config git mold
    # libraries
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools libqt6opengl6-dev libgl-dev
    libcurl4-openssl-dev libssl-dev zlib1g-dev libicu-dev libsodium-dev uuid-dev
    libsqlite3-dev libcpp-httplib-dev nlohmann-json3-dev libboost1.81-dev
    # the service's MariaDB/MySQL store and self-hosted schedules (client library)
    libmariadb-dev
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev
    # the references the benchmarks measure beside (benchmarks only): a JSON
    # parser and an xlsx writer
    rapidjson-dev libxlsxwriter-dev
    # tools the tests call: certificates, zip checks, PDF checks, a display,
    # the throw-away MariaDB server of the service's tests and benchmarks,
    # the SQLite shell that backs a running service's store up
    openssl zip unzip python3 poppler-utils xvfb xauth mariadb-server sqlite3
    # the locale sources from which the locale tests make their decimal-comma
    # locale with localedef (a bare system has only the C locale)
    locales
    # the programs the written files are checked with: a spreadsheet program,
    # an xlsx reader, an XML checker and an iCalendar parser
    libreoffice-calc-nogui python3-openpyxl libxml2-utils python3-icalendar
    # running: the system's CA store that HTTPS trusts by default, and a font
    # for the windows (a bare system has neither)
    ca-certificates fonts-dejavu-core
    # the icon theme the resource library's images are taken from at build
    # time (tool bars, buttons, group trees, cursors)
    adwaita-icon-theme
    # the fonts print layouts are pinned to (tools/fonts.conf): metric-compatible
    # with the faces reports name, so page breaks are the same everywhere
    fonts-liberation2 fontconfig
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

# One question to dpkg for every package (one each took seconds on every
# start); a package dpkg has never heard of is missing all the same.
declare -A installed=()
while read -r name state; do
    [ "$state" = "install ok installed" ] && installed["$name"]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
    [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    # Without systemd (a CI root, a container) nothing that is installed
    # starts as a service (mariadb-server would otherwise try to): the tests
    # start their own server.
    policy=""
    if [ ! -d /run/systemd/system ] && [ ! -e /usr/sbin/policy-rc.d ]; then
        policy=/usr/sbin/policy-rc.d
        printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null
        $sudo chmod 755 "$policy"
        trap '$sudo rm -f "$policy"' EXIT
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
