#pragma once
// Rewarded videos: one front, TrellAdsManager, over one of two ad
// controllers. The default, VideoAdsController, drives the video-ad service
// (platform/device/video_ad_service.h); RewardedVideoMediationController
// stands for a mediated service that nothing loads, so every show of it is
// refused with InvalidVideoReady.
//
// Sections: 1. AdsErrorCode and the settings, 2. ITrellAdsController,
// 3. VideoAdsController, 4. RewardedVideoMediationController,
// 5. TrellAdsManager.
//
// The contract callers rely on: every TrellAdsManager::Show gets exactly one
// callback, (true, NoError) only for a video watched to the end and (false,
// another code) otherwise. Refusals answer before Show returns: a show while
// one runs (ProcessRunning), no ad loaded (InvalidVideoReady), no front or no
// controller (InvalidError). A show the service reports as failed ends with
// (false, InvalidError) and frees the slot; a controller destroyed while its
// show runs answers (false, InvalidError) then.
//
// The three components live on one node of the resident scene ("AdsManager").
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/singleton.h"
#include "platform/device/video_ad_service.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/task.h"

// ---------------------------------------------------------------------------
// 1. AdsErrorCode and the settings
// ---------------------------------------------------------------------------

enum class AdsErrorCode : int {
    NoError = 0,
    ProcessRunning = 1,
    NoReward = 2,
    InvalidVideoReady = 3,
    InvalidError = 4,
};

// The ad services' configuration, read from assets/settings/ads.json
// ("game_id", "unit_id_android", "unit_id_ios", "test_mode"). Defaults are
// empty ids and test mode off.
struct AdsSettings {
    std::string gameId;
    std::string unitIdAndroid;
    std::string unitIdIos;
    bool testMode = false;

    // Reads `path`; false with `error` set when it is missing or malformed
    // (the settings kept are then unchanged).
    static bool Load(const std::string& path, std::string& error);
    static const AdsSettings& Current();
    static void Set(AdsSettings settings);
};

// ---------------------------------------------------------------------------
// 2. ITrellAdsController
// ---------------------------------------------------------------------------

class ITrellAdsController {
public:
    using Callback = std::function<void(bool rewarded, AdsErrorCode error)>;
    virtual ~ITrellAdsController() = default;
    virtual void Show(Callback callback) = 0;
    virtual void Load() = 0;
};

// ---------------------------------------------------------------------------
// 3. VideoAdsController
// ---------------------------------------------------------------------------

class VideoAdsController : public engine::Component, public ITrellAdsController {
public:
    enum class PlacementID {
        rewardedVideo = 0,
        video = 1,
    };
    static const char* PlacementName(PlacementID placement);

    void Show(Callback callback) override;
    void Load() override;

    // Set on the node before its start.
    PlacementID m_PlacementID = PlacementID::rewardedVideo;
    // From AdsSettings when the controller starts.
    std::string gameId;
    bool isTestMode = false;

    // The ready flag: an ad of m_PlacementID has loaded and was not shown yet.
    bool IsAdsLoaded() const { return isAdsLoaded; }
    // A show is under way (from Show until its callback).
    bool IsShowing() const { return m_ShowProcess.IsRunning(); }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    class Listener;
    friend class Listener;
    engine::Task<void> ShowRoutine(PlacementID placement);
    void Complete(AdsErrorCode code);

    std::string m_PlacementIDStr;
    device::AdShowCompletionState m_AdsResult = device::AdShowCompletionState::Unknown;
    bool m_ShowFailed = false;
    engine::RoutineHandle m_ShowProcess;
    Callback m_ShowCallback;
    bool isAdsLoaded = false;
    bool m_HasReward = false;
    bool m_IsClosed = false;
    std::shared_ptr<Listener> m_Listener;
};

// ---------------------------------------------------------------------------
// 4. RewardedVideoMediationController
// ---------------------------------------------------------------------------

class RewardedVideoMediationController : public engine::Component, public ITrellAdsController {
public:
    // No code of the game loads an ad for it, so every show answers (false,
    // InvalidVideoReady), or (false, ProcessRunning) while one runs. With an
    // ad loaded (RequestRewardedAd and an answer without error) a show
    // waits for the closed handler and answers (rewarded, NoError) or
    // (false, NoReward).
    void Show(Callback callback) override;
    void Load() override {}

    // From AdsSettings when the controller starts.
    std::string m_AdUnitIdAndroid;
    std::string m_AdUnitIdIos;

    // The mediated service's rewarded ad, as its load answered it.
    struct RewardedAd {
        std::string unitId;
        std::string keyword;
        bool canShow = true;
    };
    static constexpr const char* kSampleKeyword = "vesk-run-sample";
    // The loader: destroys the ad kept, then asks for one with the sample
    // keyword for the Android unit; the ad is kept only when `answer` (the
    // service's) came back with an ad and without an error.
    void RequestRewardedAd(
        std::function<std::optional<RewardedAd>(const std::string& unitId, const std::string& keyword)> answer);
    bool HasLoadedAd() const { return m_LoadedAd.has_value(); }
    void SetLoadedAdCanShow(bool canShow);

    // The handlers the service's events would call (nothing attaches them).
    void HandleRewardedAdLoaded() { onAdLoaded.Invoke(); }
    void HandleRewardedAdFailedToLoad() { onAdFailedToLoad.Invoke(); }
    void HandleRewardedAdOpening() { onAdOpening.Invoke(); }
    void HandleRewardedAdStarted() { onAdStarted.Invoke(); }
    void HandleUserEarnedReward();
    void HandleRewardedAdClosed();
    void HandleOnAdLeavingApplication() { onAdLeavingApplication.Invoke(); }
    engine::Event<> onAdLoaded, onAdFailedToLoad, onAdOpening, onAdStarted, onUserEarnedReward, onAdClosed,
        onAdLeavingApplication;

    bool HasReward() const { return m_HasReward; }
    bool IsRewardReady() const { return m_IsRewardReady; }
    bool IsClosed() const { return m_IsClosed; }

protected:
    void OnStart() override;

private:
    engine::Task<void> ShowRoutine(Callback callback);

    std::optional<RewardedAd> m_LoadedAd;
    bool m_HasReward = false;
    bool m_IsRewardReady = false;
    bool m_IsClosed = false;
    engine::RoutineHandle m_ShowProcess;
};

// ---------------------------------------------------------------------------
// 5. TrellAdsManager
// ---------------------------------------------------------------------------

class TrellAdsManager : public QX::SimpleSingletonComponent<TrellAdsManager> {
public:
    using Callback = ITrellAdsController::Callback;
    enum class AdsType {
        VideoAds = 0,
        RewardedVideo = 1,
    };

    // Plays a rewarded video; `callback` runs exactly once (see the top).
    static void Show(Callback callback);
    // Asks the current controller to load an ad; nothing without the front
    // or a controller.
    static void Load();
    // Selects the controller of `type` when its component is on the node;
    // nothing without the front.
    static void SetCurrentController(AdsType type);

    // Builds the front and both controllers on a new object named
    // "AdsManager" in the active scene.
    static TrellAdsManager* Create(AdsType type = AdsType::VideoAds);

    // Set on the node before its creation hook runs.
    AdsType m_Ads = AdsType::VideoAds;

protected:
    void OnCreate() override;

private:
    // The controller in use, or nullptr.
    ITrellAdsController* CurrentController() const;

    // Which controller is in use; none when its component is missing.
    std::optional<AdsType> m_CurrentController;
    engine::Handle<VideoAdsController> m_Video;
    engine::Handle<RewardedVideoMediationController> m_Mediation;
};
