#pragma once
// The store's rating prompt: ShowPopup asks the store's in-app review
// service (platform/device/review_service.h) to show it. Whether the store
// shows one is its own decision; the game learns nothing of it. Each call
// runs its own request: two calls ask twice.
//
// A component of the resident scene, found by a search of the loaded scenes.
// Main thread only.
#include "core/singleton.h"
#include "platform/engine/task.h"

class ReviewSystemPopup : public LazySingletonComponent<ReviewSystemPopup> {
public:
    // Starts the review routine on the instance and returns at once;
    // nothing without one.
    static void ShowPopup();

private:
    // Request the flow; when it came without error, launch it and wait
    // until the launch completes. Errors end the routine quietly.
    engine::Task<void> ReviewRoutine();
};
