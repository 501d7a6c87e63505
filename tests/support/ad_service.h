#pragma once
// The rewarded-video front over the headless ad service, for the screens
// that show videos: the front and its controllers go into the active scene
// (once), and every later show ends as the test says.
#include <optional>

#include "device/trell_ads_manager.h"
#include "platform/device/video_ad_service.h"

namespace vesktest {

// `ending` for every later show; none: shows wait for
// device::VideoAdService::End. The controller initialises and loads at the
// next frame's start hooks.
inline TrellAdsManager* InstallAdFront(std::optional<device::AdEnding> ending)
{
    device::VideoAdService::SetAutoEnding(ending);
    if (TrellAdsManager* front = TrellAdsManager::Instance()) {
        return front;
    }
    return TrellAdsManager::Create();
}

} // namespace vesktest
