// The title scene and the intro scene.
//   1. Title states
//   2. The save check and the roads
//   3. The player number, the scene, the intro
#include "app/title.h"

#include <cstdio>
#include <memory>

#include "app/tutorial_manager.h"
#include "core/date_time_utility.h"
#include "core/fade_controller.h"
#include "core/jump_scene.h"
#include "core/scene_controller.h"
#include "core/scene_data_temporary.h"
#include "core/scene_name_list.h"
#include "data/save/trell_save_data_manager.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "run/scene_to_run.h"
#include "ui/dialog_manager.h"
#include "ui/template_parts.h"
#include "ui/touch_button.h"

using QX::ZLDialog::UIDialogManager;
using QX::ZLFade::FadeController;
using QX::ZLScene::SceneController;
using QX::ZLScene::SceneNameList;
using M = TrellSaveDataManager;

namespace {
void Say(const std::string& line)
{
    if (Title::Report) {
        Title::Report(line);
    }
}
const char* StateName(Title::State s)
{
    static constexpr const char* names[] = {"Init",       "Intro",    "Main",   "StartFO",
                                            "AfterTitle", "Tutorial", "Dialog", "NextScene"};
    return names[static_cast<int>(s)];
}
} // namespace

// ================================================================ 1. Title states

void Title::OnCreate()
{
    m_LoadedListener = SceneController::loadedSceneEvent.Add(
        [this](const std::string& scene, const std::string& prev) { OnSceneLoaded(scene, prev); });
    if (UIDialogManager* manager = UIDialogManager::Instance()) {
        for (const char* name :
             {"UIDialogSaveDataBroken", "UIDialogTrellNormalOK", "UIDialogMaintenance", "UIDialogCodeTransfer"}) {
            manager->AddTemplate(name, name);
        }
    }
}

void Title::OnDestroy() { SceneController::loadedSceneEvent.Remove(m_LoadedListener); }

void Title::OnSceneLoaded(const std::string&, const std::string&) { ChangeState(State::Init); }

void Title::ChangeState(State state) { m_Requests.push_back(state); }

void Title::ApplyRequests()
{
    // A state that asks for a change on entry is left again at once.
    for (int guard = 0; !m_Requests.empty() && guard < 16; ++guard) {
        const State next = m_Requests.front();
        m_Requests.erase(m_Requests.begin());
        m_State = next;
        m_Started = true;
        Say("title: state " + std::string(StateName(next)));
        Enter(next);
    }
}

void Title::OnUpdate()
{
    ApplyRequests();
    if (!m_Started) {
        return;
    }
    Execute();
    ApplyRequests();
}

void Title::Enter(State state)
{
    m_Next = false;
    switch (state) {
    case State::Intro: ChangeState(State::Main); break;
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
            m_TouchButton->ClearTouchFlag();
            m_TouchToStartTime = engine::Time::RealtimeSinceStartup();
            m_Next = true;
            Say("title: tapped");
            ChangeState(State::StartFO);
        }
        break;
    case State::StartFO:
        if (engine::Time::RealtimeSinceStartup() - m_TouchToStartTime >= m_VoiceWaitTime &&
            FadeController::IsFadeOuted()) {
            ChangeState(State::AfterTitle);
        }
        break;
    case State::AfterTitle:
        if (!m_Next) {
            m_Time += engine::Time::DeltaTime();
            if (m_Time > 0.5f) {
                m_Next = true;
                ChooseRoad();
            }
        }
        break;
    default: break; // Tutorial, Dialog and NextScene wait
    }
}

void Title::OnMenuClicked(const std::string& buttonName)
{
    if (m_State != State::Main || m_Next) {
        return;
    }
    if (buttonName == BUTTON_NAME_DataTransfer) {
        CallCodeTransferDilaog();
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
    params->m_ClosedCallback = [](UIDialogManager::ResultType result) {
        if (result != UIDialogManager::ResultType::Yes) {
            return;
        }
        // The save is another one now: the title comes up anew on it.
        Say("title: a save was transferred; the title starts again");
        JumpScene::SetNextSceneName(std::string(SceneNameList::TITLE), std::string(SceneNameList::TITLE));
        SceneController::ChangeSceneWhenIdle(std::string(SceneNameList::JUMP_SCENE), std::string(SceneNameList::TITLE),
                                             std::string(), std::string(), std::string());
    };
    manager->CreateDialog(params);
}

// ================================================================ 2. The save check and the roads

bool Title::IsSaveDataCorrupted()
{
    if (M::IsDataCorrupted(M::UserInfoDataLoadResult())) {
        return true;
    }
    if (M::IsDataCorrupted(M::Load())) {
        return true;
    }
    M::UpdateLaunchDate(QX::ZLUtil::DateTimeUtility::GetNowUTC());
    M::Save();
    return false;
}

void Title::ChooseRoad()
{
    if (IsSaveDataCorrupted()) {
        Say("title: the save data is broken");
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
        ChangeState(State::Dialog);
        UIDialogManager* manager = UIDialogManager::Instance();
        if (manager && !manager->CreateDialog(params)) {
            params->m_DialogType = UIDialogManager::DialogType::NormalOK;
            manager->CreateDialog(params);
        }
        return;
    }
    TutorialManager* tutorial = TutorialManager::Instance();
    if (tutorial != nullptr && tutorial->isTutorialTitle()) {
        Say("title: first launch");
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
    char digits[32];
    std::snprintf(digits, sizeof digits, "%09lld", static_cast<long long>(playerId < 0 ? -playerId : playerId));
    const std::string d = digits;
    std::string out = playerId < 0 ? "-" : "";
    for (size_t i = 0; i < d.size(); ++i) {
        if (i > 0 && (d.size() - i) % 3 == 0) {
            out.push_back(' ');
        }
        out.push_back(d[i]);
    }
    return out;
}

void BuildTitleScene()
{
    using QX::ZLUI::parts::Child;
    engine::SceneObject* canvas = engine::CreateObject("TitleCanvas");
    QX::ZLUI::parts::Root(*canvas, {1280, 720});
    canvas->AddComponent<engine::ui::Canvas>();
    engine::SceneObject* tap = Child(*canvas, "TouchButton", {0, 0}, {1280, 720});
    auto* button = QX::ZLUI::parts::MakeButton(*tap, QX::ZLUI::parts::PressController("TitleTap"), "ui_title_tap");
    auto* title = engine::CreateObject("Title")->AddComponent<Title>();
    title->m_TouchButton = button;
    // The player-number line: the number, or the corruption text when the
    // user-info file cannot be read. (The trace leaves it out: it differs
    // from one registration to the next.)
    auto* number = engine::CreateObject("UIPlayerID")->AddComponent<UIPlayerID>();
    number->m_Text = M::IsDataCorrupted(M::UserInfoDataLoadResult()) ? std::string("LABEL_DATA_CORRUPT")
                                                                     : FormatPlayerId(M::GetInfoId());
}

void Introduction::OnStart()
{
    m_SequenceEnd = false;
    m_SceneChanged = false;
}

void Introduction::OnUpdate()
{
    if (!m_SequenceEnd) {
        m_Elapsed += engine::Time::DeltaTime();
        if (m_Elapsed >= m_SequenceSeconds) {
            OnSequenceStopped();
        }
    }
}

void Introduction::OnSequenceStopped()
{
    m_SequenceEnd = true;
    if (m_SceneChanged) {
        return;
    }
    // The first run of the tutorial: course 30000, coming back to "Main".
    SceneToRun& run = QX::ZLScene::SceneDataTemporary::SceneToRun();
    run.Clear();
    run.SetCourseId(30000);
    Say("intro: the first run, on course 30000");
    // The change into this scene may still be fading in: the request waits
    // for the controller rather than being dropped.
    SceneController::ChangeSceneWhenIdle(std::string(SceneNameList::RUN), std::string(SceneNameList::MAIN),
                                         std::nullopt, std::string(), std::string());
    m_SceneChanged = true;
}
