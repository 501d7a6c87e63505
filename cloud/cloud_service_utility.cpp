/*
 * Runs the backend's dependency check on a worker thread and publishes its outcome as an atomic
 * state. OnStart or Retry starts the worker, which hands the backend to the connection on success
 * or keeps the status text on failure; OnUpdate then logs that text once.
 */
#include "cloud/cloud_service_utility.h"

#include "cloud/connection.h"
#include "platform/engine/log.h"

CloudServiceUtility::InitializeState CloudServiceUtility::GetInitializeState()
{
    const auto* self = Instance();
    return self ? self->initializeState.load(std::memory_order_acquire) : InitializeState::NotInitialize;
}

void CloudServiceUtility::OnStart()
{
    // An extra instance starts nothing, nor does a second call while the thread is unjoined.
    if (!IsSingletonOwner() || m_Worker.joinable()) {
        return;
    }
    StartCheck();
}

void CloudServiceUtility::Retry()
{
    CloudServiceUtility* self = Instance();
    if (self == nullptr || self->initializeState.load(std::memory_order_acquire) != InitializeState::Error) {
        return;
    }
    // Error is stored before the thread ends, so it must be joined first: assigning over a
    // joinable std::thread terminates the program.
    self->Join();
    self->m_Logged = false;
    self->m_FailedStatus.clear();
    self->initializeState.store(InitializeState::NotInitialize, std::memory_order_release);
    self->StartCheck();
}

void CloudServiceUtility::AwaitCheck()
{
    if (CloudServiceUtility* self = Instance()) {
        self->Join();
    }
}

void CloudServiceUtility::StartCheck()
{
    std::shared_ptr<backend::Backend> store = Connection::BackendHandle();
    // The captured handle keeps the backend alive during the check; the joins in OnDestroy and the
    // destructor do that for this.
    m_Worker = std::thread([this, store] {
        const std::string status = store ? store->CheckDependencies() : std::string("no backend");
        if (status == backend::kDependenciesAvailable) {
            app = store;
            Connection::InitializeCloud(store);
            initializeState.store(InitializeState::Success, std::memory_order_release);
        } else {
            m_FailedStatus = status;
            initializeState.store(InitializeState::Error, std::memory_order_release);
        }
    });
}

void CloudServiceUtility::OnUpdate()
{
    if (!m_Logged && initializeState.load(std::memory_order_acquire) == InitializeState::Error) {
        m_Logged = true;
        engine::Log::Error("cloud services could not start: " + m_FailedStatus);
    }
}

void CloudServiceUtility::Join()
{
    if (m_Worker.joinable()) {
        m_Worker.join();
    }
}

void CloudServiceUtility::OnDestroy() { Join(); }

CloudServiceUtility::~CloudServiceUtility() { Join(); }
