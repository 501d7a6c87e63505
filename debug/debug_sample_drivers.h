#pragma once
// Development-scene members that drive one service each with built-in test
// data; none is reached from the game's own flow:
//
//   TouchButtonSample       counts the events of touch buttons and the
//                           touches outside any button
//   UISafeAnchorSample      the screen and safe area read out
//   QX::Test::LoadingTestScript  the content update flow in a box: check,
//                           size, download with a progress bar
//   ZORVEX_AddressableTest  catalogue loads by mouse: right loads and places
//                           a sofa, left releases everything kept
//   QV_PushTest             the notification permission, then the cloud
//                           services switched on
//   LocalNotificationTest   notifications sent, cancelled by handle and all
//
// Sections: 1 TouchButtonSample · 2 UISafeAnchorSample · 3 LoadingTestScript
// · 4 ZORVEX_AddressableTest · 5 QV_PushTest · 6 LocalNotificationTest
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "device/local_notification_manager.h"
#include "device/permission_manager.h"
#include "platform/catalogue/templates.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rich_text.h"
#include "ui/touch_button.h"

// ---- 1. TouchButtonSample -------------------------------------------------------------------

class TouchButtonSample : public engine::Component {
public:
    struct Info {
        int m_Clicked = 0;
        int m_Down = 0;
        int m_Up = 0;
        int m_Enter = 0;
        int m_Exit = 0;
        int m_Long = 0;
        // "Clicked:N\nDown:N\nUp:N\nEnter:N\nExit:N\nLong:N".
        std::string Text() const;
    };

    // Counted through its event subscriptions.
    engine::Handle<QX::ZLUI::TouchButton> m_Button1;
    // Counted through its per-frame flags.
    engine::Handle<QX::ZLUI::TouchButton> m_Button2;
    // Their clicks only: a plain button and a common menu's cancel button.
    engine::Handle<QX::ZLUI::TouchButton> m_UITouchButton;
    engine::Handle<QX::ZLUI::TouchButton> m_MenuCancelButton;
    // Toggles the touch tracker's touch-without-button mode.
    engine::Handle<QX::ZLUI::TouchButton> m_UseTouchWithoutButtonButton;
    // Toggles the touch-point markers; their manager is made (with this
    // template of one marker) the first time they are switched on.
    engine::Handle<QX::ZLUI::TouchButton> m_TouchPointButton;
    std::string m_TouchPointTemplate;
    engine::Handle<engine::ui::RichTextLabel> m_Text;

    Info m_Info1;
    Info m_Info2;
    int m_UITouchButtonClicked = 0;
    int m_MenuCancelClicked = 0;

    // The touch-point button's work.
    void ToggleTouchPoints();
    // Everything the sample shows, as its text.
    std::string Text() const;

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    std::vector<std::pair<engine::Handle<QX::ZLUI::TouchButton>, engine::ListenerId>> m_Listeners;
    bool m_TouchNow = false;
    bool m_TouchDown = false;
    bool m_TouchUp = false;
};

// ---- 2. UISafeAnchorSample ------------------------------------------------------------------

class UISafeAnchorSample : public engine::Component {
public:
    engine::Handle<engine::ui::RectTransform> m_Background;
    engine::Handle<engine::ui::RectTransform> m_SafeMarker;
    engine::Handle<engine::ui::RichTextLabel> m_ScreenSizeText;
    engine::Handle<engine::ui::RichTextLabel> m_SafeAreaText;
    engine::Handle<engine::ui::RichTextLabel> m_SafeRectText;
    engine::Handle<engine::ui::RichTextLabel> m_TouchText;
    // Changes to "Title".
    engine::Handle<QX::ZLUI::TouchButton> m_TitleButton;

protected:
    void OnCreate() override;
    void OnUpdate() override;
};

// ---- 3. LoadingTestScript -------------------------------------------------------------------

namespace QX::Test {

class LoadingTestScript : public engine::Component {
public:
    enum class State {
        Ask = 0,
        Checking = 1,
        Available = 2,
        Downloading = 3,
        Completed = 4
    };
    static constexpr float kBoxWidth = 400.0f;
    static constexpr float kBoxHeight = 250.0f;
    static constexpr float kBarWidth = 300.0f;

    // The content loader's operations (AssetLoader's by default; a test may
    // stand in for them). Each answers through AssetLoader's events.
    struct Loader {
        std::function<bool()> busy;
        std::function<void()> updateCatalogs;
        std::function<void()> queryDownloadSize;
        std::function<void()> downloadDependencies;
        std::function<float()> percent;
    };
    static Loader DefaultLoader();
    Loader m_Loader = DefaultLoader();

    // The box's text and whether it offers OK.
    const std::string& Text() const { return m_Text; }
    bool ShowsOK() const { return m_State == State::Ask || m_State == State::Available; }
    State GetState() const { return m_State; }
    // The green part of the progress bar (0 outside a download).
    float BarGreenWidth() const;
    // The box's OK.
    void OnClickOK();

protected:
    void OnUpdate() override;

private:
    State m_State = State::Ask;
    std::string m_Text = "Check for updates?";
    int64_t m_Bytes = 0;
};

} // namespace QX::Test

// ---- 4. ZORVEX_AddressableTest --------------------------------------------------------------

class ZORVEX_AddressableTest : public engine::Component {
public:
    static constexpr const char* kAddress = "RoomFurnitureSofa";
    size_t KeptHandles() const { return m_Handles.size(); }
    size_t Placed() const { return m_Placed.size(); }

protected:
    void OnUpdate() override;
    void OnDestroy() override;

private:
    struct Kept {
        engine::catalogue::TemplateHandle handle;
        bool placed = false;
    };
    std::vector<Kept> m_Handles;
    std::vector<engine::Handle<engine::SceneObject>> m_Placed;
};

// ---- 5. QV_PushTest -------------------------------------------------------------------------

class QV_PushTest : public engine::Component {
public:
    engine::Handle<QV_Permission> m_Permission;
    // The node of the cloud services, switched on once the permission is
    // answered, whatever the answer.
    engine::Handle<engine::SceneObject> m_CloudServiceUtility;

protected:
    void OnStart() override;
};

// ---- 6. LocalNotificationTest ---------------------------------------------------------------

class LocalNotificationTest : public engine::Component {
public:
    // The buttons: 30 s, 60 s (at now + 60 s), 300 s, 600 s.
    engine::Handle<QX::ZLUI::TouchButton> m_Button30;
    engine::Handle<QX::ZLUI::TouchButton> m_Button60;
    engine::Handle<QX::ZLUI::TouchButton> m_Button300;
    engine::Handle<QX::ZLUI::TouchButton> m_Button600;

    void Send30();
    void Send60();
    void Send300();
    void Send600();

protected:
    void OnStart() override;
    void OnUpdate() override;
};
