// The gallery copy of a photo, on the files the device stand-in writes: the
// media store from API level 29, the public folders and the scanner before
// it, with a failure injected at each step.
#include "device/photo_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "device/permission_manager.h"
#include "platform/device/gallery.h"
#include "platform/device/permission_prompts.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/os/file_system.h"
#include "tests/device/data_folder.h"

namespace {

using device::MediaStore;
using device::PublicDirectory;
using device::PublicStorage;
namespace fs = std::filesystem;

// Has no behaviour of its own: PhotoUtil hands back routines and needs a component to run them on.
class Runner : public engine::Component {};

class GalleryTest : public ::testing::Test {
protected:
    GalleryTest()
    {
        device::ResetGalleryForTesting();
        device::PermissionPrompts::ResetForTesting();
        eng.CreateScene("Room");
        runner = engine::CreateObject("Runner")->AddComponent<Runner>();
        source = os::FileSystem::Combine(os::FileSystem::PersistentDataPath(), kName);
        EXPECT_TRUE(os::FileSystem::WriteAllBytes(source, kBytes));
    }
    ~GalleryTest() override
    {
        device::ResetGalleryForTesting();
        device::PermissionPrompts::ResetForTesting();
    }

    // Runs SavePhoto on a device of `apiLevel`; the callback's answer, or
    // none when it never came.
    std::optional<bool> Save(int apiLevel, const std::string& from)
    {
        device::PermissionPrompts::SetSdkInt(apiLevel);
        // Shared with the callback, because the routine may still be running when the step limit
        // ends the wait; a late answer then writes to memory that is still alive.
        auto answer = std::make_shared<std::optional<bool>>();
        runner->StartRoutine(util.SavePhoto(kName, from, [answer](bool ok) { *answer = ok; }));
        // 480 frames, or 8 s at 60 frames per second. This has to stay above the 5 s that the
        // routine waits for a file to appear, or that case would end as no answer instead of
        // false.
        eng.StepUntil([&] { return answer->has_value(); }, 60 * 8);
        // Lets the routine run on after its callback. A second, different answer in these frames
        // would replace the first and show in the result.
        eng.StepFrames(2);
        return *answer;
    }
    std::optional<bool> Save(int apiLevel) { return Save(apiLevel, source); }
    static std::string Album(PublicDirectory d) { return PublicStorage::DirectoryPath(d) + "/VESKRUN"; }
    static std::string InAlbum(PublicDirectory d) { return Album(d) + "/" + kName; }
    static bool HasFile(const std::string& path) { return fs::is_regular_file(path); }

    static constexpr const char* kName = "Screenshot20240131235959.png";
    // Too short to be a real PNG, so the copy must move the bytes as they are and not decode them.
    const std::vector<uint8_t> kBytes{0x89, 'P', 'N', 'G', 1, 2, 3};
    vesktest::DataFolder folder{"vesk-gallery"};
    engine::Engine eng;
    Runner* runner = nullptr;
    PhotoUtil util;
    std::string source;
};

TEST_F(GalleryTest, FromApiLevel29ThePhotoGoesThroughTheMediaStoreIntoTheAlbumNeverTheCameraFolder)
{
    for (int level : {29, 34}) {
        SCOPED_TRACE(level);
        device::ResetGalleryForTesting();
        ASSERT_EQ(Save(level), true);
        const auto entries = MediaStore::Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].values.at("_display_name"), kName);
        EXPECT_EQ(entries[0].values.at("mime_type"), "image/png");
        EXPECT_EQ(entries[0].values.at("relative_path"), "Pictures/VESKRUN/");
        // Android hides a pending entry from other apps, so the flag has to be cleared once the
        // bytes are written.
        EXPECT_EQ(entries[0].values.at("is_pending"), "0");
        EXPECT_TRUE(entries[0].path.ends_with("/media/Pictures/VESKRUN/Screenshot20240131235959.png"));
        EXPECT_EQ(os::FileSystem::ReadAllBytes(entries[0].path), kBytes);
        EXPECT_FALSE(HasFile(InAlbum(PublicDirectory::DCIM)));
        EXPECT_FALSE(HasFile(InAlbum(PublicDirectory::Pictures)));
    }
}

TEST_F(GalleryTest, AMediaStoreErrorAtAnyStepAnswersFalseAndLeavesNoPendingEntry)
{
    // A failure in the volume lookup or the insert leaves nothing to undo. In the later three
    // steps the entry is already inserted, so it has to be deleted again, and its file with it.
    for (MediaStore::Step step :
         {MediaStore::Step::VolumeNames, MediaStore::Step::Insert, MediaStore::Step::OpenOutputStream,
          MediaStore::Step::Write, MediaStore::Step::Update}) {
        SCOPED_TRACE(static_cast<int>(step));
        // Also lifts the failure set in the pass before, so that one step fails at a time.
        device::ResetGalleryForTesting();
        MediaStore::SetFails(step, true);
        EXPECT_EQ(Save(29), false);
        EXPECT_TRUE(MediaStore::Entries().empty());
        EXPECT_FALSE(fs::exists(folder.path / "device" / "media" / "Pictures" / "VESKRUN" / kName));
    }
}

TEST_F(GalleryTest, BeforeApiLevel29TheAlbumFolderFollowsTheFolderRules)
{
    struct Case {
        const char* name;
        bool picturesAlbum;
        bool dcimAlbum;
        bool picturesMissing;
        bool picturesCreateFails;
        // Every row fills this in; the loop dereferences it unchecked.
        std::optional<PublicDirectory> lands;
    };
    // The rows fit one order of choice: an existing album under pictures, an existing one under
    // the camera folder, a new one under pictures, a new one under the camera folder. In the
    // second row the camera album wins although pictures could take a new folder; in the last two,
    // pictures drops out and a camera album is made.
    const Case cases[] = {
        {"neither album: made under pictures", false, false, false, false, PublicDirectory::Pictures},
        {"only the camera album exists", false, true, false, false, PublicDirectory::DCIM},
        {"both exist: pictures first", true, true, false, false, PublicDirectory::Pictures},
        {"no pictures directory", false, false, true, false, PublicDirectory::DCIM},
        {"pictures album cannot be made", false, false, false, true, PublicDirectory::DCIM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device::ResetGalleryForTesting();
        // The gallery reset leaves files in the public folders, so the albums of the last row are
        // removed by hand. Otherwise the pictures album made by the first row would still exist in
        // the second, and the photo would land there instead of under DCIM.
        fs::remove_all(folder.path / "device");
        if (c.picturesAlbum) {
            fs::create_directories(Album(PublicDirectory::Pictures));
        }
        if (c.dcimAlbum) {
            fs::create_directories(Album(PublicDirectory::DCIM));
        }
        PublicStorage::SetMissing(PublicDirectory::Pictures, c.picturesMissing);
        PublicStorage::SetCreateFolderFails(PublicDirectory::Pictures, c.picturesCreateFails);
        ASSERT_EQ(Save(28), true);
        // Lifts the missing-folder and failed-folder settings before the paths are looked up
        // again; the photo itself survives this.
        device::ResetGalleryForTesting();
        const PublicDirectory other = *c.lands == PublicDirectory::Pictures ? PublicDirectory::DCIM
                                                                            : PublicDirectory::Pictures;
        EXPECT_EQ(os::FileSystem::ReadAllBytes(InAlbum(*c.lands)), kBytes);
        EXPECT_FALSE(HasFile(InAlbum(other)));
        EXPECT_TRUE(MediaStore::Entries().empty()) << "no media store before API level 29";
    }
}

TEST_F(GalleryTest, BeforeApiLevel29TheWrittenFileIsScannedOnce)
{
    ASSERT_EQ(Save(28), true);
    // Comparing the whole vector checks the path and the count together.
    EXPECT_EQ(device::MediaScanner::Scanned(), std::vector<std::string>{InAlbum(PublicDirectory::Pictures)});
}

TEST_F(GalleryTest, BeforeApiLevel29EveryFailureAnswersFalse)
{
    struct Case {
        const char* name;
        void (*inject)();
    };
    const Case cases[] = {
        {"no folder anywhere",
         [] {
             PublicStorage::SetMissing(PublicDirectory::Pictures, true);
             PublicStorage::SetMissing(PublicDirectory::DCIM, true);
         }},
        {"the write fails", [] { PublicStorage::SetWriteFails(true); }},
        {"the file never appears", [] { PublicStorage::SetFilesNeverAppear(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device::ResetGalleryForTesting();
        c.inject();
        const int64_t frameBefore = engine::Time::FrameCount();
        EXPECT_EQ(Save(28), false);
        EXPECT_TRUE(device::MediaScanner::Scanned().empty());
        if (std::string(c.name) == "the file never appears") {
            // 300 frames at 60 per second. Save gives up after 480, so the false is the routine's
            // own answer and not the end of the test's patience.
            EXPECT_GE(engine::Time::FrameCount() - frameBefore, 5 * 60) << "it waited the 5 s out";
        }
    }
}

TEST_F(GalleryTest, ASourceThatCannotBeReadAnswersFalseOnBothPaths)
{
    const std::string missing = os::FileSystem::Combine(os::FileSystem::PersistentDataPath(), "nothing.png");
    for (int level : {28, 29}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(Save(level, missing), false);
        EXPECT_TRUE(MediaStore::Entries().empty());
        EXPECT_TRUE(device::MediaScanner::Scanned().empty());
    }
}

TEST_F(GalleryTest, BothPermissionChecksAnswerGrantedWithoutAPrompt)
{
    std::vector<bool> answers;
    runner->StartRoutine(util.CheckCameraRollPermission([&](bool ok) { answers.push_back(ok); }));
    runner->StartRoutine(util.CheckCameraPermission([&](bool ok) { answers.push_back(ok); }));
    // No frame is stepped, so both routines answer while they are being started. No manager exists
    // here and prompts are not switched on.
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    EXPECT_FALSE(device::PermissionPrompts::Pending().has_value());
    EXPECT_TRUE(device::PermissionPrompts::History().empty());
}

// On a phone the gallery copy before API level 29 writes into a public
// folder: the storage permission, asked again when the player turned it off.
TEST_F(GalleryTest, OnAPhoneBeforeApiLevel29TheGalleryCheckAsksForTheStoragePermission)
{
    using device::PermissionPrompts;
    using device::PromptAnswer;
    // One manager serves all rows; the grants and prompts are what change between them.
    engine::CreateObject("PermissionManager")->AddComponent<PermissionManager>();
    const struct {
        const char* name;
        int level;
        bool granted;                       // before the check
        std::optional<PromptAnswer> answer; // none: no prompt opens
        bool result;
    } cases[] = {
        {"granted already", 28, true, std::nullopt, true},
        {"turned off, granted again", 28, false, PromptAnswer::Grant, true},
        {"turned off, refused", 28, false, PromptAnswer::Deny, false},
        {"the media store needs none", 29, false, std::nullopt, true},
        {"the media store needs none", 33, false, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PermissionPrompts::ResetForTesting();
        PermissionPrompts::SetAvailable(true);
        PermissionPrompts::SetSdkInt(c.level);
        // At levels 29 and 33 the permission is off and the check still answers true without a
        // prompt, so the API level is looked at, not just the grant.
        PermissionPrompts::SetGranted(device::Permission::WRITE_EXTERNAL_STORAGE, c.granted);
        auto answer = std::make_shared<std::optional<bool>>();
        runner->StartRoutine(util.CheckCameraRollPermission([answer](bool ok) { *answer = ok; }));
        eng.StepFrames(3);
        if (c.answer) {
            ASSERT_EQ(PermissionPrompts::Pending(), device::Permission::WRITE_EXTERNAL_STORAGE);
            EXPECT_FALSE(answer->has_value()) << "the check waits for the player";
            ASSERT_TRUE(PermissionPrompts::Answer(*c.answer));
            eng.StepFrames(3);
        } else {
            EXPECT_FALSE(PermissionPrompts::Pending().has_value());
        }
        ASSERT_TRUE(answer->has_value());
        EXPECT_EQ(**answer, c.result);
    }
}

} // namespace
