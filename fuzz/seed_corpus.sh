#!/usr/bin/env bash
# Rebuilds the seed corpus (fuzz/corpus/) from the shipped files: the asset files, the
# data files, the test scripts, and a first-launch save the game writes.
# Usage: fuzz/seed_corpus.sh GAME   (the zarvik5 binary of any build)
set -euo pipefail
game=$(realpath "$1")
cd "$(dirname "$0")/.."
out=fuzz/corpus
rm -rf "$out"
mkdir -p "$out"/{assets,data_files,html,url_base64,script,save_value,transfer_save}

# A file with a leading selector byte (octal escape, e.g. \000).
prefixed() { { printf "$1"; cat "$2"; } > "$3"; }

find assets/symbols tests/fixtures -path '*symbols*' -name '*.json' | sort | while read -r f; do
  prefixed '\000' "$f" "$out/assets/symbol-$(basename "$f")"
done
prefixed '\001' assets/bitmaps.json "$out/assets/bitmaps.json"
prefixed '\002' assets/sounds.json "$out/assets/sounds.json"

i=0
for f in StageData HintData StickerData QuizData; do
  prefixed "\\00$i" "assets/textfile/$f.txt" "$out/data_files/$f.txt"
  i=$((i + 1))
done

find tests -name '*.play' | sort | while read -r f; do
  cp "$f" "$out/script/$(echo "${f#tests/}" | tr / _)"
done

# Texts in the markup the data files and text fields use.
printf '%s' "<font color='#FA624E'>赤</font>の<b>鍵</b><br/>を探す" > "$out/html/emphasis.html"
printf '%s' "<p align='center'><font size='+4' face='gothic' letterspacing='2'>中央</font></p><p align=right>右</p>" \
  > "$out/html/paragraphs.html"
printf '%s' "<textformat leading='4'>&lt;a&gt; &amp; &quot;b&quot; &#12354;&#x3042;&nbsp;</textformat>\n次の行" \
  > "$out/html/entities.html"

# Replies of the maker's endpoints, and Base64 payloads.
printf '%s' 'result=1&savekey=AB12CD34&rand_id=5678' > "$out/url_base64/reply.txt"
printf '%s' 'a=%E3%81%82&b=x+y&c=1%3D2&&d=' > "$out/url_base64/encoded.txt"
printf '%s' 'U1FMaXRlIGZvcm1hdCAzAA==' > "$out/url_base64/base64.txt"

# A first-launch save: the whole file, and each of its rows as TYPE NUL VALUE.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$game" --headless --quiet --max-frames 200 --storage "$work" >/dev/null
cp "$work/zarvik5DB.db" "$out/transfer_save/first-launch.db"
cp assets/zarvik5DB_Master.db "$out/transfer_save/master.db"
sqlite3 "$work/zarvik5DB.db" "SELECT key FROM etc_data_zarvik5 WHERE value IS NOT NULL" | while read -r key; do
  sqlite3 "$work/zarvik5DB.db" "SELECT writefile('$work/row', CAST(type || char(0) || value AS BLOB)) \
    FROM etc_data_zarvik5 WHERE key = '$key'" >/dev/null
  cp "$work/row" "$out/save_value/$key"
done
