// The save-transfer dialogs over the in-memory cloud with its transfer
// rules: the code entry's input rule (8 to 16 allowed characters, read at
// the end of an edit) and its Yes look, No closing at once, the date parse,
// the player-data panel, the answer dialog of each check result (the entry
// back to its input with the texts kept), a device that never played going
// straight to the migration, a device with a save asked first (declining
// changes nothing in the cloud), the result closing the entry with Yes, the
// title starting again through the relay scene, and the menus' code issue.
//
//   1. Fixture: two devices of one store, the dialog stack
//   2. Input, No, the date parse, the panel
//   3. The check's answers
//   4. The migration through the dialogs; the title's entry
//   5. The code issue
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "app/resident_content.h"
#include "app/title.h"
#include "app/ui_dialog_code_transfer.h"
#include "cloud/connection.h"
#include "cloud/db_schema.h"
#include "core/date_time_utility.h"
#include "core/jump_scene.h"
#include "core/scene_controller.h"
#include "master/trell_database.h"
#include "platform/backend/in_memory_backend.h"
#include "platform/backend/rule_layer.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/render/rendering.h"
#include "save/trell_save_data_manager.h"
#include "tests/support/save_folder.h"
#include "tests/support/transfer_devices.h"
#include "tools/driver/game_driver.h"
#include "ui/dialog_manager.h"

namespace code_transfer_dialogs_test {

using backend::InMemoryBackend;
using M = TrellSaveDataManager;
using QX::ZLDialog::UIDialogManager;
using ResultType = UIDialogManager::ResultType;
using ButtonState = QX::ZLUI::TouchButtonAction::State;
using Mode = UIDialogCodeTransfer::SelectMode;
using vesktest::TransferDevice;

constexpr int64_t kNow = 1740801599; // 2025-03-01 03:59:59 UTC
// Ten characters, within the input rule, so the entry accepts it. The wrong-code case differs from
// it in the first letter only.
constexpr const char* kCode = "Abc234defG";
// The dialogs open under the resident scene's canvas; Tap puts this in front of the path it is
// given.
constexpr const char* kDialogs = "GlobalReference:DialogCanvas/";

// ================================================================ 1. Fixture

class CodeTransferDialogTest : public ::testing::Test {
protected:
    std::optional<vesktest::SaveFolder> folder;
    // Optional so that SetUp can create it after the static state is reset, and TearDown can
    // destroy it before the save folder goes.
    std::optional<engine::Engine> eng;
    // The single cloud that both devices see. Tests also read and change it directly, without
    // passing through the rules.
    std::shared_ptr<InMemoryBackend> store = Connection::NewEmptyInMemoryBackend();
    std::shared_ptr<backend::TransferRules> rules = std::make_shared<backend::TransferRules>();
    TransferDevice oldDevice;
    TransferDevice newDevice;
    // Filled in by PrepareBoth while the old device is in use; the tests compare it with the
    // current id to tell whose save is loaded.
    int32_t oldInfoId = 0;
    // The results of the entry dialogs in the order they closed, over every OpenEntry of a test,
    // so a second callback for one dialog would show up here.
    std::vector<ResultType> closed;
    // The scene names handed to the replaced scene-change procedure.
    std::vector<std::string> scenes;

    // Resets the static state first, then starts the engine and the resident scene, and wires up
    // the two devices last. The scene controller and the dialog manager are reached through
    // Instance(), so "GlobalReference" has to be loaded before they are used.
    void SetUp() override
    {
        folder.emplace("vesk-transfer-dialogs");
        Connection::ResetForTesting();
        QX::ZLUtil::DateTimeUtility::ResetForTesting();
        engine::Rendering::ResetForTesting();
        // Writes answer without a delay, so the tests wait only for the steps they are about.
        store->SetLatencyFrames(InMemoryBackend::Kind::Write, 0);
        // A fixed store clock lets the expiry case compute an old code from kNow.
        store->SetClock(kNow);
        eng.emplace();
        engine::Time::SetTimeScale(1.0f);
        RegisterResidentTemplates(*eng);
        RegisterCodeTransferTemplates(*eng);
        eng->RegisterScene("GlobalReference", &BuildGlobalReference);
        eng->RegisterScene("Title", [](engine::Scene&) { BuildTitleScene(); });
        // Left empty, so the relay stops here and the title test can check where it would go next.
        eng->RegisterScene("JumpScene", [](engine::Scene&) {});
        eng->LoadSceneImmediate("GlobalReference");
        // Gives the resident objects two frames to start before the controller and the dialog
        // manager are used.
        Frames(2);
        // Notes the requested scene and reports it as done at once, so a scene change needs no
        // fade or waiting.
        QX::ZLScene::SceneController::Instance()->SetDefaultSceneChangeProc(
            [this](QX::ZLScene::SceneTag, QX::ZLScene::SceneTag, float, std::string current, std::string,
                   std::function<void(const std::string&)> result) -> engine::Task<void> {
                scenes.push_back(current);
                result(current);
                co_return;
            });
        UIDialogManager::Instance()->AddTemplate("UIDialogCodeTransfer", "UIDialogCodeTransfer");
        // Each device has its own save folder and its own rule layer; the store and the rules
        // beneath are shared, so an upload from one can be found by the other.
        oldDevice = {folder->root / "old", std::make_shared<backend::RuleLayer>(store, rules)};
        newDevice = {folder->root / "new", std::make_shared<backend::RuleLayer>(store, rules)};
    }
    // The connection is dropped first, then the engine with its objects, and the save folder last.
    void TearDown() override
    {
        Connection::ResetForTesting();
        QX::ZLUtil::DateTimeUtility::ResetForTesting();
        eng.reset();
        folder.reset();
    }
    // Steps at 60 a second, so Frames(30) is half a second and Frames(60) a whole one.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            eng->Step(1.0f / 60);
        }
    }
    // Steps 30 frames after the tap so that its effect and a dialog's animation can play out. The
    // result only says whether the tap hit something on that path, not that the button did
    // anything.
    bool Tap(const std::string& path)
    {
        tools::GameDriver driver(*eng);
        const bool hit = driver.Tap(kDialogs + path);
        Frames(30);
        return hit;
    }

    // The old device plays, sets its birthday and uploads with the code; the
    // new device starts up (registering) when `newPlays`, else it has never
    // played (no account yet).
    void PrepareBoth(bool newPlays)
    {
        vesktest::Use(oldDevice);
        ASSERT_TRUE(vesktest::StartUp(*eng));
        M::SetHeart(4321);
        ASSERT_EQ(M::Save(), M::DataError::NoError);
        vesktest::Await(*eng, Connection::SetBirthday(19990412, nullptr, nullptr));
        // Read before the switch below: the save manager is static and afterwards answers for the
        // new device.
        oldInfoId = M::GetInfoId();
        // A minute before the server's present time, so the code has already been issued and is
        // far from expiring.
        const int64_t issued = QX::ZLUtil::DateTimeUtility::GetServerTimeToUnixTime() - 60;
        ASSERT_TRUE(vesktest::UploadWithCode(*eng, oldDevice, kCode, issued));
        // The old device has finished, and from here on the static save manager and connection
        // work for the new one. Each test that calls this method starts on the new device.
        vesktest::Use(newDevice);
        // Without a start-up no account is registered, which is what makes the device count as
        // never played.
        if (newPlays) {
            ASSERT_TRUE(vesktest::StartUp(*eng));
            M::SetHeart(12);
            ASSERT_EQ(M::Save(), M::DataError::NoError);
        }
    }

    // Opens the entry and lets its opening animation finish. Gives null when no dialog could be
    // created, so callers check it before use.
    UIDialogCodeTransfer* OpenEntry()
    {
        auto params = std::make_shared<UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = "UIDialogCodeTransfer";
        params->m_ClosedCallback = [this](ResultType r) { closed.push_back(r); };
        engine::SceneObject* o = UIDialogManager::Instance()->CreateDialog(params);
        Frames(30);
        return o ? o->GetComponent<UIDialogCodeTransfer>() : nullptr;
    }
    // Reads the look of the first button, which is Yes. Unknown stands for a button that has no
    // action yet.
    static ButtonState YesLook(UIDialogCodeTransfer& d)
    {
        auto* action = d.m_ButtonInfos[0].m_TouchButton->GetTouchButtonAction();
        return action ? action->GetState() : ButtonState::Unknown;
    }
    // Ends the edit of both fields, because only an ended edit is checked; setting the text alone
    // would leave the old result standing.
    void Enter(UIDialogCodeTransfer& d, const std::string& id, const std::string& code)
    {
        d.m_InputField1->EndEdit(id);
        d.m_InputField2->EndEdit(code);
        Frames(2);
    }
    // Null means that no dialog is open or that the front one is of another type. A dialog of type
    // T may still lie further back, so a null result does not prove that it is closed.
    template <class T>
    T* Front()
    {
        engine::SceneObject* o = UIDialogManager::Instance()->FrontDialog();
        return o ? o->GetComponent<T>() : nullptr;
    }
    // Runs frames until the entry leaves its waiting modes (the cloud has answered).
    void Settle(UIDialogCodeTransfer& d)
    {
        // Waits at most 600 frames, ten seconds. The result and the OK dialog are tested as well,
        // because the entry can stay in a waiting mode beneath them. The confirmation needs no
        // test of its own, since the entry then moves to AlreadyPlayerData and the loop ends.
        for (int i = 0;
             i < 600 && (d.GetSelectMode() == Mode::SendCodeTransfer || d.GetSelectMode() == Mode::ExecCodeTransfer);
             ++i) {
            Frames(1);
            if (Front<UIDialogCodeTransferComplete>() || Front<QX::ZLDialog::UIDialogNormalOK>()) {
                break;
            }
        }
        Frames(30);
    }
    // The one transfer entry (the old device's upload wrote it).
    std::string EntryId()
    {
        // An empty filter returns the whole collection, of which the first document is taken.
        // Without any document the id is empty.
        auto found = vesktest::Await(*eng, store->Query(DBTableName::SAVEDATA_MIGRATION, {}));
        return found.documents.empty() ? std::string() : found.documents.front().first;
    }
    // Null when there is no entry. The pointer is into the store, so it is fetched anew after each
    // change and not kept.
    const nlohmann::json* Entry() { return store->Find({DBTableName::SAVEDATA_MIGRATION, EntryId()}); }
    // Ids have eight characters at least: the store's first ones are
    // entered zero-padded (they read as the same number).
    static std::string Padded(int32_t id)
    {
        // 42 becomes "00000042": two digits, so 8 - 2 = 6 zeros. The test for fewer than 8 comes
        // first because the size is unsigned and the subtraction would wrap for longer ids.
        const std::string digits = std::to_string(id);
        return std::string(digits.size() < 8 ? 8 - digits.size() : 0, '0') + digits;
    }
};

// ================================================================ 2. Input, No, the date parse, the panel

TEST_F(CodeTransferDialogTest, YesIsUsableOnlyForTwoTextsOfEightToSixteenAllowedCharacters)
{
    UIDialogCodeTransfer* d = OpenEntry();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetSelectMode(), Mode::Normal);
    EXPECT_EQ(YesLook(*d), ButtonState::Disable) << "nothing entered yet";
    const struct {
        const char* what;
        std::string id;
        std::string code;
        bool usable;
    } cases[] = {
        {"a nine-digit id and a ten-character code", "000000042", "Abc234defG", true},
        {"both at the shortest", "12345678", "abcdefgh", true},
        {"both at the longest", "1234567890123456", "ABCDEFGHabcdefgh", true},
        {"an id one short", "1234567", "Abc234defG", false},
        {"a code one long", "000000042", "Abc234defGhijklmn", false},
        {"an id one long", "12345678901234567", "Abc234defG", false},
        {"a space", "000000042", "Abc234 efG", false},
        {"a hyphen", "0000-0042", "Abc234defG", false},
        {"a non-Latin letter (eight characters)", "000000042", "あいうえおかきく", false},
        {"the id empty", "", "Abc234defG", false},
    };
    // One dialog is used for all cases, so the look has to follow each edit both ways, from usable
    // to disabled and back. The button's look and CheckInputResult must agree each time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Enter(*d, c.id, c.code);
        EXPECT_EQ(YesLook(*d), c.usable ? ButtonState::Idle : ButtonState::Disable);
        EXPECT_EQ(d->CheckInputResult(), c.usable);
    }
    // The selection moving to No leaves Yes in its Disable look (a reset to
    // Idle would make it take touches).
    Enter(*d, "1234567", "Abc234defG");
    // Only moves the selection; the dialog stays open for the steps below.
    d->SelectNo();
    Frames(2);
    EXPECT_EQ(YesLook(*d), ButtonState::Disable);
    // A text typed but not yet ended does not count.
    Enter(*d, "1234567", "Abc234defG");
    // The new text would pass the rule with its nine characters, but the last ended edit is still
    // "1234567", one short.
    d->m_InputField1->SetText("123456789");
    Frames(5);
    EXPECT_EQ(YesLook(*d), ButtonState::Disable);
    // A Yes in the Disable look takes no touch: the check does not start.
    Tap("UIDialogCodeTransfer(Clone)/ButtonYes");
    // The tap's own result is ignored above; what counts is that the entry has not left its input
    // mode.
    EXPECT_EQ(d->GetSelectMode(), Mode::Normal);
}

TEST_F(CodeTransferDialogTest, NoClosesTheEntryAtOnceWithNo)
{
    UIDialogCodeTransfer* d = OpenEntry();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(Tap("UIDialogCodeTransfer(Clone)/ButtonNo"));
    // Time for the closing animation, so that the callback has come and the dialog has left the
    // stack.
    Frames(60);
    EXPECT_THAT(closed, ::testing::ElementsAre(ResultType::No));
    EXPECT_EQ(UIDialogManager::Instance()->FrontDialog(), nullptr);
}

TEST(CodeTransferDate, TheDateParseTakesEightDigitsOrGivesZeros)
{
    using Date = UIDialogCodeTransfer::Date;
    const std::pair<std::string, Date> cases[] = {
        {"19990412", {1999, 4, 12}},
        {"199904129999", {1999, 4, 12}},
        {"", {}},
        {"0", {}},
        {"1999041", {}},
        {"1999ab12", {}},
        {"x9990412", {}},
        {"20001231", {2000, 12, 31}},
    };
    // The first eight characters are read as year, month and day, and more text after them is
    // ignored: "199904129999" gives 1999, 4, 12. Fewer than eight, or a letter among them, gives
    // the all-zero date, which the panel shows as no birthday.
    for (const auto& [text, date] : cases) {
        EXPECT_EQ(UIDialogCodeTransfer::ParseDate(text), date) << text;
    }
}

TEST(CodeTransferPanel, ABirthdayNeverSetShowsTheNoInputLabel)
{
    engine::Engine eng;
    auto* panel = engine::CreateObject("Panel")->AddComponent<DialogTransferPlayerInfo>();
    for (const char* name : {"Id", "Birth", "Rank"}) {
        engine::CreateObject(name)->AddComponent<QX::ZLMess::LocalizeRichTextUI>();
    }
    panel->m_PlayerIDText = engine::CreateObject("Id")->AddComponent<QX::ZLMess::LocalizeRichTextUI>();
    panel->m_BirthDateText = engine::CreateObject("Birth")->AddComponent<QX::ZLMess::LocalizeRichTextUI>();
    panel->m_VeskRankText = engine::CreateObject("Rank")->AddComponent<QX::ZLMess::LocalizeRichTextUI>();
    panel->Setup("000 000 042", 1999, 4, 2, 7);
    EXPECT_EQ(panel->m_PlayerIDText->label(), "000 000 042");
    EXPECT_EQ(panel->m_BirthDateText->label(), DialogTransferPlayerInfo::BIRTHDAY_TEXT_FORMAT);
    // The label is a format and the date goes in as arguments, with month and day padded to two
    // digits: 4 becomes "04".
    EXPECT_THAT(panel->m_BirthDateText->m_args, ::testing::ElementsAre("1999", "04", "02"));
    EXPECT_EQ(panel->m_VeskRankText->label(), "7");
    // One part that is zero or negative is enough to count the whole date as not set, even when
    // the other two are valid.
    for (const auto& [y, m, d] : {std::tuple{0, 0, 0}, std::tuple{1999, 0, 2}, std::tuple{1999, 4, -1}}) {
        panel->Setup("000 000 042", y, m, d, 7);
        EXPECT_EQ(panel->m_BirthDateText->label(), DialogTransferPlayerInfo::NODATA_TEXT_FORMAT);
    }
}

// ================================================================ 3. The check's answers

TEST_F(CodeTransferDialogTest, EachCheckAnswerOpensItsDialogAndTheEntryKeepsItsTexts)
{
    // The new device has its own save here, and still none of these answers leads to the
    // confirmation: the check fails before that question is reached.
    PrepareBoth(true);
    UIDialogCodeTransfer* d = OpenEntry();
    ASSERT_NE(d, nullptr);
    const struct {
        const char* what;
        std::function<void()> arrange;
        std::string code;
        const char* title;
        const char* message;
        std::string arg; // the start of the code it carries; "" for none
    } cases[] = {
        {"a wrong code", [] {}, "Xbc234defG", UIDialogCodeTransfer::INPUT_ERROR_TITLE,
         UIDialogCodeTransfer::INPUT_ERROR_MESSAGE, "(EN004-0014"},
        {"an expired code",
         [this] {
             // A copy, since the store gives out its document as const; the changed copy is put
             // back under the same id, directly into the store.
             auto entry = *Entry();
             // An hour past the lifetime, measured from the store's fixed clock.
             entry["code_generate_time"] = kNow - Connection::MIGRATE_CODE_LIFETIME - 3600;
             store->Put({DBTableName::SAVEDATA_MIGRATION, EntryId()}, entry);
         },
         kCode, UIDialogCodeTransfer::EXPIRED_ERROR_TITLE, UIDialogCodeTransfer::EXPIRED_ERROR_MESSAGE, "(EN004-0015"},
        {"a newer app's upload",
         [this] {
             auto entry = *Entry();
             // One above the running app's version, as if a newer app had made the upload.
             entry["upload_app_ver"] = Const::APP_VER + 1;
             store->Put({DBTableName::SAVEDATA_MIGRATION, EntryId()}, entry);
         },
         kCode, UIDialogCodeTransfer::VERSION_ERROR_TITLE, UIDialogCodeTransfer::VERSION_ERROR_MESSAGE, ""},
    };
    // The cases build on each other: the entry keeps the old issue time from the expired case when
    // the version case runs. The version answer must therefore win over the expiry, and changing
    // the order of the cases changes what they test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const std::string id = Padded(oldInfoId);
        Enter(*d, id, c.code);
        ASSERT_NE(YesLook(*d), ButtonState::Disable);
        ASSERT_TRUE(Tap("UIDialogCodeTransfer(Clone)/ButtonYes"));
        Settle(*d);
        auto* answer = Front<QX::ZLDialog::UIDialogNormalOK>();
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->m_TitleMessageText->label(), c.title);
        EXPECT_EQ(answer->m_MessageText->label(), c.message);
        // The version answer carries no error code, so its message must have no arguments; the
        // other two carry exactly one.
        ASSERT_EQ(answer->m_MessageText->m_args.size(), c.arg.empty() ? 0u : 1u);
        if (!c.arg.empty()) {
            // Only the start is compared, because the code goes on after this part.
            EXPECT_EQ(answer->m_MessageText->m_args[0].rfind(c.arg, 0), 0u) << answer->m_MessageText->m_args[0];
        }
        EXPECT_NE(d->GetSelectMode(), Mode::Normal) << "input waits while the answer shows";
        // Closes the answer directly, without a tap on its button.
        answer->SelectDecide();
        Frames(60);
        EXPECT_EQ(d->GetSelectMode(), Mode::Normal);
        // The id and code stay in the fields so that the player can correct one of them without
        // typing both again.
        EXPECT_EQ(d->Input1Text(), id) << "the texts survive the answer";
        EXPECT_EQ(d->Input2Text(), c.code);
    }
    // None of the three answers may close the entry itself.
    EXPECT_TRUE(closed.empty());
}

// ================================================================ 4. The migration; the title's entry

TEST_F(CodeTransferDialogTest, ADeviceThatNeverPlayedGoesStraightToTheResultAndTheEntryClosesWithYes)
{
    PrepareBoth(false);
    // Either no id at all or an empty one counts as having no account.
    ASSERT_FALSE(M::GetGUID().has_value() && !M::GetGUID()->empty()) << "the new device has no account";
    UIDialogCodeTransfer* d = OpenEntry();
    ASSERT_NE(d, nullptr);
    Enter(*d, Padded(oldInfoId), kCode);
    ASSERT_TRUE(Tap("UIDialogCodeTransfer(Clone)/ButtonYes"));
    Settle(*d);
    EXPECT_EQ(Front<UIDialogCodeTransferConfirm>(), nullptr) << "no confirmation for a device without a save";
    auto* result = Front<UIDialogCodeTransferComplete>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->m_NewPlayerInfo->PlayerID(), FormatPlayerId(oldInfoId));
    EXPECT_EQ(result->m_NewPlayerInfo->Year(), 1999);
    EXPECT_EQ(result->m_NewPlayerInfo->Month(), 4);
    EXPECT_EQ(result->m_NewPlayerInfo->Day(), 12);
    // The rank is worked out from the heart count that the old device saved, 4321, so it shows
    // that the incoming save's data reached the panel.
    EXPECT_EQ(result->m_NewPlayerInfo->VeskRank(), TrellDatabase::GetRankFromExp(4321));
    // The save has already been replaced while the result is still showing; closing that dialog
    // only ends the entry.
    EXPECT_EQ(M::GetInfoId(), oldInfoId) << "the save is the old player's";
    EXPECT_TRUE(closed.empty());
    // One OK closes two dialogs: the result, and with it the entry, which reports Yes.
    ASSERT_TRUE(Tap("UIDialogCodeTransferComplete(Clone)/ButtonOK"));
    Frames(60);
    EXPECT_THAT(closed, ::testing::ElementsAre(ResultType::Yes));
}

TEST_F(CodeTransferDialogTest, ADeviceWithASaveIsAskedFirstAndDecliningChangesNothing)
{
    PrepareBoth(true);
    const int32_t ownId = M::GetInfoId();
    // The raw bytes of this device's save file, kept so that a decline can be shown to have
    // written nothing locally.
    const auto ownMain = os::FileSystem::ReadAllBytes(newDevice.File(M::SaveName).string());
    UIDialogCodeTransfer* d = OpenEntry();
    ASSERT_NE(d, nullptr);
    const std::string id = Padded(oldInfoId);
    Enter(*d, id, kCode);
    ASSERT_TRUE(Tap("UIDialogCodeTransfer(Clone)/ButtonYes"));
    Settle(*d);
    auto* confirm = Front<UIDialogCodeTransferConfirm>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(d->GetSelectMode(), Mode::AlreadyPlayerData);
    // This device's data on one side, the incoming on the other.
    EXPECT_EQ(confirm->m_OldPlayerInfo->PlayerID(), FormatPlayerId(ownId));
    // The new device never set a birthday, so its side of the question shows the label for no
    // data.
    EXPECT_EQ(confirm->m_OldPlayerInfo->m_BirthDateText->label(), DialogTransferPlayerInfo::NODATA_TEXT_FORMAT);
    EXPECT_EQ(confirm->m_NewPlayerInfo->PlayerID(), FormatPlayerId(oldInfoId));
    EXPECT_EQ(confirm->m_NewPlayerInfo->Year(), 1999);
    EXPECT_EQ(confirm->m_NewPlayerInfo->VeskRank(), TrellDatabase::GetRankFromExp(4321));

    ASSERT_TRUE(Tap("UIDialogCodeTransferConfirm(Clone)/ButtonNo"));
    Frames(60);
    EXPECT_EQ(d->GetSelectMode(), Mode::Normal);
    EXPECT_EQ(d->Input1Text(), id);
    EXPECT_EQ(M::GetInfoId(), ownId);
    EXPECT_EQ(os::FileSystem::ReadAllBytes(newDevice.File(M::SaveName).string()), ownMain);
    ASSERT_NE(Entry(), nullptr);
    // The default of -1 makes a missing field fail the comparison and not pass for an unmigrated
    // entry.
    EXPECT_EQ(Entry()->value("migrate_complete", -1), Const::Migrate::MIGRATED_NON) << "the cloud is unchanged";

    // Asked again and taken: the result, then the entry closes with Yes.
    ASSERT_TRUE(Tap("UIDialogCodeTransfer(Clone)/ButtonYes"));
    Settle(*d);
    ASSERT_NE(Front<UIDialogCodeTransferConfirm>(), nullptr);
    ASSERT_TRUE(Tap("UIDialogCodeTransferConfirm(Clone)/ButtonYes"));
    Settle(*d);
    // Settle can return before the migration has brought up its result, so this waits up to 300
    // more frames for it.
    for (int i = 0; i < 300 && Front<UIDialogCodeTransferComplete>() == nullptr; ++i) {
        Frames(1);
    }
    ASSERT_NE(Front<UIDialogCodeTransferComplete>(), nullptr);
    // Lets the result dialog finish opening, so that the tap on its OK is taken.
    Frames(40);
    EXPECT_EQ(M::GetInfoId(), oldInfoId);
    // The cloud entry is now marked as used, which is what the second attempt below runs into.
    EXPECT_EQ(Entry()->value("migrate_complete", -1), Const::Migrate::MIGRATED_COMPLITE);
    ASSERT_TRUE(Tap("UIDialogCodeTransferComplete(Clone)/ButtonOK"));
    Frames(60);
    // A single Yes: the earlier decline went back to the input and reported nothing.
    EXPECT_THAT(closed, ::testing::ElementsAre(ResultType::Yes));

    // The same code now answers as migrated, with its own dialog.
    UIDialogCodeTransfer* again = OpenEntry();
    ASSERT_NE(again, nullptr);
    Enter(*again, id, kCode);
    ASSERT_TRUE(Tap("UIDialogCodeTransfer(Clone)/ButtonYes"));
    Settle(*again);
    auto* answer = Front<QX::ZLDialog::UIDialogNormalOK>();
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->m_MessageText->label(), UIDialogCodeTransfer::MIGRATED_ERROR_MESSAGE);
}

TEST_F(CodeTransferDialogTest, TheTitleStartsAgainThroughTheRelaySceneOnlyAfterATransfer)
{
    // Loads the real title scene through the controller; its Title component is then looked up
    // among the root objects.
    QX::ZLScene::SceneController::ChangeScene("Title", "Logo", std::nullopt, std::nullopt, std::nullopt);
    Frames(60);
    engine::Scene* scene = eng->ActiveScene();
    ASSERT_NE(scene, nullptr);
    Title* title = nullptr;
    for (engine::SceneObject* root : scene->RootObjects()) {
        if (auto* t = root->GetComponent<Title>()) {
            title = t;
        }
    }
    ASSERT_NE(title, nullptr);
    // Drops the change to "Title" just made, so that only changes the title itself asks for are
    // counted.
    scenes.clear();
    std::vector<std::string> lines;
    // The hook is static and captures a local by reference, so it has to be cleared before the
    // test ends.
    Title::Report = [&lines](const std::string& line) { lines.push_back(line); };
    // Given up: the title stays.
    title->CallCodeTransferDilaog();
    Frames(30);
    ASSERT_TRUE(Tap("UIDialogCodeTransfer(Clone)/ButtonNo"));
    Frames(60);
    EXPECT_TRUE(scenes.empty());
    // Closed with Yes (as after a completed transfer): the relay, on to "Title".
    title->CallCodeTransferDilaog();
    Frames(30);
    auto* d = Front<UIDialogCodeTransfer>();
    ASSERT_NE(d, nullptr);
    // Closes the entry with Yes without running a transfer, since the title acts on the dialog's
    // result alone.
    d->SelectYes();
    d->SelectDecide();
    Frames(300);
    // Just one change is recorded, because the empty relay scene of this fixture does not move on;
    // its stored next name shows where it would lead.
    EXPECT_THAT(scenes, ::testing::ElementsAre("JumpScene"));
    EXPECT_EQ(JumpScene::NextSceneName(), "Title");
    EXPECT_THAT(lines, ::testing::Contains("title: a save was transferred; the title starts again"));
    Title::Report = nullptr;
}

// ================================================================ 5. The code issue

TEST_F(CodeTransferDialogTest, TheCodeIssueShowsTheUploadedCodeAndTheQuestionWaitsMeanwhile)
{
    vesktest::Use(oldDevice);
    ASSERT_TRUE(vesktest::StartUp(*eng));
    ASSERT_EQ(M::Save(), M::DataError::NoError);
    // Each storage operation now takes 20 frames, so the upload is still running when the mask is
    // checked after the tap.
    store->SetLatencyFrames(InMemoryBackend::Kind::Storage, 20);
    int closes = 0;
    engine::SceneObject* o = OpenCodeIssue([&closes] { ++closes; });
    ASSERT_NE(o, nullptr);
    Frames(30);
    auto* question = o->GetComponent<UIDialogCodeGenerate>();
    EXPECT_EQ(question->m_PlayerIDText->m_args, std::vector<std::string>{FormatPlayerId(M::GetInfoId())});
    ASSERT_TRUE(Tap("UIDialogCodeGenerate(Clone)/ButtonYes"));
    EXPECT_TRUE(question->m_MaskObject->ActiveSelf()) << "untouchable while the upload runs";
    // Waits up to ten seconds for the upload to finish and the code to be shown.
    for (int i = 0; i < 600 && Front<UIDialogCodeGenerateComplete>() == nullptr; ++i) {
        Frames(1);
    }
    auto* issued = Front<UIDialogCodeGenerateComplete>();
    ASSERT_NE(issued, nullptr);
    Frames(40); // open and taking touches
    ASSERT_NE(Entry(), nullptr);
    EXPECT_EQ(issued->Password(), Entry()->value("migration_code", std::string("<none>")));
    EXPECT_EQ(issued->Password().size(), 10u);
    EXPECT_EQ(issued->m_PasswordText->m_args, std::vector<std::string>{issued->Password()});
    ASSERT_TRUE(Tap("UIDialogCodeGenerateComplete(Clone)/ButtonOK"));
    Frames(60);
    EXPECT_FALSE(question->m_MaskObject->ActiveSelf()) << "touchable again once the code was seen";
    EXPECT_EQ(closes, 0) << "the question stays open after its answer";
    ASSERT_TRUE(Tap("UIDialogCodeGenerate(Clone)/ButtonNo"));
    Frames(60);
    EXPECT_EQ(closes, 1);
}

TEST_F(CodeTransferDialogTest, AFailedCodeIssueClosesTheQuestionAndStacksNoSecondDialog)
{
    vesktest::Use(oldDevice);
    ASSERT_TRUE(vesktest::StartUp(*eng));
    ASSERT_EQ(M::Save(), M::DataError::NoError);
    // Makes the next storage operation fail, so the upload breaks off while its files are being
    // sent.
    store->FailNext(InMemoryBackend::Kind::Storage, 1, backend::Outcome::Unavailable);
    int closes = 0;
    ASSERT_NE(OpenCodeIssue([&closes] { ++closes; }), nullptr);
    Frames(30);
    ASSERT_TRUE(Tap("UIDialogCodeGenerate(Clone)/ButtonYes"));
    Frames(120);
    // Nobody tapped No here: the question closes by itself after the failure, and reports it once.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(Front<UIDialogCodeGenerateComplete>(), nullptr);
    // The upload's failure showed the connection's own dialog (which returns
    // to the title); the issue-error dialog does not cover it.
    std::vector<engine::SceneObject*> open = UIDialogManager::Instance()->BackDialogs();
    // The front dialog is added to those behind it, so an issue-error dialog would be found
    // wherever it lies in the stack. The front can be null, which the loop allows for.
    open.push_back(UIDialogManager::Instance()->FrontDialog());
    for (engine::SceneObject* o : open) {
        auto* d = o ? o->GetComponent<QX::ZLDialog::UIDialogBase>() : nullptr;
        if (d != nullptr && d->m_MessageText) {
            EXPECT_NE(d->m_MessageText->label(), "UI_OUTGAME_SUPPORT_INHERIT_ISSUE_ERROR");
        }
    }
    EXPECT_EQ(Entry(), nullptr) << "no transfer entry without its files";
}

} // namespace code_transfer_dialogs_test
