/*
 * Takes a photo of part of the screen and follows it through to the gallery and the share sheet.
 * Setup fixes the rectangle, OnTakeScreenShot starts PhotoRoutine, and that awaits the permission
 * check and then CaptureRoutine, which reads the pixels, writes the PNG, copies it and reports by
 * dialog. Each step is awaited to its end before the next, so locals of the routines can take the
 * results of callbacks. The busy flag spans the whole run, dialogs included.
 */
#include "device/photo/screen_shot_taker.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/device/share_sheet.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/os/date_time.h"
#include "platform/os/file_system.h"
#include "platform/render/framebuffer.h"
#include "platform/ui/rect_transform.h"
#include "ui/mess_database_manager.h"

namespace {

using QX::ZLDialog::UIDialogManager;

// FileNameFor builds names from these two and DeleteOldPhotos matches on them, so a change applies
// to both; photos already on disk under the old prefix would then stay.
constexpr const char* kPrefix = "Screenshot";
constexpr const char* kExtension = ".png";

// A label's text in the current language, or the label itself.
std::string TextOf(const std::string& label)
{
    const auto* data = QX::ZLMess::MessDatabaseManager::GetData(label);
    return data ? data->text : label;
}

// Deletes every "Screenshot*.png" in `folder`.
void DeleteOldPhotos(const std::string& folder)
{
    std::error_code ec;
    // With an error code passed, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(ec) && name.starts_with(kPrefix) && name.ends_with(kExtension)) {
            std::filesystem::remove(entry.path(), ec);
        }
    }
}

} // namespace

std::string ScreenShotTaker::FileNameFor(const os::DateTime& localTime)
{
    return std::string(kPrefix) + localTime.Format("yyyyMMddHHmmss") + kExtension;
}

void ScreenShotTaker::OnStart() { photoUtil = PhotoUtil(); }

void ScreenShotTaker::Setup(const engine::Camera* uiCamera, const engine::ui::RectTransform* area)
{
    // The UI stand-in has no projection: a canvas's world x and y are screen
    // pixels, whichever camera draws it.
    (void)uiCamera;
    if (area == nullptr) {
        rect = {0.0f, 0.0f, static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
        return;
    }
    // Opposite corners: (100, 50) and (500, 350) give x 100, y 50, width 400, height 300. The
    // values are taken once, so an area that moves or resizes later needs another Setup.
    const auto corners = area->GetWorldCorners();
    rect = {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

void ScreenShotTaker::OnTakeScreenShot()
{
    if (m_IsBusy) {
        return;
    }
    StartRoutine(PhotoRoutine());
}

void ScreenShotTaker::ShareScreenShot(const std::string& text, const std::string& link, const std::string& filePath)
{
    device::ShareSheet::Open({text, link, filePath});
}

// `result` is written again after the dialog closes, so it must point to something that lives
// until this routine ends; the callers await it and pass a local.
engine::Task<void> ScreenShotTaker::AskDialog(const char* templateName, const char* title, const char* message,
                                              Result* result)
{
    *result = Result::Unknown;
    UIDialogManager* manager = UIDialogManager::Instance();
    if (manager == nullptr) {
        engine::Log::Warning(std::string("ScreenShotTaker: no dialog manager for ") + templateName);
        co_return;
    }
    auto closed = std::make_shared<Result>(Result::Unknown);
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = templateName;
    params->m_TitleMesKey = title;
    params->m_MessageKey = message;
    params->m_ClosedCallback = [closed](Result r) { *closed = r; };
    // The room scene may not list the template: registered on the way.
    if (UIDialogManager::OpenRegisteringTemplate(params) == nullptr) {
        engine::Log::Warning(std::string("ScreenShotTaker: the dialog ") + templateName + " cannot open");
        co_return;
    }
    auto done = [&closed] { return *closed != Result::Unknown; };
    co_await engine::WaitUntil(done);
    *result = *closed;
}

engine::Task<void> ScreenShotTaker::PhotoRoutine()
{
    // Tested here as well because the flag is set in this routine: two starts that both passed the
    // test in OnTakeScreenShot still give one photo.
    if (m_IsBusy) {
        co_return;
    }
    m_SSSaved = false;
    m_IsBusy = true;
    m_SSDenied = false;
    m_SavedFileName.clear();
    bool granted = false;
    co_await photoUtil.CheckCameraRollPermission([&granted](bool ok) { granted = ok; });
    if (granted) {
        co_await CaptureRoutine();
    } else {
        m_SSDenied = true;
        Result result = Result::Unknown;
        co_await AskDialog("UIDialogTrellPermissionOK", "UI_OUTGAME_ROOM_SNS_CANCEL_PICTURE_HEADER",
                           "UI_OUTGAME_ROOM_SNS_CANCEL_PICTURE", &result);
    }
    m_IsBusy = false;
}

engine::Task<void> ScreenShotTaker::CaptureRoutine()
{
    const std::string folder = os::FileSystem::PersistentDataPath();
    // Two photos within one second of the clock: the second takes a suffix,
    // so the album keeps both.
    const std::string fileName = PhotoUtil::FreeAlbumName(FileNameFor(os::DateTime::Now()));
    const std::string fullPath = os::FileSystem::Combine(folder, fileName);
    // Must come before the write below: the new file matches the same pattern and would be deleted
    // too.
    DeleteOldPhotos(folder);

    // The texture is 24-bit RGB: the screen stand-in draws in RGB.
    const engine::PixelRect area{static_cast<int>(std::floor(rect.x)), static_cast<int>(std::floor(rect.y)),
                                 static_cast<int>(rect.width), static_cast<int>(rect.height)};
    // Empty until the end-of-frame callback fills it; the wait below polls for that.
    auto pixels = std::make_shared<std::optional<engine::RgbImage>>();
    engine::Framebuffer::ReadPixelsAtEndOfFrame(area, [pixels](engine::RgbImage image) { *pixels = std::move(image); });
    auto read = [&pixels] { return pixels->has_value(); };
    co_await engine::WaitUntil(read);

    const auto png = engine::EncodePng(**pixels);
    // A failed encoding leaves the disk untouched, and a failed write skips the copy, so both end
    // in the failure dialog.
    const bool written = png && os::FileSystem::WriteAllBytes(fullPath, *png);
    if (!written) {
        engine::Log::Warning("ScreenShotTaker: the photo " + fullPath + " cannot be written");
    }
    co_await engine::NextFrame();

    bool copied = false;
    if (written) {
        co_await photoUtil.SavePhoto(fileName, fullPath, [&copied](bool ok) { copied = ok; });
    }
    Result result = Result::Unknown;
    if (copied) {
        m_SSSaved = true;
        // The path in the data folder, not that of the gallery's copy; the next photo's
        // DeleteOldPhotos removes this file.
        m_SavedFileName = fullPath;
        co_await AskDialog("UIDialogTrellPermissionYN", "UI_OUTGAME_ROOM_SNS_TAKE_PICTURE_HEADER",
                           "UI_OUTGAME_ROOM_SNS_SAVE_PICTURE", &result);
        // Any other result, also Unknown from a dialog that could not open, shares nothing; the
        // photo stays saved.
        if (result == Result::Yes) {
            ShareScreenShot(TextOf("UI_OUTGAME_ROOM_SNS_POST_PICTURE_HASHTAG"),
                            TextOf("UI_OUTGAME_ROOM_SNS_POST_PICTURE_URL"), fullPath);
        }
    } else {
        m_SSSaved = false;
        co_await AskDialog("UIDialogTrellPermissionOK", "UI_OUTGAME_ROOM_SNS_TAKE_PICTURE_FAILURE_HEADER",
                           "UI_OUTGAME_ROOM_SNS_TAKE_PICTURE_FAILURE", &result);
    }
}
