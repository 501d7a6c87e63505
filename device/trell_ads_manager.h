#pragma once
// Rewarded videos. The headless build plays no ads: a video is shown through
// the controller installed here (tests install one), and without one every
// request answers (false, InvalidError) at once.
#include <functional>

enum class AdsErrorCode {
    NoError = 0,
    ProcessRunning = 1,
    NoReward = 2,
    InvalidVideoReady = 3,
    InvalidError = 4,
};

class TrellAdsManager {
public:
    using ShowCallback = std::function<void(bool rewarded, AdsErrorCode code)>;
    using Controller = std::function<void(ShowCallback)>;

    // Asks the current controller to load a rewarded video (nothing to do
    // headless).
    static void Load() {}
    // The callback runs once the video has ended, failed or failed to start.
    static void Show(ShowCallback callback)
    {
        if (!Current()) {
            callback(false, AdsErrorCode::InvalidError);
            return;
        }
        Current()(std::move(callback));
    }
    static void SetController(Controller controller) { Current() = std::move(controller); }

private:
    static Controller& Current()
    {
        static Controller controller;
        return controller;
    }
};
