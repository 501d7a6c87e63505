#pragma once
// The content catalogue stand-in: maps addresses and labels to data assets
// authored as JSON, and loads them asynchronously through handles.
//
// Sections:
//   1. Entries, locations and asset factories
//   2. OperationHandle<T>: validity, done flag, status, error, result; awaitable
//   3. Catalogue: registration, the index file, loads, release, test hooks
//
// Every operation completes on the main thread at the Update frame point,
// `SetLatencyFrames(n)` frames after the call (default 1; 0 completes inside
// the call). Content is read and parsed when the operation completes, so a
// failure injected before then still applies. Errors are values: a handle
// that failed carries a message naming the address, the file and, for a
// malformed document, the JSON error's position. Nothing here throws.
//
// Loaded assets are shared: two loads of one address give the same object
// until every handle holding it is released; the next load then builds a
// fresh one (and runs its creation step again). Main thread only; operations
// with a latency above 0 need a live engine::Engine to complete.
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/data_asset.h"
#include "platform/engine/task.h"

namespace engine::catalogue {

// The game's index files under the content root, in load order: the master
// tables and the content they name, the UI toolkit's texts, fonts and
// templates, then the cue-sheet files. Only the first one is required. The
// packer bundles what these name, and the game loads the same list.
inline constexpr const char* kContentIndexFiles[] = {"catalogue.json", "catalogue_ui.json", "catalogue_sound.json"};

// ===========================================================================
// 1. Entries, locations and asset factories
// ===========================================================================

// One asset the catalogue knows. Its content is either an in-memory document
// (`document`, used by tests and built-in defaults) or a file under the
// catalogue root (`file`, a path relative to the root).
struct Entry {
    std::string address;
    std::vector<std::string> labels;
    std::string type;                       // an asset type name, see RegisterAssetType
    std::optional<nlohmann::json> document; // in-memory content, wins over `file`
    std::string file;                       // relative to Catalogue::Root()
};

// Where an asset comes from. The primary key is the entry's address; callers
// compare it with an address to find the location of one asset.
struct ResourceLocation {
    std::string primaryKey;   // the address
    std::string internalId;   // the resolved file path, or "memory:<address>"
    std::string providerId;   // kJsonFileProvider or kInMemoryProvider
    std::string resourceType; // the asset type name

    bool IsValid() const { return !primaryKey.empty(); }
    bool operator==(const ResourceLocation&) const = default;
};

inline constexpr std::string_view kJsonFileProvider = "JsonFile";
inline constexpr std::string_view kInMemoryProvider = "InMemory";

// What a factory answers: an asset, or an error message.
struct FactoryResult {
    std::shared_ptr<DataAsset> asset;
    std::string error;

    static FactoryResult Ok(std::shared_ptr<DataAsset> asset) { return {std::move(asset), {}}; }
    static FactoryResult Fail(std::string error) { return {nullptr, std::move(error)}; }
};

// Turns a parsed document into an asset. It may throw a nlohmann exception
// (doc.at("rows") on a document without rows); the catalogue turns that into
// the operation's error. The catalogue runs the asset's OnCreate afterwards.
using AssetFactory = std::function<FactoryResult(const nlohmann::json& document)>;

// Makes an asset straight from a file's text, without a parsed document in
// between, or answers nothing when the text is not of the shape it reads
// fast: the catalogue then parses the text and calls the type's AssetFactory,
// which must accept or refuse the same texts. Never throws.
using TextFactory = std::function<std::optional<FactoryResult>(std::string_view text)>;

// ===========================================================================
// 2. OperationHandle<T>
// ===========================================================================

enum class OperationStatus {
    None,
    Succeeded,
    Failed
};

namespace detail {

struct OperationState {
    uint64_t id = 0;
    uint64_t generation = 0; // the catalogue's reset count when it started
    bool done = false;
    bool released = false;
    OperationStatus status = OperationStatus::None;
    std::string error;
    CompletionSource<void> completion;
    // The catalogue's work, run once when the operation falls due; answers
    // an error text, empty on success.
    std::function<std::string()> run;
    // Addresses whose shared assets this operation holds (released with it).
    std::vector<std::string> heldAddresses;
    virtual ~OperationState() = default;
    virtual void ClearResult() = 0;
};

template <class T>
struct TypedOperationState : OperationState {
    T result{};
    void ClearResult() override { result = T{}; }
};

} // namespace detail

// A small value naming one operation. Copies share the operation; releasing
// one releases them all. A default-made or released handle is invalid: it
// reads as done and failed with an empty result.
template <class T>
class OperationHandle {
public:
    OperationHandle() = default;
    explicit OperationHandle(std::shared_ptr<detail::TypedOperationState<T>> state)
        : m_state(std::move(state))
    {
    }

    bool IsValid() const { return m_state && !m_state->released; }
    bool IsDone() const { return !IsValid() || m_state->done; }
    OperationStatus Status() const { return IsValid() ? m_state->status : OperationStatus::Failed; }
    bool Succeeded() const { return Status() == OperationStatus::Succeeded; }
    bool Failed() const { return Status() == OperationStatus::Failed; }
    // Empty unless the operation failed.
    const std::string& Error() const
    {
        static const std::string kInvalid = "the handle is not valid (never started or already released)";
        return IsValid() ? m_state->error : kInvalid;
    }
    // The result of a successful operation; an empty value otherwise.
    const T& Result() const
    {
        static const T kEmpty{};
        return IsValid() && m_state->status == OperationStatus::Succeeded ? m_state->result : kEmpty;
    }

    // `co_await handle` resumes once the operation is done (at the Update
    // point, or at once when it already is) and answers its status. It never
    // throws; read Result() and Error() afterwards.
    struct Awaiter {
        std::shared_ptr<detail::TypedOperationState<T>> state;
        std::optional<typename CompletionSource<void>::Awaiter> inner;
        bool await_ready()
        {
            if (!state || state->done) {
                return true;
            }
            inner.emplace(state->completion.operator co_await());
            return inner->await_ready();
        }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h)
        {
            inner->await_suspend(h);
        }
        OperationStatus await_resume() const
        {
            return state && !state->released ? state->status : OperationStatus::Failed;
        }
    };
    Awaiter operator co_await() const { return Awaiter{m_state, std::nullopt}; }

    // The same wait as a task, for WhenAll and for callers that keep a Task.
    Task<OperationStatus> AsTask() const
    {
        OperationHandle copy = *this;
        co_return co_await copy;
    }

    const std::shared_ptr<detail::TypedOperationState<T>>& State() const { return m_state; }

private:
    std::shared_ptr<detail::TypedOperationState<T>> m_state;
};

// Content the stand-in does not model further (pictures, templates,
// animator overrides): the asset keeps its document.
class DocumentAsset : public DataAsset {
public:
    nlohmann::json document;
    bool FromJson(const nlohmann::json& doc, std::string&)
    {
        document = doc;
        return true;
    }
};

using AssetList = std::vector<std::shared_ptr<DataAsset>>;
using LocationList = std::vector<ResourceLocation>;

using AssetHandle = OperationHandle<std::shared_ptr<DataAsset>>;
using AssetListHandle = OperationHandle<AssetList>;
using LocationListHandle = OperationHandle<LocationList>;

// The result of reading a catalogue index file.
struct IndexResult {
    bool ok = false;
    int entries = 0;   // entries added
    std::string error; // empty when ok
};

// ===========================================================================
// 3. Catalogue
// ===========================================================================

class Catalogue {
public:
    // ---- content root and entries -----------------------------------------
    // The folder that entry files and the index are relative to (typically
    // the repository's or the package's "assets" folder).
    static void SetRoot(std::string path);
    static const std::string& Root();

    // Adds an entry at the end of the catalogue order. An entry without an
    // address or type, with an address already present, or with a file
    // outside the root (absolute, or climbing above it with ".."), is
    // refused with a log line and false.
    static bool AddEntry(Entry entry);
    // Shorthands for the two kinds of content.
    static bool AddDocument(std::string address, std::vector<std::string> labels, std::string type,
                            nlohmann::json document);
    static bool AddFile(std::string address, std::vector<std::string> labels, std::string type, std::string file);
    static size_t EntryCount();

    // Reads the index "<root>/catalogue.json" (or `indexFile`, relative to the
    // root) and adds its entries in file order. The format is in
    // docs/content-catalogue.md. A missing or malformed index, or an entry that
    // cannot be added (a file outside the root among them), gives ok == false
    // and a message; entries before the bad one stay added.
    static IndexResult LoadIndex(std::string_view indexFile = "catalogue.json");

    // ---- asset types -------------------------------------------------------
    // Registers (or replaces) the factory for a type name, e.g. "GameItemData".
    // `text`, when given, reads files of that type first (see TextFactory).
    static void RegisterAssetType(std::string typeName, AssetFactory factory, TextFactory text = nullptr);
    // A factory for a DataAsset type that has `bool T::FromJson(const json&, std::string& error)`;
    // when it also has `std::optional<bool> T::FromJsonText(std::string_view, std::string& error)`
    // (empty: not of the fast shape), files are read through that first.
    template <class T>
    static void RegisterAssetType(std::string typeName)
    {
        AssetFactory parsed = [](const nlohmann::json& doc) {
            auto asset = std::make_shared<T>();
            std::string error;
            if (!asset->FromJson(doc, error)) {
                return FactoryResult::Fail(error);
            }
            return FactoryResult::Ok(std::move(asset));
        };
        TextFactory text;
        if constexpr (requires(T & t, std::string_view view, std::string & error) {
                          {
                              t.FromJsonText(view, error)
                              } -> std::same_as<std::optional<bool>>;
                      }) {
            text = [](std::string_view view) -> std::optional<FactoryResult> {
                auto asset = std::make_shared<T>();
                std::string error;
                const std::optional<bool> read = asset->FromJsonText(view, error);
                if (!read) {
                    return std::nullopt;
                }
                if (!*read) {
                    return FactoryResult::Fail(error);
                }
                return FactoryResult::Ok(std::move(asset));
            };
        }
        RegisterAssetType(std::move(typeName), std::move(parsed), std::move(text));
    }

    // ---- operations --------------------------------------------------------
    // Frames until an operation completes (at the Update point); 0 completes
    // inside the call. Applies to operations started afterwards. Default 1.
    static void SetLatencyFrames(int frames);
    static int LatencyFrames();

    // Every asset with `label`, in catalogue order. Fails when no entry has
    // the label or when any of its assets fails to load (then it holds none).
    static AssetListHandle LoadAssetsByLabel(std::string_view label);
    // The locations of every entry whose address or one of whose labels is
    // among `keys`: a union in catalogue order without repeats. Keys that
    // match nothing add nothing; the result may be empty.
    static LocationListHandle LoadResourceLocations(std::vector<std::string> keys);
    // The same for a key list the caller keeps: the list is read when the
    // operation completes and let go of then, so a long list is neither
    // copied nor kept beyond that.
    static LocationListHandle LoadSharedResourceLocations(std::shared_ptr<const std::vector<std::string>> keys);
    static AssetHandle LoadAsset(std::string_view address);
    // Reads and makes the asset of an address at once, for the few assets
    // that ship with the app and are referenced directly. The asset is the
    // caller's own (not shared, not held by any handle).
    static FactoryResult ReadAssetNow(std::string_view address);
    static AssetHandle LoadAsset(const ResourceLocation& location);

    // Drops the handle's results and makes it (and its copies) invalid. A
    // pending operation completes at once as failed. Releasing an invalid
    // handle logs a warning and answers false.
    template <class T>
    static bool Release(const OperationHandle<T>& handle)
    {
        return ReleaseState(handle.State().get());
    }

    // Number of addresses whose assets are loaded and held by some handle.
    static size_t LoadedAssetCount();
    // Operations started and not yet done.
    static size_t PendingOperationCount();

    // ---- test hooks --------------------------------------------------------
    // Loads of this address (alone or within a label load) fail.
    static void FailAddress(std::string address);
    // Label loads and location queries of this label fail.
    static void FailLabel(std::string label);
    static void ClearFailures();
    // Forgets entries, factories, failures, loaded assets and the root, and
    // sets the latency back to 1. Pending operations complete as failed.
    static void ResetForTesting();

private:
    static bool ReleaseState(detail::OperationState* state);
};

} // namespace engine::catalogue
