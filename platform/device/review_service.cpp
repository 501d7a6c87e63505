#include "platform/device/review_service.h"

#include <deque>

namespace device {
namespace {

struct State {
    bool requestFails = false;
    std::deque<std::shared_ptr<ReviewOperation>> prompts;
    int requests = 0;
    int launches = 0;
};

State& S()
{
    static State state;
    return state;
}

} // namespace

std::shared_ptr<ReviewOperation> ReviewService::RequestReviewFlow()
{
    auto op = std::make_shared<ReviewOperation>();
    const int number = ++S().requests;
    op->done = true;
    if (S().requestFails) {
        op->errorCode = -1;
    } else {
        op->reviewInfo = "review-info-" + std::to_string(number);
    }
    return op;
}

std::shared_ptr<ReviewOperation> ReviewService::LaunchReviewFlow(const std::string&)
{
    auto op = std::make_shared<ReviewOperation>();
    ++S().launches;
    S().prompts.push_back(op);
    return op;
}

void ReviewService::SetRequestFails(bool fails) { S().requestFails = fails; }
int ReviewService::OpenPrompts() { return static_cast<int>(S().prompts.size()); }

bool ReviewService::Dismiss()
{
    if (S().prompts.empty()) {
        return false;
    }
    S().prompts.front()->done = true;
    S().prompts.pop_front();
    return true;
}

int ReviewService::RequestCount() { return S().requests; }
int ReviewService::LaunchCount() { return S().launches; }
void ReviewService::ResetForTesting() { S() = State{}; }

} // namespace device
