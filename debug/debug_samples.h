#pragma once
// Development-scene members that open the game's dialogs one by one and
// drive single services with built-in test data. None is reached from the
// game's own flow; each acts when its scene object is present:
//
//   SampleOption            the dialog showcase: numbered buttons, each opening
//                           one dialog with test arguments (table in the .cpp)
//   UIDebugSampleOption     a debug button that changes to the next sample
//                           scene without fades
//   DialogSample            the stack's standard dialogs (OK, Yes/No, warning,
//                           a nested pair, three at 0/1/2 s, a web-view OK);
//                           Escape removes the forced dialogs
//   UIDialogNormalSample,   empty OK and Yes/No templates: every step the
//   UIDialogNormalYNSample  base's
//   TestDialogInput         a Yes/No dialog with a birth-date and two number
//                           inputs whose changes show in its label
//
// Sections: 1 empty templates · 2 UIDebugSampleOption · 3 DialogSample ·
// 4 TestDialogInput · 5 SampleOption · 6 templates
//
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "debug/debug_buttons.h"
#include "platform/engine/engine.h"
#include "room/room_item_horizontal_scroll.h"
#include "room/ui_cloth_item_selector.h"
#include "room/ui_dialog_room_add_items.h"
#include "ui/dialog_manager.h"
#include "ui/dialog_standard.h"
#include "ui/dialog_widgets.h"
#include "ui/localize_text.h"
#include "ui/snap_banner.h"
#include "ui/touch_button.h"
#include "ui/ui_text_line_scroll.h"

// ---- 1. empty templates ---------------------------------------------------------------------

class UIDialogNormalSample : public QX::ZLDialog::UIDialogNormalOK {
protected:
    void OnCreate() override;
    void OpenAnimEnd() override {}
};

class UIDialogNormalYNSample : public QX::ZLDialog::UIDialogNormalYN {
protected:
    void OnCreate() override;
    void OpenAnimEnd() override {}
};

// ---- 2. UIDebugSampleOption -----------------------------------------------------------------

class UIDebugSampleOption : public QX::ZLDebug::UIButtonProcess {
public:
    std::string m_NextSceneName;
    std::string m_ThisSceneName;
    // After the base's click handling: the change, without fades.
    void OnClick() override;
};

// ---- 3. DialogSample ------------------------------------------------------------------------

class DialogSample : public engine::Component {
public:
    using Button = engine::Handle<QX::ZLUI::TouchButton>;
    // Buttons 1-6 (each optional).
    std::vector<Button> m_Buttons = std::vector<Button>(6);
    std::string m_WebViewAddress = "https://example.invalid/dialog-sample";

    // What button `no` (1-6) opens.
    void Open(int no);

protected:
    void OnUpdate() override;

private:
    // The third dialog of the timed three, opened on later frames.
    float m_TimedClock = -1.0f;
    int m_TimedOpened = 0;
};

// ---- 4. TestDialogInput ---------------------------------------------------------------------

class TestDialogInput : public QX::ZLDialog::UIDialogNormalYN {
public:
    engine::Handle<QX::ZLDialog::DialogWidgetBirthDate> m_BirthDate;
    engine::Handle<QX::ZLDialog::DialogWidgetInputNumber> m_InputNum;
    engine::Handle<QX::ZLDialog::DialogWidgetInputNumber> m_InputDec;
    // Shows the last change: "BirthDate:", "Input NUM:" or "Input DEC:" and
    // the value.
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_Label;

    void Show() override;
};

// ---- 5. SampleOption ------------------------------------------------------------------------

class SampleOption : public engine::Component {
public:
    // Button numbers beyond the showcase's 1-32.
    static constexpr int kReturnButton = 100;
    static constexpr int kGachaButton = 101;

    // The dialog names of the buttons that open "the dialog named for the
    // button".
    std::string m_Button1DialogName = "UIDialogMenu";
    std::string m_Button4DialogName = "UIDialogShop";
    std::string m_Button6DialogName = "UIDialogMail";
    std::string m_Button7DialogName = "UIDialogRoomAddItems";
    std::string m_Button8DialogName = "UIDialogRoomAllItems";
    std::string m_Button15DialogName;
    // Test data.
    int m_VeskMessageItemId = 104600001;
    int m_ChangeSourceItemId = 104600001;
    int m_ChangeTargetItemId = 104600002;
    int m_ItemGetPieceId = 1104600001;
    int m_ItemGetPieceNum = 30;
    int m_ItemGetGameItemId = 802001001;
    int m_ItemGetGameItemNum = 3;
    int m_RankFrom = 6;
    int m_RankTo = 7;
    int m_ShopSelection = -1;
    std::string m_TestDialogName = "UIDialogTrellNormalOK";
    std::string m_TestTitle = "Sample title";
    std::string m_TestMessage = "Sample message {0} {1}";
    std::vector<std::string> m_TestButtonKeys;
    std::vector<std::string> m_TestArgs{"A", "B"};
    std::string m_PopUpLines = "Pop-up line 1\nPop-up line 2\nPop-up line 3";
    std::string m_MailHeader = "Sample mail";
    std::string m_MailBody = "A sample mail's body.";
    std::string m_VoiceCue = "Voice_Vesk_Run_Action";
    std::string m_VoiceSheet = "Voice_Vesk_Run_Action";
    std::string m_EffectCue = "Menu_SE_Gacha_Subspace";
    std::string m_EffectSheet = "Out_Gacha_SE";
    // The dialog stack made from its template at start when no object of
    // its name exists ("" for no template).
    std::string m_DialogManagerName = "DialogCanvas";
    std::string m_DialogManagerTemplate;
    // Templates registered with the dialog stack while the component lives.
    std::vector<std::string> m_DialogTemplates;
    // The showcase's own widgets: the line that scrolls from the start, the
    // outfit selector (27) and the snap banner (31) with its test banners.
    engine::Handle<QX::ZLUI::UITextLineScroll> m_TextLineScroll;
    engine::Handle<UIClothItemSelector> m_ClothSelector;
    engine::Handle<QX::ZLUI::UISnapBannerController> m_SnapBanner;
    std::vector<QX::ZLUI::UISnapBannerController::Info> m_TestBannerList;
    // The room item strip (21): the artist's row, then twice ten room items;
    // the fifth row first.
    engine::Handle<RoomItemHorizontalScroll> m_RoomItemHorizontalScroll;
    std::vector<int> m_RoomItemScrollList = RoomItemScrollTestList();
    int m_RoomItemScrollFirstSelect = 4;
    static std::vector<int> RoomItemScrollTestList();
    // The buttons by number (1-32, kReturnButton, kGachaButton), checked in
    // that order each frame; the first clicked acts.
    std::vector<std::pair<int, engine::Handle<QX::ZLUI::TouchButton>>> m_Buttons;

    // What the course select (17) chose: the course and its second item.
    int m_SelectedCourse = 0;
    int m_SelectedSecondItem = 0;

    // The room item lists' settings (7, 8): floor 1, callbacks that do
    // nothing, four placed items and the sixth item selected first.
    static std::shared_ptr<UIDialogRoomAddItems::DialogParamsExtra> RoomItemListParams();

    // Button `no`'s action; false for a number with none.
    bool Press(int no);
    // The numbers Press acts on, in order.
    static const std::vector<int>& Numbers();
    void PlayVoiceTest() const;
    void PlaySoundTest() const;
    // The new marks the crystal shop's and the game menu's buttons show.
    static bool CheckNewCrystalShop();
    static bool CheckNewGameMenu();

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    std::vector<std::string> m_Added;
};

// ---- 6. templates ---------------------------------------------------------------------------

// "UIDialogNormalSample", "UIDialogNormalYNSample" and "TestDialogInput".
void RegisterDebugSampleTemplates(engine::Engine& eng);
