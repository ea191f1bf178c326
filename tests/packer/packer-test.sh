#!/bin/bash
# The packer under Wine, checked with an independent reader of PE resources
# (wrestool): names, languages and sizes of the payload, the stub's own
# resources kept, the bytes unchanged; a missing payload file is named and no
# output is left.
#   packer-test.sh <wine-run> <pack-installer.exe> <Install.exe> <demonstration payload folder>
set -euo pipefail
wine_run=$1 packer=$2 stub=$3 demo=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
winpath() { echo "Z:${1//\//\\}"; }

names=(HARVEX.1049 EIMZO.1049 AA.2115 UNRAR.1049 UNRAR.2115 RAR.1049 RAR.2115 VERINFO.1049 VERINFO.2115
       RESINFO.1049 RESINFO.2115 CHANGE.1049 7ZEXE.1049 7ZEXE.2115 7ZDLL.1049 7ZDLL.2115 UNINSTALL.1049)
# The files the packer checks come from the demonstration payload; the others
# are random bytes of sizes of their own.
cp -r "$demo" "$work/payload"
size=100
for name in VERINFO.2115 RESINFO.2115 7ZEXE.1049 7ZEXE.2115 7ZDLL.2115 UNINSTALL.1049; do
  head -c $size /dev/urandom >"$work/payload/$name"
  size=$((size + 37))
done
head -c 3000000 /dev/urandom >"$work/payload/7ZDLL.1049"   # spans many buffers of the packer

# A complete payload folder.
"$wine_run" "$packer" "$(winpath "$stub")" "$(winpath "$work/payload")" "$(winpath "$work/out.exe")" \
  || fail "the packer refused a complete payload folder"
wrestool -l "$work/out.exe" >"$work/list.txt" || fail "wrestool cannot read the packed program"
for name in "${names[@]}"; do
  resource=${name%.*} language=${name#*.}
  bytes=$(stat -c %s "$work/payload/$name")
  grep -qF -- "--type=10 --name='$resource' --language=$language [type=rcdata offset=" "$work/list.txt" \
    || fail "$name is not listed"
  grep -F -- "--name='$resource' --language=$language " "$work/list.txt" | grep -qF "size=$bytes]" \
    || fail "$name is listed with another size than $bytes"
done
[ "$(grep -c 'type=rcdata' "$work/list.txt")" = "$(( ${#names[@]} + 1 ))" ] \
  || fail "other data resources than the payload and its checksums"
# The checksums: one line per payload file, its size and SHA-256 as sha256sum sees them.
wrestool -x --raw --type=10 --name=PAYLOADSHA256 --language=1049 "$work/out.exe" >"$work/sums.txt" \
  || fail "no checksum resource"
[ "$(wc -l <"$work/sums.txt")" = "${#names[@]}" ] || fail "the checksums do not have one line per payload"
for name in "${names[@]}"; do
  resource=${name%.*} language=${name#*.}
  expected="$resource $language $(stat -c %s "$work/payload/$name") $(sha256sum "$work/payload/$name" | cut -d' ' -f1)"
  grep -qxF "$expected"$'\r' "$work/sums.txt" || fail "no checksum line '$expected'"
done
grep -q 'type=group_icon' "$work/list.txt" || fail "the stub's icon is gone"
grep -q -- '--type=24 ' "$work/list.txt" || fail "the stub's manifest is gone"
wrestool -x --raw --type=10 --name=7ZDLL --language=1049 "$work/out.exe" >"$work/7zdll.out"
cmp -s "$work/7zdll.out" "$work/payload/7ZDLL.1049" || fail "7ZDLL comes back with other bytes"
wrestool -x --raw --type=10 --name=HARVEX --language=1049 "$work/out.exe" >"$work/harvex.out"
cmp -s "$work/harvex.out" "$work/payload/HARVEX.1049" || fail "HARVEX comes back with other bytes"

# Identical variants are stored once: both directory entries point at one copy.
cp "$work/payload/UNRAR.1049" "$work/payload/UNRAR.2115"
"$wine_run" "$packer" "$(winpath "$stub")" "$(winpath "$work/payload")" "$(winpath "$work/same.exe")" \
  || fail "the packer refused identical variants"
wrestool -l "$work/same.exe" >"$work/same.txt"
offsets=$(grep -F -- "--name='UNRAR'" "$work/same.txt" | sed 's/.*offset=\(0x[0-9a-f]*\).*/\1/' | sort -u | wc -l)
[ "$offsets" = 1 ] || fail "identical variants are stored twice"
[ $(( $(stat -c %s "$work/out.exe") - $(stat -c %s "$work/same.exe") )) -ge 0 ] || fail "storing once made it larger"
for language in 1049 2115; do
  wrestool -x --raw --type=10 --name=UNRAR --language=$language "$work/same.exe" | cmp -s - "$work/payload/UNRAR.1049" \
    || fail "UNRAR.$language comes back with other bytes"
done

# A manifest without a version: refused, since the installer's version comes from it.
cp "$work/payload/VERINFO.1049" "$work/verinfo.keep"
printf '[VersionData]\r\nRateDate=04.03.2026\r\n' >"$work/payload/VERINFO.1049"
if "$wine_run" "$packer" "$(winpath "$stub")" "$(winpath "$work/payload")" "$(winpath "$work/noversion.exe")" \
     2>"$work/error.txt"; then
  fail "the packer accepted a manifest without a version"
fi
grep -q "VERINFO.1049" "$work/error.txt" || fail "the error does not name the manifest: $(cat "$work/error.txt")"
cp "$work/verinfo.keep" "$work/payload/VERINFO.1049"

# A payload file missing: named in the error, no output at all.
rm "$work/payload/VERINFO.2115"
if "$wine_run" "$packer" "$(winpath "$stub")" "$(winpath "$work/payload")" "$(winpath "$work/out2.exe")" \
     2>"$work/error.txt"; then
  fail "the packer accepted a folder without VERINFO.2115"
fi
grep -q "VERINFO.2115" "$work/error.txt" || fail "the error does not name the missing file: $(cat "$work/error.txt")"
[ ! -e "$work/out2.exe" ] && [ ! -e "$work/out2.exe.partial" ] || fail "output left after an error"
echo "packer: resources, sizes, bytes and checksums as given; identical variants stored once; a missing file is named and nothing is written"
