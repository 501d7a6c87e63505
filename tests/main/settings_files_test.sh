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

# case FILE DAMAGE EXPECTED-TEXT, DAMAGE one of folder, malformed, empty,
# missing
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
    empty) : > "$d/$file" ;;
    missing) ;;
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
# The message tables and the run's templates, read when the game makes them,
# are checked at start like the rest.
for table in en ja; do
    check messages/$table.tsv missing "message table cannot be read: .*messages/$table.tsv' is missing"
    check messages/$table.tsv folder "message table cannot be read: .*messages/$table.tsv' is a folder, not a file"
    check messages/$table.tsv empty "message table cannot be read: .*messages/$table.tsv' holds no message"
    check messages/$table.tsv malformed "message table cannot be read: .*messages/$table.tsv' line 1 is no LABEL"
done
check run/templates.json missing "run templates cannot be read: .*templates.json' is missing"
check run/templates.json folder "run templates cannot be read: .*templates.json' is a folder, not a file"
check run/templates.json empty "run templates cannot be read: .*templates.json' is empty"
check run/templates.json malformed "run templates cannot be read: .*templates.json' is not valid JSON"
# A master table that fails to load stops a script at once, with 3, not at
# the script's next wait.
d=$work/broken-table
cp -r "$assets" "$d"
printf '[{"broken": ' > "$d/tables/run_course.json"
printf 'until-scene Logo 60\nframes 20000\necho not reached\n' > "$d.script"
"$vesk" --script "$d.script" --seed 1 --assets "$d" --data-dir "$d/save" > "$d.out" 2>&1
code=$?
[ $code -eq 3 ] || fail "a broken master table in a script exited $code, not 3: $(tail -3 "$d.out")"
grep -q "line [12]: the game stopped: the master database could not load" "$d.out" ||
    fail "the script did not stop where it stood: $(tail -3 "$d.out")"
grep -q "not reached" "$d.out" && fail "the script went on past the failed table"
echo "settings file checks passed"
