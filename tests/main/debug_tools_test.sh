#!/bin/sh
# vesk-debug's tools touched from a script (debug_tools.script), each checked
# on the trace: the console shown by the corner gesture and worked by its
# window's buttons and drag bar (its log saved in the data folder), the
# debug canvas switched on by the other corner, and through its menu the
# debug clock set in its dialog, crystals granted in the cheat dialog and
# found in the main save file, every list dialog, the dialog test, the
# layout's notice, both save deletions asked and refused, the log-in, the
# info panel, the rating prompt, the console, and the showcase (with its
# room item strip), bench, mission and bundle panels.
# Usage: debug_tools_test.sh VESK_DEBUG VESK SCRIPT WORK_DIR
vesk_debug=$1 vesk=$2 script=$3 d=$4
fail() { echo "FAIL: $*"; exit 1; }
has() { grep -q -- "$1" "$d/trace" || fail "$2"; }
# The trace as one line, for an order of lines.
flat() { tr '\n' ' ' < "$d/trace" | grep -q -- "$1" || fail "$2"; }
rm -rf "$d" && mkdir -p "$d" || exit 1
"$vesk_debug" --script "$script" --seed 7 --data-dir "$d/data" > "$d/trace" 2> "$d/err" || fail "the script failed: $(cat "$d/err")"

# The console: shown by the top-left gesture; its buttons and drag bar.
has 'debug: console shown, 0 entries' "the corner gesture did not show the console"
has 'debug: debug canvas on, menu button shown' "the top-right gesture did not switch the debug canvas on"
has 'debug: console window shown at (0, 120), font 24, background (0, 0, 0, 0.75)' "no console window before its buttons"
has 'debug: console window shown at ([1-9][0-9]*, [0-9]*), font 28, background (0, 0, 0, 1)' \
    "the font buttons, the colour button or the drag bar did nothing"
log=$(ls "$d/data"/DebugWindowLog_unknown_*_*.log 2>/dev/null | head -1)
[ -n "$log" ] || fail "no console log in the data folder"
has "debug: console saved to $log" "the save button's trace does not name $log"
flat "debug: console saved to .*debug: console shown, [0-9] entries" "the clear button left the entries"
has 'debug: console window hidden' "the close button did not hide the console"

# The debug clock, the cheat dialog and the main save.
has 'debug: the debug clock is on at 2025/06/15 01:30:00Z' "the debug clock was not set"
held=$(sed -n 's/.*debug: cheat: crystals held \([0-9]*\) -> \([0-9]*\)$/\1 \2/p' "$d/trace")
[ -n "$held" ] || fail "no crystal grant in the trace"
before=${held% *} after=${held#* }
[ "$after" -eq $((before + 500)) ] || fail "500 crystals were not added ($held)"
"$vesk" save dump "$d/data/SNGBe0bFVFi.dat" | tr -d ' \n' | grep -q "\"freeItemList\":{[^}]*\"804100001\":$after[,}]" ||
    fail "the main save does not hold $after crystals"
has 'debug: viewer: Num:[0-9]* RankMax:[0-9]*$' "no rank table"
has 'debug: viewer: GAME_ITEM:804100001$' "no crystal row"

# Every dialog the menu opens.
for dialog in UIDialogDebugMenu UIDialogDebugDateWithDiff UIDialogDebugInputParams UIDialogDebugCrystalShopList \
    UIDialogDebugPlayerLevelList UIDialogDebugRoomItemList UIDialogDebugShopList UIDialogDebugInfos \
    UIDialogDebugDialogTest UIDialogTrellLogin UIDialogPowerEmpty UIDialogCompleteRoomItem; do
    has "dialog opened \"$dialog(Clone)\"" "the menu did not open $dialog"
done
flat 'debug: notice: ルーム配置情報を削除して保存しました。.*dialog opened "UIDialogTrellNormalOK(Clone)": title "お知らせ"' \
    "the layout command gave no notice"
[ "$(grep -c 'dialog opened "UIDialogTrellNormalYN(Clone)": title "確認"' "$d/trace")" -eq 2 ] ||
    fail "the two save deletions did not both ask"
[ -f "$d/data/SNGBe0bFVFi.dat" ] || fail "a refused deletion deleted the main save"
has 'TrellDebugInfo alpha 1' "the info command did not show the info panel"
has 'review prompts open 1' "the review command asked for no rating prompt"
flat 'debug: console window hidden.*debug: console window shown' "the console command did not show the console"

# The panels.
flat 'dialog opened "UIDialogPowerEmpty(Clone)".*debug: panels: DebugShowcase shown' "the showcase's button 18 opened nothing"
flat 'debug: showcase strip: 0 rows, not built.*debug: showcase strip: 21 rows, built, cursor on row 4, ' \
    "the showcase's button 21 built no room item strip over its test list"
has 'debug: showcase strip: 21 rows, built, cursor on row 2, ' "a touch on the strip's third row did not move its cursor"
has 'debug: bench log: LoopMax:10,000$' "the bench's button 1 ran no loop"
has 'debug: bench log: ID:[123] index=[012] Weight=' "the bench's button 2 drew nothing"
has 'debug: missions: 1001 count 3, 1 completed' "three counts did not complete mission 1001"
has 'debug: bundle panel: 17 buttons' "the bundle panel has not its seventeen buttons"
flat 'debug: bundle panel: 17 buttons, viewer scale 1, .*debug: bundle panel: 17 buttons, viewer scale 1.33' \
    "two notches of the wheel did not grow the bundle viewer by 2 x 10 / 60"
has 'ContentBundleDebugging shown' "the bundles command did not show the bundle panel"
echo "debug tools checks passed"
