/*
 * Orders two items for the add-items list and works out which sort each of the two buttons leads
 * to. A comparison returns a sign a sort can use directly: the chosen key decides first, then its
 * tie-breaks. The two button functions rest on the numbering of RoomItemListSort, where odd values
 * ascend and each is followed by its even, descending partner, so a new sort must be added as such
 * a pair.
 */
#include "room/room_item_list_sort.h"

#include "room/room_name_collator.h"

namespace {

template <class T>
int RoomListCmp(T a, T b)
{
    // Two comparisons instead of a subtraction, which could overflow for 64-bit dates.
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

int RoomItemListCompare(RoomItemListSort sort, const RoomItemListSortKey& a, const RoomItemListSortKey& b,
                        QX::ZLMess::LanguageCode language)
{
    // Swapped arguments turn the order round: rarities 5 for a and 3 for b give RoomListCmp(3, 5)
    // = -1, so a goes first. The tie-breaks use these in the ascending sorts too.
    const int idDown = RoomListCmp(b.m_ItemId, a.m_ItemId);
    const int rareDown = RoomListCmp(b.m_Rarity, a.m_Rarity);
    const int dateDown = RoomListCmp(b.m_TakeDate, a.m_TakeDate);
    int r = 0;
    switch (sort) {
    case RoomItemListSort::RareAscending:
        r = RoomListCmp(a.m_Rarity, b.m_Rarity);
        return r != 0 ? r : (dateDown != 0 ? dateDown : idDown);
    case RoomItemListSort::RareDescending: return rareDown != 0 ? rareDown : (dateDown != 0 ? dateDown : idDown);
    case RoomItemListSort::DateAscending:
        r = RoomListCmp(a.m_TakeDate, b.m_TakeDate);
        return r != 0 ? r : (rareDown != 0 ? rareDown : idDown);
    case RoomItemListSort::DateDescending: return dateDown != 0 ? dateDown : (rareDown != 0 ? rareDown : idDown);
    case RoomItemListSort::NameAscending:
        r = RoomNameCollator::Compare(a.m_Name, b.m_Name, language);
        return r != 0 ? r : idDown;
    case RoomItemListSort::NameDescending:
        r = RoomNameCollator::Compare(b.m_Name, a.m_Name, language);
        return r != 0 ? r : idDown;
    case RoomItemListSort::PieceAscending:
        r = RoomListCmp(a.m_Pieces, b.m_Pieces);
        return r != 0 ? r : (rareDown != 0 ? rareDown : idDown);
    case RoomItemListSort::PieceDescending:
        r = RoomListCmp(b.m_Pieces, a.m_Pieces);
        return r != 0 ? r : (rareDown != 0 ? rareDown : idDown);
    // Without a sort every pair compares equal, ids included.
    case RoomItemListSort::None: break;
    }
    return 0;
}

RoomItemListSort RoomItemListNextSortType(RoomItemListSort sort, bool usePieceWhenSort)
{
    using S = RoomItemListSort;
    if (sort == S::None) {
        return S::RareAscending;
    }
    // DateDescending is 4, so ascending is false and the next sort is NameDescending.
    const bool ascending = static_cast<int>(sort) % 2 == 1;
    auto pick = [ascending](S up, S down) { return ascending ? up : down; };
    switch (sort) {
    case S::RareAscending:
    case S::RareDescending: return pick(S::DateAscending, S::DateDescending);
    case S::DateAscending:
    case S::DateDescending: return pick(S::NameAscending, S::NameDescending);
    case S::NameAscending:
    case S::NameDescending:
        return usePieceWhenSort ? pick(S::PieceAscending, S::PieceDescending)
                                : pick(S::RareAscending, S::RareDescending);
    // Both piece sorts land here whatever usePieceWhenSort says, so a piece sort still leads back
    // to rarity after the option is off.
    default: return pick(S::RareAscending, S::RareDescending);
    }
}

RoomItemListSort RoomItemListFlipSortDirection(RoomItemListSort sort)
{
    // Taken out first because 0 is even and would become -1 below. The others swap within their
    // pair: 3 becomes 4, and 4 becomes 3.
    if (sort == RoomItemListSort::None) {
        return RoomItemListSort::RareAscending;
    }
    const int v = static_cast<int>(sort);
    return static_cast<RoomItemListSort>(v % 2 == 1 ? v + 1 : v - 1);
}
