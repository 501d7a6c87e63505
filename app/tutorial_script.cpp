/*
 * Carries out the "tutorial ..." commands in two phases: a check that looks at the arguments
 * alone, then a run against the live tutorial manager. The runner converts numbers without testing
 * the result, so it relies on the check having passed for the same arguments. Frames and touches
 * go out through the functions the caller supplies, and reports go as text lines to one
 * process-wide trace function. A command that cannot be carried out returns false with the reason
 * in `error`.
 */
#include "app/tutorial_script.h"

#include <charconv>

#include "app/tutorial_manager.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/raycast.h"
#include "save/message_pack_save_data_controller.h"
#include "save/trell_save_data.h"
#include "save/trell_save_data_manager.h"
#include "ui/script_finger.h"

namespace {

using TutorialSmallStep = Const::TutorialOut::SmallStep;
using TutorialStepWait = TutorialManager::StepWait;

constexpr int kTutorialDefaultWait = 1200;

// The whole text must be a number: "12a" fails although 12 has already been written to `out`. A
// value too large for int also fails and leaves `out` as it was.
bool TutorialToInt(const std::string& s, int& out)
{
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

std::function<void(const std::string&)>& TutorialTrace()
{
    static std::function<void(const std::string&)> report;
    return report;
}

void TutorialSay(const std::string& line)
{
    // Without a trace function the line is dropped; calling an empty std::function would throw.
    if (TutorialTrace()) {
        TutorialTrace()(line);
    }
}

std::string TutorialStepName(int step)
{
    // A null name must not reach std::string, so null and empty both become "none".
    const char* name = ToString(static_cast<TutorialSmallStep>(step));
    return name != nullptr && *name != '\0' ? std::string(name) : std::string("none");
}

// The player can act on the step: its set-up is over.
bool TutorialTakesInput(TutorialManager& m)
{
    return m.isTutorialRunning() && m.CurrentWait() != TutorialStepWait::SetUp;
}

} // namespace

std::string CheckTutorialScriptCommand(const std::vector<std::string>& args)
{
    // `args` must hold at least the verb; at() throws on an empty list.
    const std::string& verb = args.at(0);
    int n = 0;
    if (verb == "wait") {
        // The size is tested first because args[1] may not exist. Step 0 is refused like any
        // number past the last step.
        if (args.size() < 2 || args.size() > 3 || !TutorialToInt(args[1], n) || n < 1 ||
            n > Const::TutorialOut::SMALL_STEP_COUNT) {
            return "tutorial wait takes a step from 1 to " + std::to_string(Const::TutorialOut::SMALL_STEP_COUNT) +
                " and at most a frame limit";
        }
        // `n` is reused for the limit. The upper bound needs no test of its own, since a larger
        // number already fails to convert.
        if (args.size() == 3 && (!TutorialToInt(args[2], n) || n < 1)) {
            return "tutorial wait takes a frame limit from 1 to 2147483647, not \"" + args[2] + "\"";
        }
        return {};
    }
    if (verb == "tap" || verb == "describe" || verb == "saved") {
        return args.size() == 1 ? std::string() : "tutorial " + verb + " takes no argument";
    }
    return "unknown tutorial command \"" + verb + "\" (wait, tap, describe, saved)";
}

bool RunTutorialScriptCommand(const std::vector<std::string>& args, const TutorialScriptHands& hands,
                              std::string& error)
{
    TutorialManager* m = TutorialManager::Instance();
    // Tested ahead of the verb, so even "saved", which only reads the disk, needs the manager.
    if (m == nullptr) {
        error = "the tutorial is not up (the resident scene holds it)";
        return false;
    }
    const std::string& verb = args.at(0);
    if (verb == "wait") {
        int step = 0;
        int max = kTutorialDefaultWait;
        TutorialToInt(args[1], step);
        if (args.size() == 3) {
            TutorialToInt(args[2], max);
        }
        // The state is tested before the first frame and again after the last one: with a limit of
        // 2 it is tested three times and two frames run. A step that already waits costs no frame.
        for (int i = 0;; ++i) {
            if (static_cast<int>(m->GetSmallStep()) == step && TutorialTakesInput(*m)) {
                return true;
            }
            if (i >= max) {
                break;
            }
            hands.step(1);
            // The frame just run may have removed or replaced the manager, so the old pointer must
            // not be used again.
            m = TutorialManager::Instance();
            if (m == nullptr) {
                error = "the tutorial is gone";
                return false;
            }
        }
        error = "tutorial step " + std::to_string(step) + " " + TutorialStepName(step) +
            " does not wait for the player within " + std::to_string(max) + " frames (at step " +
            std::to_string(static_cast<int>(m->GetSmallStep())) + ", " + TutorialManager::WaitName(m->CurrentWait()) +
            ")";
        return false;
    }
    if (verb == "tap") {
        // A touch answers only these two kinds of wait; the others are refused here.
        if (!TutorialTakesInput(*m) ||
            (m->CurrentWait() != TutorialStepWait::Click && m->CurrentWait() != TutorialStepWait::Tap)) {
            error = "the tutorial waits for no click or tap now (tutorial wait STEP first)";
            return false;
        }
        // The middle of the screen, (960, 540) on 1920 by 1080, serves a Tap step and also a Click
        // step that has no targets.
        engine::Vector2 at{static_cast<float>(engine::Screen::Width()) * 0.5f,
                           static_cast<float>(engine::Screen::Height()) * 0.5f};
        std::string what = "the screen";
        if (m->CurrentWait() == TutorialStepWait::Click && !m->CurrentTargets().empty()) {
            // With several targets only the first is touched.
            engine::SceneObject* target = m->CurrentTargets().front();
            // Where a finger reaches the target through the tutorial's
            // overlay; refused when it cannot.
            if (std::string why = finger::WhyUntouchable(*target, at); !why.empty()) {
                error = "the tutorial's target cannot be tapped: " + why;
                return false;
            }
            what = "\"" + target->Name() + "\"";
        }
        // Reported before the touch, so this line stands ahead of anything the touch itself causes
        // to be reported.
        TutorialSay("tutorial: tap on " + what + " at step " + std::to_string(static_cast<int>(m->GetSmallStep())));
        hands.tap(at);
        return true;
    }
    if (verb == "saved") {
        // What the main save file on the disk holds, not the game's memory.
        const std::string path = TrellSaveDataManager::GetFilepath(
            TrellSaveDataManager::GetFileName(TrellSaveDataManager::SaveName) + TrellSaveDataManager::Data_Extension);
        std::unique_ptr<Trell::TrellSaveData> record;
        const auto read = QX::ZLMessagePack::MessagePackSaveDataController::Load<Trell::TrellSaveData>(
            path, record, QX::ZLSaveData::SaveType::BINARY);
        // An unreadable file and an absent record are answers, not failures: the command still
        // returns true.
        if (read != TrellSaveDataManager::DataError::NoError || record == nullptr) {
            TutorialSay("tutorial: the save file holds no record");
            return true;
        }
        std::string done;
        if (record->turoailData && record->turoailData->m_OutDataList) {
            // Chapters are numbered from 1, and the last number is included.
            for (int big = 1; big <= Const::TutorialOut::BIG_STEP_COUNT; ++big) {
                const auto step = static_cast<Const::TutorialOut::BigStep>(big);
                if (record->turoailData->CheckOutDataEndFlag(step)) {
                    // Each name brings its own leading blank, so the list can follow the colon
                    // directly.
                    done += std::string(" ") + ToString(step);
                }
            }
        }
        TutorialSay("tutorial: the save file holds the chapters done:" + (done.empty() ? std::string(" none") : done));
        return true;
    }
    // describe
    std::string line = "tutorial: ";
    // Reached by "describe" and by whatever verb matched none of the branches above.
    if (!m->isTutorialRunning()) {
        line += "no chapter runs";
    } else {
        const int step = static_cast<int>(m->GetSmallStep());
        line += std::string("chapter ") + ToString(m->GetBigStep()) + ", step " + std::to_string(step) + " " +
            TutorialStepName(step) + ", waits for " + TutorialManager::WaitName(m->CurrentWait());
        if (!m->CurrentTargets().empty()) {
            line += ", targets";
            for (engine::SceneObject* t : m->CurrentTargets()) {
                line += " \"" + t->Name() + "\"";
            }
        }
    }
    TutorialSay(line);
    return true;
}

void SetTutorialTrace(std::function<void(const std::string&)> report) { TutorialTrace() = std::move(report); }
