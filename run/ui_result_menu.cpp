/*
 * Plays the result panel as one coroutine, EnableAsync, which starts a batch of small timed steps
 * for each of two phases and waits for the batch with WhenAll. Each phase runs on a token of
 * skipTokenSource, linked to the token of cancellationTokenSource, so Skip ends one phase while
 * OnDisable ends the whole presentation. A cancelled step sets the end state it is responsible for
 * and rethrows; EnableAsync then asks the outer token which of the two happened. The numbers live
 * mostly in the row widgets, so the note counter is both an input and what the counting
 * overwrites.
 */
#include "run/ui_result_menu.h"

#include <memory>

#include "platform/engine/time.h"

namespace Trell {

using engine::CancellationToken;
using engine::Delay;
using engine::FramePoint;
using engine::Handle;
using engine::NextFrame;
using engine::OperationCanceled;
using engine::Task;

void ResultMenu::SetRank(int32_t v)
{
    m_Rank = v;
    if (heartParticle.heart) {
        heartParticle.heart->Setup(v, true);
    }
}

void ResultMenu::SetNoteGain(int32_t itemId)
{
    if (item.icon) {
        item.icon->SetItem(itemId);
    }
}

bool ResultMenu::IsSkipShown() const { return skipButton && skipButton->GetSceneObject().ActiveSelf(); }
bool ResultMenu::IsOkShown() const { return okButton && okButton->GetSceneObject().ActiveSelf(); }

void ResultMenu::Skip()
{
    // Both are tested because the source can outlive its phase: a call during the pause, with the
    // button hidden, must not cancel the token that phase 2 is about to use.
    if (IsSkipShown() && skipTokenSource) {
        skipTokenSource->Cancel();
    }
}

void ResultMenu::ShowSkip(bool on)
{
    if (skipButton) {
        skipButton->GetSceneObject().SetActive(on);
    }
}

void ResultMenu::OnEnable()
{
    // The source must exist before EnableAsync takes its token, and each activation needs a new
    // one because OnDisable cancels and drops the old.
    cancellationTokenSource.emplace();
    m_Phase = 0;
    m_Presentation = EnableAsync(cancellationTokenSource->Token());
}

void ResultMenu::OnDisable()
{
    if (cancellationTokenSource) {
        // Cancel comes before the reset: it reaches the waits of the presentation and, through the
        // linked source, those of the running phase.
        cancellationTokenSource->Cancel();
        cancellationTokenSource.reset();
    }
    skipTokenSource.reset();
    // The presentation ends by itself at its next resume point, with the
    // endings of its steps; a failure other than the cancellation is
    // reported, as nobody awaits it.
    m_Presentation.Forget();
}

void ResultMenu::OnUpdate()
{
    if (skipButton && skipButton->DidTouchClicked()) {
        // Cleared before acting, so that one press is not taken again on a later frame and does
        // not skip the next phase too.
        skipButton->ClearTouchFlag();
        Skip();
    }
}

void ResultMenu::PlayCue(const char* sheet, const std::string& cue)
{
    // Logged even when no sound source is linked, so PlayedCues also lists cues that made no
    // sound.
    m_PlayedCues.push_back(std::string(sheet) + "/" + cue);
    if (cueSource) {
        cueSource->SetCueSheet(sheet);
        cueSource->SetCue(cue);
        cueSource->Play();
    }
}

Task<void> ResultMenu::EnableAsync(CancellationToken token)
{
    Handle<ResultMenu> self(this);
    for (auto* animator : {&note.slideAnimator, &trick.slideAnimator, &bonus.slideAnimator, &heart.slideAnimator,
                           &life.slideAnimator, &barrier.slideAnimator, &item.slideAnimator}) {
        if (*animator) {
            (*animator)->Play(outHash, 0, 1.0f);
        }
    }
    // The totals are read once, up front, because the counting overwrites the note counter. With a
    // note count of 100, a life bonus of 20, a barrier bonus of 30 and a total of 180, the stages
    // are 100, 120, 150 and 180. Note has to be set again before another activation, or s1 starts
    // from the last count shown.
    const int32_t s1 = Note();
    const int32_t s2 = s1 + LifeBonus();
    const int32_t s3 = s2 + BarrierBonus();
    const int32_t s4 = TotalNote();

    co_await NextFrame(token);

    // Phase 1: the note, trick, bonus and heart rows, and the heart count.
    skipTokenSource.emplace(engine::CancellationTokenSource::CreateLinked({token}));
    ShowSkip(true);
    m_Phase = 1;
    {
        const auto skip = skipTokenSource->Token();
        const StartTimes1& t = startTimes1;
        std::vector<Task<void>> tasks;
        tasks.push_back(SlideInAsync(t.noteIn, note.slideAnimator, skip));
        tasks.push_back(SlideInAsync(t.trickIn, trick.slideAnimator, skip));
        tasks.push_back(SlideInAsync(t.bonusIn, bonus.slideAnimator, skip));
        tasks.push_back(SlideInAsync(t.heartIn, heart.slideAnimator, skip));
        // The heart counter shows 0 from the start of the phase and jumps to m_Heart on a skip, as
        // both ensure flags are set.
        tasks.push_back(CountUpAsync(t.heartCount, heart.counter, 0, m_Heart, true, true, countCue1, skip));
        // The scale pulses are not in the awaited list: the phase does not wait for them, yet they
        // hold its token and end with a skip.
        ScaleAsync(t.heartCount, trick.scaleAnimator, skip).Forget();
        ScaleAsync(t.heartCount, bonus.scaleAnimator, skip).Forget();
        tasks.push_back(PlayHeartAsync(t.heartParticle, skip));
        auto all = engine::WhenAll(std::move(tasks));
        bool stopped = false;
        try {
            co_await all;
        } catch (const OperationCanceled&) {
            // Both a skip and a deactivation arrive here as the same exception. Only the outer
            // token tells them apart: after a skip it is not cancelled and the presentation goes
            // on.
            stopped = token.IsCancellationRequested();
        }
        if (self) {
            ShowSkip(false);
        }
        if (stopped) {
            throw OperationCanceled();
        }
    }

    if (OnStartTutorial) {
        OnStartTutorial().Forget();
    }
    if (OnRankUp) {
        auto rankUp = OnRankUp();
        co_await rankUp.WithCancellation(token);
    }

    // The pause between the phases: one frame after a skip.
    if (skipTokenSource->IsCancellationRequested()) {
        // A cancelled source stays cancelled, so phase 2 needs a new one or its steps would end at
        // once. Without a skip the source of phase 1 is still good and is used again.
        co_await NextFrame(token);
        skipTokenSource.emplace(engine::CancellationTokenSource::CreateLinked({token}));
    } else {
        co_await Delay(waitTime1, token);
    }
    if (WaitTutorial1) {
        auto wait = WaitTutorial1();
        co_await wait.WithCancellation(token);
    }

    // Phase 2: the rows of the run slide out, life, barrier and the item
    // slide in, and the note total counts through each bonus.
    ShowSkip(true);
    m_Phase = 2;
    {
        const auto skip = skipTokenSource->Token();
        const StartTimes2& t = startTimes2;
        const int32_t b = BarrierBonus();
        const int32_t g = NoteGain();
        // Without a barrier bonus the item takes the barrier's place in time. With the default
        // times d is 2.0 - 3.8 = -1.8, so the item slides in at 2.0 and its count starts at 4.2 -
        // 1.8 = 2.4, just when the barrier's would have.
        const float d = b > 0 ? 0.0f : t.barrierIn - t.itemIn;
        std::vector<Task<void>> tasks;
        tasks.push_back(SlideOutAsync(t.trickOut, trick.slideAnimator, skip));
        tasks.push_back(SlideOutAsync(t.bonusOut, bonus.slideAnimator, skip));
        tasks.push_back(SlideOutAsync(t.heartOut, heart.slideAnimator, skip));
        tasks.push_back(SlideInAsync(t.lifeIn, life.slideAnimator, skip));
        // Up to three counts share the note counter, and only the last one that will run may force
        // its end value. On a skip they are all cancelled, and an earlier one that also forced its
        // value could leave a middle stage on display. With b and g above 0 that last count is the
        // third; with g at 0 it is the second.
        tasks.push_back(CountUpAsync(t.noteCount1, note.counter, s1, s2, false, b < 1 && g < 1, countCue1, skip));
        ScaleAsync(t.noteCount1, life.scaleAnimator, skip).Forget();
        if (b > 0) {
            // SlideAsync is called directly because SlideInAsync always forces the end pose. When
            // an item follows, the barrier must finish slid out, so its slide-in leaves the end
            // pose to the slide-out below.
            tasks.push_back(SlideAsync(t.barrierIn, barrier.slideAnimator, inHash, g < 1, true, skip));
            tasks.push_back(CountUpAsync(t.noteCount2, note.counter, s2, s3, false, g < 1, countCue1, skip));
            ScaleAsync(t.noteCount2, barrier.scaleAnimator, skip).Forget();
        }
        if (b > 0 && g > 0) {
            tasks.push_back(SlideOutAsync(t.barrierOut, barrier.slideAnimator, skip));
        }
        if (g > 0) {
            tasks.push_back(SlideInAsync(t.itemIn + d, item.slideAnimator, skip));
            tasks.push_back(CountUpAsync(t.noteCount3 + d, note.counter, s3, s4, false, true, countCue2, skip));
            ScaleAsync(t.noteCount3 + d, item.scaleAnimator, skip).Forget();
        }
        auto all = engine::WhenAll(std::move(tasks));
        bool stopped = false;
        try {
            co_await all;
        } catch (const OperationCanceled&) {
            stopped = token.IsCancellationRequested();
        }
        if (self) {
            ShowSkip(false);
        }
        if (stopped) {
            throw OperationCanceled();
        }
    }
    skipTokenSource.reset();
    m_Phase = 3;

    // Runs on the panel's token and is not awaited, so the OK button does not wait for the extra
    // count; only WaitTutorial2 can hold it back.
    BonusCountAsync(s4, token).Forget();
    if (WaitTutorial2) {
        auto wait = WaitTutorial2();
        co_await wait.WithCancellation(token);
    }
    if (okButton) {
        okButton->GetSceneObject().SetActive(true);
    }
}

Task<void> ResultMenu::BonusCountAsync(int32_t from, CancellationToken token)
{
    if (!OnTutorialBonus) {
        co_return;
    }
    int32_t x = 0;
    try {
        auto bonusTask = OnTutorialBonus();
        x = co_await bonusTask.WithCancellation(token);
    } catch (...) {
        // A cancelled or failed bonus only ends the background count.
        co_return;
    }
    // With neither flag set, a cancelled count stays at the value it had reached. An x of 0 sets
    // the counter to the same total and plays one cue.
    co_await CountUpAsync(0.0f, note.counter, from, from + x, false, false, countCue2, token);
}

Task<void> ResultMenu::SlideAsync(float delay, Handle<engine::Animator> animator, int32_t state, bool ensureEnd,
                                  bool sound, CancellationToken token)
{
    Handle<ResultMenu> self(this);
    // Also used when the delay was still running, so a row whose slide never began still lands in
    // its end pose. The handle is checked because the panel may be gone when the step resumes.
    auto ending = [&] {
        if (ensureEnd && self && animator) {
            animator->Play(state, 0, 1.0f);
        }
    };
    try {
        co_await Delay(delay, token);
        if (animator) {
            animator->Play(state, 0, 0.0f);
        }
        if (sound) {
            PlayCue(menuSheet, slideCue);
        }
        // The length is read only after an animator update, so that it belongs to the state just
        // started and not to the one before. Without an animator the length is 0 and the step ends
        // early.
        co_await NextFrame(FramePoint::AfterUpdate, token);
        const float length = animator ? animator->GetCurrentAnimatorStateInfo(0).length : 0.0f;
        co_await Delay(length, token);
    } catch (const OperationCanceled&) {
        ending();
        throw;
    }
    ending();
}

Task<void> ResultMenu::ScaleAsync(float delay, Handle<engine::Animator> animator, CancellationToken token)
{
    Handle<ResultMenu> self(this);
    // Back to the idle state on a normal end as well as on a cancellation, so that no row keeps a
    // half-scaled look.
    auto ending = [&] {
        if (self && animator) {
            animator->Play(idleHash, 0, 0.0f);
        }
    };
    try {
        co_await Delay(delay, token);
        if (animator) {
            animator->Play(scaleHash, 0, 0.0f);
        }
        co_await NextFrame(FramePoint::AfterUpdate, token);
        const float length = animator ? animator->GetCurrentAnimatorStateInfo(0).length : 0.0f;
        co_await Delay(length, token);
    } catch (const OperationCanceled&) {
        ending();
        throw;
    }
    ending();
}

Task<void> ResultMenu::PlayHeartAsync(float delay, CancellationToken token)
{
    Handle<ResultMenu> self(this);
    auto ending = [&] {
        if (!self) {
            return;
        }
        if (heartParticle.root) {
            heartParticle.root->SetActive(false);
        }
        m_HeartPlayback.Stop();
        m_HeartPlayback = {};
    };
    try {
        co_await Delay(delay, token);
        if (heartParticle.root) {
            heartParticle.root->SetActive(true);
        }
        // PlayCue drops the playback, which is needed here so that the ending can stop the sound.
        // By default this step ends at 1.0 + 1.5 = 2.5 seconds, after the heart count's 1.0 + 1.0.
        m_PlayedCues.push_back(std::string(menuCommonSheet) + "/" + heartCue);
        if (cueSource) {
            cueSource->SetCueSheet(menuCommonSheet);
            cueSource->SetCue(heartCue);
            m_HeartPlayback = cueSource->Play();
        }
        co_await Delay(heartParticle.waitTime, token);
    } catch (const OperationCanceled&) {
        ending();
        throw;
    }
    ending();
}

Task<void> ResultMenu::CountUpAsync(float delay, Handle<ImageCounter> counter, int32_t from, int32_t to,
                                    bool ensureFrom, bool ensureTo, std::string cue, CancellationToken token)
{
    Handle<ResultMenu> self(this);
    // Set before the delay, so the starting value already shows while the count waits for its
    // turn.
    if (ensureFrom && counter) {
        counter->SetCount(from);
    }
    // The display step takes one value at a time and then rests for
    // countInterval of scaled time; values produced while it rests are
    // dropped, so the counter ticks at most about ten times a second.
    int32_t stepValue = from;
    float rest = 0.0f;
    auto produce = [&](int32_t value) {
        // stepValue starts at from, so the first value produced causes neither a redraw nor a cue.
        // It is updated even while resting, which is how a dropped value stays dropped.
        if (value == stepValue) {
            return;
        }
        stepValue = value;
        if (rest > 0.0f) {
            return;
        }
        if (counter) {
            counter->SetCount(value);
        }
        PlayCue(menuSheet, cue);
        rest = countInterval;
    };
    auto ending = [&] {
        if (ensureTo && self && counter) {
            counter->SetCount(to);
        }
    };
    try {
        co_await Delay(delay, token);
        if (cueSource) {
            cueSource->SetCueSheet(menuSheet);
        }
        // The generator: the value grows by the whole part of the time since
        // the start times the speed, so a count lasts countTime whatever
        // the difference. It produces `from` first and never `to` itself.
        const double due = static_cast<double>(to) - from;
        // A countTime of 0 or less avoids the division and gives a count of one second.
        const double speed = countTime > 0.0f ? due / countTime : due;
        double elapsed = 0.0;
        int32_t value = from;
        while (elapsed < due) {
            produce(value);
            co_await NextFrame(token);
            const float dt = engine::Time::DeltaTime();
            elapsed += dt * speed;
            rest -= dt;
            value = from + static_cast<int32_t>(elapsed);
        }
        // Goes past the rest check in produce, so the exact end value is shown however recently
        // the last tick came.
        if (counter) {
            counter->SetCount(to);
        }
        PlayCue(menuSheet, cue);
    } catch (const OperationCanceled&) {
        ending();
        throw;
    }
    ending();
}

} // namespace Trell
