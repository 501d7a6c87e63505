#pragma once
// The result panel of a cleared run (ResultMenu): the run's numbers slide in
// and count up in two timed phases on scaled time, then the OK button shows.
//
// Sections:
//   1. Row groups, timing and values
//   2. The presentation and its steps
//
// The run writes the values and the five hooks, then activates the panel;
// each activation runs the presentation from the slid-out rows. The skip
// button cancels the current phase's token: every step of the phase jumps to
// its end state (rows in, counters at their final stage) and the
// presentation goes on. Deactivating the panel cancels everything; the steps
// still set their end poses while the panel exists, and the OK button is not
// shown. The panel attaches nothing to the OK button: the run binds it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/audio/sound_source.h"
#include "platform/engine/cancellation.h"
#include "platform/engine/component.h"
#include "platform/engine/task.h"
#include "run/hud_widgets.h"
#include "ui/rank_up_widgets.h"
#include "ui/touch_button.h"

namespace Trell {

class ResultMenu : public engine::Component {
public:
    // ---- 1. Row groups, timing and values -------------------------------------------------
    struct ResultItem1 {
        engine::Handle<ImageCounter> counter;
        engine::Handle<engine::Animator> slideAnimator;
        engine::Handle<engine::Animator> scaleAnimator;
    };
    struct ResultItem2 {
        engine::Handle<CountIndicator> indicator;
        engine::Handle<ImageCounter> counter;
        engine::Handle<engine::Animator> slideAnimator;
        engine::Handle<engine::Animator> scaleAnimator;
    };
    struct ResultItem3 {
        engine::Handle<engine::Animator> slideAnimator;
        engine::Handle<engine::Animator> scaleAnimator;
        engine::Handle<NoteGainIcon> icon;
    };
    struct ResultParticle {
        engine::Handle<engine::SceneObject> root;
        engine::Handle<UIVeskRankHeart> heart;
        float waitTime = 1.5f;
    };
    struct StartTimes1 {
        float noteIn = 0.0f;
        float trickIn = 0.2f;
        float bonusIn = 0.4f;
        float heartIn = 0.6f;
        float heartCount = 1.0f;
        float heartParticle = 1.0f;
    };
    struct StartTimes2 {
        float trickOut = 0.0f;
        float bonusOut = 0.1f;
        float heartOut = 0.2f;
        float lifeIn = 0.4f;
        float noteCount1 = 0.8f;
        float barrierIn = 2.0f;
        float noteCount2 = 2.4f;
        float barrierOut = 3.6f;
        float itemIn = 3.8f;
        float noteCount3 = 4.2f;
    };

    static constexpr const char* menuSheet = "In_Menu_SE";
    static constexpr const char* menuCommonSheet = "MenuCommon_SE";
    static constexpr int32_t inHash = engine::Animator::StringToHash("in");
    static constexpr int32_t outHash = engine::Animator::StringToHash("out");
    static constexpr int32_t idleHash = engine::Animator::StringToHash("Idle");
    static constexpr int32_t scaleHash = engine::Animator::StringToHash("Scale");

    ResultItem1 note, trick, bonus, heart;
    ResultItem2 life, barrier;
    ResultItem3 item;
    ResultParticle heartParticle;

    StartTimes1 startTimes1;
    float waitTime1 = 2.5f;
    StartTimes2 startTimes2;
    float countTime = 1.0f;
    float countInterval = 0.1f;

    engine::Handle<QX::ZLUI::TouchButton> okButton;
    engine::Handle<QX::ZLUI::TouchButton> skipButton;
    engine::Handle<QX::ZLUI::TouchButton> tutorialTapButton;
    QX::ZLUI::TouchButton* TutorialTapButton() const { return tutorialTapButton.Get(); }

    engine::Handle<engine::audio::SoundSource> cueSource;
    std::string slideCue = "Menu_SE_Result_Log";
    std::string countCue1 = "Menu_SE_Result_LogNumbersCount";
    std::string countCue2 = "Menu_SE_Result_CountUp";
    std::string heartCue = "Menu_SE_Heart_Appearance";

    // Values, written by the run before it activates the panel.
    int32_t Note() const { return note.counter ? note.counter->Count() : 0; }
    void SetNote(int32_t v) { SetCounter(note.counter, v); }
    int32_t Trick() const { return trick.counter ? trick.counter->Count() : 0; }
    void SetTrick(int32_t v) { SetCounter(trick.counter, v); }
    int32_t Bonus() const { return bonus.counter ? bonus.counter->Count() : 0; }
    void SetBonus(int32_t v) { SetCounter(bonus.counter, v); }
    int32_t Heart() const { return m_Heart; }
    void SetHeart(int32_t v) { m_Heart = v; }
    int32_t Rank() const { return m_Rank; }
    void SetRank(int32_t v);
    int32_t Life() const { return life.indicator ? life.indicator->Count() : 0; }
    void SetLife(int32_t v) { SetCounter(life.indicator, v); }
    int32_t LifeBonus() const { return life.counter ? life.counter->Count() : 0; }
    void SetLifeBonus(int32_t v) { SetCounter(life.counter, v); }
    int32_t Barrier() const { return barrier.indicator ? barrier.indicator->Count() : 0; }
    void SetBarrier(int32_t v) { SetCounter(barrier.indicator, v); }
    int32_t BarrierBonus() const { return barrier.counter ? barrier.counter->Count() : 0; }
    void SetBarrierBonus(int32_t v) { SetCounter(barrier.counter, v); }
    int32_t NoteGain() const { return item.icon ? item.icon->Item() : 0; }
    void SetNoteGain(int32_t itemId);
    int32_t TotalNote() const { return m_TotalNote; }
    void SetTotalNote(int32_t v) { m_TotalNote = v; }

    // Hooks; the run sets all five before it activates the panel.
    std::function<engine::Task<void>()> OnRankUp;
    std::function<engine::Task<void>()> OnStartTutorial;
    std::function<engine::Task<void>()> WaitTutorial1;
    std::function<engine::Task<void>()> WaitTutorial2;
    std::function<engine::Task<int32_t>()> OnTutorialBonus;

    // ---- 2. The presentation -------------------------------------------------------------
    // What the skip button does: cancels the current phase (nothing between
    // the phases, when the button is hidden).
    void Skip();
    bool IsSkipShown() const;
    bool IsOkShown() const;
    // 0 before the first phase, 1 or 2 while a phase runs, 3 after the last.
    int Phase() const { return m_Phase; }
    // Every cue started, as "<sheet>/<cue>", in order.
    const std::vector<std::string>& PlayedCues() const { return m_PlayedCues; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    template <class Widget>
    static void SetCounter(engine::Handle<Widget>& widget, int32_t v)
    {
        if (widget) {
            widget->SetCount(v);
        }
    }
    engine::Task<void> EnableAsync(engine::CancellationToken token);
    engine::Task<void> SlideAsync(float delay, engine::Handle<engine::Animator> animator, int32_t state, bool ensureEnd,
                                  bool sound, engine::CancellationToken token);
    engine::Task<void> SlideInAsync(float delay, engine::Handle<engine::Animator> animator,
                                    engine::CancellationToken token)
    {
        return SlideAsync(delay, std::move(animator), inHash, true, true, std::move(token));
    }
    engine::Task<void> SlideOutAsync(float delay, engine::Handle<engine::Animator> animator,
                                     engine::CancellationToken token)
    {
        return SlideAsync(delay, std::move(animator), outHash, true, false, std::move(token));
    }
    engine::Task<void> ScaleAsync(float delay, engine::Handle<engine::Animator> animator,
                                  engine::CancellationToken token);
    engine::Task<void> PlayHeartAsync(float delay, engine::CancellationToken token);
    engine::Task<void> CountUpAsync(float delay, engine::Handle<ImageCounter> counter, int32_t from, int32_t to,
                                    bool ensureFrom, bool ensureTo, std::string cue, engine::CancellationToken token);
    engine::Task<void> BonusCountAsync(int32_t from, engine::CancellationToken token);
    void PlayCue(const char* sheet, const std::string& cue);
    void ShowSkip(bool on);

    int32_t m_Heart = 0;
    int32_t m_Rank = 0;
    int32_t m_TotalNote = 0;
    int m_Phase = 0;
    std::optional<engine::CancellationTokenSource> cancellationTokenSource;
    std::optional<engine::CancellationTokenSource> skipTokenSource;
    engine::Task<void> m_Presentation;
    std::vector<std::string> m_PlayedCues;
    engine::audio::Playback m_HeartPlayback;
};

} // namespace Trell
