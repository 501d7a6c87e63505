/*
 * Builds the resident scene's audio objects from one layout and wires them by pointer: the
 * cue-sheet store is pointed at the middleware root, the manager at the listener object, and each
 * source is parented under the front end's object.
 */
#include "content/resident_audio.h"

#include "content/audio_cue_source.h"
#include "content/audio_manager.h"
#include "content/global_audio_player.h"
#include "platform/audio/audio_listener.h"
#include "platform/engine/engine.h"

namespace QX::ZLAudio {

void BuildResidentAudio(const ResidentAudioLayout& layout)
{
    engine::SceneObject* library = engine::CreateObject("AudioLibrary");
    auto* root = library->AddComponent<engine::audio::AudioRoot>();
    library->AddComponent<engine::audio::AudioConfiguration>()->m_StandardVoicePoolStreamingVoices =
        layout.streamingVoices;

    engine::SceneObject* listener = engine::CreateObject("AudioListener");
    listener->AddComponent<engine::audio::AudioListener3D>();

    engine::SceneObject* managerObject = engine::CreateObject("AudioManager");
    auto* store = managerObject->AddComponent<AudioCueSheetManager>();
    store->m_Target = root;
    store->m_CommonList = layout.commonSheets;
    auto* manager = managerObject->AddComponent<AudioManager>();
    manager->m_AudioListener = listener;

    engine::SceneObject* player = engine::CreateObject("GlobalAudioPlayer");
    player->AddComponent<GlobalAudioPlayer>();
    for (const auto& s : layout.sources) {
        // The parent matters: the front end gathers sources from its own object and its active
        // descendants, so an object created outside this hierarchy would not be found.
        engine::SceneObject* object = engine::CreateObject(s.name, &player->GetTransform());
        // One middleware source per slot; the default BGM entry gets two looping ones.
        for (int i = 0; i < s.slots; ++i) {
            object->AddComponent<engine::audio::SoundSource>()->SetLoop(s.loop);
        }
        auto* source = object->AddComponent<AudioCueSource>();
        source->m_SoundType = s.type;
        source->m_IsStreaming = s.streaming;
    }
}

} // namespace QX::ZLAudio
