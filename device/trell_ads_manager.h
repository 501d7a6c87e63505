#pragma once
// Rewarded videos. The headless build has no ad service: Show answers
// (false, InvalidError) at once unless a player is installed (tests and the
// script runner install one that answers as they choose).
#include <functional>

enum class AdsErrorCode : int {
    NoError = 0,
    ProcessRunning = 1,
    NoReward = 2,
    InvalidVideoReady = 3,
    InvalidError = 4,
};

class TrellAdsManager {
public:
    using Callback = std::function<void(bool rewarded, AdsErrorCode error)>;
    // Plays a video and calls back once when it ended, failed or did not start.
    using Player = std::function<void(Callback)>;

    // Asks for a video to be loaded; counted, nothing more headless.
    static void Load();
    static void Show(Callback callback);
    static void SetPlayer(Player player);
    static int LoadCount();
    static int ShowCount();
    static void ResetForTesting();
};
