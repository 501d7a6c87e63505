/*
 * Keeps a process-wide list of named cue sheets, filled from JSON documents read through the
 * content catalogue. Add reads and parses within the call and stores the sheet even when that
 * fails, so a failed name stays taken until Remove or Clear. The load status is not stored: each
 * query works it out from the failure flag and the frame counter, and the cue lookups answer
 * nothing until it says the sheet is loaded.
 */
#include "platform/audio/cue_sheet_registry.h"

#include <algorithm>
#include <memory>

#include "platform/catalogue/catalogue.h"
#include "platform/engine/data_asset.h"
#include "platform/engine/interned_name.h"
#include "platform/engine/time.h"

namespace engine::audio {
namespace {

using engine::catalogue::Catalogue;
using engine::catalogue::FactoryResult;

// The file's document as the catalogue hands it over.
class SoundFileAsset : public engine::DataAsset {
public:
    nlohmann::json document;
};

constexpr const char* kSheetType = "CueSheetFile";
constexpr const char* kWaveType = "WaveFile";

void RegisterFileTypes()
{
    // Done before each read, so both types have a factory whichever file is asked for first. They
    // share one because either file is wanted only as its JSON document.
    for (const char* type : {kSheetType, kWaveType}) {
        Catalogue::RegisterAssetType(type, [](const nlohmann::json& doc) {
            auto asset = std::make_shared<SoundFileAsset>();
            asset->document = doc;
            return FactoryResult::Ok(std::move(asset));
        });
    }
}

struct Sheet {
    std::string name;
    std::string sheetFile;
    std::string waveFile;
    bool failed = false;
    int64_t readyFrame = 0; // the frame from which the sheet counts as loaded
    bool deferred = false;  // loading took frames (Complete rather than Stopped)
    std::vector<CueInfo> cues;
};

std::vector<Sheet>& Sheets()
{
    static std::vector<Sheet> sheets;
    return sheets;
}

// The pointer goes into the list's own storage: use it at once, since adding or removing a sheet
// can move the elements.
Sheet* FindSheet(std::string_view name)
{
    for (auto& s : Sheets()) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

std::shared_ptr<SoundFileAsset> Read(const std::string& file)
{
    RegisterFileTypes();
    auto made = Catalogue::ReadAssetNow(CueSheetRegistry::FileAddress(file));
    // Null when the catalogue gave no asset or one of another class; Add takes either as a failed
    // file.
    return std::dynamic_pointer_cast<SoundFileAsset>(made.asset);
}

// Reads the cue list; false for a document that is not a cue sheet.
bool ReadCues(const nlohmann::json& doc, Sheet& sheet, int& loadFrames)
{
    if (!doc.is_object() || !doc.contains("cues") || !doc["cues"].is_array()) {
        return false;
    }
    std::vector<std::string> sheetCategories;
    if (doc.contains("categories")) {
        sheetCategories = doc["categories"].get<std::vector<std::string>>();
    }
    loadFrames = doc.value("loadFrames", 0);
    for (const auto& c : doc["cues"]) {
        CueInfo cue;
        // A cue without a name throws here, as does a field of the wrong type. Add catches that
        // and fails the whole sheet rather than skipping the one cue.
        cue.name = c.at("name").get<std::string>();
        cue.length = c.value("length", int64_t{0});
        cue.loop = c.value("loop", false);
        // A cue's own list replaces the sheet's rather than adding to it, so an empty list on the
        // cue means no categories at all.
        cue.categories = c.contains("categories") ? c["categories"].get<std::vector<std::string>>() : sheetCategories;
        sheet.cues.push_back(std::move(cue));
    }
    return true;
}

CueSheetLoadStatus StatusOf(const Sheet& s)
{
    // Tested before the frame count, so a broken sheet that also asks for load frames reports
    // Failed at once and never passes through Loading.
    if (s.failed) {
        return CueSheetLoadStatus::Failed;
    }
    if (!s.deferred) {
        return CueSheetLoadStatus::Stopped;
    }
    // Added on frame 100 with loadFrames 3, readyFrame is 103: Loading on frames 100 to 102,
    // Complete from 103 on.
    return engine::Time::FrameCount() >= s.readyFrame ? CueSheetLoadStatus::Complete : CueSheetLoadStatus::Loading;
}

bool IsLoaded(const Sheet& s)
{
    const auto status = StatusOf(s);
    return status == CueSheetLoadStatus::Stopped || status == CueSheetLoadStatus::Complete;
}

} // namespace

std::string CueSheetRegistry::FileAddress(std::string_view file) { return "Sound/" + std::string(file); }

bool CueSheetRegistry::Add(const std::string& name, const std::string& sheetFile, const std::string& waveFile)
{
    if (FindSheet(name) != nullptr) {
        return false;
    }
    Sheet sheet{name, sheetFile, waveFile};
    int loadFrames = 0;
    try {
        // The two files differ when empty: no sheet file is a failure, while no wave file just
        // means there is none to check.
        auto file = sheetFile.empty() ? nullptr : Read(sheetFile);
        if (!file || !ReadCues(file->document, sheet, loadFrames)) {
            sheet.failed = true;
        }
        // The names a play routine carries, interned now rather than in the
        // frame of a sound's first play.
        (void)engine::InternedName(name);
        for (const CueInfo& cue : sheet.cues) {
            (void)engine::InternedName(cue.name);
        }
        if (!waveFile.empty() && !Read(waveFile)) {
            sheet.failed = true;
        }
    } catch (const nlohmann::json::exception&) {
        sheet.failed = true;
    }
    // Parsing may have thrown halfway through the list, so the cues read up to then are dropped.
    if (sheet.failed) {
        sheet.cues.clear();
    }
    if (loadFrames > 0) {
        sheet.deferred = true;
        sheet.readyFrame = engine::Time::FrameCount() + loadFrames;
    }
    // Taken before the move below empties the local sheet. The event comes after the insertion, so
    // a handler can already look the sheet up.
    const CueSheetLoadStatus status = StatusOf(sheet);
    Sheets().push_back(std::move(sheet));
    Added().Invoke(name, status);
    return true;
}

bool CueSheetRegistry::Contains(std::string_view name) { return FindSheet(name) != nullptr; }

CueSheetLoadStatus CueSheetRegistry::GetLoadStatus(std::string_view name)
{
    const Sheet* s = FindSheet(name);
    return s ? StatusOf(*s) : CueSheetLoadStatus::Failed;
}

bool CueSheetRegistry::IsAnyLoading()
{
    return std::any_of(Sheets().begin(), Sheets().end(),
                       [](const Sheet& s) { return StatusOf(s) == CueSheetLoadStatus::Loading; });
}

void CueSheetRegistry::Remove(std::string_view name)
{
    auto& sheets = Sheets();
    auto it = std::remove_if(sheets.begin(), sheets.end(), [&](const Sheet& s) { return s.name == name; });
    if (it == sheets.end()) {
        return;
    }
    sheets.erase(it, sheets.end());
    // Raised once the sheet is out of the list, so a handler that asks for the name no longer
    // finds it.
    Removed().Invoke(std::string(name));
}

std::vector<std::string> CueSheetRegistry::Names()
{
    std::vector<std::string> out;
    for (const auto& s : Sheets()) {
        out.push_back(s.name);
    }
    return out;
}

std::string CueSheetRegistry::SheetFile(std::string_view name)
{
    const Sheet* s = FindSheet(name);
    return s ? s->sheetFile : std::string();
}

std::string CueSheetRegistry::WaveFile(std::string_view name)
{
    const Sheet* s = FindSheet(name);
    return s ? s->waveFile : std::string();
}

std::vector<CueInfo> CueSheetRegistry::CueList(std::string_view name)
{
    const Sheet* s = FindSheet(name);
    return s && IsLoaded(*s) ? s->cues : std::vector<CueInfo>{};
}

// The result points into the registry's copy of the cue: it must not be used after its sheet is
// removed or the registry cleared. CueList returns copies instead.
const CueInfo* CueSheetRegistry::FindCue(std::string_view sheet, std::string_view cue)
{
    const Sheet* s = FindSheet(sheet);
    if (!s || !IsLoaded(*s)) {
        return nullptr;
    }
    for (const auto& c : s->cues) {
        if (c.name == cue) {
            return &c;
        }
    }
    return nullptr;
}

void CueSheetRegistry::Clear() { Sheets().clear(); }

engine::Event<const std::string&, CueSheetLoadStatus>& CueSheetRegistry::Added()
{
    static engine::Event<const std::string&, CueSheetLoadStatus> e;
    return e;
}

engine::Event<const std::string&>& CueSheetRegistry::Removed()
{
    static engine::Event<const std::string&> e;
    return e;
}

} // namespace engine::audio
