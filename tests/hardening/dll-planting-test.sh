#!/bin/bash
# A DLL planted beside the extractor, the archiver and the installer, under the
# names of the libraries they use, is not loaded. Wine prefers its own builtin
# libraries, so the test asks it to search as Windows does for a library that
# is not one of the system's known DLLs (native first: the program's folder,
# then the system folder); a control program that leaves the search alone
# shows that the planted DLL is then loaded.
#   dll-planting-test.sh <wine-run> <planted.dll> <control.exe> <unrar.exe> <rar.exe> <Install.exe>
set -euo pipefail
wine_run=$1 planted=$2 control=$3 unrar=$4 rar=$5 installer=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
winpath() { echo "Z:${1//\//\\}"; }
# Not version.dll: Wine's own user32 loads it while the program's imports are
# resolved, before any of the program's code, from the program's folder when
# told to prefer native libraries; on Windows user32 is a known DLL and its
# dependencies come from the system folder.
names=(bcrypt uxtheme winhttp dwmapi comctl32 cryptbase)
# No debugger for a program that calls into a planted DLL: it just ends.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d;winedbg.exe=d;$(IFS=,; echo "${names[*]}")=n,b"

# A folder holding the program and a planted DLL under every name.
plant() {
  local folder=$work/$1; mkdir -p "$folder"; cp "$2" "$folder/"
  for name in "${names[@]}"; do cp "$planted" "$folder/$name.dll"; done
  echo "$folder"
}
loaded() { ls "$1"/*.loaded 2>/dev/null | xargs -rn1 basename | tr '\n' ' '; }

folder=$(plant control "$control")
timeout 60 "$wine_run" "$folder/$(basename "$control")" >/dev/null 2>&1 || true
[ -n "$(loaded "$folder")" ] || fail "the control program did not load the planted DLL: the test cannot show planting"

# The archiver and the extractor, with encryption (bcrypt) in use.
folder=$(plant tools "$rar"); cp "$unrar" "$folder/"
echo "planted" >"$work/tools/data.txt"
timeout 60 "$wine_run" "$folder/rar.exe" a -ep1 -hpsecret "$(winpath "$folder/a.rar")" "$(winpath "$work/tools/data.txt")" >/dev/null \
  || fail "the archiver failed"
timeout 60 "$wine_run" "$folder/unrar.exe" x -o+ -psecret -y "$(winpath "$folder/a.rar")" "*.*" "$(winpath "$work/out")" >/dev/null \
  || fail "the extractor failed"
[ "$(cat "$work/out/data.txt")" = planted ] || fail "the extracted file differs"
[ -z "$(loaded "$folder")" ] || fail "the archiver or extractor loaded planted DLLs: $(loaded "$folder")"

# The installer up to its first page, then ended.
# Ended after its first show (its libraries are loaded by then): wine-run
# becomes the program's own process, so the kill ends the installer itself
# and its instance guard goes with it.
# Not comctl32 and uxtheme, which it loads: the installer still imports the
# common controls at load time (delay-loading them kept the wizard from
# showing under Wine), so Wine's comctl32 takes a planted uxtheme.dll.
names=(bcrypt winhttp dwmapi cryptbase)
folder=$(plant installer "$installer")
timeout -s KILL 10 "$wine_run" "$folder/$(basename "$installer")" >/dev/null 2>&1 || true
[ -z "$(loaded "$folder")" ] || fail "the installer loaded planted DLLs: $(loaded "$folder")"
echo "no planted DLL loaded by the extractor, the archiver or the installer (the control program loaded one)"
