#pragma once
// What the item strips (the room's item strip, the outfit carousel) do to
// their rows of icons at once: grey them, let them take touches, or grey
// every row but the selected one.

namespace item_icon_rows {

template <class Rows>
void SetAllGrayMask(const Rows& rows, bool on)
{
    for (const auto& row : rows) {
        if (row) {
            row->SetGrayMask(on);
        }
    }
}

template <class Rows>
void SetAllTouchable(const Rows& rows, bool on)
{
    for (const auto& row : rows) {
        if (row) {
            row->SetTouchable(on);
        }
    }
}

// With a selection: every other row greyed `on` and touchable `!on`.
template <class Rows>
void SetGrayMaskWithoutSelect(const Rows& rows, int selectIndex, bool on)
{
    if (selectIndex < 0) {
        return;
    }
    for (const auto& row : rows) {
        if (row && row->MyIndex() != selectIndex) {
            row->SetGrayMask(on);
            row->SetTouchable(!on);
        }
    }
}

} // namespace item_icon_rows
