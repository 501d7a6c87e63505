#pragma once
// The cheat dialog: a developer's direct edits of the player's state (power,
// hearts, crystals, room items and their pieces, game items, constant items,
// costumes), each through the save facade or the item rules and written to
// the main save. A one-button dialog, template "UIDialogDebugInputParams";
// OK closes it.
//
// Its item lists are copies of the master rows sorted by id: the master
// tables themselves stay in table order. Element 0 of each list stands for
// the option "-", so a dropdown index is an index into its list.
//
// Sections: the dialog · its template
//
// Main thread only; grants that go through the cloud finish in later frames.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "debug/debug_click_hooks.h"
#include "master/item_tables.h"
#include "master/room_tables.h"
#include "platform/engine/engine.h"
#include "platform/ui/form_controls.h"
#include "ui/dialog_standard.h"
#include "ui/dialog_widgets.h"
#include "ui/localize_text.h"
#include "ui/touch_button.h"

class UIDialogDebugInputParams : public QX::ZLDialog::UIDialogNormalOK {
public:
    template <class T>
    using H = engine::Handle<T>;
    using Text = QX::ZLMess::LocalizeRichTextUI;
    using Button = QX::ZLUI::TouchButton;

    // ---- set on the template -------------------------------------------------------------
    H<QX::ZLDialog::DialogWidgetInputNumber> m_SetPowerWidget;
    H<Text> m_NowPowerText;
    H<QX::ZLDialog::DialogWidgetInputNumber> m_SetHeartWidget;
    H<Text> m_NowHeartText;
    H<QX::ZLDialog::DialogWidgetInputNumber> m_AddCrystalWidget;
    H<Text> m_NowCrystalText;
    H<engine::ui::Dropdown> m_AddRoomItemDropDownUtil;
    H<Text> m_AddRoomRareText;
    H<Text> m_AddRoomNumText;
    H<Button> m_AddRoomMaxButton;
    H<Button> m_DeleteRoomButton;
    H<engine::SceneObject> m_AddRoomNumTop;
    H<engine::ui::InputField> m_AddRoomNumInputField;
    H<Button> m_AddRoomNumButton;
    H<Button> m_AddAllRoomItemsButton;
    H<engine::ui::Dropdown> m_AddGameItemDropDownUtil;
    H<Text> m_AddGameNumText;
    H<Button> m_AddGameOneButton;
    H<engine::ui::InputField> m_AddGameNumInputField;
    H<Button> m_AddGameNumButton;
    H<engine::ui::Dropdown> m_AddClothItemDropDownUtil;
    H<Button> m_AddClothOneButton;
    H<Button> m_AddClothAllAddButton;
    H<engine::ui::Dropdown> m_AddConstantItemDropDownUtil;
    H<Text> m_AddConstantNumText;
    H<Button> m_AddConstantOneButton;
    H<engine::ui::InputField> m_AddConstantNumInputField;
    H<Button> m_AddConstantNumButton;
    // The gacha test.
    H<engine::ui::InputField> m_GachaCourseIDInputField;
    H<engine::ui::InputField> m_GachaNoteNumInputField;
    H<engine::ui::Dropdown> m_GachaFirstRewardPieceDropDownUtil;
    H<Button> m_ChangeGachaButton;
    H<engine::ui::Toggle> m_GachaToggleRare4;
    H<engine::ui::Toggle> m_GachaTogglePiece9;
    H<engine::ui::Toggle> m_GachaTogglePiece19;
    H<engine::ui::Toggle> m_GachaTogglePiece29;
    H<engine::ui::Toggle> m_GachaTogglePiece30;
    // Controls wired to handlers that change nothing (room music, tutorial,
    // tips, event location, next recovery time, location event).
    H<Button> m_AddClothAllDeleteButton;
    H<Button> m_BGMDeleteButton;
    H<engine::ui::Dropdown> m_AddTutorialBigStepDropDownUtil;
    H<Button> m_AddTutorialBigStepOneButton;
    H<Button> m_AddTutorialBigStepAllAddButton;
    H<Button> m_AddTutorialBigStepAllDeleteButton;
    H<engine::ui::Toggle> m_UseEventLocationToggle;
    H<engine::ui::InputField> m_EventLatitudeInputField;
    H<engine::ui::InputField> m_EventEventLongitudeInputField;
    H<engine::ui::Dropdown> m_AddTricksDropDownUtil;
    H<Button> m_AddTricksOneButton;
    H<Button> m_AddTricksAllAddButton;
    H<Button> m_AddTricksAllDeleteButton;
    H<Button> m_NextRecoverTimeSetButton;
    H<Button> m_NextRecoverTimeClearButton;
    H<engine::ui::InputField> m_NextRecoverTimeYearInputField;
    H<engine::ui::InputField> m_NextRecoverTimeMonthInputField;
    H<engine::ui::InputField> m_NextRecoverTimeDayInputField;
    H<engine::ui::InputField> m_NextRecoverTimeHourInputField;
    H<engine::ui::InputField> m_NextRecoverTimeMinInputField;
    H<Button> m_GPSEventOnButton;
    H<Button> m_GPSEventOffButton;
    H<engine::ui::InputField> m_GPSEventIDInputField;
    // Downloaded content: the dialog never hooks these itself; the template
    // binds the delete-all button.
    H<engine::ui::Dropdown> m_DeleteContentBundleDropDownUtil;
    H<Button> m_DeleteContentBundleOneButton;
    H<Button> m_DeleteContentBundleAllDeleteButton;
    // Set by a template that binds the delete-all button to its handler.
    bool m_BindDeleteAllContentBundle = false;

    // ---- working state: the dropdowns' rows, "-" first ------------------------------------
    std::vector<const RoomItemData::Data*> m_AddRoomList;
    std::vector<const GameItemData::Data*> m_AddGameList;
    std::vector<const ConstantItemData::Data*> m_AddConstantList;
    std::vector<const ClothItemData::Data*> m_AddClothList;
    std::vector<const PieceItemData::Data*> m_AddPieceList;
    std::vector<int> m_ClothAllList;
    // The gacha test was started: the scene changes to "Gacha" when the
    // dialog goes.
    bool m_IsChangeGachaScene = false;

    // Each change the dialog makes, as a line ("debug: cheat: ..."); null: none.
    static inline std::function<void(const std::string&)> Report;

    // The one-button set-up (which shows the dialog), then the controls.
    void SetParams(std::shared_ptr<DialogParams> params) override;

    // ---- the handlers (listeners of the controls; public for the debug tools) ----------
    void OnEndEditSetPower(const std::string& text);
    void OnEndEditSetHeart(const std::string& text);
    void OnEndEditAddCrystal(const std::string& text);
    void OnValueChangedAddRoom(int index);
    void OnClickAddRoomMax();
    void OnClickAddRoomNum();
    void OnClickAddAllRoomItems();
    void OnValueChangedAddGame(int index);
    void OnClickAddGameOne();
    void OnClickAddGameNum();
    void OnValueChangedAddCloth(int index);
    void OnClickAllAddCloth();
    void OnValueChangedAddConstant(int index);
    void OnClickAddConstantOne();
    void OnClickAddConstantNum();
    // Warns, then sets the gacha's debug fields, closes the dialog and goes
    // to "Gacha" with the one-more draw offered again.
    void OnClickChangeGacha();
    void OnClickAllDeleteContentBundle();
    // No effect: hooked to their controls as the template has them.
    void OnClickDeleteRoom() {}
    void SendDeleteRoomItem(int, int) {}
    void OnEndEditAddRoomNum(const std::string&) {}
    void OnClickAddClothOne() {}
    void OnClickAllDeleteCloth() {}
    void OnClickAllDeleteBGM() {}
    void OnValueChangedAddTutorialBitStep(int) {}
    void OnClickAddTutorialBigStepOne() {}
    void OnClickAllAddTutorialBigStep() {}
    void OnClickAllDeleteTutorialBigStep() {}
    void OnValueChangedAddTricks(int) {}
    void OnClickAddTricksOne() {}
    void OnClickAllAddTricks() {}
    void OnClickAllDeleteTricks() {}
    void OnValueChangeUseEventLocation(bool) {}
    void OnClickSetNextRecoverTime() {}
    void OnClickClearNextRecoverTime() {}
    void OnClickOnGPSEvent() {}
    void OnClickOffGPSEvent() {}
    void OnValueChangedDeleteContentBundle(int) {}
    void OnClickDeleteContentBundleOne() {}

    // "{id}:" and the row's name in the current language.
    static std::string OptionText(int id, const std::string& nameLabel);
    // The number a number input holds: nothing for an empty or non-whole text.
    static std::optional<int> ReadWhole(const std::string& text);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void RefreshPower();
    void RefreshHeart();
    void RefreshCrystal();
    // Max (and the number button below rarity 3): tops the pieces up to the cap.
    void AddRoomUpToCap(int index, bool refresh);
    void GrantRoom(int index, int id, int count, bool refresh);
    void ProcAddClothList(size_t position, std::function<void()> done);
    void Hook(H<Button>& button, void (UIDialogDebugInputParams::*handler)());

    DebugClickHooks<UIDialogDebugInputParams> m_ClickHooks;
    std::vector<std::pair<H<engine::ui::Dropdown>, engine::ListenerId>> m_DropdownListeners;
    std::vector<std::pair<H<engine::ui::Toggle>, engine::ListenerId>> m_ToggleListeners;
    std::vector<std::pair<H<QX::ZLDialog::DialogWidgetInputNumber>, int>> m_Widgets;
};

// The template "UIDialogDebugInputParams", built by code: the widgets
// "Power", "Heart", "Crystal" (each an "Input" field), the dropdowns
// "RoomItem", "GameItem", "ClothItem", "ConstantItem" with their buttons and
// number fields, and "ButtonOK".
void RegisterDebugInputParamsTemplate(engine::Engine& eng);
