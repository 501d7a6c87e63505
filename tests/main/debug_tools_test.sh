#!/bin/sh
# vesk-debug's tools from a script (debug_tools.script): the console shown
# by the corner gesture, the debug clock set through its dialog, crystals
# granted in the cheat dialog and found in the main save file, and the
# console's log saved in the data folder; the crystal-shop list dialog by
# id, a showcase button's dialog and the room-layout button's notice.
# Usage: debug_tools_test.sh VESK_DEBUG VESK SCRIPT WORK_DIR
vesk_debug=$1 vesk=$2 script=$3 d=$4
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$d" && mkdir -p "$d" || exit 1
"$vesk_debug" --script "$script" --seed 7 --data-dir "$d/data" > "$d/trace" 2> "$d/err" || fail "the script failed: $(cat "$d/err")"
tr '\n' ' ' < "$d/trace" | grep -q 'debug: console hidden\|debug: console shown' || fail "no console line"
grep -q 'debug: console shown, 0 entries' "$d/trace" || fail "the corner gesture did not show the console"
grep -q 'debug: the debug clock is on at 2025/06/15 01:30:00Z' "$d/trace" || fail "the debug clock was not set"
held=$(sed -n 's/.*debug: cheat: crystals held \([0-9]*\) -> \([0-9]*\)$/\1 \2/p' "$d/trace")
[ -n "$held" ] || fail "no crystal grant in the trace"
before=${held% *} after=${held#* }
[ "$after" -eq $((before + 500)) ] || fail "500 crystals were not added ($held)"
"$vesk" save dump "$d/data/SNGBe0bFVFi.dat" | tr -d ' \n' | grep -q "\"freeItemList\":{[^}]*\"804100001\":$after[,}]" ||
    fail "the main save does not hold $after crystals"
log=$(ls "$d/data"/DebugWindowLog_unknown_*_*.log 2>/dev/null | head -1)
[ -n "$log" ] || fail "no console log in the data folder"
grep -q 'debug: console saved to '"$log" "$d/trace" || fail "the trace does not name $log"
grep -q 'debug: viewer: Num:[0-9]* RankMax:[0-9]*$' "$d/trace" || fail "no rank table"
grep -q 'debug: viewer: ID(Rank):1 | Exp:' "$d/trace" || fail "no first rank record"
grep -q 'debug: viewer: GAME_ITEM:804100001$' "$d/trace" && grep -q 'debug: viewer: Max;99999$' "$d/trace" ||
    fail "no crystal row"
grep -q 'debug: UIDialogDebugCrystalShopList opened: status "Num:[1-9][0-9]*", [1-9][0-9]* lines, first "ID:1 | Crystal:' "$d/trace" ||
    fail "no crystal-shop list dialog"
tr '\n' ' ' < "$d/trace" | grep -q 'dialog opened "UIDialogPowerEmpty(Clone)".*debug: sample button 18 pressed' ||
    fail "the showcase's button 18 opened no power shortage dialog"
tr '\n' ' ' < "$d/trace" | grep -q 'debug: notice: ルーム配置情報を削除して保存しました。.*dialog opened "UIDialogTrellNormalOK(Clone)": title "お知らせ"' ||
    fail "the room-layout button gave no notice"
echo "debug tools checks passed"
