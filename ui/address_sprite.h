#pragma once
// The picture of a content address, as every widget that shows one loads it:
// ask the catalogue for the address's locations, and load the picture only
// when one of them has exactly that address as its primary key. Anything
// else (a failed query, no result, only a label match, a failed load) ends
// with `done(false)` and the widget keeps its picture hidden.
//
// The widget keeps both handles and a load counter. A later request bumps
// the counter and releases the earlier handles at once, so the completion of
// a superseded load is ignored: without that, a slow first load could land
// after a second Setup and show the previous item's picture in a recycled
// cell. The widget releases the handles when it is destroyed.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/catalogue/catalogue.h"
#include "platform/engine/component.h"

namespace QX::ZLUI {

struct AddressSpriteLoad {
    engine::catalogue::LocationListHandle m_ExistHandle;
    engine::catalogue::AssetHandle m_LoadHandle;
    // Bumped by every request and by Release; a completion of another count
    // is stale.
    uint64_t m_Generation = 0;

    // Starts a load for `owner` (which must outlive nothing: the load checks
    // it after every wait). `done(ok)` runs at most once, never after the
    // owner is destroyed or a newer request (or Release) was made.
    void Start(engine::Component& owner, std::string address, std::function<void(bool ok)> done);
    // Releases both handles when valid and drops any pending completion.
    void Release();
};

} // namespace QX::ZLUI
