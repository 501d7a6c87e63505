#!/bin/sh
# The game and its data folder: one game per folder, and what cannot be read
# as a save file is named, never taken for a first start.
# usage: data_folder_test.sh VESK WORK_FOLDER
set -u
vesk=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
first=
fail() {
    echo "FAIL: $*"
    [ -n "$first" ] && kill "$first" 2>/dev/null
    exit 1
}

# A second vesk on a folder a running one holds stops at once with 4 and
# says why; the save tool still reads the folder's files (it takes no lock).
d=$work/in-use
mkdir -p "$d"
printf '\203\253policyShown\303\250attShown\302\250gpsShown\302' > "$d/PZf6wkQfCJh.dat"
"$vesk" --frames 100000000 --data-dir "$d" > "$work/first.out" 2>&1 &
first=$!
i=0
until grep -q "vesk: seed" "$work/first.out" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 400 ] && fail "the first vesk never started"
    sleep 0.05
done
"$vesk" --frames 1 --data-dir "$d" > "$work/second.out" 2>&1
code=$?
[ $code -eq 4 ] || fail "a second vesk on the same folder exited $code, not 4"
grep -q "the data folder \"$d\" cannot be used: another vesk is using it" "$work/second.out" ||
    fail "the second vesk did not say why: $(cat "$work/second.out")"
grep -q "scene loaded" "$work/second.out" && fail "the second vesk ran"
"$vesk" save check "$d/PZf6wkQfCJh.dat" | grep -q "^decodes" || fail "the save tool needed the lock"
kill "$first"
wait "$first" 2>/dev/null
first=
"$vesk" --frames 1 --data-dir "$d" > /dev/null 2>&1 || fail "the folder stayed locked after the first vesk ended"

# Folders in the user-info and option files' places are named and left
# alone; the run is no first start.
d=$work/folder-in-place
mkdir -p "$d/UD9n8Kc4cgh.dat/inside" "$d/OEF3YTericG.dat/inside"
"$vesk" --frames 10 --data-dir "$d" > "$work/folder.out" 2>&1 || fail "the run with a folder in place failed"
grep -q "user-info file \"$d/UD9n8Kc4cgh.dat\" is broken (a folder stands where the file should be)" "$work/folder.out" ||
    fail "the folder in the user info's place is not named: $(cat "$work/folder.out")"
grep -q "save file \"$d/OEF3YTericG.dat\" cannot be used: a folder stands where the file should be" "$work/folder.out" ||
    fail "the folder in the options' place is not named: $(cat "$work/folder.out")"
grep -q "none yet, started fresh" "$work/folder.out" && fail "taken for a first start"
[ -d "$d/UD9n8Kc4cgh.dat/inside" ] && [ -d "$d/OEF3YTericG.dat/inside" ] || fail "a folder in place was changed"

# A data folder that cannot be searched stops the game with 4 and the reason.
# Root passes every rights check, so the run steps down to nobody, who must
# reach the folder and the program: when the checkout lies in a folder nobody
# may search (a 0700 home), both are set up in a temporary folder nobody can
# reach, or the case is skipped with the reason.
run=
runvesk=$vesk
base=$work
spare=
if [ "$(id -u)" -eq 0 ]; then
    run="setpriv --reuid=65534 --regid=65534 --clear-groups"
    chmod 0755 "$work"
    if ! $run test -x "$work"; then
        for tmp in "${TMPDIR:-/tmp}" /tmp /dev/shm /var/tmp; do
            spare=$(mktemp -d "$tmp/vesk-unsearchable.XXXXXX" 2>/dev/null) || continue
            chmod 0755 "$spare"
            $run test -x "$spare" && break
            rm -rf "$spare"
            spare=
        done
        base=$spare
    fi
    if [ -n "$base" ] && ! $run test -x "$vesk"; then
        ln "$vesk" "$base/vesk" 2>/dev/null || cp "$vesk" "$base/vesk"
        runvesk=$base/vesk
    fi
fi
if [ -z "$base" ]; then
    echo "skipped the unsearchable data folder: nobody can reach $work nor any temporary folder"
    echo "data folder checks passed"
    exit 0
fi
d=$base/unsearchable
mkdir -p "$d"
chmod 0600 "$d"
[ -n "$run" ] && chown 65534 "$d"
$run "$runvesk" --frames 1 --data-dir "$d" > "$work/unsearchable.out" 2>&1
code=$?
[ $code -eq 4 ] || fail "an unsearchable data folder exited $code, not 4: $(cat "$work/unsearchable.out")"
grep -q "cannot be searched and written" "$work/unsearchable.out" ||
    fail "the unsearchable folder is not named: $(cat "$work/unsearchable.out")"
chmod 0700 "$d"
[ -n "$spare" ] && rm -rf "$spare"
echo "data folder checks passed"
