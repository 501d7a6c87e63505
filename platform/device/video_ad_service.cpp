/*
 * Answers ad calls from switches held in one process-wide state, logging each call before
 * reporting on it. Initialize and Load report before they return; Show either reports its ending
 * before returning or parks the placement and listener until End. Listeners are locked only while
 * a report runs, so the service does not keep them alive between calls.
 */
#include "platform/device/video_ad_service.h"

namespace device {
namespace {

struct VideoAdState {
    bool initFails = false;
    // Set by a failed initialisation: nothing loads until one succeeds.
    bool initFailed = false;
    bool loadFails = false;
    std::optional<AdEnding> autoEnding;
    // Set together with showListener when a show waits for End, and cleared with it; a show that
    // ends automatically leaves both untouched.
    std::optional<std::string> showing;
    std::weak_ptr<VideoAdListener> showListener;
    std::function<void()> onShow;
    std::vector<std::string> calls;
    int shows = 0;
};

VideoAdState& VideoAdS()
{
    static VideoAdState state;
    return state;
}

// Turns an ending into a single report, or none when the listener has expired. The shared pointer
// taken here keeps the listener alive until its method returns, even if that method drops the last
// other owner.
void Report(const std::weak_ptr<VideoAdListener>& listener, const std::string& placement, AdEnding ending)
{
    auto l = listener.lock();
    if (!l) {
        return;
    }
    switch (ending) {
    case AdEnding::Watched: l->OnShowComplete(placement, AdShowCompletionState::Completed); break;
    case AdEnding::Skipped: l->OnShowComplete(placement, AdShowCompletionState::Skipped); break;
    case AdEnding::Unknown: l->OnShowComplete(placement, AdShowCompletionState::Unknown); break;
    case AdEnding::Failed: l->OnShowFailed(placement, "the video could not be played"); break;
    }
}

} // namespace

void VideoAdService::Initialize(const std::string& gameId, bool testMode, std::weak_ptr<VideoAdListener> listener)
{
    VideoAdState& s = VideoAdS();
    s.calls.push_back("initialise " + gameId + (testMode ? " test-mode on" : " test-mode off"));
    // Copied at the call, so changing the switch later has no effect on loads until Initialize
    // runs again.
    s.initFailed = s.initFails;
    if (auto l = listener.lock()) {
        if (s.initFails) {
            l->OnInitializationFailed("the ad service did not start");
        } else {
            l->OnInitializationComplete();
        }
    }
}

void VideoAdService::Load(const std::string& placementId, std::weak_ptr<VideoAdListener> listener)
{
    VideoAdState& s = VideoAdS();
    s.calls.push_back("load " + placementId);
    if (auto l = listener.lock()) {
        if (s.initFailed) {
            l->OnAdLoadFailed(placementId, "the ad service is not initialised");
        } else if (s.loadFails) {
            l->OnAdLoadFailed(placementId, "no fill");
        } else {
            l->OnAdLoaded(placementId);
        }
    }
}

void VideoAdService::Show(const std::string& placementId, std::weak_ptr<VideoAdListener> listener)
{
    VideoAdState& s = VideoAdS();
    s.calls.push_back("show " + placementId);
    ++s.shows;
    if (auto l = listener.lock()) {
        l->OnShowStart(placementId);
    }
    if (s.onShow) {
        // Called through a copy, so a hook that replaces itself with SetOnShow does not destroy
        // the function that is running.
        auto onShow = s.onShow;
        onShow();
    }
    // Read after the start report and the hook, so either can still choose the ending of this very
    // show.
    if (s.autoEnding) {
        Report(listener, placementId, *s.autoEnding);
        return;
    }
    s.showing = placementId;
    s.showListener = std::move(listener);
}

void VideoAdService::SetInitializationFails(bool fails) { VideoAdS().initFails = fails; }
void VideoAdService::SetLoadFails(bool fails) { VideoAdS().loadFails = fails; }
void VideoAdService::SetAutoEnding(std::optional<AdEnding> ending) { VideoAdS().autoEnding = ending; }
std::optional<std::string> VideoAdService::Showing() { return VideoAdS().showing; }

bool VideoAdService::End(AdEnding ending)
{
    VideoAdState& s = VideoAdS();
    if (!s.showing) {
        return false;
    }
    // The slot is emptied before the report, so a listener that calls Show from its ending
    // callback has its new show kept, and a nested End finds nothing to end.
    const std::string placement = *s.showing;
    auto listener = std::move(s.showListener);
    s.showing.reset();
    s.showListener.reset();
    Report(listener, placement, ending);
    return true;
}

void VideoAdService::SetOnShow(std::function<void()> onShow) { VideoAdS().onShow = std::move(onShow); }
const std::vector<std::string>& VideoAdService::Calls() { return VideoAdS().calls; }
int VideoAdService::ShowCount() { return VideoAdS().shows; }
void VideoAdService::ResetForTesting() { VideoAdS() = VideoAdState{}; }

} // namespace device
