#!/usr/bin/env bash
# A certificate for serving the browser build over https on a home network, so
# that a phone there gets a secure page (installing the game and playing it
# offline need one):   scripts/https_cert.sh [DIR]   (default build/https)
#
# Makes a certificate authority of this computer's own and, with it, the
# server's certificate for this computer's addresses (its IPv4 addresses now,
# HOSTNAME.local and localhost). The authority is limited by name constraints
# to exactly those names, so even in other hands it vouches for nothing else;
# the phone is told to trust it once (ca.crt). The keys stay in DIR, readable
# by you only. Run again when the computer's addresses change: when they did,
# it makes a new authority, which the phone must then trust instead.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/https}
command -v openssl >/dev/null || { echo "https_cert.sh: needs openssl (Debian package openssl)" >&2; exit 1; }

host=$(hostname -s 2>/dev/null || true)
[[ "$host" =~ ^[A-Za-z0-9-]+$ ]] || host=""
mapfile -t ips < <(hostname -I 2>/dev/null | tr ' ' '\n' | grep -E '^[0-9]{1,3}(\.[0-9]{1,3}){3}$' | sort -u || true)
names=("DNS:localhost" "IP:127.0.0.1")
[ -n "$host" ] && names+=("DNS:$host.local")
for ip in "${ips[@]}"; do [ "$ip" = 127.0.0.1 ] || names+=("IP:$ip"); done
san=$(IFS=,; echo "${names[*]}")

mkdir -p "$dir"
chmod 700 "$dir"
if [ -f "$dir/server.crt" ] && [ -f "$dir/names.txt" ] && [ "$(cat "$dir/names.txt")" = "$san" ]; then
  echo "https_cert.sh: $dir/server.crt is current (for $san)"
  exit 0
fi

permitted=()
for n in "${names[@]}"; do
  case "$n" in
    DNS:*) permitted+=("permitted;$n") ;;
    IP:*) permitted+=("permitted;$n/255.255.255.255") ;;
  esac
done
constraints=$(IFS=,; echo "${permitted[*]}")
umask 077
rm -f "$dir"/ca.key "$dir"/ca.crt "$dir"/server.key "$dir"/server.csr "$dir"/server.crt "$dir"/ca.srl
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 825 \
  -keyout "$dir/ca.key" -out "$dir/ca.crt" -subj "/CN=The Locked Study on ${host:-this computer}" \
  -addext "basicConstraints=critical,CA:TRUE,pathlen:0" -addext "keyUsage=critical,keyCertSign,cRLSign" \
  -addext "nameConstraints=critical,$constraints" 2>/dev/null
openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes \
  -keyout "$dir/server.key" -out "$dir/server.csr" -subj "/CN=${host:-localhost}" 2>/dev/null
openssl x509 -req -in "$dir/server.csr" -CA "$dir/ca.crt" -CAkey "$dir/ca.key" -CAcreateserial -days 397 \
  -out "$dir/server.crt" -extfile <(printf 'basicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\nsubjectAltName=%s\n' "$san") 2>/dev/null
rm -f "$dir/server.csr" "$dir/ca.srl"
chmod 644 "$dir/ca.crt" "$dir/server.crt"
echo "$san" > "$dir/names.txt"
echo "https_cert.sh: made $dir/server.crt for $san"
echo "  Let the phone trust $dir/ca.crt once (see the README: Installing it on a phone)."
