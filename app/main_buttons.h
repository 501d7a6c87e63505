#pragma once
// The home screen's buttons: one family of components, each placed on a
// button of the home screen or created inside a banner of the carousel.
//
// Sections:
//   1. Kinds and answers (MainButtonType, MainButtonResponse, MainDialogResponse)
//   2. MainButtonBase: click report, enabled look, dialog opening
//   3. The buttons, one class per kind
//   4. HomeBadgeQueries: the "something new" questions of other screens
//
// A button refreshes its look on every MainState::mainControlStartEvent
// while it is enabled, and reports its clicks through
// MainState::buttonPushedEvent; the state machine later asks it to act
// (Execute).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace engine {
class SceneObject;
namespace ui {
class CanvasGroup;
class Image;
struct PointerEventData;
} // namespace ui
} // namespace engine
namespace QX::ZLUI {
class TouchButton;
}
namespace QX::ZLMess {
class LocalizeRichTextUI;
}

// ---------------------------------------------------------------------------
// 1. Kinds and answers
// ---------------------------------------------------------------------------

// The value is also the priority: of several kinds clicked in one frame the
// smallest acts.
enum class MainButtonType : int {
    MainRun = 0,
    MainCristal = 1,
    MainRoom = 2,
    MainShop = 3,
    MainMail = 4,
    MainLevel = 5,
    MainMenu = 6,
    MainAdvertise = 7,
    MainBanner = 8,
    MainZoom = 9,
    ZoomReturn = 10,
    ZoomAction = 11,
};
const char* ToString(MainButtonType type);

// What Execute answers.
enum class MainButtonResponse : int {
    None = 0,
    ShowDialog = 1,
    GotoZoom = 2,
    GotoRoom = 3,
    GotoMain = 4,
    ShowAdvertise = 5,
    ZoomAction = 6,
    TempRun = 7,
};
const char* ToString(MainButtonResponse response);

// Handed to the home screen's callback when a button's dialog closes.
enum class MainDialogResponse : int {
    CloseDialog = 0,
    GotoRun = 1,
};

using MainDialogCallback = std::function<void(MainDialogResponse)>;

// ---------------------------------------------------------------------------
// 2. MainButtonBase
// ---------------------------------------------------------------------------

class MainButtonBase : public engine::Component {
public:
    MainButtonType m_ButtonType = MainButtonType::MainAdvertise;
    // Set: no opacity group, and the enabled state is never shown.
    bool m_IgnoreCheckEnable = false;
    engine::Handle<engine::ui::Image> m_Badge;
    // Shown while disabled (may be null).
    engine::Handle<engine::SceneObject> m_DisableFilter;
    // A lock mark shown while disabled when the caller asks for it.
    engine::Handle<engine::SceneObject> m_LockRoot;
    engine::Handle<QX::ZLUI::TouchButton> m_TouchButton;
    engine::Handle<engine::ui::CanvasGroup> m_CanvasGroup;
    bool m_ButtonEnable = true;
    bool m_ForceDebugEnable = false;

    MainButtonType ButtonType() const { return m_ButtonType; }
    bool IsEnableButton() const { return m_ButtonEnable; }
    void SetButtonEnable(bool flg, bool useLock);

    // Refreshes the look and the enabled state.
    virtual void ButtonInit() = 0;
    // Acts; `callback` gets the answer of a dialog the button opens.
    virtual MainButtonResponse Execute(MainDialogCallback callback) = 0;
    // Reports a click to the home state machine.
    void OnButtonClicked(engine::SceneObject* object, const engine::ui::PointerEventData* data);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void ShowEnable(bool useLock);

    // Opens a dialog by template name; its scene object, or null.
    engine::SceneObject* CreateDialog(const std::string& templateName, std::function<void(int result)> closed,
                                      const std::vector<std::string>* args);

private:
    engine::ListenerId m_ClickListener = 0;
    engine::ListenerId m_InitListener = 0;
};

// A button that opens one dialog and answers None while it is open.
class MainDialogButton : public MainButtonBase {
public:
    engine::Handle<engine::SceneObject> m_Dialog;
    bool IsDialogOpen() const { return m_Dialog.IsValid(); }

protected:
    // Opens `templateName` and answers ShowDialog, or None when it is open
    // already, the button is disabled or the dialog cannot be made. The
    // closing forgets the dialog and calls back `answer(result)`.
    MainButtonResponse OpenDialog(const std::string& templateName, MainDialogCallback callback,
                                  const std::vector<std::string>* args,
                                  std::function<MainDialogResponse(int result)> answer = {});
};

// ---------------------------------------------------------------------------
// 3. The buttons
// ---------------------------------------------------------------------------

class MainRun : public MainDialogButton {
public:
    static constexpr engine::Color PowerColor{28.0f / 255.0f, 213.0f / 255.0f, 140.0f / 255.0f, 1.0f};
    static constexpr engine::Color OverPowerColor{28.0f / 255.0f, 213.0f / 255.0f, 222.0f / 255.0f, 1.0f};
    static constexpr const char* PowerText_Label = "UI_OUTGAME_MAIN_RUN_STAMINA";
    // The courses the course select offers from the home screen.
    static constexpr std::array<int, 2> CourseIds = {10001, 10002};

    engine::Handle<engine::ui::Image> m_Guage;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_PowerText;

    MainRun() { m_ButtonType = MainButtonType::MainRun; }
    void ButtonInit() override;
    MainButtonResponse Execute(MainDialogCallback callback) override;
};

class MainExchangeCristal : public MainDialogButton {
public:
    engine::Handle<engine::SceneObject> m_BadgePosition;
    MainExchangeCristal() { m_ButtonType = MainButtonType::MainCristal; }
    void ButtonInit() override;
    MainButtonResponse Execute(MainDialogCallback callback) override;
};

class MainShop : public MainDialogButton {
public:
    engine::Handle<engine::SceneObject> m_BadgePosition;
    MainShop() { m_ButtonType = MainButtonType::MainShop; }
    void ButtonInit() override;
    MainButtonResponse Execute(MainDialogCallback callback) override;
};

class MainMail : public MainDialogButton {
public:
    MainMail() { m_ButtonType = MainButtonType::MainMail; }
    void ButtonInit() override;
    MainButtonResponse Execute(MainDialogCallback callback) override;
};

class MainLevel : public MainDialogButton {
public:
    struct RankImage {
        int Num = 0;
        std::string Sprite;
    };
    std::vector<RankImage> m_RankImages;
    std::map<int, RankImage> m_RankTable;
    engine::Handle<engine::SceneObject> m_Rank0;
    engine::Handle<engine::ui::Image> m_Rank0_Image;
    engine::Handle<engine::SceneObject> m_Rank00;
    std::array<engine::Handle<engine::ui::Image>, 2> m_Rank00_Image;
    engine::Handle<engine::SceneObject> m_Rank000;
    std::array<engine::Handle<engine::ui::Image>, 3> m_Rank000_Image;
    engine::Handle<engine::ui::Image> m_Guage;

    MainLevel() { m_ButtonType = MainButtonType::MainLevel; }
    void ButtonInit() override;
    MainButtonResponse Execute(MainDialogCallback callback) override;
    // Files the digit pictures by number (the first of a number wins); run at
    // creation, and again by a builder that sets the pictures afterwards.
    void BuildRankTable();
    // The heart experience handed to the rank rewards dialog it last opened.
    int64_t LastHandedExp() const { return m_NowExp; }

protected:
    void OnCreate() override;

private:
    void ShowDigits(int rank);
    int64_t m_NowExp = 0;
};

class MainMenu : public MainDialogButton {
public:
    MainMenu() { m_ButtonType = MainButtonType::MainMenu; }
    void ButtonInit() override;
    MainButtonResponse Execute(MainDialogCallback callback) override;
};

class MainBanner : public MainDialogButton {
public:
    MainBanner() { m_ButtonType = MainButtonType::MainBanner; }
    void ButtonInit() override;
    MainButtonResponse Execute(MainDialogCallback callback) override;
};

class MainBanner_Shop : public MainBanner {
public:
    std::vector<int> m_ShopItemList;
    const std::vector<int>& ShopItemList() const { return m_ShopItemList; }
    MainButtonResponse Execute(MainDialogCallback callback) override;
    // The text arguments the shop opens with: the first pack of the list
    // that may still be shown, or none.
    std::vector<std::string> ShopArguments() const;
};

class MainRoom : public MainButtonBase {
public:
    MainRoom() { m_ButtonType = MainButtonType::MainRoom; }
    void ButtonInit() override;
    MainButtonResponse Execute(MainDialogCallback callback) override;
};

class MainZoom : public MainButtonBase {
public:
    MainZoom() { m_ButtonType = MainButtonType::MainZoom; }
    void ButtonInit() override;
    MainButtonResponse Execute(MainDialogCallback callback) override;
};

class ZoomAction : public MainButtonBase {
public:
    ZoomAction() { m_ButtonType = MainButtonType::ZoomAction; }
    void ButtonInit() override;
    MainButtonResponse Execute(MainDialogCallback callback) override;
};

class ZoomReturn : public MainButtonBase {
public:
    ZoomReturn() { m_ButtonType = MainButtonType::ZoomReturn; }
    void ButtonInit() override {}
    MainButtonResponse Execute(MainDialogCallback callback) override;
};

class MainAdvertise : public MainButtonBase {
public:
    engine::Handle<engine::ui::Image> m_IconImage;
    MainAdvertise() { m_ButtonType = MainButtonType::MainAdvertise; }
    int RewardItemID() const { return m_RewardItemID; }
    void ButtonInit() override;
    MainButtonResponse Execute(MainDialogCallback callback) override;

    // The day of the week (Sunday 0) of a UTC time read as Japan time.
    static int JapanWeekday(int64_t utcUnixSeconds);

protected:
    void OnDestroy() override;

private:
    void LoadGameItemIcon(const std::string& address);
    void ReleaseHandle();
    int m_RewardItemID = -1;
};

// ---------------------------------------------------------------------------
// 4. HomeBadgeQueries
// ---------------------------------------------------------------------------

// The "something new" question of a screen not built yet: the menu sets it
// when it exists; until then its badge stays hidden. The shops and the rank
// rewards answer their own (app/home_dialogs.h).
struct HomeBadgeQueries {
    static inline std::function<bool()> menuIsNew;
    static bool Ask(const std::function<bool()>& query) { return query && query(); }
};
