#!/bin/bash
# Archives made by the project's archiver must extract byte-exact in the official
# decoder (node-unrar-js): with -hp, with -p and without a password, with the
# 44-character payload password, a Cyrillic file name and a folder tree; compressed
# as the archiver does unless told (-m3), stored (-m0) and solid at the best method.
#   official-decoder-check.sh <node helper folder> <rar program> [emulator...]
# Exits 77 (skipped) when node or node-unrar-js is not installed.
set -euo pipefail
node_dir=$1; rar_program=$2; shift 2
emulator=("$@")
command -v node >/dev/null && [ -d "$node_dir/node_modules/node-unrar-js" ] || {
  echo "node-unrar-js not installed (run ./run deps): skipped"; exit 77; }

work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
password=tollak52morvin6074besuka3318onvetralquidsemb
mkdir -p "$work/src/Папка/вложенная" "$work/src/bin/empty"
printf 'MZ fake product' >"$work/src/Harvex.exe"
printf 'Привет' >"$work/src/Папка/Файл.txt"
head -c 300000 /dev/urandom >"$work/src/Папка/вложенная/большой.bin"
for i in $(seq 1 3000); do echo "Строка $i: декларация, товар $((i % 17)), код $((i * 7 % 101))"; done \
  >"$work/src/Папка/текст.txt"
cp "$work/src/Папка/текст.txt" "$work/src/bin/копия.txt"
: >"$work/src/bin/zero.dat"

# Expected: every file with its sha256, relative to src.
(cd "$work/src" && find . -type f | sed 's|^\./||' | sort | while read -r f; do
   printf '%s %s\n' "$f" "$(sha256sum "$f" | cut -d' ' -f1)"; done) >"$work/expected"

to_program_path() {  # the archiver under Wine wants Windows paths
  if [ ${#emulator[@]} -gt 0 ]; then printf 'Z:%s' "${1//\//\\}"; else printf '%s' "$1"; fi
}

status=0
# Method switches and password switch of each archive, side by side.
method_runs=("" "" "" "-m0" "-m5 -s")
password_runs=("-hp$password" "-p$password" "" "-p$password" "-hp$password")
for i in "${!method_runs[@]}"; do
  methods=${method_runs[$i]} switch=${password_runs[$i]}
  archive="$work/out${methods// /}${switch:0:3}.rar"
  (cd "$work" && "${emulator[@]}" "$rar_program" a $methods ${switch:+"$switch"} -r -ep1 \
      "$(to_program_path "$archive")" "$(to_program_path "$work/src")/*") >/dev/null
  node "$node_dir/decode-archive.js" "$archive" "$password" >"$work/decoded.json"
  node -e '
    const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
    if (r.error) { console.log("ERROR " + r.error); process.exit(0); }
    for (const e of r.entries) if (!e.directory) console.log(e.name + " " + e.sha256);
  ' "$work/decoded.json" | sort >"$work/got"
  if diff -u "$work/expected" "$work/got"; then
    echo "ok: ${methods:+$methods }${switch:0:3}${switch:+ }archive decodes byte-exact"
  else
    echo "FAILED: archive made with '${methods:+$methods }${switch:0:3}' differs in the official decoder"; status=1
  fi
  grep -q '"name":"bin/empty","directory":true' "$work/decoded.json" || {
    echo "FAILED: empty folder missing (${methods:+$methods }${switch:0:3})"; status=1; }
done
exit $status
