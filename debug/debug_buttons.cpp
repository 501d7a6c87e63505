#include "debug/debug_buttons.h"

#include <cstdlib>
#include <sstream>

#include "cloud/connection.h"
#include "core/input_touch_manager.h"
#include "core/util_file.h"
#include "device/review_system_popup.h"
#include "platform/engine/engine.h"
#include "platform/os/file_system.h"
#include "platform/ui/canvas_group.h"
#include "room/room_framework.h"
#include "save/trell_save_data_manager.h"

namespace QX::ZLDebug {
namespace {

using QX::ZLDialog::UIDialogManager;
using M = TrellSaveDataManager;

std::string ButtonsEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

void ButtonsNotice(const std::string& templateName, const std::string& title, const std::string& message)
{
    if (DebugLogin::Report) {
        DebugLogin::Report(message);
    }
    auto* manager = UIDialogManager::Instance();
    if (manager == nullptr) {
        return;
    }
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = templateName;
    params->m_TitleMesKey = title;
    params->m_MessageKey = message;
    params->m_ClosedCallback = [](UIDialogManager::ResultType) {};
    UIDialogManager::OpenRegisteringTemplate(params);
}

} // namespace

// ---- 1. test accounts -----------------------------------------------------------------------

DebugTestAccounts DebugTestAccounts::Parse(const std::string& text)
{
    DebugTestAccounts out;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::istringstream words(line);
        std::string id;
        std::string password;
        std::string extra;
        if (!(words >> id) || id[0] == '#') {
            continue;
        }
        if (!(words >> password) || (words >> extra)) {
            out.accounts.clear();
            out.problem = "line " + std::to_string(number) + ": expected an account id and its password";
            return out;
        }
        out.accounts.push_back({id, password});
    }
    return out;
}

DebugTestAccounts DebugTestAccounts::Load(const std::function<std::string(const char*)>& env)
{
    const std::string path = env ? env(kEnvironmentVariable) : std::string();
    if (path.empty()) {
        return {{}, std::string(kEnvironmentVariable) + " names no file of test accounts"};
    }
    const auto text = os::FileSystem::ReadAllText(path);
    if (!text) {
        return {{}, "the test accounts cannot be read from " + path};
    }
    DebugTestAccounts out = Parse(*text);
    if (!out.problem.empty()) {
        out.problem = path + ": " + out.problem;
    }
    return out;
}

// ---- 2. log-in ------------------------------------------------------------------------------

void DebugLoginDialog::OnCreate()
{
    const DebugTestAccounts read = DebugTestAccounts::Load(Environment ? Environment : &ButtonsEnv);
    list = read.accounts;
    m_DropOptions.clear();
    for (const auto& account : list) {
        m_DropOptions.push_back("デフォルト：" + account.id);
    }
    if (dropdown) {
        dropdown->ClearOptions();
        dropdown->AddOptions(m_DropOptions);
        dropdown->SetValueWithoutNotify(0);
        engine::Handle<DebugLoginDialog> self(this);
        dropdown->onValueChanged.Add([self](int index) {
            if (DebugLoginDialog* dialog = self.Get()) {
                dialog->OnChanged(index);
            }
        });
    }
}

std::optional<DebugTestAccount> DebugLoginDialog::GetSelectAccount() const
{
    if (selectIndex < 0 || selectIndex >= static_cast<int>(list.size())) {
        return std::nullopt;
    }
    return list[static_cast<size_t>(selectIndex)];
}

void DebugLogin::OnClick()
{
    if (m_Dialog) {
        return;
    }
    auto* manager = UIDialogManager::Instance();
    if (manager == nullptr) {
        return;
    }
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = "UIDialogTrellLogin";
    params->m_TitleMesKey = "アカウントを選択する";
    params->m_MessageKey = "GUID:" + M::GetGUID().value_or("") + "\nInfoId:" + std::to_string(M::GetInfoId());
    engine::Handle<DebugLogin> self(this);
    params->m_ClosedCallback = [self](UIDialogManager::ResultType result) {
        if (DebugLogin* button = self.Get()) {
            button->OnDialogClosed(result);
        }
    };
    engine::SceneObject* dialog = UIDialogManager::OpenRegisteringTemplate(params);
    m_Dialog = dialog != nullptr ? dialog->GetComponent<DebugLoginDialog>() : nullptr;
}

void DebugLogin::OnDialogClosed(UIDialogManager::ResultType result)
{
    const std::optional<DebugTestAccount> chosen = m_Dialog ? m_Dialog->GetSelectAccount() : std::nullopt;
    const bool present = static_cast<bool>(m_Dialog);
    m_Dialog = nullptr;
    if (result != UIDialogManager::ResultType::Yes || !present) {
        if (auto* manager = UIDialogManager::Instance()) {
            manager->RemoveForceBackDialogs();
        }
        return;
    }
    Connection::Logout(
        [chosen](const ConnectionResponse&) {
            if (!chosen) {
                ButtonsNotice("UINetworkErrorOK", "", "デバッグログイン失敗しました。");
                return;
            }
            M::SetGUID(chosen->id);
            M::SetPassword(chosen->password);
            M::SaveUserInfo();
            const std::string id = chosen->id;
            Connection::CreateUserAndLoginAsync(
                [id](const ConnectionResponse&) {
                    M::Save(false);
                    M::SaveUserInfo();
                    ButtonsNotice("UINetworkErrorOK", "", "デバッグログイン：" + id);
                },
                [id](const ConnectionResponse&) {
                    ButtonsNotice("UINetworkErrorOK", "", "デバッグログイン失敗しました：" + id);
                })
                .Forget();
        },
        [](const ConnectionResponse&) { ButtonsNotice("UINetworkErrorOK", "", "デバッグログアウト失敗しました。"); });
}

// ---- 3. save deletion -----------------------------------------------------------------------

std::vector<std::string> DebugDeleteSaveData::Files() const
{
    std::vector<std::string> out;
    for (const std::string* base : {&M::SaveName, &M::OptionName, &M::UserInfoName, &M::PermissionName, &M::KPIName}) {
        if (KeepsAccount() && *base == M::UserInfoName) {
            continue;
        }
        const std::string path = M::GetFilepath(M::GetFileName(*base) + ".dat");
        out.push_back(path);
        out.push_back(path + ".sum");
    }
    return out;
}

void DebugDeleteSaveData::DeleteNow() const
{
    for (const std::string& path : Files()) {
        if (os::FileSystem::Exists(path)) {
            QX::ZLUtil::UtilFile::DeleteFile(path);
        }
    }
}

void DebugDeleteSaveData::OnClick()
{
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = "UIDialogTrellNormalYN";
    params->m_TitleMesKey = "確認";
    params->m_MessageKey = KeepsAccount()
        ? "セーブデータファイルを削除します。\n\n<color=yellow>消したら戻せません、本当にいいですか？"
        : "セーブデータファイルを削除します。\n\n<color=yellow>"
          "アカウントごと削除になります。\n消したら戻せません、本当にいいですか？";
    engine::Handle<DebugDeleteSaveData> self(this);
    params->m_ClosedCallback = [self](UIDialogManager::ResultType result) {
        DebugDeleteSaveData* button = self.Get();
        if (button == nullptr || result != UIDialogManager::ResultType::Yes) {
            return;
        }
        button->DeleteNow();
        ButtonsNotice("UIDialogTrellNormalOK", "お知らせ",
                      button->KeepsAccount() ? "削除しました。" : "削除しました。\n再ログインしてください");
    };
    UIDialogManager::OpenRegisteringTemplate(params);
}

static std::string DeleteRoomPlacementNotice(bool heldByTutorial, bool written)
{
    if (heldByTutorial) {
        return "ルーム配置情報を削除しましたが、保存していません。\n初回チュートリアル中は保存されません。";
    }
    if (!written) {
        return "ルーム配置情報を削除しましたが、保存できませんでした。\nセーブデータの書き込みに失敗しました。";
    }
    return "ルーム配置情報を削除して保存しました。";
}

void DebugDeleteRoomPlacement::OnClick()
{
    // Asked first: a held save answers as if it had written.
    const bool held = TrellSaveDataManager::IsSaveHeldByTutorial();
    const bool written = RoomFramework::CleanupPlacementData() == TrellSaveDataManager::DataError::NoError;
    ButtonsNotice("UIDialogTrellNormalOK", "お知らせ", DeleteRoomPlacementNotice(held, written));
}

// ---- 4. panels and canvases -----------------------------------------------------------------

void DebugShowInfo::OnStart()
{
    if (const engine::Engine* eng = engine::Engine::Current()) {
        m_InfoPanel = eng->FindObject("TrellDebugInfo");
    }
}

void DebugShowInfo::OnClick()
{
    engine::SceneObject* panel = m_InfoPanel.Get();
    auto* group = panel != nullptr ? panel->GetComponent<engine::ui::CanvasGroup>() : nullptr;
    if (group != nullptr) {
        group->SetAlpha(group->Alpha() == 0.0f ? 1.0f : 0.0f);
    }
}

void DebugCanvasOnOff::Apply()
{
    for (auto& canvas : m_CanvasTbl) {
        if (canvas) {
            canvas->SetEnabled(m_OnOff);
        }
    }
}

void DebugCanvasOnOff::OnStart()
{
    m_OnOff = m_DefaultOnOff;
    Apply();
}

void DebugCanvasOnOff::OnUpdate()
{
    const auto* touch = QX::ZLInput::InputTouchManager::Instance();
    if (touch != nullptr && touch->IsMultiLongTouchDown(1) && touch->IsRightTopArea()) {
        m_OnOff = !m_OnOff;
        Apply();
    }
}

// ---- 5. review ------------------------------------------------------------------------------

void DebugStoreReview::OnClick() { ReviewSystemPopup::ShowPopup(); }

void TrellDebugDialogOnClick::OnCreate()
{
    button = GetComponent<QX::ZLUI::UICreateDialogButton>();
    if (QX::ZLUI::UICreateDialogButton* b = button.Get()) {
        // The click event runs before the button opens its dialog.
        b->SetClickEvent(
            [] {
                TrellSaveDataManager::Load();
                ++s_Reloads;
            },
            true);
    }
}

void TrellDebugDialogOnClick::OnDestroy()
{
    if (QX::ZLUI::UICreateDialogButton* b = button.Get()) {
        b->SetClickEvent({}, false);
    }
}

// ---- 6. placeholders ------------------------------------------------------------------------

void DebugFromTitle::ShowPanel(bool on)
{
    if (engine::SceneObject* panel = debugPanelRoot.Get()) {
        panel->SetActive(on);
    }
    if (engine::SceneObject* b = debugButton.Get()) {
        b->SetActive(!on);
    }
}

void DebugFromTitle::OnStart()
{
    ShowPanel(false);
    GetSceneObject().SetActive(EnableDebug);
}

void DebugFromTitle::OnUpdate() { GetSceneObject().SetActive(EnableDebug); }

} // namespace QX::ZLDebug
