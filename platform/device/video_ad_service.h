#pragma once
// The video-ad service, headless. The game initialises it, asks it to load a
// placement and to show one; the service reports back through a listener.
// Nothing is played: what the service answers is set by a test or a script,
// as the person in front of the phone would make it end (watched to the
// end, skipped, or a show that fails).
//
// Answers:
//   - initialise: complete (default) or failed, reported at once;
//   - load: loaded (default) or failed, reported at once; after a failed
//     initialisation every load fails;
//   - show: started at once, then the ending. With an automatic ending set
//     (SetAutoEnding) the ending is reported at once too; without one the
//     show stays on screen until End() is called.
//
// Reports go to the listener that made the call, held weakly: a listener
// that is gone gets nothing. Every call is recorded ("initialise test-game
// test-mode off", "load rewardedVideo", "show rewardedVideo").
//
// Process-wide, like the device; main thread only. Tests call
// ResetForTesting() first.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace device {

// How a viewing ended, as the service reports it (numbered as the service
// numbers them).
enum class AdShowCompletionState {
    Skipped = 0,
    Completed = 1,
    Unknown = 2,
};

// What the player (or a script) does with a shown video.
enum class AdEnding {
    Watched, // complete, state Completed
    Skipped, // complete, state Skipped
    Unknown, // complete, state Unknown
    Failed,  // a show failure; no completion report follows
};

class VideoAdListener {
public:
    virtual ~VideoAdListener() = default;
    virtual void OnInitializationComplete() {}
    virtual void OnInitializationFailed(const std::string& message) { (void)message; }
    virtual void OnAdLoaded(const std::string& placementId) { (void)placementId; }
    virtual void OnAdLoadFailed(const std::string& placementId, const std::string& message)
    {
        (void)placementId;
        (void)message;
    }
    virtual void OnShowFailed(const std::string& placementId, const std::string& message)
    {
        (void)placementId;
        (void)message;
    }
    virtual void OnShowStart(const std::string& placementId) { (void)placementId; }
    virtual void OnShowClick(const std::string& placementId) { (void)placementId; }
    virtual void OnShowComplete(const std::string& placementId, AdShowCompletionState state)
    {
        (void)placementId;
        (void)state;
    }
};

class VideoAdService {
public:
    // --- what the game calls ------------------------------------------------
    static void Initialize(const std::string& gameId, bool testMode, std::weak_ptr<VideoAdListener> listener);
    static void Load(const std::string& placementId, std::weak_ptr<VideoAdListener> listener);
    static void Show(const std::string& placementId, std::weak_ptr<VideoAdListener> listener);

    // --- how the service answers (tests and scripts) -------------------------
    static void SetInitializationFails(bool fails);
    static void SetLoadFails(bool fails);
    // The ending every later show gets at once; none: shows wait for End().
    static void SetAutoEnding(std::optional<AdEnding> ending);
    // The placement on screen now, if a show waits for its ending.
    static std::optional<std::string> Showing();
    // Ends the show on screen; false when none is.
    static bool End(AdEnding ending);

    // Runs at each show, before its automatic ending (a script's trace line).
    static void SetOnShow(std::function<void()> onShow);

    // Every call, in order.
    static const std::vector<std::string>& Calls();
    // How many shows were asked of the service.
    static int ShowCount();
    static void ResetForTesting();
};

} // namespace device
