#!/bin/sh
# A new player's whole road (whole_road.script) from an empty data folder:
# no debug verb in the script, every chapter of the first-time tutorial in
# order with none stopped, the save file read back after each chapter as
# whole_road.saves lists (the chapters done that the file holds at each
# check), no raw message label on the screen, and a free home screen at
# the end with the first tutorial saved as over.
#
# With PART (1, 2 or 3) only that part of the road runs, in a new start of
# the app on the data folder the part before it left (part 1 empties it
# first): the part's "#>" lines bring the player back in, and the checks
# are the part's share of the order and of whole_road.saves.
# SEED (default 3) seeds the game: the draws of the gacha differ from seed
# to seed, and the script follows any of them.
# usage: whole_road_test.sh VESK SOURCE_FOLDER WORK_FOLDER [PART] [SEED]
set -u
vesk=$1
src=$2
d=$3
part=${4:-}
seed=${5:-3}
fail() {
    echo "FAIL: $*"
    exit 1
}

# The chapters in order, part by part.
order1='permission: terms of use agreed.*scene loaded "Title"'
order1="$order1"'.*tutorial chapter FirstLaunchApp_.*tutorial chapter end FirstLaunchApp_.*login chain: short chain to Introduction'
order1="$order1"'.*scene loaded "Run".*run: the input is unlocked'
order1="$order1"'.*tutorial chapter FirstRunResult_.*tutorial chapter end FirstRunResult_.*scene loaded "Gacha"'
order1="$order1"'.*tutorial chapter FirstGacha_.*tutorial chapter end FirstGacha_.*scene loaded "Main"'
order2='tutorial chapter FirstMaintoVeskRank_.*tutorial chapter end FirstMaintoVeskRank_'
order2="$order2"'.*tutorial chapter MaintoRun_.*tap on "GameItemIcon" at step 22.*tutorial chapter end MaintoRun_'
order2="$order2"'.*home: run starts on course 30001.*run: result:.*scene loaded "Gacha".*scene loaded "Main"'
order2="$order2"'.*tutorial chapter ScecondMaintoVeskRank_.*tutorial chapter end ScecondMaintoVeskRank_'
order3='tutorial chapter MaintoCrystalShop_.*dialog opened "UIDialogUseCrystal(Clone)".*tutorial chapter end MaintoCrystalShop_'
order3="$order3"'.*tutorial chapter MaintoRoom_.*scene loaded "Room"'
order3="$order3"'.*tutorial chapter RoomtoMakeOver_.*room: item 101700004 placed.*tutorial chapter end RoomtoMakeOver_'
order3="$order3"'.*scene loaded "Main".*tutorial chapter Main_.*dialog opened "UIDialogInputBirthDay(Clone)"'
order3="$order3"'.*script: pick 2000 .*dialog opened "UIDialogBirthDayYN(Clone)".*tutorial chapter end Main_'
order3="$order3"'.*tutorial chapter Main2_.*tutorial review prompt.*tutorial chapter end Main2_'
order3="$order3"'.*tutorial chapter UpdateGuidance_.*tutorial chapter end UpdateGuidance_.*scene loaded "Title"'
order3="$order3"'.*login chain: to Main from Title.*login chain: done.*scene loaded "Main".*tutorial: no chapter runs'

# Sounds after a run are heard at the player's level: the first gacha's,
# and the home's run-start siren at the end of its fade-in.
heard1='sound started "Menu_SE_Gacha_Subspace" of "Out_Gacha_SE" (SE_Action, GameSE) at volume 1.00'
heard2='sound ended "Menu_SE_Introduction_Siren" of "Out_Main_SE" (SE_Action, GameSE) at volume 1.00'
heard3=''

# The steps of one part, its way back in uncommented.
part_script() {
    awk -v p="$1" '/^# ==== part /{n=$4+0} n==p' "$src/whole_road.script" | sed 's/^#> //'
}
saved_checks() {
    part_script "$1" | grep -c '^tutorial saved'
}

grep -q '^ *debug \|^#> *debug ' "$src/whole_road.script" && fail "the script uses a debug verb"
case "$part" in
'')
    rm -rf "$d" "$d.trace"
    script="$src/whole_road.script"
    order="$order1.*$order2.*$order3"
    saves=$(cat "$src/whole_road.saves")
    heard="$heard1
$heard2"
    ;;
1 | 2 | 3)
    [ "$part" = 1 ] && rm -rf "$d"
    [ "$part" != 1 ] && [ ! -d "$d" ] && fail "part $part needs the data folder part $((part - 1)) left in $d"
    script="$d.part$part.script"
    part_script "$part" > "$script"
    eval order=\"\$order$part\"
    eval heard=\"\$heard$part\"
    first=1
    i=1
    while [ "$i" -lt "$part" ]; do
        first=$((first + $(saved_checks "$i")))
        i=$((i + 1))
    done
    saves=$(sed -n "$first,$((first + $(saved_checks "$part") - 1))p" "$src/whole_road.saves")
    ;;
*) fail "PART is 1, 2 or 3, not $part" ;;
esac
trace="$d.trace$part"
"$vesk" --script "$script" --seed "$seed" --data-dir "$d" > "$trace" 2>&1 || fail "the script stopped: $(tail -3 "$trace")"

tr '\n' ' ' < "$trace" | grep -q "$order" || fail "the chapters are not all there in order"
grep -q 'tutorial chapter stopped\|which did not expect it' "$trace" && fail "a chapter stopped or a dialog was in its way"
held=$(grep 'the save file holds' "$trace" | sed 's/^\[ *[0-9]*\] tutorial: the save file holds //')
if [ "$held" != "$saves" ]; then
    printf '%s\n' "$saves" > "$d.saves-expected"
    printf '%s\n' "$held" | diff "$d.saves-expected" -
    fail "the save files after the chapters differ from whole_road.saves"
fi
printf '%s\n' "$heard" | while IFS= read -r sound; do
    [ -z "$sound" ] || grep -qF "$sound" "$trace" || fail "not heard at the player's level: $sound"
done || exit 1
# Texts on the screen never show a label (the run's panel lines name theirs).
grep -v 'run: tutorial panel' "$trace" | grep 'UI_[A-Z0-9_]*[A-Z]' && fail "a raw label is shown"
if [ -z "$part" ] || [ "$part" = 3 ]; then
    "$vesk" save dump "$d/SNGBe0bFVFi.dat" | tr -d ' \n' | grep -q '"FirstTutorialEnd_":true' ||
        fail "the save file does not hold the first tutorial as over"
fi
exit 0
