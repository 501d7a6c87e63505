#!/bin/sh
# A full disk, as a file-size limit of 0 makes it for one process (it holds
# for root as well): a first start cannot make its cloud store and stops
# with 4 and the store's message, leaving the data folder as it was; a run
# whose saves cannot be written exits 8 naming the file, which keeps its
# last good content.
# usage: full_disk_test.sh VESK SCRIPTS WORK_FOLDER
set -u
vesk=$1
scripts=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
fail() {
    echo "FAIL: $*"
    exit 1
}
# full COMMAND...: runs it with no room for any byte more in any file.
full() {
    sh -c 'trap "" XFSZ; ulimit -f 0; exec "$@"' full "$@"
}

d=$work/first-start
mkdir -p "$d"
full "$vesk" --frames 10 --seed 1 --data-dir "$d" > "$work/first.out" 2>&1
code=$?
[ $code -eq 4 ] || fail "a first start on a full disk exited $code, not 4: $(tail -3 "$work/first.out")"
grep -q "vesk: the cloud store \"$d/cloud.db\" cannot be" "$work/first.out" ||
    fail "the store is not named: $(tail -3 "$work/first.out")"
[ -z "$(ls -A "$d")" ] || fail "a first start on a full disk left files: $(ls -A "$d")"

# The disk fills after a first run: the next run's saves fail, it says so
# and exits 8, and the main save keeps what the first run wrote.
d=$work/later
"$vesk" --script "$scripts/title_to_main.script" --seed 1 --data-dir "$d" > "$work/later-first.out" 2>&1 ||
    fail "the first run failed: $(tail -3 "$work/later-first.out")"
[ -f "$d/SNGBe0bFVFi.dat" ] || fail "the first run wrote no main save"
cp "$d/SNGBe0bFVFi.dat" "$work/main-before.dat"
full "$vesk" --script "$scripts/title_to_main.script" --seed 1 --data-dir "$d" > "$work/later.out" 2>&1
code=$?
[ $code -eq 8 ] || fail "a run on a full disk exited $code, not 8: $(tail -3 "$work/later.out")"
grep -q "vesk: [0-9]* save file writes\{0,1\} failed (the last: \"$d/" "$work/later.out" ||
    fail "the failed saves are not named: $(tail -3 "$work/later.out")"
cmp -s "$d/SNGBe0bFVFi.dat" "$work/main-before.dat" || fail "the main save changed on a full disk"
"$vesk" save check "$d/SNGBe0bFVFi.dat" | grep -q "^decodes" || fail "the main save no longer checks"
echo "full disk checks passed"
