#pragma once
// The room music dialogs: the music list of the room shown now
// ("UIDialogBGM": every music row, the default first, then by app version and
// id; the room's choice shows Lift, other owned music Setting, music not owned
// Release with its ticket price), the unlock confirmation ("UIDialogBGMYN",
// which spends the music tickets and adds the music in one save), the
// shortfall notice ("UIDialogBGMLackOK") and the room screen's music-button
// group with its new mark.
//
// Sections:
//   1. One row of the list
//   2. The list
//   3. The unlock confirmation and the shortfall notice
//   4. The music-button group
//   5. Templates
//
// A failed ticket charge closes the confirmation with No and tells the
// player; the list then changes nothing. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "master/item_tables.h"
#include "platform/animation/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/task.h"
#include "ui/dialog_standard.h"
#include "ui/localize_text.h"
#include "ui/touch_button.h"

// ---- 1. One row of the list --------------------------------------------------------------

class UIDialogBGMItemWithDescPlate : public engine::Component {
public:
    enum class Button {
        None = 0,
        SettingButton = 1,
        ReleaseButton = 2,
        LiftButton = 3
    };
    engine::Handle<QX::ZLUI::TouchButton> m_SettingButton;
    engine::Handle<QX::ZLUI::TouchButton> m_ReleaseButton;
    engine::Handle<QX::ZLUI::TouchButton> m_LiftButton;
    engine::Handle<engine::SceneObject> m_ItemNewIcon;
    engine::Handle<engine::SceneObject> m_LockIcon;
    engine::Handle<engine::SceneObject> m_FloorImage;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_Text;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_ReleaseText;
    // The lock cover's animation ("Open" trigger, final state "Opened"); a
    // row without one unlocks at once.
    engine::Handle<engine::Animator> m_LockItemAnimator;

    // Shows exactly one of the three buttons (None: none).
    void SetButton(Button button);
    Button ShownButton() const { return m_Shown; }
    // The shown button's click since the last call (cleared by the call).
    bool TakeClick();
    // The room number shown on the plate; 0 hides it.
    void SetFloor(int floor);
    int Floor() const { return m_Floor; }
    bool IsNewShown() const { return m_ItemNewIcon && m_ItemNewIcon->ActiveSelf(); }
    bool IsLockShown() const { return m_LockIcon && m_LockIcon->ActiveSelf(); }

protected:
    void OnStart() override;

private:
    Button m_Shown = Button::None;
    Button m_Clicked = Button::None;
    int m_Floor = 0;
};

// ---- 2. The list -------------------------------------------------------------------------

class UIDialogBGM : public QX::ZLDialog::UIDialogNormalOK {
public:
    static constexpr const char* TemplateName = "UIDialogBGM";
    static constexpr const char* RowTemplateName = "UIDialogBGMItemWithDescPlate";
    // The music ticket.
    static constexpr int BGM_ITEM_ID = 801101001;

    engine::Handle<engine::SceneObject> m_ScrollContentParentObj;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_HeaderText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_ExchangeItemNumText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_BGMItemNumText;
    // The music volume indicator: one image per level, the saved one shown.
    enum class BGMVolumeKind {
        BGMVolumeOff = 0,
        BGMVolumeS = 1,
        BGMVolumeM = 2,
        BGMVolumeL = 3
    };
    struct ButtonInfoEx {
        BGMVolumeKind m_Kind = BGMVolumeKind::BGMVolumeOff;
        engine::Handle<engine::SceneObject> m_ButtonImage;
    };
    std::vector<ButtonInfoEx> m_ButtonVolume;
    // Opens the sound settings ("UIDialogBGMSettings").
    engine::Handle<QX::ZLUI::TouchButton> m_SettingsButton;
    static constexpr const char* SettingsTemplateName = "UIDialogBGMSettings";

    void SetParams(std::shared_ptr<DialogParams> params) override;
    void Hide() override;

    // The rows in list order (default music first, then AppVer, then ID).
    static std::vector<BGMItemData::Data> SortUp(std::vector<BGMItemData::Data> rows);
    const std::vector<BGMItemData::Data>& Data() const { return m_Data; }
    UIDialogBGMItemWithDescPlate* Row(int index) const;
    int RowCount() const { return static_cast<int>(m_BGMItemList.size()); }
    int IndexOf(int musicId) const;
    // The room the list is for (the save's selected room).
    static int RoomShownNow();

    void UpdateButtonAndLockIconEnableAll();
    void UpdateExChangeItemNumText();
    void UpdateBGMItemNumText();
    void UpdateVolumeImage();
    // The level the indicator shows (-1: none).
    int ShownVolumeLevel() const;
    void OnSettingsButton();
    void DidTouchSettingButton(int index);
    void CreateReleaseCheckDialog(int index);
    bool IsDuringLockItemAnimation() const { return m_LockItemAnimation.IsRunning(); }
    // Plays the selected room's music as the background music.
    static void PlayBGM();

protected:
    void OnStart() override;
    void UpdateSelect() override;

private:
    engine::Task<void> LockItemAnimation(int index);

    std::vector<engine::Handle<UIDialogBGMItemWithDescPlate>> m_BGMItemList;
    std::vector<BGMItemData::Data> m_Data;
    engine::RoutineHandle m_LockItemAnimation;
};

// ---- 3. The unlock confirmation and the shortfall notice --------------------------------

class UIDialogBGMYN : public QX::ZLDialog::UIDialogNormalYN {
public:
    static constexpr const char* TemplateName = "UIDialogBGMYN";
    enum ArgIndex {
        IDX_CONSUMED_NUM = 0,
        IDX_ITEM_NAME = 1,
        IDX_ITEM_SRC = 2,
        IDX_ITEM_DST = 3,
        IDX_ITEM_ID = 4
    };
    // The failure notice's label.
    static constexpr const char* FailedLabel = "UI_OUTGAME_BGM_FUNCTION_RELEASE_FAILED";

    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_AtoB;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_BGMText;

    void SetParams(std::shared_ptr<DialogParams> params) override;
    void OnYes();
    void OnNo();
    int ConsumedNum() const { return m_ConsumedNum; }
    int ItemSrc() const { return m_ItemSrc; }
    int ItemDst() const { return m_ItemDst; }
    int ItemID() const { return m_ItemID; }
    // Whether the last charge failed.
    bool ChargeFailed() const { return m_ChargeFailed; }

protected:
    void OnStart() override;
    void UpdateSelect() override;

private:
    void Decide(SelectType type);
    bool m_YesRequest = false;
    bool m_NoRequest = false;

    int m_ConsumedNum = 0;
    std::string m_ItemName;
    int m_ItemSrc = 0;
    int m_ItemDst = 0;
    int m_ItemID = 0;
    bool m_ClickedOK = false;
    bool m_ClickedNO = false;
    bool m_ChargeFailed = false;
};

class UIDialogBGMLackOK : public QX::ZLDialog::UIDialogNormalOK {
public:
    static constexpr const char* TemplateName = "UIDialogBGMLackOK";
    enum ArgIndex {
        IDX_GAME_ITEM_NAME_NUM = 0,
        IDX_LACK_NUM = 1
    };
    void SetParams(std::shared_ptr<DialogParams> params) override;
    int LackNum() const { return m_LackNum; }

private:
    std::string m_GameItemName;
    int m_LackNum = 0;
};

// ---- 4. The music-button group -----------------------------------------------------------

class UIRoomBGMGroup : public engine::Component {
public:
    engine::Handle<engine::SceneObject> m_NewIcon;
    // Hides the new mark once the list was shown in this app version.
    void UpdateGroup();
    // Every live group (the music dialog asks when it hides).
    static void UpdateAll();

protected:
    void OnStart() override
    {
        Live().emplace_back(this);
        UpdateGroup();
    }

private:
    static std::vector<engine::Handle<UIRoomBGMGroup>>& Live();
};

// ---- 5. Templates ------------------------------------------------------------------------

namespace engine {
class Engine;
}
// The three dialogs and the row.
void RegisterRoomBGMTemplates(engine::Engine& eng);
// Lines for the trace ("room: music 1001001002 unlocked", ...); null: none.
inline std::function<void(const std::string&)> RoomBGMReport;
