#!/bin/sh
# A new player's whole road (whole_road.script) from an empty data folder:
# no debug verb in the script, every chapter of the first-time tutorial in
# order with none stopped, the save file read back after each chapter as
# whole_road.saves lists (the chapters done that the file holds at each
# check), no raw message label on the screen, and a free home screen at
# the end with the first tutorial saved as over.
# usage: whole_road_test.sh VESK SOURCE_FOLDER WORK_FOLDER
set -u
vesk=$1
src=$2
d=$3
rm -rf "$d" "$d.trace"
fail() {
    echo "FAIL: $*"
    exit 1
}

grep -q '^ *debug ' "$src/whole_road.script" && fail "the script uses a debug verb"
"$vesk" --script "$src/whole_road.script" --seed 3 --data-dir "$d" > "$d.trace" 2>&1 || fail "the script stopped: $(tail -3 "$d.trace")"

order='permission: terms of use agreed.*scene loaded "Title"'
order="$order"'.*tutorial chapter FirstLaunchApp_.*tutorial chapter end FirstLaunchApp_.*login chain: short chain to Introduction'
order="$order"'.*scene loaded "Run".*run: the input is unlocked'
order="$order"'.*tutorial chapter FirstRunResult_.*tutorial chapter end FirstRunResult_.*scene loaded "Gacha"'
order="$order"'.*tutorial chapter FirstGacha_.*tutorial chapter end FirstGacha_.*scene loaded "Main"'
order="$order"'.*tutorial chapter FirstMaintoVeskRank_.*tutorial chapter end FirstMaintoVeskRank_'
order="$order"'.*tutorial chapter MaintoRun_.*tap on "GameItemIcon" at step 22.*tutorial chapter end MaintoRun_'
order="$order"'.*home: run starts on course 30001.*run: result:.*scene loaded "Gacha".*scene loaded "Main"'
order="$order"'.*tutorial chapter ScecondMaintoVeskRank_.*tutorial chapter end ScecondMaintoVeskRank_'
order="$order"'.*tutorial chapter MaintoCrystalShop_.*dialog opened "UIDialogUseCrystal(Clone)".*tutorial chapter end MaintoCrystalShop_'
order="$order"'.*tutorial chapter MaintoRoom_.*scene loaded "Room"'
order="$order"'.*tutorial chapter RoomtoMakeOver_.*room: item 101700004 placed.*tutorial chapter end RoomtoMakeOver_'
order="$order"'.*scene loaded "Main".*tutorial chapter Main_.*dialog opened "UIDialogInputBirthDay(Clone)"'
order="$order"'.*script: pick 2000 .*dialog opened "UIDialogBirthDayYN(Clone)".*tutorial chapter end Main_'
order="$order"'.*tutorial chapter Main2_.*tutorial review prompt.*tutorial chapter end Main2_'
order="$order"'.*tutorial chapter UpdateGuidance_.*tutorial chapter end UpdateGuidance_.*scene loaded "Title"'
order="$order"'.*login chain: to Main from Title.*login chain: done.*scene loaded "Main".*tutorial: no chapter runs'
tr '\n' ' ' < "$d.trace" | grep -q "$order" || fail "the chapters are not all there in order"
grep -q 'tutorial chapter stopped\|which did not expect it' "$d.trace" && fail "a chapter stopped or a dialog was in its way"
grep 'the save file holds' "$d.trace" | sed 's/^\[ *[0-9]*\] tutorial: the save file holds //' | diff "$src/whole_road.saves" - ||
    fail "the save files after the chapters differ from whole_road.saves"
# Texts on the screen never show a label (the run's panel lines name theirs).
grep -v 'run: tutorial panel' "$d.trace" | grep 'UI_[A-Z0-9_]*[A-Z]' && fail "a raw label is shown"
"$vesk" save dump "$d/SNGBe0bFVFi.dat" | tr -d ' \n' | grep -q '"FirstTutorialEnd_":true' ||
    fail "the save file does not hold the first tutorial as over"
exit 0
