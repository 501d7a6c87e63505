/*
 * Prints a trace line whenever a sound starts or goes away and whenever a cue sheet changes state.
 * The constructor subscribes to the audio library and the cue sheet registry, and the destructor
 * takes the same four listeners off again. Sound lines share one buffer, which each event
 * overwrites and prints before it returns.
 */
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

// `what`, then the playback as the trace names it, in `line`: a sound's
// lines are built in the trace's kept buffer, so a frame in which a sound
// starts or ends allocates nothing once the buffer is as long as its lines.
void DescribePlayback(std::string& line, const char* what, const PlaybackRecord& r)
{
    line.clear();
    line += what;
    line += '"';
    line += r.cue;
    line += "\" of \"";
    line += r.sheet;
    line += "\" (";
    // The length at the opening bracket tells whether a category has been written yet, so the
    // separator goes only between them: "bgm" and "se" give (bgm, se).
    const size_t categories = line.size();
    for (const auto& c : r.categories) {
        if (line.size() > categories) {
            line += ", ";
        }
        line += c;
    }
    char volume[32];
    // Two decimals, so a volume of 0.5 prints as 0.50; a longer text would be cut to the buffer.
    std::snprintf(volume, sizeof volume, "%.2f", static_cast<double>(r.volume));
    line += ") at volume ";
    line += volume;
}

} // namespace

AudioTrace::AudioTrace(engine::Engine& eng)
{
    AudioLibrary::Install(eng);
    m_line.reserve(kLineRoom);
    m_Started = AudioLibrary::Started().Add([this](const PlaybackRecord& r) {
        DescribePlayback(m_line, "sound started ", r);
        TraceLine(m_line);
    });
    m_Removed = AudioLibrary::Removed().Add([this](const PlaybackRecord& r) {
        DescribePlayback(m_line, r.ended ? "sound ended " : "sound stopped ", r);
        TraceLine(m_line);
    });
    m_SheetAdded = CueSheetRegistry::Added().Add([](const std::string& name, CueSheetLoadStatus status) {
        // Any status other than Failed and Loading is printed as loaded.
        const char* what = status == CueSheetLoadStatus::Failed ? "cue sheet failed to load "
            : status == CueSheetLoadStatus::Loading             ? "cue sheet loading "
                                                                : "cue sheet loaded ";
        TraceLine(what + AudioQuoted(name));
    });
    m_SheetRemoved = CueSheetRegistry::Removed().Add(
        [](const std::string& name) { TraceLine("cue sheet unloaded " + AudioQuoted(name)); });
}

// The sound listeners hold `this` and write to m_line, so they must be gone before the members are
// destroyed. The ids kept by the constructor are what identifies them here.
AudioTrace::~AudioTrace()
{
    AudioLibrary::Started().Remove(m_Started);
    AudioLibrary::Removed().Remove(m_Removed);
    CueSheetRegistry::Added().Remove(m_SheetAdded);
    CueSheetRegistry::Removed().Remove(m_SheetRemoved);
}
