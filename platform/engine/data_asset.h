#pragma once
// Data assets: objects made with the content (tables, settings) that live
// outside scenes. Copying one runs its creation step on the copy, which is
// where tables build their indexes.
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class DataAsset {
public:
    virtual ~DataAsset() = default;

    const std::string& AssetName() const { return m_assetName; }
    void SetAssetName(std::string name) { m_assetName = std::move(name); }

    // Runs once on every loaded asset and on every copy.
    virtual void OnCreate() {}

private:
    std::string m_assetName;
};

// A copy of `original` named "<name>(Clone)", after its creation step ran.
template <class T>
std::unique_ptr<T> InstantiateAsset(const T& original)
{
    static_assert(std::is_base_of_v<DataAsset, T>, "InstantiateAsset needs a DataAsset type");
    auto copy = std::make_unique<T>(original);
    copy->SetAssetName(original.AssetName() + "(Clone)");
    copy->OnCreate();
    return copy;
}

// The same for an original nobody reads any more: its content is moved into
// the copy rather than copied, and the original is left empty.
template <class T>
std::unique_ptr<T> InstantiateAssetByMove(T& original)
{
    static_assert(std::is_base_of_v<DataAsset, T>, "InstantiateAssetByMove needs a DataAsset type");
    auto copy = std::make_unique<T>(std::move(original));
    copy->SetAssetName(original.AssetName() + "(Clone)");
    copy->OnCreate();
    return copy;
}

} // namespace engine
