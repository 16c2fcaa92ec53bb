#!/usr/bin/env bash
# Runs the schedule service with demo data on https://127.0.0.1:$VELMORA_PORT/
# (default 8443).
#
# Usage: tools/demo-service.sh [--binary PATH] [FOLDER]
#   --binary PATH  the built velmora-server (default: build/bin/velmora-server
#                  of this repository)
#   FOLDER         where the certificate authority, the server certificate,
#                  the demo database and its login are kept (default:
#                  ~/.local/share/velmora-demo); everything is created once
#   VELMORA_PORT   the port (environment; default 8443)
#
# The client trusts the service when its setting "ServiceCaFile" names the
# printed CA file (and "ServiceUrl" names https://127.0.0.1:PORT/).
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
binary="$repo/build/bin/velmora-server"
folder="${XDG_DATA_HOME:-$HOME/.local/share}/velmora-demo"

while [ $# -gt 0 ]; do
    case "$1" in
        --binary) binary="$2"; shift 2 ;;
        --binary=*) binary="${1#--binary=}"; shift ;;
        -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) folder="$1"; shift ;;
    esac
done

# Named in full: the script works inside it.
folder="$(realpath -m -- "$folder")"

if [ ! -x "$binary" ]; then
    echo "velmora-server not found at $binary; build it first or pass --binary PATH" >&2
    exit 1
fi
command -v openssl >/dev/null || { echo "openssl is needed to make the demo certificates" >&2; exit 1; }

mkdir -p "$folder"
chmod 700 "$folder"
cd "$folder"
umask 077

# A local certificate authority, made once.
if [ ! -f ca.pem ] || [ ! -f ca.key ]; then
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 3650 \
        -subj "/CN=Velmora demo CA" -keyout ca.key -out ca.pem \
        -addext "basicConstraints=critical,CA:TRUE" \
        -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
    rm -f server.pem server.key
fi

# The service's certificate for 127.0.0.1 and localhost, signed by that CA.
if [ ! -f server.pem ] || [ ! -f server.key ]; then
    openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes \
        -subj "/CN=127.0.0.1" -keyout server.key -out server.csr 2>/dev/null
    cat > server.ext <<'EXT'
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
subjectAltName=IP:127.0.0.1,DNS:localhost
EXT
    openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial \
        -days 825 -sha256 -extfile server.ext -out server.pem 2>/dev/null
    rm -f server.csr server.ext
fi

# The demo account and schedule, made once; the login is kept beside them.
if [ ! -f demo.db ]; then
    "$binary" demo --db demo.db > demo-login.txt
fi

port="${VELMORA_PORT:-8443}"
echo "Velmora demo service: https://127.0.0.1:$port/"
cat demo-login.txt
echo "CA file (client setting ServiceCaFile): $folder/ca.pem"
exec "$binary" serve --db demo.db --listen "127.0.0.1:$port" --cert server.pem --key server.key
