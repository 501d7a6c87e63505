#pragma once
// The cloud services' start-up. When the component starts it asks the
// backend to check its dependencies; the check's continuation runs on a
// worker thread (the one thread the game starts), takes the backend's
// handles, hands them to the connection and publishes the start-up state.
// The logo scene polls GetInitializeState() each frame on the main thread.
//
// Threads: the worker writes the handles first and the state last (a release
// store); the main thread reads the state with an acquire load and uses the
// handles only after it read Success. The state moves once and never back,
// except that Retry puts a failed start-up back to NotInitialize (on the main
// thread, once the worker has ended) and checks again.
// The error line for a failed check is written on the main thread, at the
// first frame that sees the failure (the log is not shared with the worker).
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "core/singleton.h"
#include "platform/backend/backend.h"

class CloudServiceUtility : public QX::SimpleSingletonComponent<CloudServiceUtility> {
public:
    enum class InitializeState {
        NotInitialize = 0,
        Success = 1,
        Error = 2
    };

    static InitializeState GetInitializeState();
    // After a failed start-up: the state goes back to NotInitialize and the
    // dependency check runs again. Nothing otherwise.
    static void Retry();
    // Waits until a running dependency check has ended (nothing when none
    // runs). A headless run calls it once a frame, so when the logo sees the
    // outcome depends on frames, not on how fast the machine ran the check.
    static void AwaitCheck();

    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;
    ~CloudServiceUtility() override;

    // The backend handle taken at start-up (null until Success).
    std::shared_ptr<backend::Backend> app;

private:
    void StartCheck();
    void Join();

    std::atomic<InitializeState> initializeState{InitializeState::NotInitialize};
    // The status a failed check reported; written before the state.
    std::string m_FailedStatus;
    bool m_Logged = false;
    std::thread m_Worker;
};
