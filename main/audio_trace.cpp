#include "main/audio_trace.h"

#include <cstdio>

#include "main/trace.h"
#include "platform/audio/audio_library.h"
#include "platform/audio/cue_sheet_registry.h"

namespace {

using engine::audio::AudioLibrary;
using engine::audio::CueSheetLoadStatus;
using engine::audio::CueSheetRegistry;
using engine::audio::PlaybackRecord;

std::string AudioQuoted(const std::string& s) { return "\"" + s + "\""; }

std::string DescribePlayback(const PlaybackRecord& r)
{
    std::string categories;
    for (const auto& c : r.categories) {
        categories += (categories.empty() ? "" : ", ") + c;
    }
    char volume[32];
    std::snprintf(volume, sizeof volume, "%.2f", static_cast<double>(r.volume));
    return AudioQuoted(r.cue) + " of " + AudioQuoted(r.sheet) + " (" + categories + ") at volume " + volume;
}

} // namespace

AudioTrace::AudioTrace(engine::Engine& eng)
{
    AudioLibrary::Install(eng);
    m_Started = AudioLibrary::Started().Add(
        [](const PlaybackRecord& r) { TraceLine("sound started " + DescribePlayback(r)); });
    m_Removed = AudioLibrary::Removed().Add([](const PlaybackRecord& r) {
        TraceLine(std::string(r.ended ? "sound ended " : "sound stopped ") + DescribePlayback(r));
    });
    m_SheetAdded = CueSheetRegistry::Added().Add([](const std::string& name, CueSheetLoadStatus status) {
        const char* what = status == CueSheetLoadStatus::Failed ? "cue sheet failed to load "
            : status == CueSheetLoadStatus::Loading             ? "cue sheet loading "
                                                                : "cue sheet loaded ";
        TraceLine(what + AudioQuoted(name));
    });
    m_SheetRemoved = CueSheetRegistry::Removed().Add(
        [](const std::string& name) { TraceLine("cue sheet unloaded " + AudioQuoted(name)); });
}

AudioTrace::~AudioTrace()
{
    AudioLibrary::Started().Remove(m_Started);
    AudioLibrary::Removed().Remove(m_Removed);
    CueSheetRegistry::Added().Remove(m_SheetAdded);
    CueSheetRegistry::Removed().Remove(m_SheetRemoved);
}
