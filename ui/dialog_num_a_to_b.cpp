/*
 * Fills one before-and-after count line: the item id picks a picture or none, and both numbers go
 * as arguments into localized texts. Each handle is tested first, so a dialog may leave out the
 * picture or either text.
 */
#include "ui/dialog_num_a_to_b.h"

#include "core/const.h"
#include "master/trell_database.h"

void DialogNumAtoB::Setup(int itemId, int srcNum, int dstNum)
{
    m_ItemId = itemId;
    using Genre = Const::Genre;
    const std::string* sprite = nullptr;
    if (itemId == static_cast<int>(ItemType::Rank)) {
        sprite = &m_PieceSprite;
    } else if (itemId == Const::GameItem::CRYSTAL_ITEM_ID) {
        // The crystal is tested ahead of the GAME_ITEM genre, because that branch shows no
        // picture.
        sprite = &m_CrystalSprite;
    } else if (TrellDatabase::CheckGenreFromId(itemId, Genre::GAME_ITEM)) {
        sprite = nullptr;
    } else if (TrellDatabase::CheckGenreFromId(itemId, Genre::ROOM_ITEM) ||
               TrellDatabase::CheckGenreFromId(itemId, Genre::ROOM_ITEM_PIECE)) {
        sprite = &m_PieceSprite;
    }
    if (m_IconImageTop) {
        // An id that matches no branch also leaves `sprite` null, which hides the object.
        m_IconImageTop->SetActive(sprite != nullptr);
        if (auto* image = m_IconImageTop->GetComponent<engine::ui::Image>()) {
            image->SetSprite(sprite ? *sprite : std::string());
        }
    }
    if (m_NumSrcText) {
        m_NumSrcText->SetLabel(std::string(USE_GAMEITEM_SRC_NUM_TEXT_FORAMT), {std::to_string(srcNum)});
    }
    if (m_NumDstText) {
        m_NumDstText->SetLabel(std::string(USE_GAMEITEM_DST_NUM_TEXT_FORAMT), {std::to_string(dstNum)});
    }
}
