#pragma once
// The room item icon: the square widget that stands for one room item in the
// gacha screens, rewards and lists. It shows the item's picture (loaded by
// content address through UIItemIcon, a superseded load dropped and
// released), its rarity stars, its piece meter, unlock pips, the piece mark
// and a selection cursor; a tap reports the item to the owner of the list
// once the button's click animation has played back to "Idle".
//
// Piece rule: an item of rarity 3 or more is collected in pieces; its
// `ConvertNum` is the pieces of one completion, and collecting tops out at
// three completions. Items of rarity 1 and 2 are complete once owned.
#include <functional>
#include <string>

#include "master/room_tables.h"
#include "platform/engine/component.h"
#include "ui/dialog_base.h"
#include "ui/item_icons.h"
#include "ui/room_item_collect_data.h"

class UIRoomItemIcon : public engine::Component {
public:
    // What the icon shows.
    struct Data {
        int m_ItemId = 0;
        int m_Rarity = 0;
        // -1 when the caller gives no count.
        int m_PieceNow = -1;
        int m_PieceNeed = 0;
        int m_UnlockLevel = 0;
        bool m_VeskMark = false;
        bool m_IsHas = false;
        int m_Floor = 0;
    };
    using ClickFunc = std::function<void(const Data&, int index)>;
    using InfoClickFunc = std::function<void(const DialogRoomItemCollectData::Info&, int index)>;

    enum class Mode {
        Normal = 0,
        Click = 1,
        End = 2
    };

    static constexpr const char* AnimStateNameIdle = "Idle";
    static constexpr const char* AnimStateNameClick = "Click";

    // Parts of the template.
    engine::Handle<engine::SceneObject> m_IconTop;
    engine::Handle<UIRarityIconCtrl> m_UIRarityIconCtrl;
    engine::Handle<engine::SceneObject> m_CursorTop;
    engine::Handle<UIPieceMeter> m_UIPieceMeter;
    engine::Handle<engine::SceneObject> m_NewIconTop;
    engine::Handle<UIUnlockLevelIcon> m_UIUnlockLevelIcon;
    engine::Handle<engine::SceneObject> m_VeskMarkObject;
    engine::Handle<engine::SceneObject> m_PartsIconTop;
    engine::Handle<UIFloorIcon> m_UIFloorIcon;
    engine::Handle<engine::SceneObject> m_GrayItemMaskObject;
    QX::ZLDialog::UIDialogBase::ButtonInfo m_ButtonInfo;
    engine::Handle<UIItemIcon> m_UIItemIcon;

    // From a master row (null: the id and counts stay as they were). The
    // gacha passes the box's pieces, its list index, owned, no floor.
    void Setup(const RoomItemDataRow* row, ClickFunc clickFunc, int pieceNow, int myIndex, bool isHas, int floor,
               bool isCompleteByNumber);
    // The catalogue form: id, rarity, pieces, need, unlock level and artist
    // mark from the record, which the icon keeps (Info()).
    void Setup(const DialogRoomItemCollectData::Info& info, InfoClickFunc clickFunc, int myIndex, bool isHas, int floor,
               bool isCompleteByNumber);
    // Redraws every part from the data.
    void SetupParameters();
    void SetPieceMeter(bool sw);
    // The piece mark shows while an owned piece item is not yet complete.
    void SetParts();
    // The piece look: no meter, marks or pips; the piece mark shown.
    void SetPieceItemIcon(bool sw);
    void SetSelect(bool sw);
    void SetTouchable(bool sw);
    void SetRarityIcon(bool sw);
    void SetNewIconVisible(bool sw);
    void SetGrayMask(bool sw);

    bool IsSelect() const { return m_IsSelect; }
    bool IsTouchable() const { return m_IsTouchable; }
    int MyIndex() const { return m_MyIndex; }
    const Data& GetData() const { return m_Data; }
    Mode GetMode() const { return m_Mode; }

    const DialogRoomItemCollectData::Info& Info() const { return m_Info; }
    // The name a list sorts by: the Info's name label's text (the label
    // itself when it has none), cached for the icon's life.
    const std::string& GetName();
    bool IsComplete() const { return m_Data.m_Rarity <= 2 || m_Data.m_PieceNow >= m_Data.m_PieceNeed; }
    bool IsLastComplete() const { return m_Data.m_Rarity <= 2 || m_Data.m_PieceNow >= 3 * m_Data.m_PieceNeed; }

    // 0 when now <= need or need <= 0; else min(2, (now - need) / need).
    static int CalcUnlockLevel(int now, int need);
    // "ROOMITEM_TASTE_NAME_{0}_MESSAGE_KEY" with the master Category.
    static std::string ConvCategoryToTasteMesKey(int category)
    {
        return DialogRoomItemCollectData::ConvCategoryToTasteMesKey(category);
    }

protected:
    void OnCreate() override { m_IsSelect = false; }
    void OnStart() override;
    void OnUpdate() override;

private:
    void ReportClick();

    const RoomItemDataRow* m_RoomItemData = nullptr;
    ClickFunc m_ClickFuncType2;
    InfoClickFunc m_ClickFuncType1;
    DialogRoomItemCollectData::Info m_Info;
    std::string m_ConvertedName;
    int m_MyIndex = -1;
    bool m_IsSelect = false;
    bool m_IsCompleteByNumber = false;
    bool m_IsTouchable = true;
    Data m_Data;
    Mode m_Mode = Mode::Normal;
};

namespace engine {
class Engine;
}
// The template "UIRoomItemIcon".
void RegisterRoomItemIconTemplate(engine::Engine& eng);
