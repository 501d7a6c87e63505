// The room photo on the files it writes: the name from the local time, the
// PNG of the screen's rectangle, only the latest kept in the data folder,
// the gallery copy, the result dialogs and the share sheet.
#include "device/photo/screen_shot_taker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "device/permission_manager.h"
#include "platform/device/gallery.h"
#include "platform/device/permission_prompts.h"
#include "platform/device/share_sheet.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/os/date_time.h"
#include "platform/os/file_system.h"
#include "platform/render/framebuffer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "tests/device/data_folder.h"
#include "ui/dialog_manager.h"

namespace {

using QX::ZLDialog::UIDialogManager;
using Result = UIDialogManager::ResultType;
namespace fs = std::filesystem;

// A dialog that keeps its record; the test answers it.
class FakeDialog : public engine::Component, public QX::ZLDialog::IDialogParams {
public:
    // Shares ownership of the record, so a test can still call its closed callback after the
    // dialog has left the stack.
    void SetParams(std::shared_ptr<UIDialogManager::DialogParams> params) override { m_params = std::move(params); }
    void Show() override {}
    std::shared_ptr<UIDialogManager::DialogParams> m_params;
};

class PhotoTest : public ::testing::Test {
protected:
    PhotoTest()
    {
        device::ResetGalleryForTesting();
        device::ShareSheet::ResetForTesting();
        device::PermissionPrompts::ResetForTesting();
        // Level 30 takes the media store path, which needs no storage permission; tests of the
        // older path set 28 themselves.
        device::PermissionPrompts::SetSdkInt(30);
        engine::Framebuffer::ResetForTesting();
        // With no offset, the local time in the file name equals the time held in the fixture's
        // clock.
        os::SetLocalUtcOffsetForTesting(0);
        // Reads the member at each call, so a test moves time by assigning to now. It captures the
        // fixture, which is why the destructor has to clear it.
        os::SetDeviceClock([this] { return now; });
        // The names must match the templates the taker asks for: YN follows a saved photo, OK a
        // failure or a refusal.
        for (const char* name : {"UIDialogTrellPermissionOK", "UIDialogTrellPermissionYN"}) {
            eng.RegisterTemplate(name, [](engine::SceneObject& root) { root.AddComponent<FakeDialog>(); });
        }
        eng.CreateScene("Room");
        engine::Screen::SetResolution(64, 48);
        engine::CreateObject("UIDialogManager")->AddComponent<UIDialogManager>();
        canvas = engine::CreateObject("Canvas");
        engine::ui::RectTransform::Of(*canvas);
        canvas->AddComponent<engine::ui::Canvas>();
        Box(0, 0, 32, 48, {1, 0, 0, 1});
        // Canvas y runs upwards, so this is the top right quarter; the bottom right keeps neither
        // colour.
        Box(32, 24, 32, 24, {0, 1, 0, 1});
        taker = engine::CreateObject("ScreenShotTaker")->AddComponent<ScreenShotTaker>();
        eng.StepFrames(2);
        // With no capture area as the second argument, the whole screen is photographed.
        taker->Setup(nullptr, nullptr);
    }
    ~PhotoTest() override
    {
        os::SetDeviceClock({});
        os::SetLocalUtcOffsetForTesting(std::nullopt);
        device::ResetGalleryForTesting();
        device::ShareSheet::ResetForTesting();
        device::PermissionPrompts::ResetForTesting();
        engine::Framebuffer::ResetForTesting();
    }

    engine::ui::RectTransform* Box(float x, float y, float w, float h, engine::Color color)
    {
        auto* o = engine::CreateObject("Box", &canvas->GetTransform());
        auto& rt = engine::ui::RectTransform::Of(*o);
        // Anchors and pivot sit at the bottom left, so x, y, w and h read as pixels from that
        // corner, the same frame of reference that Crop uses below.
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({0, 0});
        rt.SetPivot({0, 0});
        rt.SetSizeDelta({w, h});
        rt.SetAnchoredPosition({x, y});
        o->AddComponent<engine::ui::Image>()->SetColor(color);
        return &rt;
    }
    // Steps until a dialog is in front; its record, or null.
    std::shared_ptr<UIDialogManager::DialogParams> AwaitDialog()
    {
        eng.StepUntil([] { return UIDialogManager::Instance()->FrontDialog() != nullptr; }, 600);
        engine::SceneObject* front = UIDialogManager::Instance()->FrontDialog();
        return front ? front->GetComponent<FakeDialog>()->m_params : nullptr;
    }
    // Closes the front dialog with `r` and lets the taker finish.
    void Answer(Result r)
    {
        auto params = AwaitDialog();
        ASSERT_NE(params, nullptr);
        // The dialog leaves the stack before its callback runs, so whatever the taker does next
        // doesn't find it still in front. The local pointer keeps the record alive meanwhile.
        UIDialogManager::Instance()->RemoveFrontDialog();
        params->m_ClosedCallback(r);
        eng.StepUntil([this] { return !taker->IsBusy(); }, 60);
    }
    std::vector<std::string> PhotosInDataFolder() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder.path)) {
            if (e.is_regular_file()) {
                names.push_back(e.path().filename().string());
            }
        }
        // Directory order is unspecified, so the names are sorted to compare them with a fixed
        // list. Sorting is by character code: a dot comes before digits, capitals before small
        // letters.
        std::sort(names.begin(), names.end());
        return names;
    }

    // One second before midnight at a month's end, so a small step changes the minute, day and
    // month in the name.
    os::DateTime now{2024, 1, 31, 23, 59, 59, os::DateTimeKind::Utc};
    vesktest::DataFolder folder{"vesk-photo"};
    engine::Engine eng;
    engine::SceneObject* canvas = nullptr;
    ScreenShotTaker* taker = nullptr;
};

TEST_F(PhotoTest, ThePhotoIsNamedByTheLocalTimeAndItsPngHoldsTheScreensPixels)
{
    taker->OnTakeScreenShot();
    EXPECT_TRUE(taker->IsBusy());
    auto saved = AwaitDialog();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->m_DialogTemplateName, "UIDialogTrellPermissionYN");
    EXPECT_EQ(saved->m_TitleMesKey, "UI_OUTGAME_ROOM_SNS_TAKE_PICTURE_HEADER");
    EXPECT_EQ(saved->m_MessageKey, "UI_OUTGAME_ROOM_SNS_SAVE_PICTURE");
    EXPECT_TRUE(taker->SSSaved());
    EXPECT_FALSE(taker->SSDenied());
    const std::string path = (folder.path / "Screenshot20240131235959.png").string();
    EXPECT_EQ(taker->SavedFileName(), path);

    const auto bytes = os::FileSystem::ReadAllBytes(path);
    ASSERT_TRUE(bytes.has_value());
    const auto png = engine::DecodePng(*bytes);
    ASSERT_TRUE(png.has_value());
    // A fresh drawing is compared with the saved one, which works because nothing on the screen
    // has changed since the shutter and the fake dialog draws nothing.
    EXPECT_EQ(*png, engine::Framebuffer::Draw());
    EXPECT_EQ(png->width, 64);
    EXPECT_EQ(png->height, 48);
    // Image rows count from the top, canvas y from the bottom. Row 47 is the lowest and lies in
    // the red box; row 0 is canvas y 47, inside the green box that spans 24 to 48.
    EXPECT_EQ(png->At(0, 47).r, 255) << "bottom left is red";
    EXPECT_EQ(png->At(63, 0).g, 255) << "top right is green";

    // The gallery has the same bytes.
    const auto entries = device::MediaStore::Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(os::FileSystem::ReadAllBytes(entries[0].path), bytes);

    Answer(Result::No);
    EXPECT_FALSE(taker->IsBusy());
    EXPECT_TRUE(device::ShareSheet::Shared().empty()) << "No shares nothing";
    EXPECT_EQ(device::MediaStore::Entries().size(), 1u) << "the gallery copy stays";
}

TEST_F(PhotoTest, YesHandsThePhotoWithItsTextAndLinkToTheShareSheet)
{
    taker->OnTakeScreenShot();
    Answer(Result::Yes);
    // No message table here: the labels are shared as themselves.
    EXPECT_EQ(device::ShareSheet::Shared(),
              (std::vector<device::ShareSheet::Share>{{"UI_OUTGAME_ROOM_SNS_POST_PICTURE_HASHTAG",
                                                       "UI_OUTGAME_ROOM_SNS_POST_PICTURE_URL",
                                                       (folder.path / "Screenshot20240131235959.png").string()}}));
}

TEST_F(PhotoTest, OnlyTheLatestPhotoIsKeptInTheDataFolder)
{
    // Two files that the clean-up must leave alone: one has the extension without the name's
    // beginning, the other the beginning without the extension.
    os::FileSystem::WriteAllText((folder.path / "notes.png").string(), "x");
    os::FileSystem::WriteAllText((folder.path / "Screenshot.txt").string(), "x");
    taker->OnTakeScreenShot();
    Answer(Result::No);
    // 23:59:59 plus 61 s is 00:01:00 on the first day of the next month, which gives
    // 20240201000100 in the second name.
    now = now.AddSeconds(61);
    taker->OnTakeScreenShot();
    Answer(Result::No);
    EXPECT_EQ(PhotosInDataFolder(),
              (std::vector<std::string>{"Screenshot.txt", "Screenshot20240201000100.png", "notes.png"}));
    EXPECT_EQ(device::MediaStore::Entries().size(), 2u) << "the gallery keeps both";
}

TEST_F(PhotoTest, TwoShutterPressesInOneFrameTakeOnePhoto)
{
    taker->OnTakeScreenShot();
    taker->OnTakeScreenShot();
    Answer(Result::No);
    eng.StepFrames(10);
    EXPECT_EQ(device::MediaStore::Entries().size(), 1u);
    EXPECT_EQ(UIDialogManager::Instance()->FrontDialog(), nullptr) << "one dialog only";
}

// Two photos within one second of the device clock: the second's name
// carries a suffix, so neither the data folder nor the gallery loses the
// first one's bytes (on the media store and in the old picture folder).
TEST_F(PhotoTest, TwoPhotosInOneSecondKeepTwoGalleryCopies)
{
    for (const int sdk : {30, 28}) {
        SCOPED_TRACE("API level " + std::to_string(sdk));
        device::ResetGalleryForTesting();
        device::PermissionPrompts::SetSdkInt(sdk);
        const std::string album = device::PublicStorage::DirectoryPath(device::PublicDirectory::Pictures) + "/VESKRUN/";
        // The gallery reset does not touch the public folders, so copies left in the album would
        // get into the comparison below.
        fs::remove_all(album);
        // A box over the whole screen changes the picture, as later children are drawn on top.
        // Level 30 gets white and then blue, level 28 yellow and then dark blue, so the four
        // pictures compared all differ.
        Box(0, 0, 64, 48, {1, 1, sdk >= device::kMediaStoreApiLevel ? 1.0f : 0.0f, 1});
        eng.StepFrames(1);
        taker->OnTakeScreenShot();
        Answer(Result::No);
        const auto first = os::FileSystem::ReadAllBytes(taker->SavedFileName());
        ASSERT_TRUE(first.has_value());
        // Another picture on the screen, the same second on the clock.
        Box(0, 0, 64, 48, {0, 0, sdk >= device::kMediaStoreApiLevel ? 1.0f : 0.5f, 1});
        eng.StepFrames(1);
        taker->OnTakeScreenShot();
        Answer(Result::No);
        EXPECT_EQ(taker->SavedFileName(), (folder.path / "Screenshot20240131235959_2.png").string());
        const auto second = os::FileSystem::ReadAllBytes(taker->SavedFileName());
        ASSERT_TRUE(second.has_value());
        // Guards the comparison below: with equal bytes it could not tell which photo each copy
        // holds.
        ASSERT_NE(first, second);

        std::map<std::string, std::vector<uint8_t>> gallery;
        if (sdk >= device::kMediaStoreApiLevel) {
            for (const auto& entry : device::MediaStore::Entries()) {
                gallery[entry.values.at("_display_name")] = *os::FileSystem::ReadAllBytes(entry.path);
            }
        } else {
            for (const auto& e : fs::directory_iterator(album)) {
                gallery[e.path().filename().string()] = *os::FileSystem::ReadAllBytes(e.path().string());
            }
        }
        EXPECT_EQ(gallery,
                  (std::map<std::string, std::vector<uint8_t>>{{"Screenshot20240131235959.png", *first},
                                                               {"Screenshot20240131235959_2.png", *second}}));
        // A third in the same second takes the next free suffix.
        taker->OnTakeScreenShot();
        Answer(Result::No);
        // The data folder keeps just the latest photo, the one ending in _2, so a look there alone
        // would find the plain name free again. The suffix has to take more than that folder into
        // account.
        EXPECT_EQ(taker->SavedFileName(), (folder.path / "Screenshot20240131235959_3.png").string());
    }
}

TEST_F(PhotoTest, ACaptureAreaGivesAPngOfItsSize)
{
    // Alpha 0 makes the box invisible: it marks the area without changing the picture.
    engine::ui::RectTransform* area = Box(10, 8, 30, 20, {0, 0, 1, 0});
    eng.StepFrames(1);
    taker->Setup(nullptr, area);
    EXPECT_EQ(taker->screenshotRect().width, 30.0f);
    taker->OnTakeScreenShot();
    AwaitDialog();
    const auto png = engine::DecodePng(*os::FileSystem::ReadAllBytes(taker->SavedFileName()));
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->width, 30);
    EXPECT_EQ(png->height, 20);
    // The area's position and size serve as the crop, so an image turned upside down or taken from
    // the wrong corner would fail although its size is right.
    EXPECT_EQ(*png, engine::Framebuffer::Crop(engine::Framebuffer::Draw(), {10, 8, 30, 20}));
    Answer(Result::No);
}

TEST_F(PhotoTest, AFailedGalleryCopyOpensTheFailureDialogAndSharesNothing)
{
    device::MediaStore::SetFails(device::MediaStore::Step::Insert, true);
    taker->OnTakeScreenShot();
    auto failed = AwaitDialog();
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->m_DialogTemplateName, "UIDialogTrellPermissionOK");
    EXPECT_EQ(failed->m_TitleMesKey, "UI_OUTGAME_ROOM_SNS_TAKE_PICTURE_FAILURE_HEADER");
    EXPECT_EQ(failed->m_MessageKey, "UI_OUTGAME_ROOM_SNS_TAKE_PICTURE_FAILURE");
    EXPECT_FALSE(taker->SSSaved());
    // A photo whose gallery copy failed doesn't count as saved, so the taker gives out no file
    // name for it.
    EXPECT_TRUE(taker->SavedFileName().empty());
    Answer(Result::OK);
    EXPECT_FALSE(taker->IsBusy());
    EXPECT_TRUE(device::ShareSheet::Shared().empty());
}

// A phone before API level 29 whose storage permission the player turned
// off: the shutter asks again; a refusal writes nothing and says so.
TEST_F(PhotoTest, ARefusedStoragePermissionSavesNothingAndSaysSo)
{
    engine::CreateObject("PermissionManager")->AddComponent<PermissionManager>();
    device::PermissionPrompts::SetAvailable(true);
    device::PermissionPrompts::SetSdkInt(28);
    taker->OnTakeScreenShot();
    eng.StepFrames(3);
    ASSERT_EQ(device::PermissionPrompts::Pending(), device::Permission::WRITE_EXTERNAL_STORAGE);
    EXPECT_TRUE(taker->IsBusy());
    ASSERT_TRUE(device::PermissionPrompts::Answer(device::PromptAnswer::Deny));
    auto refused = AwaitDialog();
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->m_DialogTemplateName, "UIDialogTrellPermissionOK");
    EXPECT_EQ(refused->m_TitleMesKey, "UI_OUTGAME_ROOM_SNS_CANCEL_PICTURE_HEADER");
    EXPECT_EQ(refused->m_MessageKey, "UI_OUTGAME_ROOM_SNS_CANCEL_PICTURE");
    EXPECT_TRUE(taker->SSDenied());
    EXPECT_TRUE(taker->IsBusy()) << "until the notice is closed";
    Answer(Result::OK);
    EXPECT_FALSE(taker->IsBusy());
    EXPECT_FALSE(taker->SSSaved());
    // The permission is settled before the PNG is written, so a refusal leaves nothing to clean
    // up.
    EXPECT_TRUE(PhotosInDataFolder().empty()) << "nothing written";
    const std::string inAlbum = device::PublicStorage::DirectoryPath(device::PublicDirectory::Pictures) +
        "/VESKRUN/Screenshot20240131235959.png";
    EXPECT_FALSE(fs::exists(inAlbum));
    EXPECT_TRUE(device::ShareSheet::Shared().empty());

    // Granted at the next shutter: the photo reaches the picture folder.
    taker->OnTakeScreenShot();
    eng.StepFrames(3);
    ASSERT_TRUE(device::PermissionPrompts::Answer(device::PromptAnswer::Grant));
    auto saved = AwaitDialog();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->m_DialogTemplateName, "UIDialogTrellPermissionYN");
    EXPECT_FALSE(taker->SSDenied());
    // The plain name, without a suffix, since the refused attempt in the same second left no file.
    EXPECT_EQ(PhotosInDataFolder(), (std::vector<std::string>{"Screenshot20240131235959.png"}));
    EXPECT_TRUE(fs::exists(inAlbum));
    Answer(Result::No);
}

TEST_F(PhotoTest, ATakerDestroyedWhileItsDialogWaitsEndsQuietly)
{
    taker->OnTakeScreenShot();
    auto params = AwaitDialog();
    ASSERT_NE(params, nullptr);
    // The record outlives the taker here: params keeps the callback callable after the object is
    // gone. The callback has to cope with that and share nothing, even though the answer is Yes.
    // The taker pointer must not be used past this line.
    engine::Destroy(&taker->GetSceneObject());
    eng.StepFrames(1);
    params->m_ClosedCallback(Result::Yes);
    eng.StepFrames(2);
    EXPECT_TRUE(device::ShareSheet::Shared().empty());
}

} // namespace
