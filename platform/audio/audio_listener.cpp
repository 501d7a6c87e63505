/*
 * Keeps one process-wide callback with its separator and hands it each sent event as a single line
 * of text; without a callback, sending does nothing.
 */
#include "platform/audio/audio_listener.h"

#include <string>

namespace engine::audio {
namespace {
struct Sequencer {
    SequencerEvents::Callback callback;
    std::string separator;
};
Sequencer& SequencerS()
{
    static Sequencer s;
    return s;
}
} // namespace

void SequencerEvents::SetCallback(Callback callback, std::string separator)
{
    SequencerS().callback = std::move(callback);
    SequencerS().separator = std::move(separator);
}

const std::string& SequencerEvents::Separator() { return SequencerS().separator; }

void SequencerEvents::Send(uint64_t position, uint32_t eventId, uint32_t playbackId, const std::string& type,
                           const std::string& tag)
{
    if (!SequencerS().callback) {
        return;
    }
    // Fields are joined as they are, without escaping: position 480, event 2, playback 7, type "a"
    // and tag "b" with separator "," give "480,2,7,a,b".
    const std::string& sep = SequencerS().separator;
    SequencerS().callback(std::to_string(position) + sep + std::to_string(eventId) + sep + std::to_string(playbackId) +
                          sep + type + sep + tag);
}

} // namespace engine::audio
