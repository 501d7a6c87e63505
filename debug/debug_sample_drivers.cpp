/*
 * Runs touch buttons, the screen's safe area, the content update, template loads, the push
 * permission and local notifications with fixed test input. The components are independent of one
 * another; the two sample screens at the top share only the text helpers DriverFormat and
 * DriverNumber. Clicks and mouse presses are mostly polled in OnUpdate, while loader, permission
 * and button events arrive through callbacks. Those callbacks capture an engine::Handle rather
 * than a bare pointer and resolve it first, because the component may be gone when they run. What
 * TouchButtonSample subscribes and what the template test loads is given back in their OnDestroy.
 */
#include "debug/debug_sample_drivers.h"

#include "content/bundles/asset_loader.h"
#include "core/input_touch_manager.h"
#include "core/scene_controller.h"
#include "core/scene_name_list.h"
#include "core/ui_touch_point.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/os/date_time.h"

namespace {

// Fills the marks one index at a time: "{0} x {1}" with 1080 and 1920 becomes "1080 x 1920". A
// mark without an argument stays in the text, and an argument without a mark is ignored. A "{1}"
// inside args[0] would be filled by the second pass; the callers here pass only numbers and True
// or False.
std::string DriverFormat(std::string text, const std::vector<std::string>& args)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        // The search goes on behind the inserted text. Starting again at the same place would
        // never end for an argument that contains its own mark.
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + args[i].size())) {
            text.replace(at, mark.size(), args[i]);
        }
    }
    return text;
}

// The cast cuts toward zero, so 1079.9 shows as 1079 and -0.5 as 0. The value has to fit an int.
std::string DriverNumber(float value) { return std::to_string(static_cast<int>(value)); }

} // namespace

// ---- 1. TouchButtonSample -------------------------------------------------------------------

std::string TouchButtonSample::Info::Text() const
{
    // No newline follows the last count, so TouchButtonSample::Text adds the one between the
    // blocks itself.
    return "Clicked:" + std::to_string(m_Clicked) + "\nDown:" + std::to_string(m_Down) +
        "\nUp:" + std::to_string(m_Up) + "\nEnter:" + std::to_string(m_Enter) + "\nExit:" + std::to_string(m_Exit) +
        "\nLong:" + std::to_string(m_Long);
}

// Subscribes one listener to each of six button events, with the Info field to increment chosen by
// a member pointer. Without a button nothing is subscribed and m_Listeners stays empty, which
// OnDestroy takes as nothing to remove.
void TouchButtonSample::OnStart()
{
    QX::ZLUI::TouchButton* button = m_Button1.Get();
    if (button == nullptr) {
        return;
    }
    // The button's events keep the listeners, so one could be called after this component is gone;
    // the handle then gives null and nothing is counted.
    engine::Handle<TouchButtonSample> self(this);
    const auto count = [&](QX::ZLUI::TouchButton::TouchButtonEvent& event, int Info::*counter) {
        const engine::ListenerId id = event.Add(
            [self, counter](engine::SceneObject*, const engine::ui::PointerEventData*) {
                if (TouchButtonSample* sample = self.Get()) {
                    ++(sample->m_Info1.*counter);
                }
            });
        m_Listeners.emplace_back(m_Button1, id);
    };
    // OnDestroy matches the stored ids to the events by position. This order and the array there
    // must change together, and a further event also needs the size test and the loop bound
    // raised.
    count(button->onClicked, &Info::m_Clicked);
    count(button->onDown, &Info::m_Down);
    count(button->onUp, &Info::m_Up);
    count(button->onEnter, &Info::m_Enter);
    count(button->onExit, &Info::m_Exit);
    count(button->onLong, &Info::m_Long);
}

// Takes the listeners back if the button still exists; otherwise only the list of ids is dropped.
// The size test also covers an OnStart that found no button.
void TouchButtonSample::OnDestroy()
{
    // The listeners were added in order: clicked, down, up, enter, exit, long.
    if (QX::ZLUI::TouchButton* button = m_Button1.Get(); button != nullptr && m_Listeners.size() == 6) {
        QX::ZLUI::TouchButton::TouchButtonEvent* events[] = {&button->onClicked, &button->onDown, &button->onUp,
                                                             &button->onEnter,   &button->onExit, &button->onLong};
        for (size_t i = 0; i < 6; ++i) {
            events[i]->Remove(m_Listeners[i].second);
        }
    }
    m_Listeners.clear();
}

// Flips the visibility of the markers. A manager that already exists is reused, whoever made it,
// and keeps its own template; only one created here gets m_TouchPointTemplate.
void TouchButtonSample::ToggleTouchPoints()
{
    QX::ZLUI::UITouchPointManager* points = QX::ZLUI::UITouchPointManager::Instance();
    if (points == nullptr) {
        engine::SceneObject* o = engine::CreateObject("UITouchPointManager");
        // The object stays inactive until the component's fields are filled, so the manager first
        // becomes active with its template, top node and start visibility in place.
        o->SetActive(false);
        points = o->AddComponent<QX::ZLUI::UITouchPointManager>();
        points->m_TouchPointTemplate = m_TouchPointTemplate;
        points->m_TouchPointTop = o;
        points->m_VisibleOnStart = false;
        o->SetActive(true);
    }
    points->SetIsVisible(!points->IsVisible());
}

// Polls the buttons through their Did... flags, then writes the label last so that it shows the
// counts of this same frame. A missing button is skipped and its counts stand still.
void TouchButtonSample::OnUpdate()
{
    if (QX::ZLUI::TouchButton* b = m_TouchPointButton.Get(); b != nullptr && b->DidTouchClicked()) {
        ToggleTouchPoints();
    }
    if (QX::ZLUI::TouchButton* b = m_Button2.Get()) {
        m_Info2.m_Clicked += b->DidTouchClicked() ? 1 : 0;
        m_Info2.m_Down += b->DidTouchDown() ? 1 : 0;
        m_Info2.m_Up += b->DidTouchUp() ? 1 : 0;
        m_Info2.m_Enter += b->DidTouchEnter() ? 1 : 0;
        m_Info2.m_Exit += b->DidTouchExit() ? 1 : 0;
        m_Info2.m_Long += b->DidTouchLong() ? 1 : 0;
    }
    if (QX::ZLUI::TouchButton* b = m_UITouchButton.Get(); b != nullptr && b->DidTouchClicked()) {
        ++m_UITouchButtonClicked;
    }
    if (QX::ZLUI::TouchButton* b = m_MenuCancelButton.Get(); b != nullptr && b->DidTouchClicked()) {
        ++m_MenuCancelClicked;
    }
    auto* touch = QX::ZLInput::InputTouchManager::Instance();
    // Without a touch manager the three states keep their last values, while Text() reports the
    // mode as False.
    if (touch != nullptr) {
        if (QX::ZLUI::TouchButton* b = m_UseTouchWithoutButtonButton.Get(); b != nullptr && b->DidTouchClicked()) {
            // The mode is switched before the three states are read, so they are asked for under
            // the new mode.
            touch->SetUseTouchWithoutButton(!touch->UseTouchWithoutButton());
        }
        m_TouchNow = touch->IsTouchWithoutButton();
        m_TouchDown = touch->IsTouchWithoutButtonDown();
        m_TouchUp = touch->IsTouchWithoutButtonUp();
    }
    if (m_Text) {
        m_Text->SetText(Text());
    }
}

// Mixes stored and live values: counts and the three touch states are those of the last OnUpdate,
// positions and the mode are read at the call. Without a touch manager the touch position reads 0
// x 0.
std::string TouchButtonSample::Text() const
{
    const auto flag = [](bool b) { return std::string(b ? "True" : "False"); };
    const auto* touch = QX::ZLInput::InputTouchManager::Instance();
    const engine::Vector2 touchPos = touch != nullptr ? touch->GetTouchPos() : engine::Vector2{};
    const engine::Vector3 mouse = engine::Input::MousePosition();
    return "Button1 Info\n" + m_Info1.Text() + "\nButton2 Info\n" + m_Info2.Text() + "\n" +
        DriverFormat("UITouchButton:Clilcked:{0}", {std::to_string(m_UITouchButtonClicked)}) + "\n" +
        DriverFormat("UIButtonMenu:Clilcked:{0}", {std::to_string(m_MenuCancelClicked)}) + "\n" +
        DriverFormat("IsTouchWithoutButton:Now={0} Donw={1} Up={2}",
                     {flag(m_TouchNow), flag(m_TouchDown), flag(m_TouchUp)}) +
        "\n" + DriverFormat("UseTouchWithoutButton:{0}", {flag(touch != nullptr && touch->UseTouchWithoutButton())}) +
        "\n" +
        DriverFormat(
               "touchPos={0} x {1}\nmousePos={2} x {3}",
               {DriverNumber(touchPos.x), DriverNumber(touchPos.y), DriverNumber(mouse.x), DriverNumber(mouse.y)});
}

// ---- 2. UISafeAnchorSample ------------------------------------------------------------------

void UISafeAnchorSample::OnCreate()
{
    // Only a screen taller than wide counts as portrait, so a square one gets the 1920 x 1080
    // background. All of this is read once, when the component is created.
    const bool portrait = engine::Screen::Height() > engine::Screen::Width();
    if (m_Background) {
        m_Background->SetSizeDelta(portrait ? engine::Vector2{1080, 1920} : engine::Vector2{1920, 1080});
    }
    const engine::Rect safe = engine::Screen::SafeArea();
    if (m_ScreenSizeText) {
        m_ScreenSizeText->SetText(
            DriverFormat("ScreenSize:{0} x {1}",
                         {std::to_string(engine::Screen::Width()), std::to_string(engine::Screen::Height())}));
    }
    if (m_SafeAreaText) {
        m_SafeAreaText->SetText(
            DriverFormat("SafeArea:{0} x {1}", {DriverNumber(safe.width), DriverNumber(safe.height)}));
    }
    if (m_SafeRectText) {
        m_SafeRectText->SetText(DriverFormat(
            "Screen.safeArea\nx={0}\ny={1}\nwidth={2}\nheight={3}",
            {DriverNumber(safe.x), DriverNumber(safe.y), DriverNumber(safe.width), DriverNumber(safe.height)}));
    }
    // Only the marker's size follows the safe area; its position stays as the scene placed it.
    if (m_SafeMarker) {
        m_SafeMarker->SetSizeDelta({safe.width, safe.height});
    }
}

// The touch and mouse positions are shown side by side and refreshed each frame, unlike the screen
// figures from OnCreate.
void UISafeAnchorSample::OnUpdate()
{
    if (m_TouchText) {
        const auto* touch = QX::ZLInput::InputTouchManager::Instance();
        const engine::Vector2 at = touch != nullptr ? touch->GetTouchPos() : engine::Vector2{};
        const engine::Vector3 mouse = engine::Input::MousePosition();
        m_TouchText->SetText(
            DriverFormat("TouchPos:\nx={0}\ny={1}\nmousePos:\nx={2}\ny={3}",
                         {DriverNumber(at.x), DriverNumber(at.y), DriverNumber(mouse.x), DriverNumber(mouse.y)}));
    }
    if (QX::ZLUI::TouchButton* b = m_TitleButton.Get(); b != nullptr && b->DidTouchClicked()) {
        // The click is used up before the change, so a further update of this component doesn't
        // ask for the title scene again.
        b->ClearTouchFlag();
        const std::string title(QX::ZLScene::SceneNameList::TITLE);
        QX::ZLScene::SceneController::ChangeScene(title, std::string(), std::nullopt, std::nullopt, std::nullopt);
    }
}

// ---- 3. LoadingTestScript -------------------------------------------------------------------

namespace QX::Test {

LoadingTestScript::Loader LoadingTestScript::DefaultLoader()
{
    return {&AssetLoader::operationInProgress, &AssetLoader::UpdateCatalogs, &AssetLoader::QueryDownloadSize,
            &AssetLoader::DownloadDependencies, &AssetLoader::PercentComplete};
}

// A share of 0.25 gives 75 of the 300 units. The share is held between 0 and 1, so 1.2 gives 300
// and a negative value 0. An empty percent function also gives 0.
float LoadingTestScript::BarGreenWidth() const
{
    if (m_State != State::Downloading || !m_Loader.percent) {
        return 0.0f;
    }
    const float done = m_Loader.percent();
    return kBarWidth * (done < 0.0f ? 0.0f : done > 1.0f ? 1.0f : done);
}

// Moves the box on from the two states that offer OK. The first click leads from Ask through
// Checking to Available, or straight to Completed if there is nothing to fetch; the second leads
// from Available through Downloading to Completed. In the other states a click does nothing.
void LoadingTestScript::OnClickOK()
{
    // An empty busy function counts as not busy.
    if (m_Loader.busy && m_Loader.busy()) {
        return;
    }
    engine::Handle<LoadingTestScript> self(this);
    if (m_State == State::Ask) {
        AssetLoader::updateCatalogsFinished.push_back([self](bool success, int32_t) {
            LoadingTestScript* box = self.Get();
            if (box == nullptr || !success) {
                return;
            }
            // The size is asked for only once the catalogues have been updated, because it is
            // measured against them. The listener is added before the query starts, so an answer
            // given within the call isn't missed.
            AssetLoader::queryDownloadSizeFinished.push_back([self](bool ok, int64_t size) {
                LoadingTestScript* b = self.Get();
                if (b == nullptr || !ok) {
                    return;
                }
                b->m_Bytes = size;
                // Zero or less means there is nothing to download, so the box finishes without a
                // second click.
                if (size <= 0) {
                    b->m_State = State::Completed;
                    b->m_Text = "Update completed!";
                } else {
                    b->m_State = State::Available;
                    b->m_Text = std::to_string(size) + " bytes available. Download update?";
                }
            });
            box->m_Loader.queryDownloadSize();
        });
        // State and text are set before the call. If the loader answers within it, the listeners
        // have already moved on to Available or Completed, and setting Checking afterwards would
        // undo that.
        m_State = State::Checking;
        m_Text = "Checking...";
        m_Loader.updateCatalogs();
        return;
    }
    if (m_State == State::Available) {
        AssetLoader::downloadDependenciesFinished.push_back([self](bool success) {
            LoadingTestScript* box = self.Get();
            if (box != nullptr && success) {
                box->m_State = State::Completed;
                box->m_Text = "Update completed!";
            }
        });
        // Set before the call for the same reason: an answer within it must be able to leave
        // Completed standing. BarGreenWidth starts to follow the loader from here.
        m_State = State::Downloading;
        m_Loader.downloadDependencies();
    }
}

void LoadingTestScript::OnUpdate() {}

} // namespace QX::Test

// ---- 4. ZORVEX_AddressableTest --------------------------------------------------------------

void ZORVEX_AddressableTest::OnUpdate()
{
    // Runs in a fixed order: start a load, place what has finished, then release. If both mouse
    // buttons go down in one frame, the new load is released in that frame too, and is placed only
    // if it finished at once.
    if (engine::Input::GetMouseButtonDown(1)) {
        m_Handles.push_back({engine::catalogue::Templates::LoadTemplateAsync(kAddress), false});
    }
    for (Kept& kept : m_Handles) {
        if (kept.placed || !kept.handle.IsValid() || !kept.handle.IsDone()) {
            continue;
        }
        // Marked before the result is looked at, so a failed load isn't tried again in later
        // frames. Its handle stays in the list until the release.
        kept.placed = true;
        if (kept.handle.Succeeded()) {
            if (engine::SceneObject* copy = engine::Instantiate(kAddress)) {
                m_Placed.emplace_back(copy);
            }
        }
    }
    if (engine::Input::GetMouseButtonDown(0)) {
        // Releases finished, failed and still running loads alike. The copies in m_Placed are not
        // destroyed here.
        for (const Kept& kept : m_Handles) {
            if (kept.handle.IsValid()) {
                engine::catalogue::Templates::ReleaseTemplate(kept.handle);
            }
        }
        m_Handles.clear();
    }
}

void ZORVEX_AddressableTest::OnDestroy()
{
    // Gives back what no left click has released. Both places clear the list afterwards, so no
    // handle is released twice.
    for (const Kept& kept : m_Handles) {
        if (kept.handle.IsValid()) {
            engine::catalogue::Templates::ReleaseTemplate(kept.handle);
        }
    }
    m_Handles.clear();
}

// ---- 5. QV_PushTest -------------------------------------------------------------------------

void QV_PushTest::OnStart()
{
    QV_Permission* permission = m_Permission.Get();
    if (permission == nullptr) {
        return;
    }
    // The test and the node are both looked up when the answer comes, since either may have been
    // destroyed while the user was deciding.
    engine::Handle<QV_PushTest> self(this);
    permission->Request([self](bool) {
        QV_PushTest* test = self.Get();
        if (test == nullptr) {
            return;
        }
        if (engine::SceneObject* node = test->m_CloudServiceUtility.Get()) {
            node->SetActive(true);
        }
    });
}

// ---- 6. LocalNotificationTest ---------------------------------------------------------------

void LocalNotificationTest::OnStart()
{
    LocalNotificationManager* manager = LocalNotificationManager::Instance();
    if (manager == nullptr) {
        return;
    }
    // Uses both forms of SendNotification, a delay in seconds and a point in time. Test02 is
    // cancelled by its handle first; Test01 is left for CancelAllNotifications, which would
    // otherwise leave the handle nothing to cancel.
    manager->SendNotification("Test01", "10秒後の通知テスト", 10);
    const LocalNotificationHandle second = manager->SendNotification("Test02", "60秒後の通知テスト",
                                                                     os::DateTime::Now().AddSeconds(60));
    manager->CancelNotification(second);
    manager->CancelAllNotifications();
}

void LocalNotificationTest::Send30()
{
    if (LocalNotificationManager* manager = LocalNotificationManager::Instance()) {
        manager->SendNotification("Test 30 Sec", "30秒後の通知テスト", 30);
    }
}

void LocalNotificationTest::Send60()
{
    if (LocalNotificationManager* manager = LocalNotificationManager::Instance()) {
        // Passes a point in time, as Test02 does; the other three buttons pass a delay in seconds.
        manager->SendNotification("Test 60 Sec", "60秒後の通知テスト", os::DateTime::Now().AddSeconds(60));
    }
}

void LocalNotificationTest::Send300()
{
    if (LocalNotificationManager* manager = LocalNotificationManager::Instance()) {
        manager->SendNotification("Test 300 Sec", "300秒後の通知テスト", 300);
    }
}

void LocalNotificationTest::Send600()
{
    if (LocalNotificationManager* manager = LocalNotificationManager::Instance()) {
        manager->SendNotification("Test 600 Sec", "600秒後の通知テスト", 600);
    }
}

// Sends for at most one button per frame, the first clicked one in table order. The handles are
// resolved anew each frame, so a button that is gone is simply skipped.
void LocalNotificationTest::OnUpdate()
{
    const std::pair<QX::ZLUI::TouchButton*, void (LocalNotificationTest::*)()> buttons[] = {
        {m_Button30.Get(), &LocalNotificationTest::Send30},
        {m_Button60.Get(), &LocalNotificationTest::Send60},
        {m_Button300.Get(), &LocalNotificationTest::Send300},
        {m_Button600.Get(), &LocalNotificationTest::Send600}};
    for (const auto& [button, send] : buttons) {
        if (button != nullptr && button->DidTouchClicked()) {
            button->ClearTouchFlag();
            (this->*send)();
            return;
        }
    }
}
