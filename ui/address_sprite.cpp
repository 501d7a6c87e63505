#include "ui/address_sprite.h"

#include <utility>

namespace QX::ZLUI {
namespace {

using engine::catalogue::AssetHandle;
using engine::catalogue::Catalogue;
using engine::catalogue::LocationListHandle;
using engine::catalogue::ResourceLocation;

// The owner and its load record are reached only after checking that the
// owner is alive: the record lives inside the owner.
engine::Task<void> LoadRoutine(engine::Handle<engine::Component> owner, AddressSpriteLoad* load, uint64_t mine,
                               std::string address, std::function<void(bool)> done)
{
    auto current = [&owner, load, mine] { return owner.IsValid() && load->m_Generation == mine; };
    LocationListHandle query = Catalogue::LoadResourceLocations({address});
    load->m_ExistHandle = query;
    co_await query;
    if (!current()) {
        co_return;
    }
    ResourceLocation found;
    if (query.Succeeded()) {
        for (const ResourceLocation& location : query.Result()) {
            if (location.primaryKey == address) {
                found = location;
                break;
            }
        }
    }
    if (!found.IsValid()) {
        done(false);
        co_return;
    }
    AssetHandle asset = Catalogue::LoadAsset(found);
    load->m_LoadHandle = asset;
    co_await asset;
    if (!current()) {
        co_return;
    }
    done(asset.Succeeded() && asset.Result() != nullptr);
}

} // namespace

void AddressSpriteLoad::Start(engine::Component& owner, std::string address, std::function<void(bool ok)> done)
{
    Release();
    LoadRoutine(engine::Handle<engine::Component>(&owner), this, m_Generation, std::move(address), std::move(done))
        .Forget();
}

void AddressSpriteLoad::Release()
{
    ++m_Generation;
    // Copies first: releasing a pending operation may resume its routine.
    LocationListHandle exist = std::exchange(m_ExistHandle, {});
    AssetHandle asset = std::exchange(m_LoadHandle, {});
    if (exist.IsValid()) {
        Catalogue::Release(exist);
    }
    if (asset.IsValid()) {
        Catalogue::Release(asset);
    }
}

} // namespace QX::ZLUI
