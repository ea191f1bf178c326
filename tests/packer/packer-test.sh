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
[ "$(grep -c 'type=rcdata' "$work/list.txt")" = "${#names[@]}" ] || fail "other data resources than the payload"
grep -q 'type=group_icon' "$work/list.txt" || fail "the stub's icon is gone"
grep -q -- '--type=24 ' "$work/list.txt" || fail "the stub's manifest is gone"
wrestool -x --raw --type=10 --name=7ZDLL --language=1049 "$work/out.exe" >"$work/7zdll.out"
cmp -s "$work/7zdll.out" "$work/payload/7ZDLL.1049" || fail "7ZDLL comes back with other bytes"
wrestool -x --raw --type=10 --name=HARVEX --language=1049 "$work/out.exe" >"$work/harvex.out"
cmp -s "$work/harvex.out" "$work/payload/HARVEX.1049" || fail "HARVEX comes back with other bytes"

# A payload file missing: named in the error, no output at all.
rm "$work/payload/VERINFO.2115"
if "$wine_run" "$packer" "$(winpath "$stub")" "$(winpath "$work/payload")" "$(winpath "$work/out2.exe")" \
     2>"$work/error.txt"; then
  fail "the packer accepted a folder without VERINFO.2115"
fi
grep -q "VERINFO.2115" "$work/error.txt" || fail "the error does not name the missing file: $(cat "$work/error.txt")"
[ ! -e "$work/out2.exe" ] && [ ! -e "$work/out2.exe.partial" ] || fail "output left after an error"
echo "packer: resources, sizes and bytes as given; a missing file is named and nothing is written"
