#!/bin/sh
# A save moves between two games through one vesk-cloud server, each game
# with a data folder of its own, driven through the title and the home
# screen as a player would:
#   1. the new device plays a save of its own (so it is asked first);
#   2. the old device plays to the home screen and issues a code; it stays
#      open and waits;
#   3. the new device enters the old player id and the code, confirms, and
#      comes back to the title as the old player, then logs in to the home
#      screen; its main save is the old device's;
#   4. the old device, told the transfer is done, tries a guarded write (the
#      rewarded video's count) and is stopped with the transferred-account
#      dialog; started again, its login chain stops with it too;
#   5. a third device entering the same code hears it was used.
# Usage: two_device_transfer.sh VESK VESK_CLOUD SCRIPTS_DIR WORK_DIR OPERATOR_CONTENT
set -u
vesk=$1
cloud=$2
scripts=$3
work=$4
content=$5
rm -rf "$work"
mkdir -p "$work"

server=
old=
stop() {
    [ -n "$old" ] && kill "$old" 2>/dev/null && wait "$old" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
}
trap stop EXIT
fail() {
    echo "two-device transfer FAILED: $*"
    for f in "$work"/*.trace; do
        [ -f "$f" ] && { echo "---- $f (last lines)"; tail -25 "$f"; }
    done
    exit 1
}
# Every line of the trace, joined, must match the pattern.
expect() {
    tr '\n' ' ' < "$work/$1.trace" | grep -q "$2" || fail "$1: expected /$2/"
}
game() {
    name=$1
    data=$2
    script=$3
    "$vesk" --script "$script" --seed 1 --lang en --data-dir "$work/$data" --backend "$address" > "$work/$name.trace" 2>&1
}

"$cloud" --db "$work/server.db" --port 0 --content "$content" > "$work/cloud.out" 2>&1 &
server=$!
address=
i=0
while [ $i -lt 500 ] && [ -z "$address" ]; do
    address=$(grep -o 'http://127\.0\.0\.1:[0-9]*' "$work/cloud.out" | head -1)
    [ -n "$address" ] || sleep 0.02
    i=$((i + 1))
done
[ -n "$address" ] || fail "vesk-cloud did not start"

# 1. The new device's own save, whose account has watched the day's video.
game new-own new "$scripts/transfer_new_device_own.script" || fail "the new device's first start failed"
expect new-own 'login chain: done.*scene loaded "Main".*home: rewarded video counted.*home: video reward [-0-9]* (button off)'

# 2. The old device, left running until the new device is done.
sed -e "s|@NEW_DEVICE_DONE@|$work/new-device.done|" -e "s|@CODE_NOTE@|$work/code.note|" \
    "$scripts/transfer_old_device.script" > "$work/old.script"
"$vesk" --script "$work/old.script" --seed 1 --lang en --data-dir "$work/old" --backend "$address" > "$work/old.trace" 2>&1 &
old=$!
i=0
while [ $i -lt 600 ] && [ ! -s "$work/code.note" ]; do
    kill -0 "$old" 2>/dev/null || break
    sleep 0.05
    i=$((i + 1))
done
[ -s "$work/code.note" ] || fail "the old device issued no code"
read -r player code < "$work/code.note"
shown=$(grep -o 'transfer: code issued: player [0-9 ]*, a code of 10 characters' "$work/old.trace" | sed 's/.*player \([0-9 ]*\), a code.*/\1/')
[ -n "$shown" ] || fail "the old device's trace does not show the issued code's player"
grep -q "$code" "$work/old.trace" && fail "the transfer code is in the old device's trace"
# The id as typed: the digits of the nine-digit form.
[ "$(echo "$shown" | tr -d ' ' | sed 's/^0*//')" = "$player" ] || fail "the noted id $player is not the shown $shown"
player=$(echo "$shown" | tr -d ' ')

# 3. The new device takes the save over.
sed -e "s|@PLAYER_ID@|$player|" -e "s|@CODE@|$code|" "$scripts/transfer_new_device.script" > "$work/new.script"
game new new "$work/new.script" || fail "the new device's transfer failed"
grep -q "$code" "$work/new.trace" "$work/new-own.trace" && fail "the transfer code is in the new device's trace"
expect new "transfer: code entry: mode Normal, id \"$player\", Yes usable.*dialog opened \"UIDialogCodeTransferConfirm(Clone)\".*transfer: confirm: this device player .*; incoming player $shown, .*dialog opened \"UIDialogCodeTransferComplete(Clone)\".*transfer: result: player $shown, .*title: a save was transferred; the title starts again.*scene loaded \"JumpScene\".*scene loaded \"Title\".*transfer: the title shows player $shown.*login chain: logged in to the saved account.*login chain: not transferred.*login chain: done.*scene loaded \"Main\".*home: power"
grep 'home: video reward' "$work/new.trace" | tail -1 | grep -q 'button off' && fail "the new device shows its own account's status"
# The old device's main save arrived: the same records, but for the launch
# time the new device's title wrote since.
dump() { "$vesk" save dump "$work/$1/SNGBe0bFVFi.dat" | grep -v '"preLaunchTimeUnixTime"'; }
dump old > "$work/old.save" && dump new > "$work/new.save" || fail "a main save does not read"
cmp -s "$work/old.save" "$work/new.save" || fail "the old device's main save did not arrive"
ls "$work/new" | grep -q '\.transfer$' && fail "a temporary download was left"
touch "$work/new-device.done"

# 4. The old device is stopped at its next guarded write, then at its next login chain.
wait "$old" || { old=; fail "the old device's script failed"; }
old=
expect old 'transfer: the other device.s step is done.*ads: a video watched to the end.*dialog opened "UIDialogTrellNormalOK(Clone)": title "Data transfer", message "This save data has been moved to another device[^"]*(EN004-0013)".*scene loaded "Title"'
grep -q 'rewarded video counted' "$work/old.trace" && fail "the old device's write went through"
game old-again old "$scripts/transfer_old_device_again.script" || fail "the old device's second start failed"
expect old-again 'title: tapped.*login chain: to Main from Title.*login chain: the account was transferred.*dialog opened "UIDialogTrellNormalOK(Clone)": title "Data transfer", message "This save data has been moved to another device[^"]*(EN004-0013)"'
grep -q 'scene loaded "Main"' "$work/old-again.trace" && fail "the old device reached the home screen"

# 5. The same code now answers as used.
sed -e "s|@PLAYER_ID@|$player|" -e "s|@CODE@|$code|" "$scripts/transfer_spent_code.script" > "$work/third.script"
game third third "$work/third.script" || fail "the third device's start failed"
grep -q "$code" "$work/third.trace" && fail "the transfer code is in the third device's trace"
expect third 'dialog opened "UIDialogTrellNormalOK(Clone)": title "Transfer failed", message "This save data has already been transferred. (EN004-0013[^"]*)".*transfer: code entry: mode Normal'
echo "two-device transfer passed"
