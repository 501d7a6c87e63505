#!/bin/sh
# The rewarded video played through the device verbs. The day's reward item
# depends on the weekday, so the trace names it and the checks follow it.
# usage: device_services.sh VESK SCRIPT DATA_DIR
set -eu
vesk=$1 script=$2 d=$3
rm -rf "$d"
"$vesk" --script "$script" --seed 3 --data-dir "$d" > "$d.trace"
fail() { echo "device services: $*" >&2; exit 1; }
id=$(sed -n 's/.*home: video reward \([0-9][0-9]*\)$/\1/p' "$d.trace" | head -n 1)
[ -n "$id" ] || fail "the trace names no video reward"
tr '\n' ' ' < "$d.trace" | grep -q "device: a video shown, on screen until the player ends it.*videos shown 1, one on screen.*device: the video on screen closed early.*home: video reward $id.*device: a video shown, watched to the end.*home: rewarded video counted; item $id +1 (now 1).*home: video reward -1 (button off).*device: the phone is at 35.6895, 139.6917.*location stopped, off in the settings" \
    || fail "the trace does not play the video as a person does"
[ "$(grep -c 'rewarded video counted' "$d.trace")" -eq 1 ] || fail "the video was counted more than once"
"$vesk" save dump "$d/SNGBe0bFVFi.dat" | tr -d ' \n' | grep -q "\"freeItemList\":{\"$id\":1," \
    || fail "the save holds no item $id"
echo "device services passed"
