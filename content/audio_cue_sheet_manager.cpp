/*
 * Keeps two tables, cue name to sheet and cue name to length, in step with the sheets that
 * CueSheetRegistry holds. Load registers a sheet; Record then puts it in the streaming or the
 * plain list and maps its cues, either within that call or later by way of m_PendingLoads. No
 * per-frame update drains the pending list: the queries that take a name do it first, so a
 * finished sheet shows up at the next such query. Unload reverses these steps and looks for
 * another recorded sheet to serve the cue names that became free.
 */
#include "content/audio_cue_sheet_manager.h"

#include <algorithm>

#include "content/audio_manager.h"
#include "platform/audio/audio_categories.h"
#include "platform/audio/cue_sheet_registry.h"
#include "platform/engine/engine.h"

namespace QX::ZLAudio {

using engine::audio::CueSheetLoadStatus;
using engine::audio::CueSheetRegistry;

namespace {
constexpr std::string_view kSheetExt = ".acb";

bool EndsWithSheetExt(const std::string& s)
{
    // The size test has to come first: for a string shorter than the ending, the unsigned
    // subtraction would wrap around to a huge position.
    return s.size() >= kSheetExt.size() && s.compare(s.size() - kSheetExt.size(), kSheetExt.size(), kSheetExt) == 0;
}

void Erase(std::vector<std::string>& list, const std::string& name)
{
    list.erase(std::remove(list.begin(), list.end(), name), list.end());
}
} // namespace

// ===========================================================================
// Names
// ===========================================================================

const char* AudioCueSheetManager::CategoryName(SoundType type)
{
    switch (type) {
    case SoundType::BGM: return "BGM";
    case SoundType::GameSE: return "GameSE";
    case SoundType::MenuSE: return "MenuSE";
    case SoundType::VOICE: return "VOICE";
    case SoundType::ENVIRONMENT: return "ENVIRONMENT";
    case SoundType::JINGLE: return "JINGLE";
    case SoundType::GameSELOOP: return "GameSELOOP";
    // A type without a category gives an empty name, which the two category volume methods pass on
    // as it is.
    default: return "";
    }
}

std::string AudioCueSheetManager::SheetFileName(const std::string& bundle)
{
    // An empty name stays empty instead of turning into a bare ".acb".
    if (bundle.empty() || bundle.find(kSheetExt) != std::string::npos) {
        return bundle;
    }
    return bundle + std::string(kSheetExt);
}

std::string AudioCueSheetManager::WaveFileName(const std::string& bundle, bool isStreaming)
{
    if (bundle.empty() || !isStreaming) {
        return {};
    }
    // "X.acb" streams from "X.awb", not "X.acb.awb".
    const std::string base = EndsWithSheetExt(bundle) ? bundle.substr(0, bundle.size() - kSheetExt.size()) : bundle;
    return base + ".awb";
}

// ===========================================================================
// Loading and mapping
// ===========================================================================

void AudioCueSheetManager::Load(const std::string& bundle, bool isStreaming)
{
    const std::string sheetFile = SheetFileName(bundle);
    const std::string waveFile = WaveFileName(bundle, isStreaming);
    // The registry key is the name as given, not the file name. A second Load of a registered
    // sheet changes nothing, even if it is still loading or isStreaming differs this time.
    if (CueSheetRegistry::Contains(bundle)) {
        return;
    }
    // The cap starts at 0, and 0 >= 0 refuses any new streaming sheet, so m_MaxBGMPool must be set
    // before the first streaming load. A refused sheet is not registered, so the same Load can
    // succeed later, once another streaming sheet has been unloaded.
    if (isStreaming && LoadedStreatmingSoundCound() >= m_MaxBGMPool) {
        return;
    }
    CueSheetRegistry::Add(bundle, sheetFile, waveFile);
    // Stopped is the state of a sheet that finished inside Add. A sheet that loads over frames
    // reports Loading here and Complete later, when RecordCompletedLoads picks it up.
    switch (CueSheetRegistry::GetLoadStatus(bundle)) {
    case CueSheetLoadStatus::Stopped: Record(bundle, isStreaming); break;
    case CueSheetLoadStatus::Loading: m_PendingLoads.emplace_back(bundle, isStreaming); break;
    default:
        // Failed: registered, but its cues cannot be found by name.
        break;
    }
}

// The list chosen here has an effect later: only names in the streaming list count towards
// m_MaxBGMPool.
void AudioCueSheetManager::Record(const std::string& bundle, bool isStreaming)
{
    (isStreaming ? m_LoadedStreamingSoundList : m_LoadedSoundList).push_back(bundle);
    MapCues(bundle);
}

void AudioCueSheetManager::MapCues(const std::string& bundle)
{
    for (const auto& cue : CueSheetRegistry::CueList(bundle)) {
        m_GroupNameMappingTable.emplace(cue.name, bundle); // the first loaded sheet wins
        // emplace leaves an existing key alone in both tables, so length and sheet always belong
        // together. If A holds "hit" with 500 and B, loaded after it, holds "hit" with 800, the
        // length stays 500 while A is loaded.
        m_CueInfoTable.emplace(cue.name, cue.length);
    }
}

void AudioCueSheetManager::RecordCompletedLoads()
{
    std::vector<std::pair<std::string, bool>> still;
    for (const auto& [name, streaming] : m_PendingLoads) {
        switch (CueSheetRegistry::GetLoadStatus(name)) {
        case CueSheetLoadStatus::Loading: still.emplace_back(name, streaming); break;
        case CueSheetLoadStatus::Complete:
            // A sheet that has left the registry in the meantime must not be recorded, or its name
            // would sit in a loaded list with nothing behind it.
            if (CueSheetRegistry::Contains(name)) {
                Record(name, streaming);
            }
            break;
        // Any other status drops the entry without mapping its cues.
        default: break;
        }
    }
    m_PendingLoads = std::move(still);
}

void AudioCueSheetManager::Unload(const std::string& name)
{
    if (IsCommon(name) || !CueSheetRegistry::Contains(name)) {
        return;
    }
    // Read before the sheet is removed, because the loop at the end still needs its cue names and
    // the registry can no longer supply them by then.
    const auto cues = CueSheetRegistry::CueList(name);
    if (std::find(m_LoadedStreamingSoundList.begin(), m_LoadedStreamingSoundList.end(), name) !=
        m_LoadedStreamingSoundList.end()) {
        Erase(m_LoadedStreamingSoundList, name);
    } else {
        Erase(m_LoadedSoundList, name);
    }
    // A sheet can be unloaded while it is still loading; its entry must go too, or the pending
    // list would keep a removed sheet.
    m_PendingLoads.erase(
        std::remove_if(m_PendingLoads.begin(), m_PendingLoads.end(), [&](const auto& p) { return p.first == name; }),
        m_PendingLoads.end());
    CueSheetRegistry::Remove(name);
    // Only the cues this sheet served go; a cue it shared with another
    // loaded sheet is served by the first of those again.
    for (const auto& cue : cues) {
        auto it = m_GroupNameMappingTable.find(cue.name);
        // Say A was loaded before B and both hold "hit". Unloading B skips the cue, since the
        // table names A. Unloading A erases it, and the search below maps it to B with the length
        // B gives.
        if (it == m_GroupNameMappingTable.end() || it->second != name) {
            continue;
        }
        m_GroupNameMappingTable.erase(it);
        m_CueInfoTable.erase(cue.name);
        // Remove has already run, so this search cannot hand the cue back to the sheet being
        // unloaded.
        for (const std::string& other : CueSheetRegistry::Names()) {
            const bool recorded = std::find(m_LoadedSoundList.begin(), m_LoadedSoundList.end(), other) !=
                    m_LoadedSoundList.end() ||
                std::find(m_LoadedStreamingSoundList.begin(), m_LoadedStreamingSoundList.end(), other) !=
                    m_LoadedStreamingSoundList.end();
            // A registered sheet that is still loading is passed over; it maps its own cues in
            // Record when it completes.
            if (!recorded) {
                continue;
            }
            if (const auto* shared = CueSheetRegistry::FindCue(other, cue.name)) {
                m_GroupNameMappingTable.emplace(cue.name, other);
                m_CueInfoTable.emplace(cue.name, shared->length);
                break;
            }
        }
    }
}

void AudioCueSheetManager::UnloadAll(const std::vector<std::string>* except)
{
    if (!m_Target.IsValid()) {
        return;
    }
    for (const std::string& name : CueSheetRegistry::Names()) {
        if (except && std::find(except->begin(), except->end(), name) != except->end()) {
            continue;
        }
        // Unload itself turns common sheets away, so they stay loaded even with no exceptions
        // given.
        Unload(name);
    }
}

void AudioCueSheetManager::UnloadLaunguageAudio(const std::string& prefix)
{
    if (!m_Target.IsValid()) {
        return;
    }
    for (const std::string& name : CueSheetRegistry::Names()) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test: "en_" takes "en_town" but not "town_en_". An empty prefix matches every
        // name.
        if (name.rfind(prefix, 0) == 0) {
            Unload(name);
        }
    }
}

bool AudioCueSheetManager::IsLoaded(const std::string& name)
{
    RecordCompletedLoads();
    auto it = m_GroupNameMappingTable.find(name);
    // The table is keyed by cue name, so a sheet name finds nothing here unless a cue is called
    // the same.
    if (it == m_GroupNameMappingTable.end() || !CueSheetRegistry::Contains(it->second)) {
        return false;
    }
    const auto status = CueSheetRegistry::GetLoadStatus(it->second);
    // Both states mean ready: Stopped for a sheet loaded within Add, Complete for one loaded over
    // frames.
    return status == CueSheetLoadStatus::Stopped || status == CueSheetLoadStatus::Complete;
}

bool AudioCueSheetManager::IsLoading() { return m_Target.IsValid() && CueSheetRegistry::IsAnyLoading(); }

// Unlike IsLoaded, this takes a sheet name. It reads this store's pending list, while the overload
// without a name asks the registry about all sheets.
bool AudioCueSheetManager::IsLoading(const std::string& name)
{
    RecordCompletedLoads();
    return std::any_of(m_PendingLoads.begin(), m_PendingLoads.end(), [&](const auto& p) { return p.first == name; });
}

std::string AudioCueSheetManager::GetBundleName(const std::string& name)
{
    RecordCompletedLoads();
    auto it = m_GroupNameMappingTable.find(name);
    return it == m_GroupNameMappingTable.end() ? std::string() : it->second;
}

int64_t AudioCueSheetManager::GetSoundLength(const std::string& name)
{
    RecordCompletedLoads();
    auto it = m_CueInfoTable.find(name);
    return it == m_CueInfoTable.end() ? -1 : it->second;
}

void AudioCueSheetManager::SetCategoryVolume(SoundType type, float volume)
{
    engine::audio::AudioCategories::SetVolume(CategoryName(type), volume);
}

float AudioCueSheetManager::GetCategoryVolume(SoundType type)
{
    return engine::audio::AudioCategories::GetVolume(CategoryName(type));
}

// ===========================================================================
// Lifecycle
// ===========================================================================

void AudioCueSheetManager::OnCreate()
{
    if (const engine::Engine* eng = engine::Engine::Current()) {
        const auto* config = eng->FindObjectOfType<engine::audio::AudioConfiguration>(false);
        // A scene still being built is not searched yet: look beside the root.
        if (!config && m_Target.IsValid()) {
            config = m_Target->GetComponent<engine::audio::AudioConfiguration>();
        }
        // Without a configuration the cap keeps the value it had. This has to happen before the
        // loop below, whose streaming sheets are checked against the cap.
        if (config) {
            m_MaxBGMPool = config->m_StandardVoicePoolStreamingVoices;
        }
    }
    for (const AudioData& data : m_CommonList) {
        Load(data.BundleName, data.IsStreaming);
        // Marked whatever Load did, so a common sheet that was refused here and gets loaded later
        // is protected from Unload as well.
        m_PersistData[data.BundleName] = true;
    }
}

void AudioCueSheetManager::OnDestroy()
{
    // Only the lookup tables are emptied; the sheets stay registered.
    m_GroupNameMappingTable.clear();
    m_CueInfoTable.clear();
}

// ===========================================================================
// AudioCueSheetLoader
// ===========================================================================

void AudioCueSheetLoader::OnCreate()
{
    for (const AudioData& data : m_CueDataList) {
        AudioManager::AddBundle(data.BundleName, data.IsStreaming);
    }
}

void AudioCueSheetLoader::OnDestroy()
{
    // By default the sheets outlive this component and stay loaded for whoever plays them next.
    if (!m_UnloadOnDestroy) {
        return;
    }
    for (const AudioData& data : m_CueDataList) {
        AudioManager::RemoveBundle(data.BundleName);
    }
}

} // namespace QX::ZLAudio
