/*
 * Turns a room item's master row into a display record and fills the small badges and labels shown
 * with it. The record copies the row's fields and also keeps a pointer to the row. The two icon
 * widgets search their configured lists for the first match and differ when there is none: the
 * floor badge hides its image, while the place icon adds nothing.
 */
#include "ui/room_item_collect_data.h"

#include <algorithm>

#include "master/trell_database.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "ui/ui_room_item_icon.h"

// ---- DialogRoomItemCollectData --------------------------------------------------------------

std::string DialogRoomItemCollectData::ConvCategoryToTasteMesKey(int category)
{
    // The result is a message key, not display text: category 3 gives
    // "ROOMITEM_TASTE_NAME_3_MESSAGE_KEY".
    return "ROOMITEM_TASTE_NAME_" + std::to_string(category) + "_MESSAGE_KEY";
}

// Forwards to the icon's rule, so that records and icons agree on the level.
int DialogRoomItemCollectData::CalcUnlockLevel(int now, int need) { return UIRoomItemIcon::CalcUnlockLevel(now, need); }

DialogRoomItemCollectData::Info::Info(int itemId, int pieceNow)
    : m_ItemId(itemId)
    , m_ColorType(ColorType::DarkBrown)
    , m_PieceNow(pieceNow)
{
    const RoomItemDataRow* row = TrellDatabase::GetRoomItemData(itemId);
    // Stored before the null test, so m_Data tells a caller whether the row was found. Without a
    // row the rarity stays 0, which IsComplete accepts as complete.
    m_Data = row;
    if (row == nullptr) {
        return;
    }
    m_SubCategory = row->SubCategory;
    m_Name = row->ItemName;
    m_Description = row->Explain1;
    m_Taste = ConvCategoryToTasteMesKey(row->Category);
    m_Rarity = row->Rare;
    m_BlockSizeX = row->BlockW;
    m_BlockSizeY = row->BlockH;
    m_PieceNeed = row->ConvertNum;
    m_VeskMark = row->VeskMark != 0;
    m_UnlockLevel = CalcUnlockLevel(pieceNow, row->ConvertNum);
    m_VeskMessage = row->VeskMessage;
    m_VeskVoiceName = row->VeskVoice;
}

DialogRoomItemCollectData::Info::Info(int itemId, int pieceNow, os::DateTime createTime)
    : Info(itemId, pieceNow)
{
    m_TakeDate = createTime.ToUniversalTime();
    // Tells a real date from the default value of m_TakeDate.
    m_HasTakeDate = true;
}

// ---- UIFloorIcon ---------------------------------------------------------------------------

std::optional<std::string> UIFloorIcon::GetSprite(int floor) const
{
    for (const Info& info : m_InfoList) {
        if (info.m_Floor == floor) {
            return info.m_Sprite;
        }
    }
    return std::nullopt;
}

void UIFloorIcon::Setup(int floor)
{
    // Stored first, so Floor() is right even without an image.
    m_Floor = floor;
    if (!m_IconImage) {
        return;
    }
    if (const auto sprite = GetSprite(floor)) {
        m_IconImage->SetSprite(*sprite);
    } else {
        m_IconImage->GetSceneObject().SetActive(false);
    }
}

// ---- UIPlaceIcon ---------------------------------------------------------------------------

const UIPlaceIcon::Info* UIPlaceIcon::GetInfo(int subCategory) const
{
    // The returned pointer refers into m_InfoTable and holds only until that vector changes.
    for (const Info& info : m_InfoTable) {
        if (info.m_SubCatetory == subCategory) {
            return &info;
        }
    }
    return nullptr;
}

void UIPlaceIcon::Setup(int subCategory)
{
    const Info* info = GetInfo(subCategory);
    if (info != nullptr && !info->m_Template.empty() && m_Top) {
        // Each call adds an instance under m_Top and keeps no handle to it.
        engine::Instantiate(info->m_Template, &m_Top->GetTransform());
    }
}

// ---- UIBlockSize and DialogRoomItemName ------------------------------------------------------

void UIBlockSize::Setup(int subCategory, int x, int y)
{
    if (subCategory == 1) {
        GetSceneObject().SetActive(false);
        return;
    }
    // Brings the label back when the same object showed a room design before.
    GetSceneObject().SetActive(true);
    if (m_BlockSizeText) {
        m_BlockSizeText->SetLabel(std::string(BLOCKSIZE_ROOMITEM_PREVIEW_MESSAGE_KEY),
                                  {std::to_string(x), std::to_string(y)});
    }
}

void DialogRoomItemName::Setup(const std::string& name, int colorType)
{
    (void)colorType;
    if (m_NameText) {
        m_NameText->SetLabel(name);
    }
}
