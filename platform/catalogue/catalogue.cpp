// The content catalogue stand-in (see catalogue.h).
//
// Sections: 1. state, 2. reading content, 3. starting and completing
// operations, 4. entries and the index, 5. loads, 6. release and test hooks.
#include "platform/catalogue/catalogue.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <set>
#include <span>
#include <unordered_map>

#include "platform/catalogue/plain_json_reader.h"
#include "platform/engine/log.h"
#include "platform/os/file_system.h"
#include "platform/os/text_excerpt.h"

namespace engine::catalogue {

namespace {

using nlohmann::json;

// ===========================================================================
// 1. State
// ===========================================================================

struct LoadedAsset {
    std::shared_ptr<DataAsset> asset;
    int holders = 0;
};

// Text keys looked up by a view without making a string.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
using TextIndex = std::unordered_map<std::string_view, std::vector<std::size_t>, TextHash>;

// An entry as the catalogue keeps it. Its texts view the catalogue's store
// of texts, whose strings never move: an index keeps one string for all of
// its entries' texts rather than a few strings an entry.
struct KeptEntry {
    std::string_view address;
    std::string_view type;
    std::string_view file;
    std::optional<nlohmann::json> document;
};

struct CatalogueState {
    std::string root;
    // The texts the entries and the label index view.
    std::deque<std::string> texts;
    // Catalogue order. An entry never moves once added, so a load holds an
    // entry while a factory adds others.
    std::deque<KeptEntry> entries;
    // Positions in `entries`: by address (one each) and by label (ascending,
    // each entry once), kept as entries are added.
    std::unordered_map<std::string_view, std::size_t, TextHash> byAddress;
    TextIndex byLabel;
    struct Factories {
        AssetFactory parsed;
        TextFactory text;
    };
    std::map<std::string, Factories, std::less<>> factories;
    std::set<std::string, std::less<>> failedAddresses;
    std::set<std::string, std::less<>> failedLabels;
    std::map<std::string, LoadedAsset, std::less<>> loaded;
    std::vector<std::shared_ptr<detail::OperationState>> pending;
    int latencyFrames = 1;
    uint64_t nextId = 0;
    uint64_t generation = 0;
};

CatalogueState& CatalogueS()
{
    static CatalogueState state;
    return state;
}

const KeptEntry* FindEntry(std::string_view address)
{
    const CatalogueState& s = CatalogueS();
    auto it = s.byAddress.find(address);
    return it == s.byAddress.end() ? nullptr : &s.entries[it->second];
}

// The positions of the entries with `label`, in catalogue order.
const std::vector<std::size_t>& EntriesWithLabel(std::string_view label)
{
    static const std::vector<std::size_t> kNone;
    const CatalogueState& s = CatalogueS();
    auto it = s.byLabel.find(label);
    return it == s.byLabel.end() ? kNone : it->second;
}

// Keeps the texts of `entry` in one text of the catalogue's: the entry to
// add, and its labels' views in `labels`.
KeptEntry Keep(Entry& entry, std::vector<std::string_view>& labels)
{
    std::size_t total = entry.address.size() + entry.type.size() + entry.file.size();
    for (const std::string& label : entry.labels) {
        total += label.size();
    }
    std::string& text = CatalogueS().texts.emplace_back();
    // Room for all at once, so that no part moves while the others are added.
    text.reserve(total);
    const auto put = [&text](const std::string& part) {
        const std::string_view view(text.data() + text.size(), part.size());
        text.append(part);
        return view;
    };
    KeptEntry kept;
    kept.address = put(entry.address);
    kept.type = put(entry.type);
    kept.file = put(entry.file);
    kept.document = std::move(entry.document);
    labels.clear();
    for (const std::string& label : entry.labels) {
        labels.push_back(put(label));
    }
    return kept;
}

// Adds `entry` (whose texts the catalogue keeps) with `labels` unless its
// address is in the catalogue already (false: nothing is added).
template <class Labels>
bool Append(KeptEntry& entry, const Labels& labels)
{
    CatalogueState& s = CatalogueS();
    const std::size_t at = s.entries.size();
    if (!s.byAddress.try_emplace(entry.address, at).second) {
        return false;
    }
    s.entries.push_back(std::move(entry));
    for (const std::string_view label : labels) {
        std::vector<std::size_t>& list = s.byLabel[label];
        if (list.empty() || list.back() != at) {
            list.push_back(at);
        }
    }
    return true;
}

std::string ResolvePath(const KeptEntry& e) { return os::FileSystem::Combine(CatalogueS().root, e.file); }

// An entry's file stays inside the content folder: a relative path that,
// read as written, never climbs above it ("tables/../x.json" is fine,
// "../secret" and "/etc/hostname" are not).
bool StaysInsideRoot(std::string_view given)
{
    // The common name ("tables/room_item.json"): no root, no drive, no
    // backslash and no ".." anywhere, so nothing below can refuse it. One
    // pass, as every entry of every index is checked.
    const auto plain = [given] {
        if (given.empty() || given.front() == '/') {
            return false;
        }
        char before = 0;
        for (const char c : given) {
            if (c == '\\' || c == ':' || (c == '.' && before == '.')) {
                return false;
            }
            before = c;
        }
        return true;
    };
    if (plain()) {
        return true;
    }
    std::string file(given);
    std::replace(file.begin(), file.end(), '\\', '/');
    const std::filesystem::path path(file);
    if (file.empty() || path.is_absolute() || path.has_root_name() || path.has_root_directory() ||
        (file.size() > 1 && file[1] == ':')) {
        return false;
    }
    int depth = 0;
    for (const auto& part : path) {
        if (part == "..") {
            if (--depth < 0) {
                return false;
            }
        } else if (part != "." && !part.empty()) {
            ++depth;
        }
    }
    return true;
}

std::string OutsideRootError(std::string_view file)
{
    return "the file " + os::QuotedExcerpt(file, 200) +
        " is outside the content folder (give a path relative to it, without '..' above it)";
}

ResourceLocation LocationOf(const KeptEntry& e)
{
    ResourceLocation loc;
    loc.primaryKey = e.address;
    if (e.document) {
        loc.internalId = "memory:" + loc.primaryKey;
        loc.providerId = std::string(kInMemoryProvider);
    } else {
        loc.internalId = ResolvePath(e);
        loc.providerId = std::string(kJsonFileProvider);
    }
    loc.resourceType = e.type;
    return loc;
}

// ===========================================================================
// 2. Reading content
// ===========================================================================

// Reads a file's text; answers an error text naming the file.
std::string ReadContentFile(const std::string& path, std::string& out)
{
    auto text = os::FileSystem::ReadAllText(path);
    if (!text) {
        return "cannot read '" + path + "' (missing or unreadable file)";
    }
    out = std::move(*text);
    return {};
}

// Parses a file's text; answers an error text naming the file and, for a
// malformed document, the position of the JSON error.
std::string ParseContent(const std::string& path, const std::string& text, json& out)
{
    try {
        out = json::parse(text);
    } catch (const json::parse_error& e) {
        return "'" + path + "' is not valid JSON (byte " + std::to_string(e.byte) + "): " + e.what();
    } catch (const std::exception& e) {
        return "'" + path + "' could not be parsed: " + e.what();
    }
    return {};
}

void ReleaseHeld(detail::OperationState& op)
{
    if (op.generation == CatalogueS().generation) {
        for (const std::string& address : op.heldAddresses) {
            auto it = CatalogueS().loaded.find(address);
            if (it != CatalogueS().loaded.end() && --it->second.holders <= 0) {
                CatalogueS().loaded.erase(it);
            }
        }
    }
    op.heldAddresses.clear();
}

// Reads and makes the asset of `entry` and runs its creation step. Answers
// an error text (without the "cannot load" prefix), empty on success.
std::string BuildAsset(const KeptEntry& entry, std::shared_ptr<DataAsset>& asset)
{
    CatalogueState& s = CatalogueS();
    auto factory = s.factories.find(entry.type);
    if (factory == s.factories.end()) {
        return "no asset type '" + std::string(entry.type) + "' is registered (call Catalogue::RegisterAssetType)";
    }
    // Named only in a message.
    const auto source = [&entry] {
        return entry.document ? std::string("its in-memory document") : "'" + ResolvePath(entry) + "'";
    };
    try {
        FactoryResult made;
        if (entry.document) {
            made = factory->second.parsed(*entry.document);
        } else {
            const std::string path = ResolvePath(entry);
            std::string text;
            if (std::string error = ReadContentFile(path, text); !error.empty()) {
                return error;
            }
            std::optional<FactoryResult> fast;
            if (factory->second.text) {
                fast = factory->second.text(text);
            }
            if (fast) {
                made = std::move(*fast);
            } else {
                json parsed;
                if (std::string error = ParseContent(path, text, parsed); !error.empty()) {
                    return error;
                }
                made = factory->second.parsed(parsed);
            }
        }
        if (!made.error.empty()) {
            return made.error + " (in " + source() + ")";
        }
        asset = std::move(made.asset);
        if (!asset) {
            return "the factory of type '" + std::string(entry.type) + "' made no asset";
        }
        asset->SetAssetName(std::string(entry.address));
        asset->OnCreate();
    } catch (const std::exception& e) {
        // nlohmann's type and out-of-range errors from a factory land here.
        return "unexpected content in " + source() + ": " + e.what();
    }
    return {};
}

// Gives `op` a hold on the asset of `entry`, building it when no handle holds
// it yet. Answers an error text, empty on success.
std::string Acquire(const KeptEntry& entry, detail::OperationState& op, std::shared_ptr<DataAsset>& out)
{
    CatalogueState& s = CatalogueS();
    const auto prefix = [&entry] { return "catalogue: cannot load '" + std::string(entry.address) + "': "; };
    if (s.failedAddresses.count(entry.address) != 0) {
        return prefix() + "failure injected for tests (FailAddress)";
    }
    if (auto it = s.loaded.find(entry.address); it != s.loaded.end()) {
        ++it->second.holders;
        op.heldAddresses.emplace_back(entry.address);
        out = it->second.asset;
        return {};
    }
    std::shared_ptr<DataAsset> asset;
    if (std::string error = BuildAsset(entry, asset); !error.empty()) {
        return prefix() + error;
    }
    s.loaded.insert_or_assign(std::string(entry.address), LoadedAsset{asset, 1});
    op.heldAddresses.emplace_back(entry.address);
    out = std::move(asset);
    return {};
}

// ===========================================================================
// 3. Starting and completing operations
// ===========================================================================

void Complete(const std::shared_ptr<detail::OperationState>& op)
{
    if (op->done) {
        return;
    }
    auto& pending = CatalogueS().pending;
    pending.erase(std::remove(pending.begin(), pending.end(), op), pending.end());
    auto run = std::move(op->run);
    op->run = nullptr;
    std::string error = run ? run() : std::string("catalogue: the operation has nothing to do");
    if (error.empty()) {
        op->status = OperationStatus::Succeeded;
    } else {
        ReleaseHeld(*op);
        op->ClearResult();
        op->status = OperationStatus::Failed;
        op->error = std::move(error);
    }
    op->done = true;
    op->completion.TrySetResult();
}

// Completes `op` at the Update point, `frames` frames from now, unless the
// catalogue was reset or the handle released meanwhile.
Task<void> CompleteLater(std::shared_ptr<detail::OperationState> op, int frames, uint64_t generation)
{
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame(FramePoint::Update);
    }
    if (generation == CatalogueS().generation) {
        Complete(op);
    }
}

template <class T>
OperationHandle<T> Start(std::function<std::string(detail::TypedOperationState<T>&)> work)
{
    CatalogueState& s = CatalogueS();
    auto op = std::make_shared<detail::TypedOperationState<T>>();
    op->id = ++s.nextId;
    op->generation = s.generation;
    // The state owns `run`, so the raw pointer never outlives it.
    auto* raw = op.get();
    op->run = [raw, work = std::move(work)] { return work(*raw); };
    s.pending.push_back(op);
    if (s.latencyFrames <= 0) {
        Complete(op);
    } else {
        CompleteLater(op, s.latencyFrames, s.generation).Forget();
    }
    return OperationHandle<T>(std::move(op));
}

} // namespace

// ===========================================================================
// 4. Entries and the index
// ===========================================================================

void Catalogue::SetRoot(std::string path) { CatalogueS().root = std::move(path); }
const std::string& Catalogue::Root() { return CatalogueS().root; }

bool Catalogue::AddEntry(Entry entry)
{
    if (entry.address.empty() || entry.type.empty()) {
        Log::Error("catalogue: an entry needs an address and a type; give both to AddEntry");
        return false;
    }
    if (!entry.document && entry.file.empty()) {
        Log::Error("catalogue: entry '" + entry.address + "' has no content; give it a document or a file");
        return false;
    }
    if (!entry.document && !StaysInsideRoot(entry.file)) {
        Log::Error("catalogue: entry '" + entry.address + "': " + OutsideRootError(entry.file));
        return false;
    }
    if (FindEntry(entry.address) != nullptr) {
        Log::Error("catalogue: the address '" + entry.address + "' is already in the catalogue; addresses are unique");
        return false;
    }
    std::vector<std::string_view> labels;
    KeptEntry kept = Keep(entry, labels);
    return Append(kept, labels);
}

bool Catalogue::AddDocument(std::string address, std::vector<std::string> labels, std::string type, json document)
{
    Entry e;
    e.address = std::move(address);
    e.labels = std::move(labels);
    e.type = std::move(type);
    e.document = std::move(document);
    return AddEntry(std::move(e));
}

bool Catalogue::AddFile(std::string address, std::vector<std::string> labels, std::string type, std::string file)
{
    Entry e;
    e.address = std::move(address);
    e.labels = std::move(labels);
    e.type = std::move(type);
    e.file = std::move(file);
    return AddEntry(std::move(e));
}

size_t Catalogue::EntryCount() { return CatalogueS().entries.size(); }

namespace {

// The index read straight from its text when it has the plain shape: an
// object whose "entries" (once) is an array of objects, each with a text
// "address", "type" and "file" and, when present, "labels" as an array of
// texts, each of these keys once; other keys are passed over. Anything else
// answers false, and the index is read the parsed way, which words the
// message. The entries are checked the same way after either read.
// An entry as the index gives it: views of the index's texts, its labels a
// run of the index's list of labels.
struct IndexedEntry {
    std::string_view address;
    std::string_view type;
    std::string_view file;
    std::size_t firstLabel = 0;
    std::size_t labelCount = 0;
};

class IndexStream {
public:
    // `texts` takes the texts the entries view; it must have room for the
    // whole index, so that it never moves (a text the index has is never
    // longer than its place in the index).
    IndexStream(std::string& texts, std::vector<IndexedEntry>& entries, std::vector<std::string_view>& labels)
        : m_texts(texts)
        , m_entries(entries)
        , m_labels(labels)
    {
    }

    bool Complete() const { return m_finished && m_sawEntries; }

    bool null() { return Skipped(); }
    bool boolean(bool) { return Skipped(); }
    bool number_integer(int64_t) { return Skipped(); }
    bool number_unsigned(uint64_t) { return Skipped(); }
    bool number_float(double, const std::string&) { return Skipped(); }
    bool string(std::string& text)
    {
        if (Skipped()) {
            return true;
        }
        if (m_depth != 3 && m_depth != 4) {
            return false;
        }
        if (m_texts.size() + text.size() > m_texts.capacity()) {
            return false; // cannot happen (see the constructor); read the parsed way
        }
        const std::string_view view(m_texts.data() + m_texts.size(), text.size());
        m_texts.append(text);
        IndexedEntry& e = m_entries.back();
        if (m_depth == 4) {
            m_labels.push_back(view);
            ++e.labelCount;
            return true;
        }
        switch (m_field) {
        case kAddress: e.address = view; return true;
        case kType: e.type = view; return true;
        case kFile: e.file = view; return true;
        default: return false;
        }
    }
    bool key(std::string& name)
    {
        if (m_skip > 0) {
            return true;
        }
        if (m_depth == 1) {
            m_inEntries = name == "entries";
            if (m_inEntries) {
                if (m_sawEntries) {
                    return false;
                }
                m_sawEntries = true;
            }
            return true;
        }
        if (m_depth != 3) {
            return false;
        }
        m_field = FieldOf(name);
        if (m_field != kOther) {
            if (m_seen[m_field]) {
                return false;
            }
            m_seen[m_field] = true;
        }
        return true;
    }
    bool start_object(std::size_t)
    {
        if (Skipped()) {
            ++m_skip;
            return true;
        }
        if (m_depth == 0) {
            m_depth = 1;
            return true;
        }
        if (m_depth != 2) {
            return false;
        }
        m_entries.emplace_back().firstLabel = m_labels.size();
        m_seen[kAddress] = m_seen[kType] = m_seen[kFile] = m_seen[kLabels] = false;
        m_field = kOther;
        m_depth = 3;
        return true;
    }
    bool end_object()
    {
        if (m_skip > 0) {
            --m_skip;
            return true;
        }
        if (m_depth == 3) {
            m_depth = 2;
            return m_seen[kAddress] && m_seen[kType] && m_seen[kFile];
        }
        if (m_depth != 1) {
            return false;
        }
        m_depth = 0;
        m_finished = true;
        return true;
    }
    bool start_array(std::size_t)
    {
        if (Skipped()) {
            ++m_skip;
            return true;
        }
        if (m_depth == 1 && m_inEntries) {
            m_depth = 2;
            return true;
        }
        if (m_depth == 3 && m_field == kLabels) {
            m_depth = 4;
            return true;
        }
        return false;
    }
    bool end_array()
    {
        if (m_skip > 0) {
            --m_skip;
            return true;
        }
        if (m_depth == 2) {
            m_depth = 1;
            m_inEntries = false;
            return true;
        }
        if (m_depth == 4) {
            m_depth = 3;
            return true;
        }
        return false;
    }

private:
    enum Field : int {
        kAddress = 0,
        kType = 1,
        kFile = 2,
        kLabels = 3,
        kOther = 4
    };

    // The field a key names, told apart by length first.
    static Field FieldOf(std::string_view name)
    {
        switch (name.size()) {
        case 4: return name == "type" ? kType : name == "file" ? kFile : kOther;
        case 6: return name == "labels" ? kLabels : kOther;
        case 7: return name == "address" ? kAddress : kOther;
        default: return kOther;
        }
    }

    // A value under a key the index does not read.
    bool Skipped() const { return m_skip > 0 || (m_depth == 1 && !m_inEntries) || (m_depth == 3 && m_field == kOther); }

    std::string& m_texts;
    std::vector<IndexedEntry>& m_entries;
    std::vector<std::string_view>& m_labels;
    int m_depth = 0;
    int m_skip = 0;
    Field m_field = kOther;
    bool m_seen[4] = {false, false, false, false};
    bool m_inEntries = false;
    bool m_sawEntries = false;
    bool m_finished = false;
};

// Checks entry `i` of the index at `path` and adds it; false with the
// result's message when it is refused.
bool AddIndexEntry(KeptEntry& e, std::span<const std::string_view> labels, const std::string& path, size_t i,
                   IndexResult& result)
{
    auto where = [&] { return "catalogue index: '" + path + "' entry " + std::to_string(i); };
    if (e.address.empty() || e.type.empty() || e.file.empty()) {
        result.error = where() + ": \"address\", \"type\" and \"file\" must not be empty";
        return false;
    }
    if (!StaysInsideRoot(e.file)) {
        result.error = where() + ": " + OutsideRootError(e.file);
        return false;
    }
    const std::string_view address = e.address;
    if (!Append(e, labels)) {
        result.error = where() + ": the address '" + std::string(address) + "' is already in the catalogue";
        return false;
    }
    ++result.entries;
    return true;
}

} // namespace

IndexResult Catalogue::LoadIndex(std::string_view indexFile)
{
    IndexResult result;
    const std::string path = os::FileSystem::Combine(CatalogueS().root, indexFile);
    std::string text;
    json index;
    std::string error = ReadContentFile(path, text);
    if (error.empty()) {
        // Room for the whole index and never in place (a moved string keeps
        // its room), so that the views stay valid once it is kept.
        std::string texts;
        texts.reserve(std::max<std::size_t>(text.size(), 32));
        std::vector<IndexedEntry> plain;
        std::vector<std::string_view> labels;
        IndexStream stream(texts, plain, labels);
        PlainJsonReader<IndexStream> reader(text, stream);
        if (reader.Read() && stream.Complete()) {
            CatalogueS().texts.push_back(std::move(texts));
            CatalogueS().byAddress.reserve(CatalogueS().byAddress.size() + plain.size());
            const std::span<const std::string_view> allLabels(labels);
            for (size_t i = 0; i < plain.size(); ++i) {
                const IndexedEntry& found = plain[i];
                KeptEntry e{found.address, found.type, found.file, std::nullopt};
                if (!AddIndexEntry(e, allLabels.subspan(found.firstLabel, found.labelCount), path, i, result)) {
                    return result;
                }
            }
            result.ok = true;
            return result;
        }
        error = ParseContent(path, text, index);
    }
    if (!error.empty()) {
        result.error = "catalogue index: " + error;
        return result;
    }
    if (!index.is_object() || !index.contains("entries") || !index["entries"].is_array()) {
        result.error = "catalogue index: '" + path + "' needs an object with an \"entries\" array";
        return result;
    }
    const json& entries = index["entries"];
    for (size_t i = 0; i < entries.size(); ++i) {
        const json& item = entries[i];
        Entry e;
        try {
            e.address = item.at("address").get<std::string>();
            e.type = item.at("type").get<std::string>();
            e.file = item.at("file").get<std::string>();
            if (item.contains("labels")) {
                e.labels = item["labels"].get<std::vector<std::string>>();
            }
        } catch (const json::exception& ex) {
            result.error = "catalogue index: '" + path + "' entry " + std::to_string(i) + ": " + ex.what();
            return result;
        }
        std::vector<std::string_view> labels;
        KeptEntry kept = Keep(e, labels);
        if (!AddIndexEntry(kept, labels, path, i, result)) {
            return result;
        }
    }
    result.ok = true;
    return result;
}

void Catalogue::RegisterAssetType(std::string typeName, AssetFactory factory, TextFactory text)
{
    CatalogueS().factories[std::move(typeName)] = {std::move(factory), std::move(text)};
}

// ===========================================================================
// 5. Loads
// ===========================================================================

void Catalogue::SetLatencyFrames(int frames) { CatalogueS().latencyFrames = std::max(0, frames); }
int Catalogue::LatencyFrames() { return CatalogueS().latencyFrames; }

AssetListHandle Catalogue::LoadAssetsByLabel(std::string_view label)
{
    std::function<std::string(detail::TypedOperationState<AssetList>&)> work =
        [label = std::string(label)](detail::TypedOperationState<AssetList>& op) -> std::string {
        if (CatalogueS().failedLabels.count(label) != 0) {
            return "catalogue: cannot load label '" + label + "': failure injected for tests (FailLabel)";
        }
        // The positions copied first: a factory may add entries (and extend
        // the label's list) while the loop runs; the entries stay where they are.
        const std::vector<std::size_t> matching = EntriesWithLabel(label);
        if (matching.empty()) {
            return "catalogue: no entry has the label '" + label + "'";
        }
        op.result.reserve(matching.size());
        for (const std::size_t at : matching) {
            const KeptEntry& e = CatalogueS().entries[at];
            std::shared_ptr<DataAsset> asset;
            if (std::string error = Acquire(e, op, asset); !error.empty()) {
                return error + " (loading label '" + label + "')";
            }
            op.result.push_back(std::move(asset));
        }
        return {};
    };
    return Start<AssetList>(std::move(work));
}

LocationListHandle Catalogue::LoadResourceLocations(std::vector<std::string> keys)
{
    return LoadSharedResourceLocations(std::make_shared<const std::vector<std::string>>(std::move(keys)));
}

LocationListHandle Catalogue::LoadSharedResourceLocations(std::shared_ptr<const std::vector<std::string>> list)
{
    std::function<std::string(detail::TypedOperationState<LocationList>&)> work =
        [list = std::move(list)](detail::TypedOperationState<LocationList>& op) -> std::string {
        static const std::vector<std::string> kNoKeys;
        const std::vector<std::string>& keys = list ? *list : kNoKeys;
        for (const std::string& key : keys) {
            if (CatalogueS().failedLabels.count(key) != 0 || CatalogueS().failedAddresses.count(key) != 0) {
                return "catalogue: cannot find locations for '" + key + "': failure injected for tests";
            }
        }
        std::vector<std::size_t> wanted;
        for (const std::string& key : keys) {
            if (auto it = CatalogueS().byAddress.find(key); it != CatalogueS().byAddress.end()) {
                wanted.push_back(it->second);
            }
            const std::vector<std::size_t>& labelled = EntriesWithLabel(key);
            wanted.insert(wanted.end(), labelled.begin(), labelled.end());
        }
        std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        op.result.reserve(wanted.size());
        for (const std::size_t at : wanted) {
            op.result.push_back(LocationOf(CatalogueS().entries[at]));
        }
        return {};
    };
    return Start<LocationList>(std::move(work));
}

AssetHandle Catalogue::LoadAsset(std::string_view address)
{
    std::function<std::string(detail::TypedOperationState<std::shared_ptr<DataAsset>>&)> work =
        [address = std::string(address)](detail::TypedOperationState<std::shared_ptr<DataAsset>>& op) -> std::string {
        const KeptEntry* e = FindEntry(address);
        if (e == nullptr) {
            return "catalogue: no entry has the address '" + address + "'";
        }
        return Acquire(*e, op, op.result);
    };
    return Start<std::shared_ptr<DataAsset>>(std::move(work));
}

FactoryResult Catalogue::ReadAssetNow(std::string_view address)
{
    const KeptEntry* found = FindEntry(address);
    const std::string prefix = "catalogue: cannot read '" + std::string(address) + "': ";
    if (found == nullptr) {
        return FactoryResult::Fail(prefix + "no entry has this address");
    }
    if (CatalogueS().failedAddresses.count(found->address) != 0) {
        return FactoryResult::Fail(prefix + "failure injected for tests (FailAddress)");
    }
    std::shared_ptr<DataAsset> asset;
    if (std::string error = BuildAsset(*found, asset); !error.empty()) {
        return FactoryResult::Fail(prefix + error);
    }
    return FactoryResult::Ok(std::move(asset));
}

AssetHandle Catalogue::LoadAsset(const ResourceLocation& location)
{
    if (!location.IsValid()) {
        std::function<std::string(detail::TypedOperationState<std::shared_ptr<DataAsset>>&)> invalid =
            [](detail::TypedOperationState<std::shared_ptr<DataAsset>>&) -> std::string {
            return "catalogue: the location is empty (take it from LoadResourceLocations)";
        };
        return Start<std::shared_ptr<DataAsset>>(std::move(invalid));
    }
    return LoadAsset(location.primaryKey);
}

// ===========================================================================
// 6. Release and test hooks
// ===========================================================================

bool Catalogue::ReleaseState(detail::OperationState* state)
{
    if (state == nullptr || state->released) {
        Log::Warning("catalogue: Release of a handle that is not valid; release each handle once");
        return false;
    }
    state->released = true;
    ReleaseHeld(*state);
    state->ClearResult();
    if (!state->done) {
        auto& pending = CatalogueS().pending;
        auto it = std::find_if(pending.begin(), pending.end(), [&](const auto& p) { return p.get() == state; });
        // Keeps the state alive while awaiting coroutines resume.
        std::shared_ptr<detail::OperationState> keep = it != pending.end() ? *it : nullptr;
        if (it != pending.end()) {
            pending.erase(it);
        }
        state->run = nullptr;
        state->done = true;
        state->status = OperationStatus::Failed;
        state->error = "catalogue: the handle was released before it completed";
        state->completion.TrySetResult();
    }
    return true;
}

size_t Catalogue::LoadedAssetCount() { return CatalogueS().loaded.size(); }
size_t Catalogue::PendingOperationCount() { return CatalogueS().pending.size(); }

void Catalogue::FailAddress(std::string address) { CatalogueS().failedAddresses.insert(std::move(address)); }
void Catalogue::FailLabel(std::string label) { CatalogueS().failedLabels.insert(std::move(label)); }
void Catalogue::ClearFailures()
{
    CatalogueS().failedAddresses.clear();
    CatalogueS().failedLabels.clear();
}

void Catalogue::ResetForTesting()
{
    CatalogueState& s = CatalogueS();
    auto pending = std::move(s.pending);
    const uint64_t nextId = s.nextId;
    const uint64_t generation = s.generation + 1;
    s = CatalogueState{};
    s.nextId = nextId;
    s.generation = generation;
    // Awaiting coroutines must not wait forever on a catalogue that is gone.
    for (auto& op : pending) {
        op->run = nullptr;
        op->heldAddresses.clear();
        op->ClearResult();
        op->done = true;
        op->status = OperationStatus::Failed;
        op->error = "catalogue: the catalogue was reset";
        op->completion.TrySetResult();
    }
}

} // namespace engine::catalogue
