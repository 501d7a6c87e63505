#!/bin/sh
# vesk links nothing of debug/: no symbol the debug library defines is in
# vesk, while vesk-debug has them (so the check would see them in vesk).
# Usage: debug_link_test.sh VESK VESK_DEBUG LIBVESK_DEBUG
vesk=$1 vesk_debug=$2 lib=$3
fail() { echo "FAIL: $*"; exit 1; }
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
# The functions and data the library defines, by their linker names.
nm --defined-only "$lib" 2>/dev/null | awk '$2 ~ /^[TDBR]$/ { print $3 }' | sort -u > "$tmp/lib"
[ -s "$tmp/lib" ] || fail "no symbols read from $lib"
nm --defined-only "$vesk" | awk '{ print $3 }' | sort -u > "$tmp/vesk"
nm --defined-only "$vesk_debug" | awk '{ print $3 }' | sort -u > "$tmp/vesk_debug"
in_debug=$(comm -12 "$tmp/lib" "$tmp/vesk_debug" | wc -l)
[ "$in_debug" -gt 0 ] || fail "vesk-debug holds none of the debug library's symbols: the check sees nothing"
in_vesk=$(comm -12 "$tmp/lib" "$tmp/vesk")
[ -z "$in_vesk" ] || fail "vesk links debug/: $(echo "$in_vesk" | head -5 | c++filt | tr '\n' ' ')"
# No object file of debug/ went into vesk by another road either.
strings "$vesk" | grep -q '/debug/debug_' && fail "vesk holds a path of debug/"
echo "vesk links nothing of debug/ ($in_debug of its symbols are in vesk-debug)"
