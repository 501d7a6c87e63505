#!/bin/sh
# The room's edit mode with a player's touches (room_edit.script), on the
# save a new player's whole road leaves (whole_road.script run first into
# the same data folder): the low table found through the add-items dialog,
# erased and added again, turned, dragged past the floor's far corner and
# placed; a desk lamp bought in the crystal shop put on the table's first
# point and dragged onto its second; and the save file holds the clamped
# cell, the turn and the lamp in the second point's slot, turned to face the
# front.
# usage: room_edit_test.sh VESK SOURCE_FOLDER WORK_FOLDER
set -u
vesk=$1
src=$2
d=$3
rm -rf "$d" "$d.road" "$d.trace"
. "$src/road_save.sh"

play_whole_road room_edit.script
play room_edit.script "$d.trace"

t=$(tr '\n' ' ' < "$d.trace")
order='crystal shop: item-get 100500009: 0 -> 1.*scene loaded "Room".*room: edit mode'
order="$order"'.*room: item 101700004 erased.*room: item 101700004 selected'
order="$order"'.*room: item 101700004 dragged to (8, 2).*room: item 101700004 placed on floor 1'
order="$order"'.*room: item 101700004 on Floor at (8, 2), turns 1, accessories \[-, -\]'
order="$order"'.*room: item 100500009 selected.*room: item 100500009 dragged to point 2'
order="$order"'.*room: item 100500009 placed on floor 1'
order="$order"'.*room: item 101700004 on Floor at (8, 2), turns 1, accessories \[-, 100500009 turns 3\]'
order="$order"'.*room: viewer.*room: leaves for "Main".*scene loaded "Main"'
echo "$t" | grep -q "$order" || fail "the edit mode's steps are not all there in order"

# The far x cell of a table (margins 1 on a floor 10 cells wide) is 8.
dump=$("$vesk" save dump "$d/SNGBe0bFVFi.dat" | tr -d ' \n')
echo "$dump" | grep -q '"m_AccessoryList":\[null,{"m_ID":100500009,"m_RotatedCount":3}\],"m_ID":101700004,"m_Indices":\[8,2\],"m_RotatedCount":1}' ||
    fail "the save does not hold the table at (8, 2), turned once, with the lamp on its second point"
exit 0
