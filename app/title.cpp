// The title scene and the intro scene.
//   1. Title states
//   2. The save check and the roads
//   3. The player number, the scene, the intro
//   4. The music, the menu and the title widgets
#include "app/title.h"

#include <cstdio>
#include <memory>

#include "app/asset_dl_manager.h"
#include "app/trell_application.h"
#include "app/tutorial_manager.h"
#include "content/bundles/asset_loader.h"
#include "content/global_audio_player.h"
#include "core/date_time_utility.h"
#include "core/fade_controller.h"
#include "core/jump_scene.h"
#include "core/scene_controller.h"
#include "core/scene_data_temporary.h"
#include "core/scene_name_list.h"
#include "master/trell_database.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "run/scene_to_run.h"
#include "run_entry/gacha_root.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"
#include "ui/mess_database_manager.h"
#include "ui/template_parts.h"
#include "ui/touch_button.h"
#include "ui/ui_common_menu.h"

using QX::ZLDialog::UIDialogManager;
using QX::ZLFade::FadeController;
using QX::ZLScene::SceneController;
using QX::ZLScene::SceneNameList;
using M = TrellSaveDataManager;

namespace {
void TitleSay(const std::string& line)
{
    if (Title::Report) {
        Title::Report(line);
    }
}
// Indexed by the enum value, so the names must keep the order of Title::State. A state added there
// needs its name at the same position, or the index runs past the table.
const char* TitleStateName(Title::State s)
{
    static constexpr const char* names[] = {"Init",       "Intro",    "Main",   "StartFO",
                                            "AfterTitle", "Tutorial", "Dialog", "NextScene"};
    return names[static_cast<int>(s)];
}
} // namespace

// ================================================================ 1. Title states

void Title::OnCreate()
{
    // The listener holds a raw this, so OnDestroy has to remove it. The event it waits for
    // requests Init and so sets the states going.
    m_LoadedListener = SceneController::loadedSceneEvent.Add(
        [this](const std::string& scene, const std::string& prev) { OnSceneLoaded(scene, prev); });
    // The title opens its dialogs by template name, so the names are registered before a state can
    // ask for one.
    if (UIDialogManager* manager = UIDialogManager::Instance()) {
        for (const char* name :
             {"UIDialogSaveDataBroken", "UIDialogTrellNormalOK", "UIDialogMaintenance", "UIDialogCodeTransfer"}) {
            manager->AddTemplate(name, name);
        }
    }
}

void Title::OnDestroy()
{
    SceneController::loadedSceneEvent.Remove(m_LoadedListener);
    BindMenu(false);
}

// Both names are ignored: each loaded scene reported while the title is listening sends it back to
// Init.
void Title::OnSceneLoaded(const std::string&, const std::string&) { ChangeState(State::Init); }

// Only queues the request; ApplyRequests makes the change. Requests are entered in the order they
// were made, none replacing an earlier one.
void Title::ChangeState(State state) { m_Requests.push_back(state); }

// Applies at most 16 requests per call, so states that keep requesting each other cannot hang the
// frame. Requests beyond that stay queued for the next call.
void Title::ApplyRequests()
{
    // A state that asks for a change on entry is left again at once.
    for (int guard = 0; !m_Requests.empty() && guard < 16; ++guard) {
        // The request is taken out of the queue before Enter runs, because Enter may append a new
        // one.
        const State next = m_Requests.front();
        m_Requests.erase(m_Requests.begin());
        // The menu listeners belong to Main alone. A request for Main while already in Main keeps
        // them.
        if (m_State == State::Main && next != State::Main) {
            BindMenu(false);
        }
        m_State = next;
        m_Started = true;
        TitleSay("title: state " + std::string(TitleStateName(next)));
        Enter(next);
    }
}

// The first ApplyRequests picks up what was asked from outside since the last update, such as by a
// dialog callback; the second picks up what Execute asked. With no fade running, one update can go
// from Init to Main: Execute requests Intro, whose entry requests Main, and the second call
// applies both.
void Title::OnUpdate()
{
    ApplyRequests();
    // m_State reads Init from construction, before Init has been entered. Without this test its
    // step would run ahead of its entry and skip the music.
    if (!m_Started) {
        return;
    }
    Execute();
    ApplyRequests();
}

// Runs for each applied request, even one for the current state. Clearing m_Next re-arms the
// one-time action of the state being entered.
void Title::Enter(State state)
{
    m_Next = false;
    switch (state) {
    case State::Init: PlayBGM(); break;
    case State::Intro: ChangeState(State::Main); break;
    case State::Main: BindMenu(true); break;
    case State::StartFO: FadeController::FadeOut(std::string()); break;
    case State::AfterTitle: m_Time = 0.0f; break;
    default: break;
    }
}

void Title::Execute()
{
    switch (m_State) {
    case State::Init:
        if (!m_Next && !FadeController::IsFading()) {
            m_Next = true;
            ChangeState(State::Intro);
        }
        break;
    case State::Main:
        if (!m_Next && m_TouchButton && m_TouchButton->DidTouchClicked()) {
            // The flag is cleared by hand, so the same touch is not read again when the title
            // comes back to Main.
            m_TouchButton->ClearTouchFlag();
            using QX::ZLAudio::GlobalAudioPlayer;
            using QX::ZLAudio::SoundType;
            if (m_TapSE.EnablePlay()) {
                GlobalAudioPlayer::PlaySound(SoundType::MenuSE, m_TapSE.AudioName, true, 0.0f, -1.0f, 0.0f, 0,
                                             m_TapSE.AudioBundle);
            }
            if (m_TapVoice.EnablePlay()) {
                GlobalAudioPlayer::PlaySound(SoundType::VOICE, m_TapVoice.AudioName, true, 0.0f, -1.0f, 0.0f, 0,
                                             m_TapVoice.AudioBundle);
            }
            // The voice wait counts from the tap itself, in real time, and not from the entry into
            // StartFO.
            m_TouchToStartTime = engine::Time::RealtimeSinceStartup();
            m_Next = true;
            TitleSay("title: tapped");
            ChangeState(State::StartFO);
        }
        break;
    case State::StartFO:
        // Both conditions must hold. With a tap at 10.0 s and a wait of 3 s, a fade that ends at
        // 11.0 s still waits until 13.0 s, while one that ends at 14.0 s holds the change until
        // then.
        if (engine::Time::RealtimeSinceStartup() - m_TouchToStartTime >= m_VoiceWaitTime &&
            FadeController::IsFadeOuted()) {
            ChangeState(State::AfterTitle);
        }
        break;
    case State::AfterTitle:
        if (!m_Next) {
            m_Time += engine::Time::DeltaTime();
            // The sum has to pass 0.5: with frames of 0.2 s it reads 0.2, 0.4, 0.6, and the third
            // step acts. m_Next is set before ChooseRoad so that its save write and scene change
            // happen once per entry.
            if (m_Time > 0.5f) {
                m_Next = true;
                StopBGM();
                ChooseRoad();
            }
        }
        break;
    default: break; // Tutorial, Dialog and NextScene wait
    }
}

void Title::OnMenuClicked(const std::string& buttonName)
{
    // m_Next is set as soon as a tap is accepted, so a menu click arriving before StartFO is
    // entered is ignored too.
    if (m_State != State::Main || m_Next) {
        return;
    }
    // The information button has no action of its own here.
    if (buttonName == BUTTON_NAME_DataTransfer) {
        CallCodeTransferDilaog();
    } else if (buttonName == BUTTON_NAME_ContactUs) {
        TitleSay("title: the support form opens");
        TrellApplication::CallBrowser(TrellApplication::MakeQuestionURL());
    }
}

void Title::CallCodeTransferDilaog()
{
    UIDialogManager* manager = UIDialogManager::Instance();
    if (manager == nullptr) {
        return;
    }
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = "UIDialogCodeTransfer";
    // The callback captures nothing of the title, so it does not depend on the title still
    // existing when the dialog closes.
    params->m_ClosedCallback = [](UIDialogManager::ResultType result) {
        if (result != UIDialogManager::ResultType::Yes) {
            return;
        }
        // The save is another one now: the title comes up anew on it.
        TitleSay("title: a save was transferred; the title starts again");
        // The target is stored before the change to the relay scene is requested, so it is in
        // place when that scene comes up.
        JumpScene::SetNextSceneName(std::string(SceneNameList::TITLE), std::string(SceneNameList::TITLE));
        SceneController::ChangeSceneWhenIdle(std::string(SceneNameList::JUMP_SCENE), std::string(SceneNameList::TITLE),
                                             std::string(), std::string(), std::string());
    };
    manager->CreateDialog(params);
}

// ================================================================ 2. The save check and the roads

bool Title::IsSaveDataCorrupted()
{
    // More than a query: past the tests it completes a pending draw and writes the save. All three
    // tests come before those writes, so on a broken save this function returns without reaching
    // them.
    if (M::IsDataCorrupted(M::UserInfoDataLoadResult())) {
        return true;
    }
    if (M::IsDataCorrupted(M::Load())) {
        return true;
    }
    // A played save whose account name is gone: said, never replaced by a
    // silent new account.
    if (M::IsUserInfoLost()) {
        TitleSay("title: the user-info file is missing beside a played save");
        return true;
    }
    // A draw paid for before the app last stopped, and not drawn then, is
    // drawn and written now.
    GachaRoot::CompletePendingDraw([](const GachaRoot& root) {
        const auto& out = root.m_Applied;
        TitleSay("title: the draw paid for before the app stopped is drawn now: draw " +
                 std::to_string(out.m_DrawSerial) + ", " + std::to_string(root.m_BoxInfoList.size()) +
                 " boxes, crystals +" + std::to_string(out.m_GrantedCrystalNum) + ", hearts +" +
                 std::to_string(out.m_HeartAfter - out.m_HeartBefore) + (out.m_Saved ? "" : " (the write FAILED)"));
    });
    // The launch date is updated first so that the Save after it includes the new date.
    M::UpdateLaunchDate(QX::ZLUtil::DateTimeUtility::GetNowUTC());
    M::Save();
    return false;
}

// The save check comes first, so a broken save is not taken for a first launch. Its side effects
// are also done before either of the other roads is chosen.
void Title::ChooseRoad()
{
    if (IsSaveDataCorrupted()) {
        TitleSay("title: the save data is broken");
        auto params = std::make_shared<UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = "UIDialogSaveDataBroken";
        params->m_ClosedCallback = [this](UIDialogManager::ResultType result) {
            if (result != UIDialogManager::ResultType::OK) {
                return;
            }
            if (auto* manager = UIDialogManager::Instance()) {
                manager->RemoveForceBackDialogs();
            }
            SceneController::ChangeScene(std::string(SceneNameList::TITLE), std::string(SceneNameList::TITLE),
                                         std::nullopt, std::string(), std::string());
            ChangeState(State::NextScene);
        };
        // Queued before the dialog is created, so that NextScene from the closed callback lands
        // behind it. In the other order the title could end up in Dialog after the scene change
        // was requested.
        ChangeState(State::Dialog);
        UIDialogManager* manager = UIDialogManager::Instance();
        // If the named template yields no dialog, the same parameters are tried once more as
        // NormalOK, with the closed callback still attached.
        if (manager && !manager->CreateDialog(params)) {
            params->m_DialogType = UIDialogManager::DialogType::NormalOK;
            manager->CreateDialog(params);
        }
        return;
    }
    TutorialManager* tutorial = TutorialManager::Instance();
    if (tutorial != nullptr && tutorial->isTutorialTitle()) {
        TitleSay("title: first launch");
        // Requested ahead of StartTutorial for the same reason as Dialog above: NextScene from the
        // callback, however early it comes, must be applied last.
        ChangeState(State::Tutorial);
        tutorial->StartTutorial(
            Const::TutorialOut::BigStep::FirstLaunchApp_,
            [this] {
                SceneController::ChangeScene(std::string(SceneNameList::INTRODUCTION),
                                             std::string(SceneNameList::TITLE), std::nullopt, std::string(),
                                             std::string());
                ChangeState(State::NextScene);
            },
            false);
        return;
    }
    SceneController::ChangeScene(std::string(SceneNameList::MAIN), std::string(SceneNameList::TITLE), std::nullopt,
                                 std::nullopt, std::string());
    ChangeState(State::NextScene);
}

// ================================================================ 3. The player number, the scene, the intro

std::string FormatPlayerId(int64_t playerId)
{
    // The sign is taken off before padding so that zeros and groups count digits only: -42 becomes
    // 000000042 and then "-000 000 042". An int64_t has at most 19 digits, so the buffer has room
    // for them and the terminator.
    char digits[32];
    std::snprintf(digits, sizeof digits, "%09lld", static_cast<long long>(playerId < 0 ? -playerId : playerId));
    const std::string d = digits;
    std::string out = playerId < 0 ? "-" : "";
    for (size_t i = 0; i < d.size(); ++i) {
        // Groups are counted from the right, so a longer number has its short group in front. For
        // 1234567890 the digits left are 9, 6 and 3 at i = 1, 4 and 7, which gives "1 234 567
        // 890". The test i > 0 keeps a nine-digit number from starting with a space.
        if (i > 0 && (d.size() - i) % 3 == 0) {
            out.push_back(' ');
        }
        out.push_back(d[i]);
    }
    return out;
}

// Creates the objects and wires by hand the handles that the components read later. Nothing here
// starts the title's states; that waits for the scene-loaded event.
void BuildTitleScene()
{
    namespace parts = QX::ZLUI::parts;
    using parts::Child;
    engine::SceneObject* canvas = engine::CreateObject("TitleCanvas");
    parts::Root(*canvas, {1280, 720});
    canvas->AddComponent<engine::ui::Canvas>();
    engine::SceneObject* tap = Child(*canvas, "TouchButton", {0, 0}, {1280, 720});
    auto* button = parts::MakeButton(*tap, parts::PressController("TitleTap"), "ui_title_tap");
    auto* title = engine::CreateObject("Title")->AddComponent<Title>();
    title->m_TouchButton = button;
    title->m_BGM = {"BGM_Title", "BGM_Title"};
    title->m_TapVoice = {"JA_Voice_Vesk_Title", "Voice_Vesk_Title_Call"};

    // The menu, over the tap button so its buttons take their own touches.
    engine::SceneObject* menuObject = Child(*canvas, "TitleMenu", {520, -250}, {240, 220});
    auto* menu = menuObject->AddComponent<QX::ZLUI::UICommonMenu>();
    menu->m_Canvas = menuObject->AddComponent<engine::ui::Canvas>();
    const auto press = parts::PressController("TitleMenuPress");
    // The names are also lookup keys: BindMenu finds the entries by the same constants, so an
    // entry stored under another name would get no listener.
    const struct {
        const char* name;
        const char* label;
    } entries[] = {{Title::BUTTON_NAME_DataTransfer, "UI_OUTGAME_TITLE_MENU_TRANSFER"},
                   {Title::BUTTON_NAME_Info, "UI_OUTGAME_TITLE_MENU_INFO"},
                   {Title::BUTTON_NAME_ContactUs, "UI_OUTGAME_TITLE_MENU_CONTACT"}};
    // The entries stand at 70, 0 and -70. Each is 64 high, which leaves a gap of 6 between them.
    float y = 70.0f;
    for (const auto& e : entries) {
        engine::SceneObject* entry = Child(*menuObject, e.name, {0, y}, {240, 64});
        y -= 70.0f;
        entry->AddComponent<engine::ui::CanvasGroup>();
        auto* ctrl = entry->AddComponent<QX::ZLUI::UIButtonCtrl>();
        engine::SceneObject* buttonObject = Child(*entry, "Button", {0, 0}, {240, 64});
        QX::ZLUI::TouchButton* entryButton = parts::MakeButton(*buttonObject, press, "ui_button_base");
        parts::Text(*buttonObject, "Label", {0, 0}, {220, 56})->SetLabel(e.label);
        ctrl->m_TouchButton = entryButton;
        ctrl->m_RaycastTargetImageTbl = entryButton->m_RaycastImages;
        QX::ZLUI::UICommonMenu::Info info;
        info.m_Name = e.name;
        info.m_ButtonCtrl = ctrl;
        menu->m_InfoList.push_back(std::move(info));
    }
    title->m_UICommonMenu = menu;

    // The version and the player number (the trace leaves the number out:
    // it differs from one registration to the next).
    auto* version = Child(*canvas, "UIVersion", {-500, -320}, {260, 50})->AddComponent<UIVersion>();
    version->Text_ = parts::Label(version->GetSceneObject(), "");
    version->m_Label = "UI_OUTGAME_TITLE_VERSION";
    auto* number = Child(*canvas, "UIPlayerID", {-380, 320}, {500, 50})->AddComponent<UIPlayerID>();
    number->Text_ = parts::Label(number->GetSceneObject(), "");
    number->m_Label = "UI_OUTGAME_TITLE_PLAYER_ID";

    // The repair button.
    engine::SceneObject* repair = Child(*canvas, "UIButtonDataRepair", {520, 320}, {200, 64});
    auto* repairButton = repair->AddComponent<UIButtonDataRepair>();
    engine::SceneObject* repairImage = Child(*repair, "Button", {0, 0}, {200, 64});
    repairButton->m_Button1 = parts::MakeButton(*repairImage, press, "ui_button_base");
    parts::Text(*repairImage, "Label", {0, 0}, {180, 56})->SetLabel("UI_OUTGAME_TITLE_REPAIR_BUTTON");
    // The child object is what gets hidden, not the one carrying the component, so the component's
    // own object stays active while the button is not offered.
    repairButton->m_Image = repairImage;
}

void Introduction::OnStart()
{
    m_SequenceEnd = false;
    m_SceneChanged = false;
}

// With the default length of 1 s and frames of 0.25 s, the fourth update ends the sequence.
// OnSequenceStopped sets m_SequenceEnd, which stops the timer.
void Introduction::OnUpdate()
{
    if (!m_SequenceEnd) {
        m_Elapsed += engine::Time::DeltaTime();
        if (m_Elapsed >= m_SequenceSeconds) {
            OnSequenceStopped();
        }
    }
}

// May also be called from outside before the time is up. Setting m_SequenceEnd then keeps the
// timer from calling it again, and m_SceneChanged keeps a further call from requesting the run
// twice.
void Introduction::OnSequenceStopped()
{
    m_SequenceEnd = true;
    if (m_SceneChanged) {
        return;
    }
    // The first run of the tutorial: course 30000, coming back to "Main".
    SceneToRun& run = QX::ZLScene::SceneDataTemporary::SceneToRun();
    // The run request is shared static data, so values left from earlier are cleared before the
    // course is set, and both happen before the scene change is requested.
    run.Clear();
    run.SetCourseId(30000);
    TitleSay("intro: the first run, on course 30000");
    // The change into this scene may still be fading in: the request waits
    // for the controller rather than being dropped.
    SceneController::ChangeSceneWhenIdle(std::string(SceneNameList::RUN), std::string(SceneNameList::MAIN),
                                         std::nullopt, std::string(), std::string());
    m_SceneChanged = true;
}

// ================================================================ 4. The music, the menu and the title widgets

void Title::PlayBGM()
{
    if (m_BGM.EnablePlay()) {
        QX::ZLAudio::GlobalAudioPlayer::PlaySound(QX::ZLAudio::SoundType::BGM, m_BGM.AudioName, false, 0.0f, -1.0f,
                                                  1.0f, 0, m_BGM.AudioBundle);
    }
}

void Title::StopBGM()
{
    // The same test as in PlayBGM, so a stop is sent only for a cue that could have been started.
    if (m_BGM.EnablePlay()) {
        QX::ZLAudio::GlobalAudioPlayer::StopAudio(m_BGM.AudioName, 2.0f);
    }
}

// m_MenuBound makes repeated calls harmless: binding twice adds no second set of listeners, and
// unbinding twice removes nothing more. When the menu is gone it returns early and leaves the flag
// and the stored ids as they are.
void Title::BindMenu(bool bind)
{
    QX::ZLUI::UICommonMenu* menu = m_UICommonMenu.Get();
    if (menu == nullptr || bind == m_MenuBound) {
        return;
    }
    m_MenuBound = bind;
    if (!bind) {
        // An id is valid only for the event of the entry it was added to, so the name is stored
        // with it to find that entry again.
        for (const auto& [name, id] : m_MenuListeners) {
            if (QX::ZLUI::UICommonMenu::Info* info = menu->GetInfo(name)) {
                info->m_OnClickEvent.Remove(id);
            }
        }
        m_MenuListeners.clear();
        return;
    }
    for (const char* name : {BUTTON_NAME_DataTransfer, BUTTON_NAME_Info, BUTTON_NAME_ContactUs}) {
        if (QX::ZLUI::UICommonMenu::Info* info = menu->GetInfo(name)) {
            // The listener keeps its own copy of the name, and a raw this, which is why OnDestroy
            // unbinds the menu.
            const std::string entry = name;
            m_MenuListeners.emplace_back(
                entry, info->m_OnClickEvent.Add([this, entry](engine::SceneObject*, QX::ZLUI::UICommonMenu::Info*) {
                    OnMenuClicked(entry);
                }));
        }
    }
}

void UIPlayerID::OnStart()
{
    // The load result is tested first, so no number is shown from user info that could not be
    // read.
    m_Text = M::IsDataCorrupted(M::UserInfoDataLoadResult())
        ? QX::ZLMess::MessDatabaseManager::GetText("LABEL_DATA_CORRUPT", {})
        : FormatPlayerId(M::GetInfoId());
    if (Text_) {
        Text_->SetLabel(m_Label, {m_Text});
    }
}

void UIVersion::OnStart() { StartRoutine(MainRoutine()); }

engine::Task<void> UIVersion::MainRoutine()
{
    // Looks again once a frame instead of blocking, so the label built with an empty text stays
    // empty until the database is ready.
    while (!TrellDatabase::IsReady()) {
        co_await engine::NextFrame();
    }
    m_Text = TrellApplication::AppVersionString();
    if (Text_) {
        Text_->SetLabel(m_Label, {m_Text});
    }
    TitleSay("title: version " + m_Text);
}

void UIButtonDataRepair::OnCreate()
{
    // MainRoutine opens its question by this template name, so it is registered before a click can
    // be handled.
    if (UIDialogManager* manager = UIDialogManager::Instance()) {
        manager->AddTemplate("UIDialogRepairYN", "UIDialogRepairYN");
    }
}

// The handle is kept because the routine loops without end once the button is offered. OnDestroy
// uses it to stop the routine, which reads this component's members.
void UIButtonDataRepair::OnStart() { m_MainRoutine = StartRoutine(MainRoutine()); }

void UIButtonDataRepair::OnDestroy() { StopRoutine(m_MainRoutine); }

engine::Task<void> UIButtonDataRepair::MainRoutine()
{
    TutorialManager* tutorial = TutorialManager::Instance();
    // Decided once when the routine starts, so a later change neither shows nor hides the button.
    // The save is loaded first, and if that fails the other tests are skipped. A missing tutorial
    // manager counts as no tutorial running, and HasContent, when set, takes the place of the
    // loader test.
    const bool offered = M::Load() == M::DataError::NoError &&
        (tutorial == nullptr || !tutorial->isTutorialRunning()) &&
        TutorialManager::isTutorialEnd(Const::TutorialOut::BigStep::FirstTutorialEnd_) &&
        (HasContent ? HasContent() : AssetLoader::Instance() != nullptr);
    if (!offered) {
        if (m_Image) {
            m_Image->SetActive(false);
        }
        co_return;
    }
    if (m_Image) {
        m_Image->SetActive(true);
    }
    TitleSay("title: the repair button is offered");
    for (;;) {
        QX::ZLUI::TouchButton* button = m_Button1.Get();
        if (button == nullptr || !button->DidTouchClicked()) {
            co_await engine::NextFrame();
            continue;
        }
        // Cleared before the question opens, so one click asks once and a refusal brings the loop
        // back to waiting for a new click.
        button->ClearTouchFlag();
        TitleSay("title: repair asked");
        // Owned by both the routine and the closed callback, so it stays valid for whichever lasts
        // longer. Unknown means not answered yet, and the loop below polls for a change.
        auto result = std::make_shared<UIDialogManager::ResultType>(UIDialogManager::ResultType::Unknown);
        auto params = std::make_shared<UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = "UIDialogRepairYN";
        params->m_TitleMesKey = "UI_OUTGAME_TITLE_REPAIR_HEADER";
        params->m_MessageKey = "UI_OUTGAME_TITLE_REPAIR_ACTION_TEXT";
        params->m_ClosedCallback = [result](UIDialogManager::ResultType r) { *result = r; };
        UIDialogManager* manager = UIDialogManager::Instance();
        if (manager == nullptr || manager->CreateDialog(params) == nullptr) {
            // No dialog can open: nothing is deleted without the player's Yes.
            TitleSay("title: the repair question cannot open");
            co_await engine::NextFrame();
            continue;
        }
        while (*result == UIDialogManager::ResultType::Unknown) {
            co_await engine::NextFrame();
        }
        // Any answer other than Yes counts as a refusal; the deletion lies behind this test.
        if (*result != UIDialogManager::ResultType::Yes) {
            TitleSay("title: repair declined");
            continue;
        }
        TitleSay("title: repair: the downloaded content is deleted and checked again");
        // Shared with the callback in the same way as the result. Until it turns true the button
        // is not read, so a second repair cannot start while one is running.
        auto answered = std::make_shared<bool>(false);
        auto done = [answered] { *answered = true; };
        if (Repair) {
            Repair(done);
        } else {
            // Both deletions come before the update check, so the check meets the emptied state.
            // Its bool is ignored: whatever it reports ends the wait and makes the button usable
            // again.
            AssetLoader::DeleteCache();
            AssetLoader::DeleteCatalog();
            AssetDLManager::CheckForUpdates([done](bool) { done(); }, false);
        }
        while (!*answered) {
            co_await engine::NextFrame();
        }
    }
}
