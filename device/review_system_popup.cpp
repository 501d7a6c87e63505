/*
 * Runs the store's rating flow as a routine in two steps, the second of which needs the review
 * info that the first one brings.
 */
#include "device/review_system_popup.h"

#include "platform/device/review_service.h"

void ReviewSystemPopup::ShowPopup()
{
    if (ReviewSystemPopup* popup = Instance()) {
        popup->StartRoutine(popup->ReviewRoutine());
    }
}

engine::Task<void> ReviewSystemPopup::ReviewRoutine()
{
    const auto request = device::ReviewService::RequestReviewFlow();
    auto requested = [&request] { return request->done; };
    co_await engine::WaitUntil(requested);
    if (request->errorCode) {
        co_return;
    }
    // The review info is read only here, after the request has finished without an error code.
    const auto launch = device::ReviewService::LaunchReviewFlow(request->reviewInfo);
    auto launched = [&launch] { return launch->done; };
    co_await engine::WaitUntil(launched);
}
