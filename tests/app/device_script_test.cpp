// The "device describe" line as a script reads it: the gallery's photos
// counted where the phone keeps them, the media store on newer phones and
// the album folders of the public picture and camera directories on older
// ones.
#include "app/device_script.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/device/gallery.h"
#include "tests/support/save_folder.h"

namespace {

// Each test starts and ends with a reset gallery, so the photo counts begin at zero.
class DeviceDescribeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.emplace("vesk-device-describe");
        device::ResetGalleryForTesting();
        // The callback captures this fixture, so TearDown replaces it with an empty one before the
        // fixture is destroyed.
        SetDeviceTrace([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override
    {
        SetDeviceTrace({});
        device::ResetGalleryForTesting();
        folder.reset();
    }
    // Clears earlier lines first, so a stale count can't satisfy a check. If nothing was traced it
    // returns an empty string, in which no search text is found.
    std::string Describe()
    {
        lines.clear();
        std::string error;
        EXPECT_TRUE(RunDeviceScriptCommand({"describe"}, error)) << error;
        return lines.empty() ? std::string() : lines.back();
    }
    // Returns void because the ASSERT macros need it; a failure here ends only this helper, and
    // the calling test runs on to its next count check.
    static void PutInAlbum(device::PublicDirectory directory, const std::string& name)
    {
        const std::string album = device::PublicStorage::DirectoryPath(directory) + "/VESKRUN";
        ASSERT_TRUE(device::PublicStorage::CreateFolder(album));
        ASSERT_TRUE(device::PublicStorage::WriteFile(album + "/" + name, {1, 2, 3}));
    }
    // Optional, so that SetUp and TearDown decide when the folder exists.
    std::optional<vesktest::SaveFolder> folder;
    std::vector<std::string> lines;
};

TEST_F(DeviceDescribeTest, GalleryPhotosCountTheAlbumFoldersAndTheMediaStore)
{
    EXPECT_NE(Describe().find("; gallery photos 0;"), std::string::npos) << Describe();
    PutInAlbum(device::PublicDirectory::Pictures, "Screenshot20240131235959.png");
    EXPECT_NE(Describe().find("; gallery photos 1;"), std::string::npos) << Describe();
    // No check follows this photo alone: the count goes from 1 to 3 with this file and the media
    // store entry below.
    PutInAlbum(device::PublicDirectory::DCIM, "Screenshot20240131235960.png");
    const auto id = device::MediaStore::Insert({{"_display_name", "Screenshot20240201000000.png"},
                                                {"mime_type", "image/png"},
                                                {"relative_path", "Pictures/VESKRUN/"},
                                                {"is_pending", "0"}});
    ASSERT_TRUE(id.has_value());
    ASSERT_TRUE(device::MediaStore::Write(*id, {4, 5, 6}));
    EXPECT_NE(Describe().find("; gallery photos 3;"), std::string::npos) << Describe();
}

} // namespace
