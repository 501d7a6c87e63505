# Sourced by the script tests that play on the save a new player's whole road
# leaves. Needs $vesk, $src (this folder) and $d (the data folder) set.
#   fail MESSAGE        prints FAIL: MESSAGE and exits 1
#   play_whole_road S   refuses S if it uses a debug verb, then plays
#                       whole_road.script into $d (its trace in $d.road)
#   play S TRACE        plays S on $d, its trace in TRACE
fail() {
    echo "FAIL: $*"
    exit 1
}

play_whole_road() {
    grep -q '^ *debug ' "$src/$1" && fail "the script uses a debug verb"
    "$vesk" --script "$src/whole_road.script" --seed 3 --data-dir "$d" > "$d.road" 2>&1 ||
        fail "the whole road stopped: $(tail -3 "$d.road")"
}

play() {
    "$vesk" --script "$src/$1" --seed 3 --data-dir "$d" > "$2" 2>&1 || fail "the script stopped: $(tail -3 "$2")"
}
