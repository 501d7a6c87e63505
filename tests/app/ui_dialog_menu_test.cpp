// The menu, its support sub-menu, the settings and the daily information
// page, opened from their code-built templates over the dialog stack:
// which entries show by the game info's switches, the item entry's "new"
// mark, what each entry opens, the return to the title a frame after the
// click, the transfer-code issue; the settings' previews, commit, cancel,
// reset and click waits; the information page's switch.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "app/trell_application.h"
#include "app/ui_dialog_menu.h"
#include "app/ui_dialog_menu_item.h"
#include "app/ui_dialog_menu_settings.h"
#include "cloud/connection.h"
#include "cloud/db_schema.h"
#include "cloud/login_bonus.h"
#include "content/audio_manager.h"
#include "core/date_time_utility.h"
#include "core/global_settings_manager.h"
#include "core/scene_controller.h"
#include "platform/audio/audio_categories.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/ui/form_controls.h"
#include "save/trell_save_data_manager.h"
#include "tests/master/master_data_fixture.h"
#include "tests/support/cloud_backend.h"
#include "tests/support/save_folder.h"
#include "ui/dialog_manager.h"
#include "ui/template_parts.h"
#include "ui/touch_button.h"
#include "ui/ui_templates.h"

namespace ui_dialog_menu_test {

using testdata::json;
using testdata::Table;
using M = TrellSaveDataManager;
using QX::ZLDialog::UIDialogManager;
using Mode = QX::ZLDialog::UIDialogBase::Mode;
using Kind = UIDialogMenu::Kind;

// The waits below are counted in these steps: 40 frames are about 0.67 s, enough to outlast the
// half-second click wait of the settings.
constexpr float kDt = 1.0f / 60.0f;
constexpr int kCrystal = 804100001;
constexpr int kPower1 = 801001001;
constexpr int64_t kNow = 1773630000; // 2026-03-16 03:00 UTC, 12:00 in Japan

// A stand-in for the dialogs other screens build: it keeps what it was opened
// with.
struct Opened {
    std::string name;
    std::vector<std::string> args;
    // Holds the message key, not the translated text, so the checks do not depend on the language.
    std::string title;
    std::string message;
};
std::vector<Opened>* g_opened = nullptr;

// Derives from the real one-button dialog, so opening, deciding and closing run the real code and
// recording is the one addition.
class StandInOK : public QX::ZLDialog::UIDialogNormalOK {
public:
    std::string name;
    // The base gets the parameters first, then a copy of the texts is kept. Null parameters are
    // passed on but not recorded.
    void SetParams(std::shared_ptr<DialogParams> params) override
    {
        UIDialogNormalOK::SetParams(params);
        if (g_opened != nullptr && params) {
            g_opened->push_back({name, params->m_StringArgs, params->m_TitleMesKey, params->m_MessageKey});
        }
    }
};
// The same recording for dialogs with a Yes and a No button, which need the other base class for
// AnswerFront() to find them.
class StandInYN : public QX::ZLDialog::UIDialogNormalYN {
public:
    std::string name;
    void SetParams(std::shared_ptr<DialogParams> params) override
    {
        UIDialogNormalYN::SetParams(params);
        if (g_opened != nullptr && params) {
            g_opened->push_back({name, params->m_StringArgs, params->m_TitleMesKey, params->m_MessageKey});
        }
    }
};

class MenuTest : public testdata::MasterDataFixture {
protected:
    std::optional<vesktest::SaveFolder> folder;
    // Grows through the whole test, so a test that cares about one step either clears it or
    // remembers its size first.
    std::vector<Opened> opened;
    // Results of the dialogs opened through Open(). Dialogs that the menu opens itself have their
    // own callbacks and do not appear here.
    std::vector<UIDialogManager::ResultType> decided;
    // Zero until the first GameInfo() call, which logs the player in; afterwards it numbers the
    // records.
    int m_gameInfoVersion = 0;
    // Stands in for the audio output: the set handler writes it and the get handler reads it, so a
    // volume read back is the one last applied.
    std::map<QX::ZLAudio::SoundType, float> volumes;

    // Cloud and save come first, then templates, scenes and the audio handlers, then the resident
    // UI, and last the dialog names and the clocks. Later steps use what earlier ones made, such
    // as the dialog manager instance.
    void SetUp() override
    {
        MasterDataFixture::SetUp();
        folder.emplace("vesk-menu");
        vesktest::ResetCloud();
        Connection::InitializeCloud();
        engine::Time::SetTimeScale(1.0f);
        engine::audio::AudioCategories::ResetForTesting();
        tables["MasterGameItem"] = {
            Table({"ID", "Genre", "SubCategory", "ItemName", "Explain1", "Destination", "Max", "GetLocation"},
                  json::array({{kCrystal, 8, 0, "NAME_CRYSTAL", "EXPLAIN_CRYSTAL", 0, 99999, 2},
                               {kPower1, 8, 1, "NAME_P1", "EXPLAIN_P1", 0, 999, 1}}))};
        Start();
        ASSERT_EQ(M::Load(), M::DataError::FileNotFound);
        // Set before any dialog can be created, so that no opening goes unrecorded.
        g_opened = &opened;
        QX::ZLUI::RegisterUiTemplates(eng);
        RegisterMenuItemTemplates(eng);
        RegisterMenuTemplates(eng);
        const auto window = QX::ZLUI::DialogWindowController();
        const auto press = QX::ZLUI::parts::PressController("StandInPress");
        // One builder serves five names. The lambda copies the pointer to a string literal, which
        // stays valid when the template is built long after this loop.
        for (const char* name : {"UIDialogTrellNormalOK", "UIDialogLoginBonusY", "UIDialogMenuGachaRateSmall",
                                 "UIDialogEventCheckIn", "UIDialogCodeGenerateComplete"}) {
            eng.RegisterTemplate(name, [name, window, press](engine::SceneObject& root) {
                auto* d = QX::ZLUI::parts::Window<StandInOK>(root, window, {0, 0}, {100, 100});
                d->name = name;
                engine::SceneObject* ok = QX::ZLUI::parts::Child(root, "ButtonOK", {0, -250}, {320, 110});
                // The button alone is filled in; the other two parts of the button info stay null.
                d->m_ButtonInfoOK = {nullptr, QX::ZLUI::parts::MakeButton(*ok, press, "b"), nullptr};
            });
        }
        for (const char* name : {"UIDialogTrellNormalYN", "UIDialogCodeGenerate"}) {
            eng.RegisterTemplate(name, [name, window, press](engine::SceneObject& root) {
                auto* d = QX::ZLUI::parts::Window<StandInYN>(root, window, {0, 0}, {100, 100});
                d->name = name;
                engine::SceneObject* yes = QX::ZLUI::parts::Child(root, "ButtonYes", {-240, -250}, {320, 110});
                engine::SceneObject* no = QX::ZLUI::parts::Child(root, "ButtonNo", {240, -250}, {320, 110});
                // Index 0 is Yes and index 1 is No, the order AnswerFront() relies on.
                d->m_ButtonInfos[0] = {nullptr, QX::ZLUI::parts::MakeButton(*yes, press, "b"), nullptr};
                d->m_ButtonInfos[1] = {nullptr, QX::ZLUI::parts::MakeButton(*no, press, "b"), nullptr};
            });
        }
        // An empty scene, so that returning to the title has somewhere to go.
        eng.RegisterScene("Title", [](engine::Scene&) {});
        eng.CreateScene("Main");
        // The audio manager hands its volumes to the test.
        auto* audio = engine::CreateObject("AudioManager")->AddComponent<QX::ZLAudio::AudioManager>();
        // Takes the first four values and ignores the last two.
        audio->AttachSetVolumeHandler([this](float bgm, float game, float voice, float menu, float, float) {
            const std::pair<QX::ZLAudio::SoundType, float> values[] = {{QX::ZLAudio::SoundType::BGM, bgm},
                                                                       {QX::ZLAudio::SoundType::GameSE, game},
                                                                       {QX::ZLAudio::SoundType::VOICE, voice},
                                                                       {QX::ZLAudio::SoundType::MenuSE, menu}};
            for (const auto& [type, v] : values) {
                // A negative value means that the category is left as it was, so it must not
                // overwrite the stored volume.
                if (v >= 0.0f) {
                    volumes[type] = v;
                }
            }
        });
        // A category that was not set yet reads as 0, because looking it up in the map creates it
        // with that value.
        audio->AttachGetVolumeHandler([this](QX::ZLAudio::SoundType type) { return volumes[type]; });
        Connection::SetWebSites({"https://publisher.test", "https://official.test", "https://files.test", "", "", ""});
        engine::CreateObject("SceneController")->AddComponent<QX::ZLScene::SceneController>();
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        Frames(2);
        // The four dialogs that the tests open by name through Open().
        for (const char* name :
             {"UIDialogMenu", "UIDialogMenuSettings", "UIDialogWebViewInformation", "UIDialogBGMSettings"}) {
            UIDialogManager::Instance()->AddTemplate(name, name);
        }
        // The cloud store and the client's server time are put on the same moment, so terms and
        // stored times are judged alike on both sides.
        vesktest::CloudStore().SetClock(kNow);
        QX::ZLUtil::DateTimeUtility::SetServerTime(kNow);
        TrellApplication::ResetForTesting();
    }
    void TearDown() override
    {
        g_opened = nullptr;
        // This switch is shared by the whole process and some tests turn it on; left on, it would
        // show the information entry in the next test.
        Connection::SetMainSceneWebviewPrepared(false);
        TrellApplication::ResetForTesting();
        Connection::ResetForTesting();
        folder.reset();
        MasterDataFixture::TearDown();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            eng.Step(kDt);
        }
    }
    // The game info with the address switch `urls` (the web view switch is
    // the connection's own).
    void GameInfo(bool urls, bool webview)
    {
        // Logs in on the first call alone; the switch test calls this four times within one login.
        if (m_gameInfoVersion == 0) {
            vesktest::LogInAsTheTestPlayer();
        }
        // A new number gives each record its own key and a higher data version, g1 to g4 over the
        // four switch cases.
        ++m_gameInfoVersion;
        // The term from 2026 to the end of 2037 contains kNow. Apart from the version, the two
        // switches are all that differs between calls.
        vesktest::CloudStore().Put({DBTableName::GAME_INFO, "g" + std::to_string(m_gameInfoVersion)},
                                   {{"app_ver", 10700},
                                    {"data_ver", m_gameInfoVersion},
                                    {"vesk_rank_max", 150},
                                    {"update_info", "10700_0_20371231000000"},
                                    {"url_preparation", urls ? "1" : "0"},
                                    {"legalnotice_url_preparation", "1"},
                                    {"support_url_preparation", "1"},
                                    {"webview_preparation", webview ? "1" : "0"},
                                    {"start_time", 20260101000000},
                                    {"end_time", 20371231235959}});
        // Both callbacks set done but success alone sets ok, so the asserts below can tell a
        // missing answer from a failed one.
        bool done = false;
        bool ok = false;
        auto read = Connection::GetGameInfoAsync([&done, &ok](const ConnectionResponse&) { done = ok = true; },
                                                 [&done](const ConnectionResponse&) { done = true; });
        // The answer arrives while the engine steps. Ten frames bound the wait, so a lost answer
        // fails the test instead of hanging it.
        for (int i = 0; i < 10 && !done; ++i) {
            Frames(1);
        }
        ASSERT_TRUE(done);
        ASSERT_TRUE(ok) << "the game info read";
        // Confirms that the connection now holds this record and not the one from an earlier call.
        ASSERT_EQ(Connection::CheckURLPreparation(), urls);
    }
    // Opens a dialog by template name and waits until it takes input. The result is null when it
    // could not be created or has no component of type D; callers check it where that matters.
    template <class D>
    D* Open(const std::string& name, std::vector<std::string> args = {})
    {
        auto params = std::make_shared<UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = name;
        params->m_StringArgs = std::move(args);
        params->m_DecidedCallback = [this](UIDialogManager::ResultType r) { decided.push_back(r); };
        engine::SceneObject* o = UIDialogManager::Instance()->CreateDialog(params);
        auto* d = o ? o->GetComponent<D>() : nullptr;
        UntilSelect(d);
        return d;
    }
    // Waits up to two seconds for the select mode, then 20 frames more to settle. A null dialog
    // skips the first wait, and a timeout is left for the caller's checks to notice.
    void UntilSelect(QX::ZLDialog::UIDialogBase* d)
    {
        for (int i = 0; d && i < 120 && d->GetMode() != Mode::Select; ++i) {
            Frames(1);
        }
        Frames(20);
    }
    // An instance carries its template's name with "(Clone)" added, hence the suffix in the
    // expected names. With no dialog open the result is an empty string.
    std::string Front() const
    {
        engine::SceneObject* front = UIDialogManager::Instance()->FrontDialog();
        return front ? front->Name() : "";
    }
    // Calls the click handler directly, without a touch or a raycast, so a button covered by
    // another dialog would react too. The effect is looked for after at least one more frame.
    static void Press(QX::ZLUI::TouchButton* button)
    {
        ASSERT_NE(button, nullptr);
        button->OnPointerClick(engine::ui::PointerEventData{});
    }
    // Checks the entry before reaching into it; a failed assert leaves this helper, not the
    // calling test.
    static void Press(UIDialogMenu& menu, Kind kind)
    {
        ASSERT_NE(menu.Entry(kind), nullptr);
        Press(menu.Entry(kind)->m_ButtonInfo.m_TouchButton.Get());
    }
    // Closes the front stand-in with OK and lets it go.
    void CloseFront()
    {
        auto* d = UIDialogManager::Instance()->FrontDialog()->GetComponent<QX::ZLDialog::UIDialogNormalOK>();
        ASSERT_NE(d, nullptr);
        UntilSelect(d);
        d->SelectDecide();
        Frames(40);
    }
    // The counterpart for two-button dialogs, with the same need for an open front dialog. It
    // presses the real button, so the dialog's own click handling is covered.
    void AnswerFront(bool yes)
    {
        auto* d = UIDialogManager::Instance()->FrontDialog()->GetComponent<QX::ZLDialog::UIDialogNormalYN>();
        ASSERT_NE(d, nullptr);
        UntilSelect(d);
        Press(d->GetButtonInfo(yes ? 0 : 1)->m_TouchButton.Get());
        Frames(40);
    }
};

// ---- the menu ---------------------------------------------------------------------------------

TEST_F(MenuTest, TheGameInfoSwitchesDecideTheNoticeHelpLicenseAndInformationEntries)
{
    // All four combinations, so that an entry tied to the wrong switch fails in at least one of
    // them.
    for (bool urls : {false, true}) {
        for (bool webview : {false, true}) {
            SCOPED_TRACE(std::string("urls ") + (urls ? "on" : "off") + ", web view " + (webview ? "on" : "off"));
            GameInfo(urls, webview);
            // The information entry follows this switch on the connection, which has to be set
            // apart from the record read just before.
            Connection::SetMainSceneWebviewPrepared(webview);
            auto* menu = Open<UIDialogMenu>("UIDialogMenu");
            ASSERT_NE(menu, nullptr);
            // Notice and help follow the address switch, the information page follows the web view
            // switch, and the item and settings entries show in every case.
            EXPECT_EQ(menu->IsEntryShown(Kind::Notice), urls);
            EXPECT_EQ(menu->IsEntryShown(Kind::Help), urls);
            EXPECT_EQ(menu->IsEntryShown(Kind::WebViewInformation), webview);
            EXPECT_TRUE(menu->IsEntryShown(Kind::Item));
            EXPECT_TRUE(menu->IsEntryShown(Kind::Settings));
            Press(*menu, Kind::Support);
            Frames(2);
            ASSERT_EQ(Front(), "UIDialogMenuSupport(Clone)");
            EXPECT_EQ(menu->GetSelectMode(), UIDialogMenu::SelectMode::Support);
            auto* support = UIDialogManager::Instance()->FrontDialog()->GetComponent<UIDialogMenuSupport>();
            // The sub-menu must reach its select mode before SelectDecide() is called on it below.
            UntilSelect(support);
            EXPECT_EQ(support->IsEntryShown(UIDialogMenuSupport::Kind::License), urls);
            EXPECT_TRUE(support->IsEntryShown(UIDialogMenuSupport::Kind::Terms));
            support->SelectDecide();
            Frames(40);
            // The menu leaves its Support mode on its own once the sub-menu has closed; the test
            // does nothing to the menu in between.
            EXPECT_EQ(menu->GetSelectMode(), UIDialogMenu::SelectMode::Top) << "the sub-menu's closing";
            // Closed at the end of each pass, so that the next one builds a new menu under the new
            // switches.
            menu->SelectDecide();
            Frames(40);
        }
    }
}

TEST_F(MenuTest, TheItemEntryShowsNewForAnUnseenHeldItemAndHidesItWhenTheListCloses)
{
    // Each case adds to the one before; the item list opened in the third
    // marks the power item as seen for the fourth.
    struct Case {
        const char* what;
        int addPower;
        int addCrystals;
        bool mark;
    };
    for (const Case& c : {Case{"nothing held", 0, 0, false}, Case{"only crystals", 0, 50, false},
                          Case{"an unseen power item", 2, 0, true}, Case{"a power item already seen", 1, 0, false}}) {
        SCOPED_TRACE(c.what);
        // The counts add up over the cases: the power item goes 0, 0, 2, 3 and the crystals 0, 50,
        // 50, 50. The last case therefore holds more than the third and still shows no mark.
        M::AddGameItem(kPower1, c.addPower);
        M::AddGameItem(kCrystal, c.addCrystals);
        auto* menu = Open<UIDialogMenu>("UIDialogMenu");
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->IsNewMarkShown(Kind::Item), c.mark);
        // The static check must agree with the mark on the open menu, since both answer the same
        // question.
        EXPECT_EQ(UIDialogMenu::CheckIsNewGameIcon(), c.mark);
        if (c.mark) {
            // Opening the list is what marks the item as seen, which the fourth case depends on.
            Press(*menu, Kind::Item);
            Frames(2);
            ASSERT_EQ(Front(), "UIDialogMenuItem(Clone)");
            EXPECT_TRUE(menu->IsNewMarkShown(Kind::Item)) << "still shown while the list is open";
            CloseFront();
            // The menu stayed open all along, so it must refresh its mark when the list closes and
            // not just when it is built.
            EXPECT_FALSE(menu->IsNewMarkShown(Kind::Item));
            EXPECT_EQ(menu->GetSelectMode(), UIDialogMenu::SelectMode::Top);
        }
        menu->SelectDecide();
        Frames(40);
    }
}

TEST_F(MenuTest, ReturnToTheTitleChangesTheSceneOnTheFrameAfterTheClick)
{
    auto* menu = Open<UIDialogMenu>("UIDialogMenu");
    ASSERT_NE(menu, nullptr);
    Press(*menu, Kind::ReturnTitle);
    // The first frame after the click takes the menu into its ReturnTitle mode and nothing more.
    Frames(1);
    EXPECT_EQ(menu->GetSelectMode(), UIDialogMenu::SelectMode::ReturnTitle);
    EXPECT_FALSE(QX::ZLScene::SceneController::IsChangeScene());
    // The second frame asks for the scene change and ends the menu's own mode sequence.
    Frames(1);
    EXPECT_TRUE(QX::ZLScene::SceneController::IsChangeScene());
    EXPECT_EQ(menu->GetSelectMode(), UIDialogMenu::SelectMode::End);
}

TEST_F(MenuTest, EachEntryOpensItsDialogOrPageAndItsClosingReturnsToTop)
{
    struct Case {
        Kind kind;
        const char* dialog; // or "" for a browser page
        std::string url;
        const char* title;
    };
    // Built inside the test because GetURL() needs the site addresses that SetUp handed to the
    // connection. A title is given just for the entries that share a general message dialog.
    const std::vector<Case> cases = {
        {Kind::Settings, "UIDialogMenuSettings", "", ""},
        {Kind::GachaRate, "UIDialogMenuGachaRateSmall", "", ""},
        {Kind::EventCheckIn, "UIDialogEventCheckIn", "", ""},
        {Kind::PrivacySettings, "UIDialogTrellNormalYN", "", "UI_OUTGAME_GDPR_HEADER"},
        {Kind::LoginBonus, "UIDialogTrellNormalOK", "", "UI_OUTGAME_LOGIN_BONUS_OUTOFTERM_HEADER"},
        {Kind::WebViewInformation, "UIDialogWebViewInformation", "", ""},
        {Kind::Ranking, "", Connection::GetURL(Connection::URLType::RANKING), ""},
        {Kind::PlayrName, "", Connection::GetURL(Connection::URLType::PLAYER_NAME), ""},
    };
    // The information entry is among the cases, and it shows while this switch is on.
    Connection::SetMainSceneWebviewPrepared(true);
    auto* menu = Open<UIDialogMenu>("UIDialogMenu");
    ASSERT_NE(menu, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // Opened addresses pile up over the loop, so each case compares with the count taken just
        // before its own click.
        const size_t urls = TrellApplication::OpenedUrls().size();
        // Cleared so that a real dialog, which records nothing, leaves the list empty and skips
        // the title check instead of being compared with the previous case.
        opened.clear();
        Press(*menu, c.kind);
        Frames(2);
        // A browser page leaves no dialog to close, and the menu is back at Top within the same
        // two frames.
        if (std::string(c.dialog).empty()) {
            ASSERT_EQ(TrellApplication::OpenedUrls().size(), urls + 1);
            EXPECT_EQ(TrellApplication::OpenedUrls().back(), c.url);
            EXPECT_EQ(menu->GetSelectMode(), UIDialogMenu::SelectMode::Top);
            continue;
        }
        ASSERT_EQ(Front(), std::string(c.dialog) + "(Clone)");
        // While the dialog is open the menu must stay out of Top, otherwise the return checked at
        // the end of the loop would prove nothing.
        EXPECT_NE(menu->GetSelectMode(), UIDialogMenu::SelectMode::Top);
        if (!opened.empty()) {
            EXPECT_EQ(opened.back().title, c.title);
        }
        // These two have Yes and No buttons. Answering No avoids the settings' completion dialog,
        // which would otherwise come up in front.
        if (c.kind == Kind::PrivacySettings || c.kind == Kind::Settings) {
            AnswerFront(false);
        } else {
            CloseFront();
        }
        EXPECT_EQ(menu->GetSelectMode(), UIDialogMenu::SelectMode::Top);
    }
}

TEST_F(MenuTest, ThePrivacyNoticeKeepsItsAnswerInItsFile)
{
    auto* menu = Open<UIDialogMenu>("UIDialogMenu");
    ASSERT_NE(menu, nullptr);
    const auto file = folder->saves / M::PrivacyFileName;
    struct Case {
        bool agree;
        const char* stored;
    };
    // Declined, agreed, declined: each answer differs from the one before, so a write that did not
    // happen shows up.
    for (const Case c : {Case{false, "declined\n"}, Case{true, "agreed\n"}, Case{false, "declined\n"}}) {
        Press(*menu, Kind::PrivacySettings);
        Frames(2);
        ASSERT_EQ(Front(), "UIDialogTrellNormalYN(Clone)");
        AnswerFront(c.agree);
        EXPECT_EQ(Connection::IsAnalyticsDeclined(), !c.agree);
        // Reads the whole file, so an answer appended to the old one would fail as well. A missing
        // file reads as empty text and fails the comparison.
        std::ifstream in(file);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, c.stored) << "on the file";
    }
}

TEST_F(MenuTest, TheLoginBonusEntryShowsTheCalendarInItsTermAndTheOutOfTermDialogOtherwise)
{
    // The term runs from the start of 2026 to the end of 2037 and so contains kNow, which SetUp
    // put on both clocks.
    LoginBonusManager::UpdateLoginBonusList(1, "20260101000000", "20371231235959", {kPower1}, {1}, {1}, {"a", "b"});
    // Makes sure that the in-term branch is really the one under test. The other branch is covered
    // by the login bonus case of the entry test, where no bonus list is set.
    ASSERT_TRUE(LoginBonusManager::EventsBeingHeld(0));
    auto* menu = Open<UIDialogMenu>("UIDialogMenu");
    Press(*menu, Kind::LoginBonus);
    Frames(2);
    ASSERT_EQ(Front(), "UIDialogLoginBonusY(Clone)");
    EXPECT_EQ(opened.back().args, std::vector<std::string>{"10"}) << "the view-only calendar";
}

TEST_F(MenuTest, TheTransferCodeIssueShowsTheNewCodeAndAFailedUploadReturnsToTop)
{
    vesktest::LogInAsTheTestPlayer();
    // The issue uploads the save, so a logged-in player and a written save are in place before the
    // code is asked for.
    ASSERT_EQ(M::Save(), M::DataError::NoError);
    auto* menu = Open<UIDialogMenu>("UIDialogMenu");
    ASSERT_NE(menu, nullptr);

    // No: the code dialog closes and nothing is asked.
    Press(*menu, Kind::CreateCode);
    Frames(2);
    ASSERT_EQ(Front(), "UIDialogCodeGenerate(Clone)");
    EXPECT_EQ(menu->GetSelectMode(), UIDialogMenu::SelectMode::CreateCode);
    // No must bring the menu back to Top without any request.
    AnswerFront(false);
    EXPECT_EQ(menu->GetSelectMode(), UIDialogMenu::SelectMode::Top);

    // Yes: the code shows; the code dialog stays until it is closed.
    Press(*menu, Kind::CreateCode);
    Frames(2);
    AnswerFront(true);
    // The code comes back from the cloud over some frames; 30 more bound the wait on top of the 40
    // that AnswerFront() steps.
    for (int i = 0; i < 30 && Front() != "UIDialogCodeGenerateComplete(Clone)"; ++i) {
        Frames(1);
    }
    ASSERT_EQ(Front(), "UIDialogCodeGenerateComplete(Clone)");
    // The completion dialog gets the code as its one argument. Its length is checked because the
    // text differs from run to run.
    ASSERT_EQ(opened.back().args.size(), 1u);
    EXPECT_EQ(opened.back().args[0].size(), 10u) << "the issued code";
    CloseFront();
    EXPECT_EQ(Front(), "UIDialogCodeGenerate(Clone)") << "touchable again, still open";
    // Closing the completion dialog uncovers the code dialog, so the menu is still in CreateCode
    // until that one is answered too.
    EXPECT_EQ(menu->GetSelectMode(), UIDialogMenu::SelectMode::CreateCode);
    AnswerFront(false);
    EXPECT_EQ(menu->GetSelectMode(), UIDialogMenu::SelectMode::Top);

    // A failed upload closes the code dialog and hands the menu back; the
    // connection's own network-error dialog (which returns to the title)
    // tells the player, so no issue-error dialog is stacked on it.
    Press(*menu, Kind::CreateCode);
    Frames(2);
    // Reads and writes both fail, twenty times each, so a repeated request within the wait would
    // fail as well.
    vesktest::CloudStore().FailNext(backend::InMemoryBackend::Kind::Read, 20);
    vesktest::CloudStore().FailNext(backend::InMemoryBackend::Kind::Write, 20);
    // The list still holds the dialogs from the earlier parts of this test; the loop below looks
    // at the ones after this point.
    const size_t before = opened.size();
    AnswerFront(true);
    // Waits for the code dialog to leave, whereas the success case waited for another dialog to
    // arrive.
    for (int i = 0; i < 30 && Front() == "UIDialogCodeGenerate(Clone)"; ++i) {
        Frames(1);
    }
    EXPECT_NE(Front(), "UIDialogCodeGenerate(Clone)");
    // A dialog may or may not have been recorded by now; the check is that none of them carries
    // the issue-error message.
    for (size_t i = before; i < opened.size(); ++i) {
        EXPECT_NE(opened[i].message, "UI_OUTGAME_SUPPORT_INHERIT_ISSUE_ERROR");
    }
    EXPECT_EQ(menu->GetSelectMode(), UIDialogMenu::SelectMode::Top);
}

TEST_F(MenuTest, AnEntryWhoseDialogCannotOpenLeavesTheMenuAtTop)
{
    eng.UnregisterTemplate("UIDialogCodeGenerate");
    eng.UnregisterTemplate("UIDialogEventCheckIn");
    auto* menu = Open<UIDialogMenu>("UIDialogMenu");
    for (Kind kind : {Kind::CreateCode, Kind::EventCheckIn}) {
        Press(*menu, kind);
        Frames(2);
        // With no dialog there is no closing to bring the menu back, so it has to return to Top by
        // itself or its entries would stay blocked.
        EXPECT_EQ(menu->GetSelectMode(), UIDialogMenu::SelectMode::Top) << static_cast<int>(kind);
        EXPECT_EQ(Front(), "UIDialogMenu(Clone)");
    }
}

// ---- the settings ------------------------------------------------------------------------------

class SettingsTest : public MenuTest {
protected:
    // Also holds the music dialog's settings, which are a subclass, so the same helpers serve both
    // dialogs.
    UIDialogMenuSettings* settings = nullptr;
    // A failed assert leaves this helper alone, so a test that goes on to use the pointer may
    // check it again.
    void OpenSettings()
    {
        settings = Open<UIDialogMenuSettings>("UIDialogMenuSettings");
        ASSERT_NE(settings, nullptr);
    }
    void Click(UIDialogMenuSettings::Kind kind) { Press(settings->EntryButton(kind)); }
    // The music volume as last applied through the audio manager, as opposed to the level kept in
    // the save data.
    static float Music() { return QX::ZLAudio::AudioManager::GetVolume(QX::ZLAudio::SoundType::BGM); }
    // Presses Yes or No on the settings themselves, whichever dialog is in front, while
    // AnswerFront() goes to the front one.
    void Answer(bool yes)
    {
        Press(settings->GetButtonInfo(yes ? 0 : 1)->m_TouchButton.Get());
        Frames(40);
    }
};

TEST_F(SettingsTest, AMusicLevelPlaysAtOnceNoRestoresItAndYesSavesLevelsThatReadBack)
{
    // Sets the saved levels: music, effects and voice at 3, graphics at 2. The audio manager gets
    // its matching full volumes in a separate call.
    M::SetSoundGraphicsLevel(3, 3, 3, 2);
    QX::ZLAudio::AudioManager::SetVolume(1.0f, 1.0f, 1.0f, 1.0f);
    OpenSettings();
    Click(UIDialogMenuSettings::Kind::BGMVolumeS);
    Frames(1);
    EXPECT_FLOAT_EQ(Music(), 0.2f) << "the preview";
    // 40 frames are about 0.67 s, past the half second in which a further click would be ignored
    // after a volume click.
    Frames(40);
    Click(UIDialogMenuSettings::Kind::QualityLow);
    Frames(1);
    // The preview applies quality at once, like the music. Low corresponds to saved level 1, one
    // above its index in the dialog.
    EXPECT_EQ(GlobalSettingsManager::GetGraphicQuality(), GlobalSettingsManager::ConvLevelToQuality(1));
    Frames(2);
    // No has to undo both previews and leave the saved levels alone, which the next three checks
    // cover one by one.
    Answer(false);
    EXPECT_FLOAT_EQ(Music(), 1.0f) << "No restores the music";
    EXPECT_EQ(GlobalSettingsManager::GetGraphicQuality(), GlobalSettingsManager::ConvLevelToQuality(2));
    EXPECT_EQ(M::GetBGMVolume(), 3) << "nothing saved";
    ASSERT_EQ(decided.back(), UIDialogManager::ResultType::No);

    // The second round picks a different level for each setting, so values swapped between
    // categories would be noticed after the reload.
    OpenSettings();
    Click(UIDialogMenuSettings::Kind::BGMVolumeM);
    Frames(40);
    Click(UIDialogMenuSettings::Kind::SEVolumeOff);
    Frames(40);
    EXPECT_FLOAT_EQ(settings->SamplePlayedSE(), 0.0f) << "the effects sample at the chosen level";
    EXPECT_FLOAT_EQ(QX::ZLAudio::AudioManager::GetVolume(QX::ZLAudio::SoundType::GameSE), 1.0f)
        << "a previewed effects level reaches the audio manager only on Yes";
    Click(UIDialogMenuSettings::Kind::VoiceVolumeS);
    Frames(40);
    Click(UIDialogMenuSettings::Kind::QualityHigh);
    Frames(2);
    // Yes saves and then shows a completion dialog; the Yes result is checked after that one has
    // been closed.
    Answer(true);
    ASSERT_EQ(Front(), "UIDialogTrellNormalOK(Clone)") << "the completion dialog";
    EXPECT_EQ(opened.back().message, "UI_OUTGAME_SETTING_COMPLETE_TEXT");
    CloseFront();
    ASSERT_EQ(decided.back(), UIDialogManager::ResultType::Yes);
    // The effects level, held back during the preview, has now reached the audio manager.
    EXPECT_FLOAT_EQ(QX::ZLAudio::AudioManager::GetVolume(QX::ZLAudio::SoundType::GameSE), 0.0f);
    // The option file holds the levels, and a new dialog reads them back.
    M::ResetForTesting();
    // Memory was cleared first, so the levels below can come from nowhere but the option file.
    ASSERT_EQ(M::LoadOption(), M::DataError::NoError);
    // The four clicks above were M, Off, S and High, which are stored as 2, 0, 1 and 3.
    EXPECT_EQ(M::GetBGMVolume(), 2);
    EXPECT_EQ(M::GetSEVolume(), 0);
    EXPECT_EQ(M::GetVoiceVolume(), 1);
    EXPECT_EQ(M::GetGraphicsLevel(), 3);
    OpenSettings();
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(settings->EntryButton(UIDialogMenuSettings::Kind::BGMVolumeM)->GetTouchButtonAction(), nullptr);
    EXPECT_EQ(settings->m_OrgBGMVolume, 2);
    // The dialog counts quality from 0 while the save counts from 1, so saved level 3 is index 2
    // here.
    EXPECT_EQ(settings->m_OrgQuality, 2);
    EXPECT_EQ(settings->EntryButton(UIDialogMenuSettings::Kind::BGMVolumeM)->GetTouchButtonAction()->GetState(),
              QX::ZLUI::TouchButtonAction::State::Select);
    // A neighbouring button must be idle, so that the row shows one choice instead of marking them
    // all.
    EXPECT_EQ(settings->EntryButton(UIDialogMenuSettings::Kind::BGMVolumeL)->GetTouchButtonAction()->GetState(),
              QX::ZLUI::TouchButtonAction::State::Idle);
}

TEST_F(SettingsTest, AClickWithinHalfASecondOfAVolumeClickIsIgnoredButAQualityClickWaitsOneFrame)
{
    M::SetSoundGraphicsLevel(3, 3, 3, 2);
    OpenSettings();
    Click(UIDialogMenuSettings::Kind::BGMVolumeS);
    Frames(10);
    Click(UIDialogMenuSettings::Kind::BGMVolumeOff);
    Frames(1);
    // The second click is handled on the 11th frame after the first, 11/60 s. Level 1 from the
    // first click must still stand.
    EXPECT_EQ(settings->m_SelectBGMVolume, 1) << "ignored 0.18 s after the first click";
    Frames(20);
    Click(UIDialogMenuSettings::Kind::BGMVolumeOff);
    // By now 32 frames have passed since the first click, about 0.53 s. The ignored click in
    // between did not start the wait again.
    Frames(1);
    EXPECT_EQ(settings->m_SelectBGMVolume, 0) << "taken after 0.5 s";
    // Lets the wait started by the second volume click run out, so that the quality click is
    // judged by its own rule.
    Frames(40);
    Click(UIDialogMenuSettings::Kind::QualityLow);
    Frames(1);
    // The first frame takes the click and enters the waiting mode; the second leaves it.
    EXPECT_EQ(settings->GetSelectMode(), UIDialogMenuSettings::SelectMode::WaitChangeQuality);
    Frames(1);
    EXPECT_EQ(settings->GetSelectMode(), UIDialogMenuSettings::SelectMode::Top) << "one frame of waiting";
    Click(UIDialogMenuSettings::Kind::QualityHigh);
    Frames(1);
    // Taken three frames after the previous quality click, far sooner than a volume click would
    // be.
    EXPECT_EQ(settings->m_SelectQuality, 2);
}

TEST_F(SettingsTest, TheResetWritesTheDefaultsAtOnceWithoutTheCompletionDialog)
{
    // Each level differs from its default of 3, 3, 3 and 2, so a value that the reset missed would
    // show.
    M::SetSoundGraphicsLevel(0, 1, 2, 3);
    // Written to the option file as well, so the defaults read back at the end must have replaced
    // these in the file.
    ASSERT_EQ(M::SaveOption(), M::DataError::NoError);
    OpenSettings();
    Click(UIDialogMenuSettings::Kind::Initialize);
    Frames(2);
    // The reset asks first; nothing is expected to change before the question is answered.
    ASSERT_EQ(Front(), "UIDialogTrellNormalYN(Clone)");
    EXPECT_EQ(opened.back().message, "UI_OUTGAME_SETTING_RESET_CONFIRM_TEXT");
    // This answers the confirmation. Yes on the settings themselves is not pressed in this test,
    // so the reset alone accounts for the written file.
    AnswerFront(true);
    EXPECT_EQ(Front(), "UIDialogMenuSettings(Clone)") << "no completion dialog";
    EXPECT_EQ(settings->GetSelectMode(), UIDialogMenuSettings::SelectMode::Top);
    M::ResetForTesting();
    ASSERT_EQ(M::LoadOption(), M::DataError::NoError);
    EXPECT_EQ(M::GetBGMVolume(), 3);
    EXPECT_EQ(M::GetSEVolume(), 3);
    EXPECT_EQ(M::GetVoiceVolume(), 3);
    EXPECT_EQ(M::GetGraphicsLevel(), 2);
    // The default music level is also applied to the running audio, not just saved.
    EXPECT_FLOAT_EQ(Music(), 1.0f);
}

TEST_F(SettingsTest, TheMusicDialogsSettingsHaveOnlyTheVolumesAndTheirResetKeepsTheGraphicsLevel)
{
    M::SetSoundGraphicsLevel(0, 1, 2, 3);
    ASSERT_EQ(M::SaveOption(), M::DataError::NoError);
    // The audio starts at volumes that fit the saved levels 0, 1 and 2, so the jump to 1.0 after
    // the reset is visible in all three categories.
    QX::ZLAudio::AudioManager::SetVolume(0.0f, 0.2f, 0.5f, 0.2f);
    settings = Open<UIDialogBGMSettings>("UIDialogBGMSettings");
    ASSERT_NE(settings, nullptr);
    // A missing row gives a null button. The voice row is checked next, to show that the lookup
    // works for rows that exist.
    EXPECT_EQ(settings->EntryButton(UIDialogMenuSettings::Kind::QualityLow), nullptr) << "no graphics row";
    ASSERT_NE(settings->EntryButton(UIDialogMenuSettings::Kind::VoiceVolumeL), nullptr);
    Click(UIDialogMenuSettings::Kind::Initialize);
    Frames(2);
    ASSERT_EQ(Front(), "UIDialogTrellNormalYN(Clone)");
    AnswerFront(true);
    EXPECT_EQ(Front(), "UIDialogBGMSettings(Clone)");
    // Applied at once: every category at the loudest level.
    for (auto type : {QX::ZLAudio::SoundType::BGM, QX::ZLAudio::SoundType::GameSE, QX::ZLAudio::SoundType::VOICE}) {
        EXPECT_FLOAT_EQ(QX::ZLAudio::AudioManager::GetVolume(type), 1.0f) << static_cast<int>(type);
    }
    using State = QX::ZLUI::TouchButtonAction::State;
    // The buttons must follow the reset too, since the dialog stays open: each loudest button is
    // selected.
    for (auto kind : {UIDialogMenuSettings::Kind::BGMVolumeL, UIDialogMenuSettings::Kind::SEVolumeL,
                      UIDialogMenuSettings::Kind::VoiceVolumeL}) {
        EXPECT_EQ(settings->EntryButton(kind)->GetTouchButtonAction()->GetState(), State::Select)
            << static_cast<int>(kind);
    }
    // The music was at level 0 when the dialog opened, so this button has to give up its
    // selection.
    EXPECT_EQ(settings->EntryButton(UIDialogMenuSettings::Kind::BGMVolumeOff)->GetTouchButtonAction()->GetState(),
              State::Idle);
    // The option file: the three levels 3, the graphics level as it was.
    M::ResetForTesting();
    ASSERT_EQ(M::LoadOption(), M::DataError::NoError);
    EXPECT_EQ(M::GetBGMVolume(), 3);
    EXPECT_EQ(M::GetSEVolume(), 3);
    EXPECT_EQ(M::GetVoiceVolume(), 3);
    // Still the 3 saved at the start, while the reset of the full settings would have written 2.
    EXPECT_EQ(M::GetGraphicsLevel(), 3);
}

// ---- the information page ---------------------------------------------------------------------

TEST_F(MenuTest, TheInformationSwitchStoresAFreshServerTimeEachTimeItGoesOn)
{
    auto* page = Open<UIDialogWebViewInformation>("UIDialogWebViewInformation", {"https://example.test/info"});
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->m_ToggleTodayOnce);
    // Nothing is stored yet, so the switch starts off.
    EXPECT_FALSE(page->m_ToggleTodayOnce->IsOn());
    // Three different times, so a time kept from an earlier switching on would be caught.
    const int64_t times[] = {kNow, kNow + 100, kNow + 250};
    for (int64_t now : times) {
        QX::ZLUtil::DateTimeUtility::SetServerTime(now);
        // Changing the switch runs its handler at once; no frame needs to pass before the stored
        // time is read.
        page->m_ToggleTodayOnce->SetIsOn(true);
        EXPECT_EQ(UIDialogWebViewInformation::GetTodayOnceTime(), now);
        // Dropping the memory and loading again shows that the switch wrote the file by itself,
        // with no save call from the test.
        M::ResetForTesting();
        ASSERT_EQ(M::Load(), M::DataError::NoError);
        EXPECT_EQ(M::GetMainSceneWebviewUnixTime(), now) << "written to the main save";
        page->m_ToggleTodayOnce->SetIsOn(false);
        // Zero stands for no stored time, and it also lets the next pass switch on from a clean
        // state.
        EXPECT_EQ(UIDialogWebViewInformation::GetTodayOnceTime(), 0);
    }
    // Switched on once more before closing, because the loop ended with it off.
    page->m_ToggleTodayOnce->SetIsOn(true);
    page->SelectDecide();
    Frames(40);
    // A page opened again shows the switch on.
    page = Open<UIDialogWebViewInformation>("UIDialogWebViewInformation", {"https://example.test/info"});
    // The new page takes its switch from the stored time, which is not zero here.
    EXPECT_TRUE(page->m_ToggleTodayOnce->IsOn());
}

TEST_F(MenuTest, TheInformationPageIsNextFromMidnightJapanTimeAfterTheStoredDay)
{
    // 2026-03-16 12:00 Japan time stored.
    UIDialogWebViewInformation::SetTodayOnceTime(kNow);
    struct Case {
        int64_t now;
        bool next;
    };
    // 23:59:59 the same Japan day; 00:00 the next.
    for (const Case& c : {Case{kNow + 12 * 3600 - 1, false}, Case{kNow + 12 * 3600, true}}) {
        QX::ZLUtil::DateTimeUtility::SetServerTime(c.now);
        EXPECT_EQ(UIDialogWebViewInformation::TestIsNext(), c.next) << c.now;
    }
    // With no stored time the answer is false, even though the clock still stands on the next day
    // from the last case.
    UIDialogWebViewInformation::SetTodayOnceTime(0);
    EXPECT_FALSE(UIDialogWebViewInformation::TestIsNext());
}

} // namespace ui_dialog_menu_test
