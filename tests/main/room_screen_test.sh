#!/bin/sh
# The room screen with a player's touches (room_screen.script), on the save
# a new player's whole road leaves, on a phone: a music ticket bought in the
# crystal shop, a tap on the chair (the reaction with its voice), the room's
# music unlocked with the ticket and chosen, the collection browsed, a photo
# shot (the storage permission asked again and granted) and shared, and Back
# to "Main". The save file holds one ticket fewer and the music chosen; the data
# folder one photo of the screen's size and the picture folder its copy; a
# second run with the same seed gives the same trace.
# usage: room_screen_test.sh VESK SOURCE_FOLDER WORK_FOLDER
set -u
vesk=$1
src=$2
d=$3
rm -rf "$d" "$d.road" "$d.trace" "$d.again" "$d.trace2"
. "$src/road_save.sh"

play_whole_road room_screen.script
cp -r "$d" "$d.again"
play room_screen.script "$d.trace"

t=$(tr '\n' ' ' < "$d.trace")
order='crystal shop: item-get 801101001: 0 -> 1'
order="$order"'.*scene loaded "Room"'
order="$order"'.*room: item 108000002 tapped.*room: reaction to 108000002 starts'
order="$order"'.*sound started "Voice_Room_108000002".*room: voice Voice_Room_108000002'
order="$order"'.*sound ended "Voice_Room_108000002".*room: reaction to 108000002 ends'
order="$order"'.*room: music 1001001002 unlocked: 1 of 1 music tickets spent'
order="$order"'.*room: music 1001001002 for room 1'
order="$order"'.*room: all items: not owned, tab 8: 101600001'
order="$order"'.*room: photo mode.*room: shutter.*WRITE_EXTERNAL_STORAGE prompt answered: grant'
order="$order"'.*dialog opened "UIDialogTrellPermissionYN(Clone)"'
order="$order"'.*room: viewer.*shared 1.*room: leaves for "Main".*scene loaded "Main"'
echo "$t" | grep -q "$order" || fail "the room's steps are not all there in order"

# The save file: the ticket spent, the music owned and chosen for room 1.
dump=$("$vesk" save dump "$d/SNGBe0bFVFi.dat" | tr -d ' \n')
echo "$dump" | grep -q '"801101001":0' || fail "the ticket is still held"
echo "$dump" | grep -q '"m_BGMIDList":\[1001001001,1001001002\]' || fail "the music is not owned"
echo "$dump" | grep -q '"m_RoomBGM":{"1":1001001002}' || fail "room 1 does not play the music chosen"

# One photo in the data folder, of the screen's size (the PNG header's
# width and height: 1920 x 1080), and its copy in the picture folder.
set -- "$d"/Screenshot*.png
[ $# = 1 ] && [ -f "$1" ] || fail "not exactly one photo in the data folder"
photo=$(basename "$1")
[ "$(od -An -tx1 -N8 "$1" | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "the photo is no PNG"
[ "$(od -An -tx1 -j16 -N8 "$1" | tr -d ' \n')" = 0000078000000438 ] || fail "the photo is not 1920 x 1080"
cmp -s "$1" "$d/device/storage/Pictures/VESKRUN/$photo" || fail "the gallery holds no copy of $photo"

# The same seed on the same save: the same trace (but for the folder line).
"$vesk" --script "$src/room_screen.script" --seed 3 --data-dir "$d.again" > "$d.trace2" 2>&1 || fail "the second run stopped"
sed 1d "$d.trace" > "$d.t1"
sed 1d "$d.trace2" > "$d.t2"
cmp -s "$d.t1" "$d.t2" || fail "two runs with one seed differ: $(diff "$d.t1" "$d.t2" | head -4)"
echo "room screen: ok"
