/*
 * Drives one course run from a system in the render phase and turns the run's events into text
 * lines. Install adds the system, which waits for the database and an idle scene controller, asks
 * for the scene change and then tries Attach until the track and the game state exist. From there
 * on subscriptions count events and write lines as they happen, and Report sums the counters up.
 * The system and the callbacks capture `this`, so the object must not move while they are
 * installed.
 */
#include "run/run_trace.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "core/scene_controller.h"
#include "core/scene_data_temporary.h"
#include "core/scene_name_list.h"
#include "master/trell_database.h"
#include "platform/engine/engine.h"
#include "run/autoplay_input.h"
#include "run/character_input.h"
#include "run/character_input_controller.h"
#include "run/consumable.h"
#include "run/game_state.h"
#include "run/scene_to_run.h"
#include "run/track_manager.h"
#include "run/tutorial_trigger.h"

namespace {
std::string Fixed(float v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}
} // namespace

// The pieces a line is made of, appended to the line's buffer as they are.
void RunTrace::Append(std::string& text, std::string_view piece) { text.append(piece); }
void RunTrace::Append(std::string& text, TraceInt number)
{
    // The longest 64-bit value takes 20 characters with its sign, so 24 are enough and the error
    // code of to_chars is not looked at.
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, number.value).ptr;
    text.append(buf, end);
}
void RunTrace::Append(std::string& text, TraceFixed number)
{
    if (!number.known) {
        text.push_back('?');
        return;
    }
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(number.value));
    text.append(buf, static_cast<std::size_t>(std::max(n, 0)));
}

RunTrace::TraceFixed RunTrace::Distance() const
{
    // The handle is tested at each call, so a line written while there is no track shows "?"
    // instead of a distance.
    return m_track ? TraceFixed{true, m_track->worldDistance()} : TraceFixed{false, 0.0f};
}

RunTrace::~RunTrace()
{
    for (auto& s : m_subs) {
        s.Dispose();
    }
    // The engine kept from Install may be gone by now, so its pointer is compared with the current
    // engine before it is used. A zero m_system means that no system was added.
    if (m_engine != nullptr && engine::Engine::Current() == m_engine && m_system != 0) {
        m_engine->RemoveSystem(m_system);
    }
    // Called whatever Install was given, so the autoplay setting does not outlast the trace.
    Trell::UseAutoplay(false, false);
}

void RunTrace::Install(engine::Engine& eng, int courseId, bool autoplay, Line line)
{
    m_engine = &eng;
    m_course = courseId;
    m_line = std::move(line);
    if (autoplay) {
        // Dodges obstacles and collects notes by looking down the track, and
        // answers each tutorial panel with the gesture it teaches.
        Trell::UseAutoplay(true, true);
    }
    m_system = eng.AddSystem(engine::SystemPhase::Render, [this] {
        using QX::ZLScene::SceneController;
        if (!m_requested) {
            if (TrellDatabase::IsReady() && !SceneController::IsBusy()) {
                if (TrellDatabase::GetRunCourseData(m_course) == nullptr) {
                    m_line("run: no course " + std::to_string(m_course) + " in the course table");
                    // An unknown course ends the trace without a scene change. Setting m_requested
                    // as well makes the line appear once, and m_ended keeps the later frames from
                    // trying Attach.
                    m_ended = true;
                    m_requested = true;
                    return;
                }
                m_requested = true;
                auto& record = QX::ZLScene::SceneDataTemporary::SceneToRun();
                // The record is one static object shared by all runs; without the clear, items
                // added for an earlier run would go into this one.
                record.Clear();
                record.SetCourseId(m_course);
                m_line("run: course " + std::to_string(m_course) + ", changing to \"Run\"");
                SceneController::ChangeScene(std::string(QX::ZLScene::SceneNameList::RUN), "", "", "", "");
            }
            return;
        }
        if (!m_track && !m_ended) {
            Attach();
        }
        // Nobody answers the game-over panel in a headless course run.
        if (m_state && m_state->IsGameOver() && !m_ended) {
            m_ended = true;
            m_line("run: game over at frame " + std::to_string(m_state->EndFrame()));
        }
    });
}

void RunTrace::Attach()
{
    auto* eng = engine::Engine::Current();
    auto* track = eng != nullptr ? eng->FindObjectOfType<Trell::TrackManager>(true) : nullptr;
    auto* state = eng != nullptr ? eng->FindObjectOfType<GameState>(true) : nullptr;
    // Nothing is subscribed until both objects are found, so a try that comes too early leaves
    // nothing behind and the next frame can simply repeat it. Setting m_track below is what ends
    // the tries.
    if (track == nullptr || state == nullptr) {
        return;
    }
    m_track = track;
    m_state = state;
    m_subs.push_back(track->OnSegmentPlaced().Subscribe([this](const int& id) {
        ++m_placed;
        Say("run: segment ", TraceInt{id}, " placed");
    }));
    m_subs.push_back(track->OnSegmentRemoved().Subscribe([this](const int& id) {
        ++m_removed;
        Say("run: segment ", TraceInt{id}, " removed");
    }));
    m_subs.push_back(track->OnSegmentReposition().Subscribe([this](const engine::Vector3& d) {
        ++m_shifts;
        Say("run: origin shift ", TraceFixed{true, d.z}, " at distance ", Distance());
    }));
    // The runner is optional: without one its events are not subscribed and Report leaves out its
    // counters.
    if (auto* runner = eng->FindObjectOfType<CharacterInputController>(true)) {
        m_runner = runner;
        m_subs.push_back(runner->onHit.Subscribe([this](const int& damage) {
            // Counts both kinds: damage 1 is written as "hit" and damage 0 as "side bump", and
            // either adds one to m_hits.
            ++m_hits;
            if (m_runner) {
                Say("run: ", damage > 0 ? "hit" : "side bump", " at distance ", Distance(), ", life ",
                    TraceInt{m_runner->Life});
            } else {
                Say("run: ", damage > 0 ? "hit" : "side bump", " at distance ", Distance(), ", life ?");
            }
        }));
        m_subs.push_back(runner->onTrick.Subscribe([this](const int& tricks) {
            const auto* move = m_runner ? m_runner->CurrentState() : nullptr;
            if (move != nullptr) {
                Say("run: trick ", TraceInt{tricks}, " at distance ", Distance(), " (", move->Name(), ")");
            } else {
                Say("run: trick ", TraceInt{tricks}, " at distance ", Distance());
            }
        }));
        m_subs.push_back(runner->onUseConsumable.Subscribe([this](Trell::Consumable* const& c) {
            ++m_powerups;
            Say("run: power-up ", c ? c->Kind() : "?", " used at distance ", Distance());
        }));
    }
    // The tutorial course's panels: each as its trigger stops the run, and
    // as the taught gesture resumes it.
    auto& broker = engine::MessageBroker::Default();
    m_subs.push_back(broker.Receive<RunTutorialStart>([this](const RunTutorialStart& m) {
        // The message names the panel, but the gesture comes from the trigger waiting at this
        // moment; with none waiting the line ends in "?".
        const Trell::TutorialTrigger* t = Trell::TutorialTrigger::Waiting();
        Say("run: tutorial panel \"", m.Template, "\" shown at distance ", Distance(), ", waits for ",
            t != nullptr ? Trell::TutorialTrigger::GestureName(t->input) : "?");
    }));
    m_subs.push_back(broker.Receive<RunTutorialEnd>([this](const RunTutorialEnd&) {
        ++m_panels;
        m_line("run: tutorial panel closed");
    }));
    m_subs.push_back(broker.Receive<RunInputUnlock>(
        [this](const RunInputUnlock&) { Say("run: the input is unlocked at distance ", Distance()); }));
    m_subs.push_back(state->onRunEnded.Subscribe([this](const bool& finished) {
        m_ended = true;
        m_finished = finished;
        // `finished` being false does not by itself mean a failed start, so the state is asked
        // about a game over before its failure text is written.
        if (!finished && m_state && !m_state->IsGameOver()) {
            m_line("run: could not start: " + m_state->Failure());
        }
        if (finished && m_state && m_state->LastScore()) {
            m_line("run: finish at frame " + std::to_string(m_state->EndFrame()) + ", the result opens");
        }
    }));
}

void RunTrace::Report()
{
    if (!m_track) {
        m_line("run: the run never started");
        return;
    }
    // Adds up the rent counts of both note pools; a pool that does not exist counts as 0.
    const int notes = (m_track->GetNotePool() ? m_track->GetNotePool()->RentCount : 0) +
        (m_track->GetPkNotePool() ? m_track->GetPkNotePool()->RentCount : 0);
    const float total = m_track->CurrentTheme() ? m_track->CurrentTheme()->TotalDistance() : 0.0f;
    const bool over = m_state && m_state->IsGameOver();
    m_line(std::string("run: ") +
           (m_finished ? "finished"
                : over ? "game over"
                       : "stopped") +
           " at distance " + Fixed(m_track->worldDistance()) + " of " + Fixed(total) + "; segments placed " +
           std::to_string(m_placed) + ", removed " + std::to_string(m_removed) + "; origin shifts " +
           std::to_string(m_shifts) + "; notes spawned " + std::to_string(notes));
    if (m_state && m_state->LastScore()) {
        const GameState::Score& r = *m_state->LastScore();
        m_line("run: result: notes " + std::to_string(r.note) + ", tricks " + std::to_string(r.trick) + ", life " +
               std::to_string(r.life) + " (bonus " + std::to_string(r.lifeBonus) + "), barrier " +
               std::to_string(r.barrier) + " (bonus " + std::to_string(r.barrierBonus) + "), total " +
               std::to_string(r.total) + ", hearts " + std::to_string(r.heart) + ", frame of finish " +
               std::to_string(m_state->EndFrame()));
    }
    if (m_runner) {
        m_line("run: notes " + std::to_string(m_runner->Note) + ", tricks " + std::to_string(m_runner->Trick) +
               ", hits " + std::to_string(m_hits) + ", life " + std::to_string(m_runner->Life) + " of " +
               std::to_string(m_runner->MaxLife()) + ", power-ups used " + std::to_string(m_powerups));
    }
    if (m_panels > 0) {
        m_line("run: tutorial panels answered " + std::to_string(m_panels));
    }
}
