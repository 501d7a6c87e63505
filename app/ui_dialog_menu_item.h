#pragma once
// The menu's item list ("UIDialogMenuItem"): the player's game items with
// their counts, names and descriptions, the crystal first and the room
// expansion last, in a scroll list. Showing an item marks it as seen in the
// menu, which clears the menu's "new" marks; the main save is written once
// the rows are built. A one-button dialog: OK closes it.
//
//   1. DialogMenuItemCollectData: the rows' data, collected on the dialog
//   2. DialogMenuItemPlate: one row
//   3. UIDialogMenuItem: the dialog
//   4. The templates
//
// The rows are built once, when the dialog first becomes selectable (its
// collector has completed by then); they are not clickable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "master/item_tables.h"
#include "master/room_tables.h"
#include "platform/engine/component.h"
#include "ui/dialog_base.h"
#include "ui/dialog_standard.h"
#include "ui/localize_text.h"

namespace engine {
class Engine;
namespace ui {
class ScrollRect;
}
} // namespace engine

class UIDialogMenuItem;

// ---- 1. DialogMenuItemCollectData --------------------------------------------------------

class DialogMenuItemCollectData : public QX::ZLDialog::DialogCollectDataBase {
public:
    enum class DataType {
        Unknown = 0,
        GameItem = 1,
        PieceItem = 2
    };

    // One entry: the item, its texts (message labels) and count, and the
    // master row it was made from (one of the three).
    struct Info {
        int32_t m_ItemId = 0;
        std::string m_Name;
        std::string m_Description;
        int32_t m_Num = 0;
        std::optional<GameItemDataRow> m_GameItemData;
        std::optional<RoomItemDataRow> m_RoomItemData;
        std::optional<ConstantItemDataRow> m_ConstantItemData;
        DataType m_DataType = DataType::Unknown;

        // A game item, with the count held.
        explicit Info(const GameItemDataRow& row);
        // A constant item, listed as a game item, with the count held.
        explicit Info(const ConstantItemDataRow& row);
        // The pieces held of a room item.
        Info(const RoomItemDataRow& row, int32_t piece);
    };

    bool m_IsCompleted = false;
    std::vector<Info> m_InfoList;

    // Completes in its first step: every game-item row in table order, the
    // pieces of each held rare (3 and up) room item not yet complete, the
    // room expansion last.
    bool UpdateCollect() override;
    // The first entry of the id; null while collecting is not complete.
    const Info* GetInfoFromItemId(int32_t itemId) const;
    // The ids of the piece entries, in list order.
    std::vector<int32_t> GetPieceItemIdList() const;
    void RemoveInfo(const Info* info);
};

// ---- 2. DialogMenuItemPlate --------------------------------------------------------------

class DialogMenuItemPlate : public engine::Component {
public:
    enum class Mode {
        None = 0,
        Normal = 1,
        End = 2
    };

    // ---- set on the template ----------------------------------------------------------
    engine::Handle<engine::SceneObject> m_ItemIconTop;
    engine::Handle<engine::SceneObject> m_ItemNewIconTop;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_NameText;
    // Null on the plain row.
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_DescriptionText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_NumText;
    std::string m_GameItemIconTemplate = "UIGameItemIcon";
    std::string m_RoomItemIconTemplate = "UIRoomItemIcon";
    QX::ZLDialog::UIDialogBase::ButtonInfo m_ButtonInfo;
    engine::Handle<engine::SceneObject> m_ForPaidObject;

    // Fills the row from the entry (null: the row stays empty).
    void Setup(const DialogMenuItemCollectData::Info* info, int index, UIDialogMenuItem* dialog);

    const std::optional<DialogMenuItemCollectData::Info>& GetInfo() const { return m_Info; }
    int GetIndex() const { return m_MyIndex; }
    Mode GetMode() const { return m_Mode; }
    // Whether the "new" mark shows.
    bool IsNewShown() const;

protected:
    void OnUpdate() override;

private:
    engine::Handle<UIDialogMenuItem> m_UIDialogMenuItem;
    std::optional<DialogMenuItemCollectData::Info> m_Info;
    int m_MyIndex = -1;
    Mode m_Mode = Mode::None;
    bool m_ButtonOff = false;
};

// ---- 3. UIDialogMenuItem -----------------------------------------------------------------

class UIDialogMenuItem : public QX::ZLDialog::UIDialogNormalOK {
public:
    enum class SelectMode {
        Top = 0,
        End = 1
    };

    // ---- set on the template ----------------------------------------------------------
    engine::Handle<engine::ui::ScrollRect> m_ScrollRect;
    std::string m_ItemPanelTemplate = "DialogMenuItemPlate";
    std::string m_ItemPanelWithDescTemplate = "DialogMenuItemPlateWithDesc";
    std::vector<std::string> m_AddTemplates;

    void Show() override;
    // The row template of the id: with a description for game items (genre
    // 8) and constant items (genre 9), else the plain one.
    const std::string& GetTemplate(int32_t itemId) const;
    // Records the id as seen in the menu (in memory; the list's build writes it).
    void SaveIsNewIcon(int32_t itemId);

    SelectMode GetSelectMode() const { return m_SelectMode; }
    // The row ids in order: the crystal, the other game items by
    // sub-category then id, the room expansion.
    const std::vector<int32_t>& Page1ItemIdList() const { return m_Page1ItemIdList; }
    const std::vector<engine::Handle<DialogMenuItemPlate>>& Plates() const { return m_Plates; }
    // The row ids for the game-item rows of the master table.
    static std::vector<int32_t> RowItemIds();

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void FirstUpdateSelect() override;
    void UpdateSelect() override;

private:
    void BuildList();

    SelectMode m_SelectMode = SelectMode::Top;
    engine::Handle<DialogMenuItemCollectData> m_CollectData;
    bool m_DoneFirstUpdateSelect = false;
    std::vector<int32_t> m_Page1ItemIdList;
    std::vector<int32_t> m_Page2ItemIdList;
    std::vector<engine::Handle<DialogMenuItemPlate>> m_Plates;
    std::vector<std::string> m_RegisteredTemplates;
};

// ---- 4. The templates ----------------------------------------------------------------------

// "UIDialogMenuItem" and its two rows, "DialogMenuItemPlate" and
// "DialogMenuItemPlateWithDesc".
void RegisterMenuItemTemplates(engine::Engine& eng);
