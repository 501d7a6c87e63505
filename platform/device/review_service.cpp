/*
 * Keeps the counters, the failure switch and a queue of open prompts in one process-wide state. A
 * request is finished before it is returned. A launch returns an operation that the queue also
 * owns, so the caller can watch its done flag until Dismiss sets it, oldest launch first.
 */
#include "platform/device/review_service.h"

#include <deque>

namespace device {
namespace {

struct ReviewState {
    bool requestFails = false;
    std::deque<std::shared_ptr<ReviewOperation>> prompts;
    int requests = 0;
    int launches = 0;
};

ReviewState& ReviewS()
{
    static ReviewState state;
    return state;
}

} // namespace

std::shared_ptr<ReviewOperation> ReviewService::RequestReviewFlow()
{
    auto op = std::make_shared<ReviewOperation>();
    // Failed requests take a number too: after one failure, the next success yields
    // "review-info-2".
    const int number = ++ReviewS().requests;
    op->done = true;
    if (ReviewS().requestFails) {
        op->errorCode = -1;
    } else {
        op->reviewInfo = "review-info-" + std::to_string(number);
    }
    return op;
}

std::shared_ptr<ReviewOperation> ReviewService::LaunchReviewFlow(const std::string&)
{
    auto op = std::make_shared<ReviewOperation>();
    ++ReviewS().launches;
    ReviewS().prompts.push_back(op);
    return op;
}

void ReviewService::SetRequestFails(bool fails) { ReviewS().requestFails = fails; }
int ReviewService::OpenPrompts() { return static_cast<int>(ReviewS().prompts.size()); }

bool ReviewService::Dismiss()
{
    if (ReviewS().prompts.empty()) {
        return false;
    }
    ReviewS().prompts.front()->done = true;
    ReviewS().prompts.pop_front();
    return true;
}

int ReviewService::RequestCount() { return ReviewS().requests; }
int ReviewService::LaunchCount() { return ReviewS().launches; }
// Operations still waiting are dropped from the queue without being marked done.
void ReviewService::ResetForTesting() { ReviewS() = ReviewState{}; }

} // namespace device
