#!/bin/sh
# A settings or content file read at start that is a folder, unreadable or
# malformed stops vesk with 3 and a message naming it; never an abort.
# usage: settings_files_test.sh VESK ASSETS WORK_FOLDER
set -u
vesk=$1
assets=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
fail() {
    echo "FAIL: $*"
    exit 1
}

# case FILE DAMAGE EXPECTED-TEXT, DAMAGE one of folder, malformed
check() {
    file=$1
    damage=$2
    text=$3
    d=$work/$(echo "$file-$damage" | tr '/' '_')
    cp -r "$assets" "$d"
    rm -f "$d/$file"
    case $damage in
    folder) mkdir -p "$d/$file/inside" ;;
    malformed) printf '{"publisher": ' > "$d/$file" ;;
    esac
    "$vesk" --frames 10 --seed 1 --assets "$d" --data-dir "$d/save" > "$d.out" 2>&1
    code=$?
    [ $code -eq 3 ] || fail "$file as $damage exited $code, not 3: $(tail -3 "$d.out")"
    grep -q "$text" "$d.out" || fail "$file as $damage is not named: $(tail -3 "$d.out")"
    [ -e "$d/save/SNGBe0bFVFi.dat" ] && fail "$file as $damage wrote a save"
    return 0
}

check settings/web_sites.json folder "web site settings cannot be read: .*web_sites.json is a folder, not a file"
check settings/web_sites.json malformed "web_sites.json is no JSON object"
check cloud/operator_content.json folder "operator content .*operator_content.json is a folder, not a file"
check cloud/operator_content.json malformed "operator content .*is no JSON"
check catalogue_sound.json folder "catalogue_sound.json"
check settings/shop.json folder "shop settings cannot be read: .*shop.json cannot be read"
check settings/shop.json malformed "shop.json is no JSON object"
echo "settings file checks passed"
