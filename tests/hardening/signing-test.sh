#!/bin/bash
# Signing the packed installer with a throw-away certificate: the signature
# verifies, one flipped byte of a payload breaks it; the packer refuses a
# signed stub with a clear message.
#   signing-test.sh <wine-run> <pack-installer.exe> <Install.exe stub> <packed installer> <demonstration payload>
set -euo pipefail
wine_run=$1 packer=$2 stub=$3 packed=$4 demo=$5
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
winpath() { echo "Z:${1//\//\\}"; }

openssl req -x509 -newkey rsa:2048 -nodes -subj "/CN=Test maker of Harvex" -days 2 \
  -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
cp "$packed" "$work/Install.exe"
"$here/tools/sign-installer" "$work/Install.exe" "$work/cert.pem" "$work/key.pem" >/dev/null || fail "signing failed"
osslsigncode verify -in "$work/Install.exe" -CAfile "$work/cert.pem" >"$work/verify.txt" 2>&1 \
  || fail "the signed installer does not verify: $(tail -5 "$work/verify.txt")"

# One byte of the product archive flipped: the signature no longer holds.
offset=$(wrestool -l "$work/Install.exe" | grep -F -- "--name='HARVEX' --language=1049" \
         | sed 's/.*offset=\(0x[0-9a-f]*\).*/\1/')
[ -n "$offset" ] || fail "HARVEX not found in the signed installer"
python3 - "$work/Install.exe" $((offset + 100)) <<'PY'
import sys
path, at = sys.argv[1], int(sys.argv[2])
data = bytearray(open(path, "rb").read()); data[at] ^= 1
open(path, "wb").write(data)
PY
if osslsigncode verify -in "$work/Install.exe" -CAfile "$work/cert.pem" >"$work/verify2.txt" 2>&1; then
  fail "a flipped payload byte still verifies"
fi

# A signed stub is refused: the payload would break its signature.
"$here/tools/sign-installer" "$stub" "$work/cert.pem" "$work/key.pem" "$work/signed-stub.exe" >/dev/null
cp -r "$demo" "$work/payload"   # a payload the packer's check accepts
if "$wine_run" "$packer" "$(winpath "$work/signed-stub.exe")" "$(winpath "$work/payload")" "$(winpath "$work/out.exe")" \
     2>"$work/error.txt"; then
  fail "the packer accepted a signed stub"
fi
grep -q "signed" "$work/error.txt" || fail "the refusal does not say why: $(cat "$work/error.txt")"
[ ! -e "$work/out.exe" ] || fail "output written from a signed stub"
echo "signed installer verifies; a flipped payload byte breaks it; a signed stub is refused"
