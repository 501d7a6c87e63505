#!/bin/sh
# The shops with a player's touches (shops.script), on the save a new
# player's whole road leaves (whole_road.script run first into the same
# data folder): the free pack is claimed with one item-get per item and its
# plate leaves the list, so it cannot be claimed twice; a Standard row is
# counted in the cloud before it is granted, an Original row is granted
# with no cloud count; and the save file holds what the dialogs showed.
# usage: shops_test.sh VESK SOURCE_FOLDER WORK_FOLDER
set -u
vesk=$1
src=$2
d=$3
rm -rf "$d" "$d.road" "$d.trace"
. "$src/road_save.sh"

play_whole_road shops.script
play shops.script "$d.trace"

t=$(tr '\n' ' ' < "$d.trace")
order='pack shop: pack 1 counted in the cloud and granted: 801001001 x1, 804100001 x10'
order="$order"'.*pack shop: item-get 801001001: .*dialog opened "UIDialogItemGet(Clone)"'
order="$order"'.*pack shop: item-get 804100001: .*dialog opened "UIDialogItemGet(Clone)"'
order="$order"'.*pack shop: laid out 2 packs.*shop: pack shop: tab [0-9], recommended none'
order="$order"'.*shop: pack shop: tab 3 20 (no limit), 11 (3 left) '
order="$order"'.*crystal shop: exchange of row 1 of line-up 1 counted in the cloud'
order="$order"'.*crystal shop: granted row 1 of line-up 1.*crystal shop: item-get 801001001: '
order="$order"'.*crystal shop: granted row 5 of line-up 1.*crystal shop: item-get 1103000003: '
echo "$t" | grep -q "$order" || fail "the claims and exchanges are not all there in order"
[ "$(grep -c 'pack shop: item-get' "$d.trace")" = 2 ] || fail "the free pack is not presented one item-get per item"
grep -q 'exchange of row 5 of line-up 1 counted' "$d.trace" && fail "the Original row was counted in the cloud"

# The save file agrees with the last count each dialog showed.
dump=$("$vesk" save dump "$d/SNGBe0bFVFi.dat" | tr -d ' \n')
after() { grep "item-get $1: " "$d.trace" | tail -1 | sed 's/.*-> //'; }
item=$(after 801001001)
pieces=$(after 1103000003)
crystals=$(grep 'shop: crystal shop: [0-9]* crystals' "$d.trace" | tail -1 | sed 's/.*crystal shop: \([0-9]*\) crystals.*/\1/')
echo "$dump" | grep -q "\"801001001\":$item[,}]" || fail "the save does not hold $item of item 801001001"
echo "$dump" | grep -q "\"804100001\":$crystals[,}]" || fail "the save does not hold the $crystals crystals the shop showed"
echo "$dump" | grep -q "\"commonID\":103000003,\"createTimeUnixtime\":[0-9]*,\"piece\":$pieces}" ||
    fail "the save does not hold $pieces pieces of room item 103000003"
exit 0
