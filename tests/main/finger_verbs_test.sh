#!/bin/sh
# The verbs that stand for a player's touches on the home screen (the shops,
# the run's start through the course select, the menu's transfer-code issue)
# go through a finger on their buttons: each works on the free home screen
# and is refused, naming what covers the button, while the menu dialog stands
# over the home screen; so is the title's tap (`course home`) under the
# title's code entry.
# usage: finger_verbs_test.sh VESK_DEBUG SCRIPTS_DIR WORK_FOLDER
set -u
vesk_debug=$1
scripts=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
fail() {
    echo "FAIL: $*"
    exit 1
}
# The home screen of a save past the first tutorial, its first visit's event,
# login bonus and information page answered (as in home_round.script).
prefix=$(sed -n '1,/^home wait$/p' "$scripts/home_round.script")
case_no=0
# play NAME EXIT PATTERN LINES...: the prefix and LINES as a script; the run
# must exit EXIT and its output match PATTERN.
play() {
    name=$1
    want=$2
    pattern=$3
    shift 3
    case_no=$((case_no + 1))
    s="$work/$case_no.script"
    printf '%s\n' "$prefix" > "$s"
    for line in "$@"; do
        printf '%s\n' "$line" >> "$s"
    done
    "$vesk_debug" --script "$s" --seed 7 --data-dir "$work/$case_no" > "$work/$case_no.out" 2>&1
    code=$?
    [ "$code" = "$want" ] || fail "$name: exit $code, not $want: $(tail -3 "$work/$case_no.out")"
    tr '\n' ' ' < "$work/$case_no.out" | grep -q -- "$pattern" ||
        fail "$name: the output does not show '$pattern': $(tail -3 "$work/$case_no.out")"
}
covered='is covered at ([0-9]*, [0-9]*) by "GlobalReference:DialogCanvas/UIDialogMenu(Clone)'
menu_over='home press menu
frames 60
expect-dialog UIDialogMenu(Clone)'
play "shop open crystal" 0 'dialog opened "UIDialogCrystalShop(Clone)".*shop: crystal shop: ' \
    "shop open crystal" "frames 60" "shop describe"
play "shop open packs" 0 'dialog opened "UIDialogShop(Clone)".*shop: pack shop: tab 1' \
    "shop open packs" "frames 60" "shop describe"
play "run start" 0 'dialog opened "UIDialogCourseSelect(Clone)".*home: run starts on course 10001 with items.*scene loaded "Run"' \
    "run start 10001 autoplay" "until-scene Run 900"
play "transfer issue" 0 'dialog opened "UIDialogMenu(Clone)".*dialog opened "UIDialogCodeGenerate(Clone)"' \
    "transfer issue" "expect-dialog UIDialogCodeGenerate(Clone)"
for verb in "shop open crystal" "shop open packs" "run start 10001" "transfer issue"; do
    play "$verb under the menu" 1 "$covered" "$menu_over" "$verb"
done
# The title's tap: refused while the title's code entry stands over it.
prefix=$(sed -n '1,/^debug tutorial first done$/p' "$scripts/home_round.script")
play "course home under the code entry" 1 'is covered at ([0-9]*, [0-9]*) by "GlobalReference:DialogCanvas/UIDialogCodeTransfer(Clone)' \
    "transfer open" "frames 60" "expect-dialog UIDialogCodeTransfer(Clone)" "course home"
echo "finger verbs: ok"
