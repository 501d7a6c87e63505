#pragma once
// The sample scene "WidgetSampleB": the widgets that read the game data, on
// one canvas, for vesk scripts ("widgets-b" commands) and a look at their
// state in the trace.
//
// It shows item icons by genre (an unknown picture address among them),
// item cells with their badges, stars, unlock pips and a piece meter, a rank
// heart, a banner carousel (one banner out of its window) and the birth-date,
// selector and volume form widgets; the rank-up dialog opens on request.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/event.h"

// The scene's own component: builds the widgets at start and reports.
class WidgetSampleB : public engine::Component {
public:
    static constexpr const char* SCENE_NAME = "WidgetSampleB";

    // Lines for the trace: page changes, clicks, dialog results, form values.
    static inline engine::Event<const std::string&> traceEvent;

    // The live sample, or null.
    static WidgetSampleB* Current();
    // The widgets' state, one line each.
    std::vector<std::string> Describe() const;
    bool OpenRankUp(const std::string& src, const std::string& dst);
    bool SetBirthDate(int year, int month, int day);
    bool PageBanner(bool next);

protected:
    void OnStart() override;

private:
    struct Parts;
    std::shared_ptr<Parts> m_Parts;
};

void RegisterWidgetSampleB(engine::Engine& eng);

// Whether a script's "widgets-b" command is well formed, before any frame
// runs: "" when it is, else why not. The commands: open, describe, next,
// prev, rankup SRC DST (ranks 1..999), birth Y M D (year 1..9999, month
// 1..12, day 1..31: a day the month lacks is allowed, the widget says so).
std::string CheckWidgetSampleBCommand(const std::vector<std::string>& args);
// Runs a script's "widgets-b" command. False (nothing done) for a command
// that is not well formed or when the scene is not up.
bool RunWidgetSampleBCommand(const std::vector<std::string>& args,
                             const std::function<void(const std::string&)>& report);
