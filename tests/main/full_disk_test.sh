#!/bin/sh
# A full disk, as a file-size limit of 0 makes it for one process (it holds
# for root as well): a first start cannot make its cloud store and stops
# with 4 and the store's message, leaving the data folder as it was; a run
# whose saves cannot be written exits 8 naming the file, which keeps its
# last good content.
# usage: full_disk_test.sh VESK SCRIPTS WORK_FOLDER [VESK_DEBUG]
# (VESK_DEBUG plays both gachas: the first one's script skips its tutorial
# with a debug verb, and both enter the gacha with `gacha enter`, a test aid
# of the debug build.)
set -u
vesk=$1
scripts=$2
work=$3
vesk_debug=${4:-$1}
rm -rf "$work"
mkdir -p "$work"
fail() {
    echo "FAIL: $*"
    exit 1
}
# full OUT COMMAND...: runs the command with no room for any byte more in
# any file; its output (through a pipe, which the limit spares) goes to OUT,
# its exit code to the variable code.
full() {
    out=$1
    shift
    { sh -c 'trap "" XFSZ; ulimit -f 0; exec "$@" 2>&1' full "$@"; echo "exit code $?"; } | cat > "$out"
    code=$(sed -n 's/^exit code //p' "$out")
}

d=$work/first-start
mkdir -p "$d"
full "$work/first.out" "$vesk" --frames 10 --seed 1 --data-dir "$d"
[ "$code" = 4 ] || fail "a first start on a full disk exited $code, not 4: $(tail -3 "$work/first.out")"
grep -q "vesk: the cloud store \"$d/cloud.db\" cannot be" "$work/first.out" ||
    fail "the store is not named: $(tail -3 "$work/first.out")"
[ -z "$(ls -A "$d")" ] || fail "a first start on a full disk left files: $(ls -A "$d")"

# The disk fills after a first run: the next run's gacha draws, its save
# fails, the gacha says so before it shows anything (and shows nothing), the
# run exits 8, and the main save keeps what the first run wrote. (The cloud is kept in memory here: an embedded store on a full
# disk stops the start with 4, as above.)
d=$work/later
"$vesk_debug" --script "$scripts/gacha.script" --seed 3 --backend memory --data-dir "$d" > "$work/later-first.out" 2>&1 ||
    fail "the first run failed: $(tail -3 "$work/later-first.out")"
[ -f "$d/SNGBe0bFVFi.dat" ] || fail "the first run wrote no main save"
cp "$d/SNGBe0bFVFi.dat" "$work/main-before.dat"
printf 'until-scene Title 600\nframes 120\ngacha enter 10001 350\nuntil-scene Gacha 600\nframes 60\n' > "$work/gacha.script"
full "$work/later.out" "$vesk_debug" --script "$work/gacha.script" --seed 3 --backend memory --data-dir "$d"
[ "$code" = 8 ] || fail "a run on a full disk exited $code, not 8: $(tail -3 "$work/later.out")"
grep -q "gacha: the draw could not be saved" "$work/later.out" || fail "the draw's failed save is not said"
# The player is told before anything of the draw shows, and nothing shows.
grep -q "gacha: draw [0-9]* could not be saved: nothing is drawn" "$work/later.out" || fail "the trace shows a draw"
grep -q 'dialog opened "UIDialogTrellNormalOK(Clone)"' "$work/later.out" || fail "no save-failed notice opened"
grep -q "gacha: box\|gacha: screen" "$work/later.out" && fail "a draw that was not saved was presented"
grep -q "vesk[-a-z]*: [0-9]* save file writes\{0,1\} failed (the last: \"$d/" "$work/later.out" ||
    fail "the failed saves are not named: $(tail -3 "$work/later.out")"
cmp -s "$d/SNGBe0bFVFi.dat" "$work/main-before.dat" || fail "the main save changed on a full disk"
"$vesk" save check "$d/SNGBe0bFVFi.dat" | grep -q "^decodes" || fail "the main save no longer checks"
echo "full disk checks passed"
