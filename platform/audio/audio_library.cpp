#include "platform/audio/audio_library.h"

#include <deque>
#include <map>
#include <vector>

#include "platform/audio/audio_categories.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/cue_sheet_registry.h"
#include "platform/audio/sound_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"

namespace engine::audio {

// ===========================================================================
// The playbacks
// ===========================================================================

namespace detail {

struct PlaybackState {
    engine::Handle<SoundSource> source;
    PlaybackRecord record;
    double length = 0.0; // seconds
    bool loop = false;
    bool playing = false; // past preparing
    bool paused = false;
    double elapsed = 0.0;
    int64_t startFrame = 0;
};

using Playbacks = std::map<uint32_t, PlaybackState>;

struct LibraryState {
    Playbacks playbacks;
    // The nodes of removed playbacks, kept with their records' texts for the
    // next ones: a sound that starts allocates nothing once there are enough.
    std::vector<Playbacks::node_type> spare;
    // The records announced as started, one a nested announcement deep
    // (stable while a handler starts another sound).
    std::deque<PlaybackRecord> announcing;
    size_t announcingDepth = 0;
    uint32_t nextId = 1;
    double lastRealtime = 0.0;
    int64_t lastFrame = -1;
    engine::Handle<AudioRoot> root;
    // The ends found by the last update, kept for its capacity.
    std::vector<std::pair<uint32_t, bool>> gone;
};

LibraryState& L()
{
    static LibraryState s;
    return s;
}

float VolumeOf(const PlaybackState& p)
{
    const SoundSource* source = p.source.Get();
    return source ? source->Volume() * AudioCategories::VolumeOf(p.record.categories) : 0.0f;
}

bool IsHeld(const PlaybackState& p)
{
    const SoundSource* source = p.source.Get();
    return p.paused || (source && source->IsPaused()) || AudioCategories::AnyPaused(p.record.categories);
}

// Removes a playback and announces it; `ended` when its cue ran out.
void RemovePlayback(uint32_t id, bool ended)
{
    auto it = L().playbacks.find(id);
    if (it == L().playbacks.end()) {
        return;
    }
    // The record leaves with its playback's node, which is kept for a later
    // one once the end is announced.
    const float volume = VolumeOf(it->second);
    if (SoundSource* source = it->second.source.Get(); source && source->m_LastPlayback == id) {
        source->m_EndStatus = ended ? SoundSource::Status::PlayEnd : SoundSource::Status::Stop;
    }
    Playbacks::node_type node = L().playbacks.extract(it);
    PlaybackRecord& record = node.mapped().record;
    record.volume = volume;
    record.ended = ended;
    AudioLibrary::Removed().Invoke(record);
    node.mapped().source = {};
    L().spare.push_back(std::move(node));
}

void AddSpareNodes()
{
    // Spare nodes for the sounds of a busy moment, made together with room
    // for their texts: the sounds played at once take these instead of
    // allocating in their frames.
    constexpr size_t kAudioSpareNodes = 16;
    constexpr size_t kAudioTextRoom = 48;
    auto& s = L();
    s.spare.reserve(s.spare.size() + 4 * kAudioSpareNodes);
    s.gone.reserve(s.playbacks.size() + 4 * kAudioSpareNodes);
    for (size_t i = 0; i < kAudioSpareNodes; ++i) {
        Playbacks fresh;
        fresh.emplace(0, PlaybackState{});
        Playbacks::node_type node = fresh.extract(fresh.begin());
        node.mapped().record.cue.reserve(kAudioTextRoom);
        node.mapped().record.sheet.reserve(kAudioTextRoom);
        node.mapped().record.categories.reserve(4);
        s.spare.push_back(std::move(node));
    }
}

PlaybackState* Find(uint32_t id)
{
    AudioLibrary::Update();
    auto it = L().playbacks.find(id);
    return it == L().playbacks.end() ? nullptr : &it->second;
}

} // namespace detail

using detail::L;

engine::Event<const PlaybackRecord&>& AudioLibrary::Started()
{
    static engine::Event<const PlaybackRecord&> e;
    return e;
}

engine::Event<const PlaybackRecord&>& AudioLibrary::Removed()
{
    static engine::Event<const PlaybackRecord&> e;
    return e;
}

void AudioLibrary::Update()
{
    auto& s = L();
    const double now = engine::Time::RealtimeSinceStartup();
    const int64_t frame = engine::Time::FrameCount();
    if (frame == s.lastFrame && now == s.lastRealtime) {
        return;
    }
    // A new engine starts its clock again: count nothing for the jump.
    const double delta = now >= s.lastRealtime ? now - s.lastRealtime : 0.0;
    s.lastRealtime = now;
    s.lastFrame = frame;
    // Taken from the state while in use, so that an update from a handler
    // of the ends announced below starts a list of its own.
    std::vector<std::pair<uint32_t, bool>> gone = std::move(s.gone);
    gone.clear();
    for (auto& [id, p] : s.playbacks) {
        if (!p.source.IsValid()) {
            gone.emplace_back(id, false);
            continue;
        }
        // Prepared by the frame after the one it started in. Its time counts
        // from the call, so a query made late sees the same end.
        if (frame > p.startFrame) {
            p.playing = true;
        }
        if (!detail::IsHeld(p)) {
            p.elapsed += delta;
        }
        if (p.playing && !p.loop && p.elapsed >= p.length) {
            gone.emplace_back(id, true);
        }
    }
    for (const auto& [id, ended] : gone) {
        detail::RemovePlayback(id, ended);
    }
    L().gone = std::move(gone);
}

void AudioLibrary::Install(engine::Engine& engine)
{
    engine.AddSystem(engine::SystemPhase::Render, [] { Update(); });
    detail::AddSpareNodes();
}

void AudioLibrary::Finalize()
{
    L().playbacks.clear();
    L().spare.clear();
    CueSheetRegistry::Clear();
    AudioCategories::ResetForTesting();
    SequencerEvents::SetCallback({}, "");
}

size_t AudioLibrary::LivePlaybackCount()
{
    Update();
    return L().playbacks.size();
}

// ===========================================================================
// Playback
// ===========================================================================

PlaybackStatus Playback::Status() const
{
    const auto* p = detail::Find(m_id);
    if (!p) {
        return PlaybackStatus::Removed;
    }
    return p->playing ? PlaybackStatus::Playing : PlaybackStatus::Prep;
}

bool Playback::IsPaused() const
{
    const auto* p = detail::Find(m_id);
    return p && p->paused;
}

void Playback::Pause()
{
    if (auto* p = detail::Find(m_id)) {
        p->paused = true;
    }
}

void Playback::Resume()
{
    if (auto* p = detail::Find(m_id)) {
        p->paused = false;
    }
}

void Playback::Stop()
{
    AudioLibrary::Update();
    detail::RemovePlayback(m_id, false);
}

float Playback::Volume() const
{
    const auto* p = detail::Find(m_id);
    return p ? detail::VolumeOf(*p) : 0.0f;
}

std::string Playback::Cue() const
{
    const auto* p = detail::Find(m_id);
    return p ? p->record.cue : std::string();
}

std::string Playback::Sheet() const
{
    const auto* p = detail::Find(m_id);
    return p ? p->record.sheet : std::string();
}

// ===========================================================================
// SoundSource
// ===========================================================================

Playback SoundSource::Play()
{
    AudioLibrary::Update();
    const CueInfo* cue = CueSheetRegistry::FindCue(m_CueSheet, m_Cue);
    if (cue == nullptr) {
        m_LastPlayback = 0;
        m_EndStatus = Status::Error;
        return Playback();
    }
    auto& s = L();
    const uint32_t id = s.nextId++;
    // A spare node's texts are assigned over, keeping their capacity.
    detail::Playbacks::node_type node;
    if (s.spare.empty()) {
        detail::AddSpareNodes();
    }
    if (!s.spare.empty()) {
        node = std::move(s.spare.back());
        s.spare.pop_back();
        node.key() = id;
    } else {
        detail::Playbacks fresh;
        fresh.emplace(id, detail::PlaybackState{});
        node = fresh.extract(fresh.begin());
    }
    detail::PlaybackState& p = node.mapped();
    p.source = this;
    p.record.id = id;
    p.record.cue.assign(cue->name);
    p.record.sheet.assign(m_CueSheet);
    p.record.categories.assign(cue->categories.begin(), cue->categories.end());
    p.record.ended = false;
    p.length = static_cast<double>(cue->length) / 1000.0;
    p.loop = cue->loop || m_Loop;
    p.playing = false;
    p.paused = false;
    p.elapsed = 0.0;
    p.startFrame = engine::Time::FrameCount();
    p.record.volume = detail::VolumeOf(p);
    // Announced from a record of its own: a handler may stop the playback.
    if (s.announcingDepth == s.announcing.size()) {
        s.announcing.emplace_back();
    }
    PlaybackRecord& announced = s.announcing[s.announcingDepth];
    announced = p.record;
    s.playbacks.insert(std::move(node));
    m_LastPlayback = id;
    m_EndStatus = Status::Stop;
    ++s.announcingDepth;
    try {
        AudioLibrary::Started().Invoke(announced);
    } catch (...) {
        --s.announcingDepth;
        throw;
    }
    --s.announcingDepth;
    return Playback(id);
}

void SoundSource::SetPause(bool paused)
{
    // Its playbacks count their time up to now under the old flag.
    AudioLibrary::Update();
    m_Paused = paused;
}

void SoundSource::Stop()
{
    AudioLibrary::Update();
    // Its playbacks as the stop began, in one stack every stop shares (a
    // removal may stop another source, whose part goes above this one's):
    // nothing is allocated once it has grown.
    static std::vector<uint32_t> stack = [] {
        std::vector<uint32_t> room;
        room.reserve(64);
        return room;
    }();
    struct Part {
        std::vector<uint32_t>& stack;
        size_t base;
        ~Part() { stack.resize(base); }
    } mine{stack, stack.size()};
    for (const auto& [id, p] : L().playbacks) {
        if (p.source.Get() == this) {
            stack.push_back(id);
        }
    }
    for (size_t i = mine.base; i < stack.size(); ++i) {
        detail::RemovePlayback(stack[i], false);
    }
}

SoundSource::Status SoundSource::GetStatus() const
{
    if (m_LastPlayback == 0) {
        return m_EndStatus;
    }
    switch (Playback(m_LastPlayback).Status()) {
    case PlaybackStatus::Prep: return Status::Prep;
    case PlaybackStatus::Playing: return Status::Playing;
    case PlaybackStatus::Removed: break;
    }
    return m_EndStatus;
}

std::vector<Playback> SoundSource::Playbacks() const
{
    AudioLibrary::Update();
    std::vector<Playback> out;
    for (const auto& [id, p] : L().playbacks) {
        if (p.source.Get() == this) {
            out.emplace_back(id);
        }
    }
    return out;
}

void SoundSource::OnStart()
{
    if (m_PlayOnStart) {
        Play();
    }
}

void SoundSource::OnDestroy()
{
    // Its sounds go with it.
    std::vector<uint32_t> mine;
    for (const auto& [id, p] : L().playbacks) {
        if (p.source.Get() == this || !p.source.IsValid()) {
            mine.push_back(id);
        }
    }
    for (uint32_t id : mine) {
        detail::RemovePlayback(id, false);
    }
}

// ===========================================================================
// AudioRoot
// ===========================================================================

AudioRoot* AudioRoot::Current() { return L().root.Get(); }

void AudioRoot::OnCreate()
{
    if (!L().root.IsValid()) {
        L().root = this;
    }
}

void AudioRoot::OnDestroy()
{
    if (L().root.Get() == this || !L().root.IsValid()) {
        AudioLibrary::Finalize();
        L().root = nullptr;
    }
}

} // namespace engine::audio
