#pragma once
// The store's in-app review service, headless. The app requests a review
// flow (an operation that yields review information or an error) and then
// launches it (an operation that ends when the store's prompt is gone).
// Whether a prompt shows is the store's business: here a launched flow shows
// its prompt until a test or script answers it (Dismiss), as a person would
// rate or close it. Requests succeed unless told to fail.
//
// Process-wide; main thread only. Tests call ResetForTesting() first.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace device {

// One asynchronous operation of the service.
struct ReviewOperation {
    bool done = false;
    // Set when the operation failed (done is then true too).
    std::optional<int> errorCode;
    // A request's answer: the review information for the launch.
    std::string reviewInfo;
};

class ReviewService {
public:
    // A new request, answered at once (information, or error -1 when told
    // to fail).
    static std::shared_ptr<ReviewOperation> RequestReviewFlow();
    // Shows the prompt for `reviewInfo`; done when it is dismissed.
    static std::shared_ptr<ReviewOperation> LaunchReviewFlow(const std::string& reviewInfo);

    static void SetRequestFails(bool fails);
    // Prompts on screen now.
    static int OpenPrompts();
    // Ends the oldest prompt on screen; false when none shows.
    static bool Dismiss();
    static int RequestCount();
    static int LaunchCount();
    static void ResetForTesting();
};

} // namespace device
