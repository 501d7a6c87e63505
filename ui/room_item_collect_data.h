#pragma once
// One room item as the catalogues see it (DialogRoomItemCollectData::Info)
// and the small companions the item lists and previews share with the room
// item icon: the floor (room number) badge UIFloorIcon, the placement-kind
// picture UIPlaceIcon, the footprint label UIBlockSize and the name label
// DialogRoomItemName.
#include <optional>
#include <string>
#include <vector>

#include "master/room_tables.h"
#include "platform/engine/component.h"
#include "platform/os/date_time.h"
#include "platform/ui/image.h"
#include "ui/localize_text.h"

class DialogRoomItemCollectData {
public:
    // Neither value decides anything shown.
    enum class Category {
        None = 0,
        Floor = 1,
        Desk = 2,
        Rag = 3,
        Desktop = 4,
        Ceiling = 5,
        Wall = 6,
        WallPanel = 7,
        Room = 8
    };
    enum class ColorType {
        None = 0,
        Brown = 1,
        DarkBrown = 2,
        Blue = 3,
        Red = 4,
        Gray = 5,
        White = 6
    };

    struct Info {
        int m_ItemId = 0;
        Category m_Category = Category::None;
        // 1 room design, 2 ceiling, 3 wall, 4 wall panel, 5 floor, 6 desktop, 7 desk, 8 rug.
        int m_SubCategory = 0;
        std::string m_Name;        // message label
        std::string m_Description; // message label
        std::string m_Taste;       // message label
        int m_Rarity = 0;
        os::DateTime m_TakeDate; // UTC
        bool m_HasTakeDate = false;
        int m_BlockSizeX = 0;
        int m_BlockSizeY = 0;
        ColorType m_ColorType = ColorType::None;
        int m_PieceNow = 0;
        int m_PieceNeed = 0;
        bool m_VeskMark = false;
        bool m_IsPaint = false;
        int m_UnlockLevel = 0;
        std::string m_VeskMessage;   // message label
        std::string m_VeskVoiceName; // voice cue name
        const RoomItemDataRow* m_Data = nullptr;

        Info() = default;
        // From the master row of the id (a missing row leaves the defaults
        // but the id and the pieces): colour DarkBrown, no take date.
        Info(int itemId, int pieceNow);
        // The same, taken at `createTime` (stored as UTC).
        Info(int itemId, int pieceNow, os::DateTime createTime);

        bool IsComplete() const { return m_Rarity <= 2 || m_PieceNow >= m_PieceNeed; }
        bool IsLastComplete() const { return m_Rarity <= 2 || m_PieceNow >= 3 * m_PieceNeed; }
    };

    static std::string ConvCategoryToTasteMesKey(int category);
    static int CalcUnlockLevel(int now, int need);
};

// The room number an item is placed in: the sprite of the first entry for
// the floor; no entry hides the picture (a found sprite leaves its
// visibility as it was).
class UIFloorIcon : public engine::Component {
public:
    struct Info {
        int m_Floor = 0;
        std::string m_Sprite;
    };
    engine::Handle<engine::ui::Image> m_IconImage;
    std::vector<Info> m_InfoList;

    void Setup(int floor);
    std::optional<std::string> GetSprite(int floor) const;
    int Floor() const { return m_Floor; }

private:
    int m_Floor = 0;
};

// The placement kind's picture: the template of the first entry for the
// sub-category, instantiated under m_Top.
class UIPlaceIcon : public engine::Component {
public:
    struct Info {
        int m_SubCatetory = 0;
        std::string m_Template;
    };
    engine::Handle<engine::SceneObject> m_Top;
    std::vector<Info> m_InfoTable;

    void Setup(int subCategory);
    const Info* GetInfo(int subCategory) const;
};

// The footprint label; hidden for a room design (sub-category 1).
class UIBlockSize : public engine::Component {
public:
    static constexpr const char* BLOCKSIZE_ROOMITEM_PREVIEW_MESSAGE_KEY = "UI_OUTGAME_ROOM_ITEM_BLOCK_NUMBER";
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_BlockSizeText;

    void Setup(int subCategory, int x, int y);
    void Setup(const RoomItemDataRow& row) { Setup(row.SubCategory, row.BlockW, row.BlockH); }
    bool IsShown() const { return GetSceneObject().ActiveSelf(); }
};

// The name label (the colour is not shown).
class DialogRoomItemName : public engine::Component {
public:
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_NameText;
    void Setup(const std::string& name, int colorType);
    void Setup(const DialogRoomItemCollectData::Info& info) { Setup(info.m_Name, static_cast<int>(info.m_ColorType)); }
};
