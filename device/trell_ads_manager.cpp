/*
 * Plays rewarded videos one at a time and turns the ad service's reports into a single answer for
 * the caller. TrellAdsManager passes a show to the selected controller. The video controller
 * stores the callback and starts a routine, which hands the ad to the service and waits while
 * Listener writes the outcome into the controller's flags; Complete then frees the slot and
 * answers. The mediation controller waits in the same way, but on flags set by its public
 * handlers. Both controllers copy their settings when they start, so a later change does not reach
 * them.
 */
#include "device/trell_ads_manager.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/os/file_system.h"

// ---- 1. settings -------------------------------------------------------------------------------

namespace {

AdsSettings& Settings()
{
    static AdsSettings settings;
    return settings;
}

} // namespace

bool AdsSettings::Load(const std::string& path, std::string& error)
{
    const auto text = os::FileSystem::ReadAllText(path);
    if (!text) {
        error = path + " cannot be read";
        return false;
    }
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so fails the check below.
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        error = path + " is not a JSON object";
        return false;
    }
    // Filled on the side and moved over the settings only at the end, so an error in a later field
    // leaves none of the earlier ones applied. A key missing from the file ends up at its default,
    // not at the value held before.
    AdsSettings read;
    // A missing key counts as success and leaves `out` alone; only a present key of the wrong type
    // fails. For example, "game_id": 12 is refused because the target is a text.
    const auto field = [&](const char* key, auto& out) {
        const auto it = doc.find(key);
        if (it == doc.end()) {
            return true;
        }
        using T = std::decay_t<decltype(out)>;
        if constexpr (std::is_same_v<T, bool>) {
            if (!it->is_boolean()) {
                return false;
            }
        } else if (!it->is_string()) {
            return false;
        }
        out = it->get<T>();
        return true;
    };
    if (!field("game_id", read.gameId) || !field("unit_id_android", read.unitIdAndroid) ||
        !field("unit_id_ios", read.unitIdIos) || !field("test_mode", read.testMode)) {
        error = path + ": ids are texts and test_mode is true or false";
        return false;
    }
    Settings() = std::move(read);
    return true;
}

const AdsSettings& AdsSettings::Current() { return Settings(); }
void AdsSettings::Set(AdsSettings settings) { Settings() = std::move(settings); }

// ---- 3. VideoAdsController ---------------------------------------------------------------------

// The service's listener: forwards to the controller while it lives. The
// service holds it weakly, so once the controller is gone nothing arrives.
class VideoAdsController::Listener : public device::VideoAdListener {
public:
    explicit Listener(VideoAdsController* owner)
        : m_owner(owner)
    {
    }
    VideoAdsController* Owner() const { return m_owner.Get(); }

    // Nothing waits for this report: OnStart asks for the first ad right after Initialize.
    void OnInitializationComplete() override {}
    void OnInitializationFailed(const std::string&) override
    {
        if (auto* c = Owner()) {
            c->isAdsLoaded = false;
        }
    }
    void OnAdLoaded(const std::string& placementId) override
    {
        // Ready means an ad of the placement this controller shows.
        if (auto* c = Owner(); c && placementId == PlacementName(c->m_PlacementID)) {
            c->isAdsLoaded = true;
        }
    }
    void OnAdLoadFailed(const std::string& placementId, const std::string&) override
    {
        if (auto* c = Owner(); c && placementId == PlacementName(c->m_PlacementID)) {
            c->isAdsLoaded = false;
        }
    }
    // The placement text is empty while no show is in flight, so a failure reported then is
    // ignored.
    void OnShowFailed(const std::string&, const std::string&) override
    {
        // No completion report follows a failure: end the show on it, and
        // load again for the next one.
        if (auto* c = Owner(); c && !c->m_PlacementIDStr.empty()) {
            c->m_ShowFailed = true;
            c->m_IsClosed = true;
            c->Load();
        }
    }
    // Stores the result before the routine wakes on m_IsClosed, then asks for the next ad at once,
    // without waiting for the caller to be answered.
    void OnShowComplete(const std::string&, device::AdShowCompletionState state) override
    {
        if (auto* c = Owner()) {
            c->m_AdsResult = state;
            c->m_IsClosed = true;
            c->Load();
        }
    }

private:
    engine::Handle<VideoAdsController> m_owner;
};

const char* VideoAdsController::PlacementName(PlacementID placement)
{
    return placement == PlacementID::video ? "video" : "rewardedVideo";
}

void VideoAdsController::OnStart()
{
    isAdsLoaded = false;
    gameId = AdsSettings::Current().gameId;
    isTestMode = AdsSettings::Current().testMode;
    // The listener has to exist before Load, which does nothing without one.
    m_Listener = std::make_shared<Listener>(this);
    device::VideoAdService::Initialize(gameId, isTestMode, m_Listener);
    Load();
}

void VideoAdsController::OnDestroy()
{
    // Released first, so a callback that asks for another load during the answer below reaches no
    // service.
    m_Listener.reset();
    // The routine ends with the component; its caller still gets its answer.
    if (m_ShowCallback) {
        Complete(AdsErrorCode::InvalidError);
    }
}

void VideoAdsController::Load()
{
    if (m_Listener) {
        device::VideoAdService::Load(PlacementName(m_PlacementID), m_Listener);
    }
}

void VideoAdsController::Show(Callback callback)
{
    if (!callback) {
        // A stored callback also marks the slot as taken, so an empty one is replaced by one that
        // does nothing.
        callback = [](bool, AdsErrorCode) {};
    }
    if (m_ShowCallback || m_ShowProcess.IsRunning()) {
        callback(false, AdsErrorCode::ProcessRunning);
        return;
    }
    // Stored before the routine starts, because a refusal can answer before StartRoutine returns.
    // Complete has then emptied m_ShowCallback, and the check below does not answer a second time.
    m_ShowCallback = std::move(callback);
    m_ShowProcess = StartRoutine(ShowRoutine(m_PlacementID));
    if (m_ShowCallback && !m_ShowProcess.IsRunning()) {
        // The routine could not run (an inactive node): still one answer.
        Complete(AdsErrorCode::InvalidError);
    }
}

// The single exit of a show that was accepted. The callback is moved to a local and the slot freed
// before it runs, so the callback can itself start the next show. The reward needs both the flag
// and NoError: a show that ends with InvalidError answers false whatever the flag says.
void VideoAdsController::Complete(AdsErrorCode code)
{
    m_PlacementIDStr.clear();
    Callback callback = std::move(m_ShowCallback);
    m_ShowCallback = nullptr;
    const bool rewarded = m_HasReward && code == AdsErrorCode::NoError;
    m_ShowProcess.Reset();
    if (callback) {
        callback(rewarded, code);
    }
}

engine::Task<void> VideoAdsController::ShowRoutine(PlacementID placement)
{
    m_HasReward = false;
    if (!m_PlacementIDStr.empty()) {
        Complete(AdsErrorCode::ProcessRunning);
        co_return;
    }
    if (!isAdsLoaded || !m_Listener) {
        Complete(AdsErrorCode::InvalidVideoReady);
        co_return;
    }
    // These are reset before the service is called, so that a report of the previous show cannot
    // end this one and an early report of this show is not wiped.
    m_IsClosed = false;
    m_ShowFailed = false;
    m_AdsResult = device::AdShowCompletionState::Unknown;
    m_PlacementID = placement;
    m_PlacementIDStr = PlacementName(placement);
    // The loaded ad is used up by this show; the reload after it makes the
    // next one ready.
    isAdsLoaded = false;
    device::VideoAdService::Show(m_PlacementIDStr, m_Listener);
    auto closed = [this] { return m_IsClosed; };
    // Puts the answer at least one frame after the call to the service, even if the report is
    // already in.
    co_await engine::NextFrame();
    // There is no time limit: the wait lasts until the listener reports a failure or a completion.
    co_await engine::WaitUntil(closed);
    // Checked before the result, which is still Unknown after a failure and would otherwise be
    // answered as NoReward.
    if (m_ShowFailed) {
        Complete(AdsErrorCode::InvalidError);
        co_return;
    }
    switch (m_AdsResult) {
    case device::AdShowCompletionState::Completed:
        m_HasReward = true;
        Complete(AdsErrorCode::NoError);
        break;
    case device::AdShowCompletionState::Skipped:
    case device::AdShowCompletionState::Unknown: Complete(AdsErrorCode::NoReward); break;
    default: Complete(AdsErrorCode::InvalidError); break;
    }
}

// ---- 4. RewardedVideoMediationController -------------------------------------------------------

void RewardedVideoMediationController::OnStart()
{
    m_AdUnitIdAndroid = AdsSettings::Current().unitIdAndroid;
    m_AdUnitIdIos = AdsSettings::Current().unitIdIos;
}

void RewardedVideoMediationController::Show(Callback callback)
{
    // Without a callback no show starts at all. A show through TrellAdsManager does not end here,
    // since the front puts in an empty function first.
    if (!callback) {
        return;
    }
    if (m_ShowProcess.IsRunning()) {
        callback(false, AdsErrorCode::ProcessRunning);
        return;
    }
    if (!m_LoadedAd || !m_LoadedAd->canShow) {
        callback(false, AdsErrorCode::InvalidVideoReady);
        return;
    }
    m_ShowProcess = StartRoutine(ShowRoutine(std::move(callback)));
}

// Takes the callback by value, so it lives in the routine for as long as the wait lasts. The flags
// are cleared first; a close left over from an earlier show would otherwise end this one at once.
engine::Task<void> RewardedVideoMediationController::ShowRoutine(Callback callback)
{
    m_HasReward = false;
    m_IsRewardReady = false;
    m_IsClosed = false;
    auto closed = [this] { return m_IsClosed; };
    co_await engine::WaitUntil(closed);
    // Copied before the callback runs, since a new show started from there clears m_HasReward.
    const bool rewarded = m_HasReward;
    m_ShowProcess.Reset();
    callback(rewarded, rewarded ? AdsErrorCode::NoError : AdsErrorCode::NoReward);
}

void RewardedVideoMediationController::RequestRewardedAd(
    std::function<std::optional<RewardedAd>(const std::string& unitId, const std::string& keyword)> answer)
{
    // The old ad goes first, so an empty loader or an answer without an ad leaves nothing to show.
    m_LoadedAd.reset();
    if (!answer) {
        return;
    }
    if (auto ad = answer(m_AdUnitIdAndroid, kSampleKeyword)) {
        m_LoadedAd = std::move(ad);
    }
}

void RewardedVideoMediationController::SetLoadedAdCanShow(bool canShow)
{
    if (m_LoadedAd) {
        m_LoadedAd->canShow = canShow;
    }
}

void RewardedVideoMediationController::HandleUserEarnedReward()
{
    m_HasReward = true;
    m_IsRewardReady = true;
    onUserEarnedReward.Invoke();
}

// Only sets flags and tells the listeners; the caller's answer comes from ShowRoutine once it sees
// m_IsClosed.
void RewardedVideoMediationController::HandleRewardedAdClosed()
{
    m_IsClosed = true;
    if (m_IsRewardReady) {
        m_HasReward = true;
        m_IsRewardReady = false;
        onUserEarnedReward.Invoke();
    }
    onAdClosed.Invoke();
}

// ---- 5. TrellAdsManager ------------------------------------------------------------------------

void TrellAdsManager::OnCreate()
{
    SimpleSingletonComponent::OnCreate();
    // Both handles are needed before the selection below, which accepts only a controller it has a
    // handle for.
    m_Video = GetComponent<VideoAdsController>();
    m_Mediation = GetComponent<RewardedVideoMediationController>();
    SetCurrentController(m_Ads);
}

ITrellAdsController* TrellAdsManager::CurrentController() const
{
    if (!m_CurrentController) {
        return nullptr;
    }
    if (*m_CurrentController == AdsType::VideoAds) {
        return m_Video.Get();
    }
    return m_Mediation.Get();
}

void TrellAdsManager::SetCurrentController(AdsType type)
{
    TrellAdsManager* front = Instance();
    if (front == nullptr) {
        return;
    }
    // Cleared first, so asking for a missing controller selects none instead of keeping the old
    // one: Show then answers (false, InvalidError). A show already running on the other controller
    // goes on and still answers its own caller.
    front->m_CurrentController.reset();
    if ((type == AdsType::VideoAds && front->m_Video) || (type == AdsType::RewardedVideo && front->m_Mediation)) {
        front->m_CurrentController = type;
    }
}

void TrellAdsManager::Show(Callback callback)
{
    if (!callback) {
        callback = [](bool, AdsErrorCode) {};
    }
    TrellAdsManager* front = Instance();
    ITrellAdsController* controller = front ? front->CurrentController() : nullptr;
    if (controller == nullptr) {
        callback(false, AdsErrorCode::InvalidError);
        return;
    }
    controller->Show(std::move(callback));
}

void TrellAdsManager::Load()
{
    TrellAdsManager* front = Instance();
    if (ITrellAdsController* controller = front ? front->CurrentController() : nullptr) {
        controller->Load();
    }
}

// The controllers are added before the front, whose creation hook looks them up on the node. With
// RewardedVideo the hook first selects the default VideoAds, and the last call then switches over.
TrellAdsManager* TrellAdsManager::Create(AdsType type)
{
    engine::SceneObject* node = engine::CreateObject("AdsManager");
    node->AddComponent<VideoAdsController>();
    node->AddComponent<RewardedVideoMediationController>();
    // The front's creation hook runs inside AddComponent and reads m_Ads, so
    // the selection is applied after it.
    auto* front = node->AddComponent<TrellAdsManager>();
    front->m_Ads = type;
    SetCurrentController(type);
    return front;
}
