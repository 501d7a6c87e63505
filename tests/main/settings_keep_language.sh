#!/bin/sh
# A change saved in Menu -> Settings, then a new start: the texts stay in the
# system's language (English here), whatever language entry the option file
# carries.
# usage: settings_keep_language.sh VESK VESK_DEBUG SCRIPT WORK_FOLDER
set -u
vesk=$1
vesk_debug=$2
script=$3
d=$4
rm -rf "$d" "$d.first" "$d.second"
fail() {
    echo "FAIL: $*"
    exit 1
}
env -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 "$vesk_debug" --script "$script" --seed 1 --data-dir "$d" > "$d.first" 2>&1 ||
    fail "the settings change stopped: $(tail -3 "$d.first")"
[ -f "$d/OEF3YTericG.dat" ] || fail "no option file was written"
env -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 "$vesk" --frames 30 --seed 1 --data-dir "$d" > "$d.second" 2>&1 ||
    fail "the second start failed: $(tail -3 "$d.second")"
grep -q "texts in language en_us (from the system language" "$d.second" ||
    fail "the second start is not in English: $(grep 'texts in language' "$d.second")"
echo "the language stays the system's"
