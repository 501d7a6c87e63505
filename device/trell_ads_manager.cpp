#include "device/trell_ads_manager.h"

#include <utility>

namespace {
struct AdsState {
    TrellAdsManager::Player player;
    int loads = 0;
    int shows = 0;
};
AdsState& State()
{
    static AdsState state;
    return state;
}
} // namespace

void TrellAdsManager::Load() { ++State().loads; }

void TrellAdsManager::Show(Callback callback)
{
    ++State().shows;
    if (!callback) {
        return;
    }
    if (!State().player) {
        callback(false, AdsErrorCode::InvalidError);
        return;
    }
    // A copy, so a player that replaces itself while answering stays alive.
    auto player = State().player;
    player(std::move(callback));
}

void TrellAdsManager::SetPlayer(Player player) { State().player = std::move(player); }
int TrellAdsManager::LoadCount() { return State().loads; }
int TrellAdsManager::ShowCount() { return State().shows; }
void TrellAdsManager::ResetForTesting() { State() = {}; }
