/*
 * Signs a script in to the cloud account without the title's scene changes. SignInForScript is
 * called again and again by a command: the first call starts a coroutine, later ones look at the
 * shared Attempt until it has answered. The coroutine signs in, registers or logs in, saves the
 * user info, and sets answered as its last step.
 */
#include "app/script_sign_in.h"

#include <memory>
#include <optional>

#include "cloud/connection.h"
#include "platform/engine/task.h"
#include "save/trell_save_data_manager.h"

namespace {

// Shared by the coroutine and the polling caller. The other two fields count only once answered is
// set; problem also carries the success text.
struct Attempt {
    bool answered = false;
    bool ok = false;
    std::string problem;
};

// The sign-in and the account step of the scene changes after the title.
engine::Task<void> SignInAndLogIn(std::shared_ptr<Attempt> attempt)
{
    // This local lives in the coroutine's frame, so the callback's reference stays valid across
    // the co_await.
    bool signedIn = false;
    auto signIn = Connection::LoginCloud([&signedIn](const ConnectionResponse&) { signedIn = true; },
                                         [](const ConnectionResponse&) {});
    co_await signIn;
    if (!signedIn) {
        attempt->problem = "the anonymous sign-in failed";
        attempt->answered = true;
        co_return;
    }
    // Read before the account step, which may store an id; a missing and an empty GUID both count
    // as a first launch.
    const bool registering = TrellSaveDataManager::GetGUID().value_or(std::string()).empty();
    bool loggedIn = false;
    std::string message;
    auto account = Connection::CreateUserAndLoginAsync([&loggedIn](const ConnectionResponse&) { loggedIn = true; },
                                                       [&message](const ConnectionResponse& r) {
                                                           const auto it = r.results.find("message");
                                                           message = it != r.results.end() ? it->second : std::string();
                                                       });
    co_await account;
    if (!loggedIn) {
        attempt->problem = message.empty() ? std::string(registering ? "the registration failed" : "the log-in failed")
                                           : message;
        attempt->answered = true;
        co_return;
    }
    // The attempt succeeds only if the file is written too, even though the log-in itself went
    // through.
    attempt->ok = TrellSaveDataManager::SaveUserInfo() == TrellSaveDataManager::DataError::NoError;
    if (!attempt->ok) {
        attempt->problem = "the user-info file could not be written";
    } else {
        attempt->problem = registering ? "registered a new account" : "logged in to the saved account";
    }
    attempt->answered = true;
}

std::optional<engine::Task<void>>& Running() // kept until it has answered
{
    static std::optional<engine::Task<void>> task;
    return task;
}
std::shared_ptr<Attempt>& Current()
{
    static std::shared_ptr<Attempt> attempt;
    return attempt;
}

} // namespace

bool SignInForScript(std::string& error, const std::function<void(const std::string&)>& report)
{
    if (Connection::inLogged()) {
        return true;
    }
    // An answered attempt is replaced, so a call after a failure tries again, while a pending one
    // is never started twice.
    if (!Current() || Current()->answered) {
        Current() = std::make_shared<Attempt>();
        Running().emplace(SignInAndLogIn(Current()));
    }
    const Attempt& attempt = *Current();
    if (!attempt.answered) {
        error = "the cloud sign-in has not answered yet";
        return false;
    }
    // The answer is in, so the finished task can go; the Attempt stays readable through Current.
    Running().reset();
    if (!attempt.ok) {
        error = "the cloud account could not be signed in: " + attempt.problem;
        return false;
    }
    if (report) {
        report("cloud: " + attempt.problem + " (the script skipped the title's sign-in)");
    }
    return true;
}
