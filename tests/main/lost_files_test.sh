#!/bin/sh
# Lost files of a played save: a cloud store that lost the account (cloud.db
# removed, or one from another data folder) gives the save a new account with
# the saved name and says so, and the game reaches the home screen, never a
# loop of network errors; a user-info file removed beside the played save
# opens the broken-save dialog and makes no new account.
# usage: lost_files_test.sh VESK_DEBUG SCRIPTS WORK_FOLDER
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
# The account name the store holds (it is never in a trace).
stored_name() {
    grep -ao '"user_name":"[a-z0-9]*"' "$1/cloud.db" | head -1 | cut -d'"' -f4
}
start() {
    "$vesk" --script "$scripts/title_to_main.script" --seed 1 --data-dir "$1" > "$2" 2>&1
}
# A start whose login chain tells the player something: OK is tapped.
printf '%s\n' 'until-scene Title 600' 'frames 60' 'tap TitleCanvas/TouchButton' \
    'until-dialog UIDialogTrellNormalOK(Clone) 1200' 'frames 30' \
    'tap GlobalReference:DialogCanvas/UIDialogTrellNormalOK(Clone)/ButtonOK' 'until-scene Main 1200' 'frames 30' \
    'expect-scene Main' > "$work/told.script"
start_told() {
    "$vesk" --script "$work/told.script" --seed 1 --data-dir "$1" > "$2" 2>&1
}

d=$work/device
start "$d" "$work/first.out" || fail "the first start failed: $(tail -3 "$work/first.out")"
name=$(stored_name "$d")
[ -n "$name" ] || fail "the first start made no account"

# cloud.db lost: a new store, the account made again under its saved name.
rm -f "$d/cloud.db" "$d/cloud.db-wal" "$d/cloud.db-shm"
start_told "$d" "$work/lost-store.out" || fail "a start without cloud.db failed: $(tail -3 "$work/lost-store.out")"
grep -q "login chain: the cloud store holds no account of this save; a new account is made" "$work/lost-store.out" ||
    fail "the new account is not said"
grep -q 'dialog opened "UIDialogTrellNormalOK(Clone)"' "$work/lost-store.out" || fail "no notice opened"
grep -q 'scene loaded "Main"' "$work/lost-store.out" || fail "the home screen is not reached"
grep -q "network error" "$work/lost-store.out" && fail "a network error was shown"
grep -q "no dialog template" "$work/lost-store.out" && fail "a dialog had no template"
[ "$(stored_name "$d")" = "$name" ] || fail "the account was not made again under its saved name"
start "$d" "$work/after.out" || fail "the start after failed"
grep -q "login chain: logged in to the saved account" "$work/after.out" || fail "the next start does not log in"

# A store from another data folder: the same way on.
o=$work/other
start "$o" "$work/other.out" || fail "the other folder's start failed"
cp "$o/cloud.db" "$d/cloud.db"
rm -f "$d/cloud.db-wal" "$d/cloud.db-shm"
start_told "$d" "$work/foreign.out" || fail "a start on another folder's store failed: $(tail -3 "$work/foreign.out")"
grep -q "a new account is made" "$work/foreign.out" || fail "the foreign store's new account is not said"
grep -q 'scene loaded "Main"' "$work/foreign.out" || fail "the home screen is not reached on a foreign store"

# The user-info file lost: said, and no account made.
before=$(grep -ac '"user_name"' "$d/cloud.db")
rm -f "$d/UD9n8Kc4cgh.dat" "$d/UD9n8Kc4cgh.dat.sum"
start "$d" "$work/lost-user.out"
grep -q "title: the user-info file is missing beside a played save" "$work/lost-user.out" ||
    fail "the lost user info is not said: $(tail -3 "$work/lost-user.out")"
grep -q 'dialog opened "UIDialogSaveDataBroken(Clone)"' "$work/lost-user.out" || fail "no broken-save dialog"
grep -q "registered a new account" "$work/lost-user.out" && fail "a new account was registered"
[ "$(grep -ac '"user_name"' "$d/cloud.db")" = "$before" ] || fail "the store gained an account"
[ -f "$d/UD9n8Kc4cgh.dat" ] && fail "a user-info file was written"
echo "lost files checks passed"
