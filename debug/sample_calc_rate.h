#pragma once
// The weighted-pick bench: button 1 draws m_LoopMax times from the bench's
// entries and lists each id's weight, rate and threshold beside the share it
// got; button 2 draws once. The picker works on the bench's own entries, so
// its preparation writes their rates and thresholds, and the bench keeps
// them all.
//
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "master/util_calc_rate.h"
#include "platform/engine/component.h"
#include "platform/ui/rich_text.h"
#include "ui/touch_button.h"

class SampleCalcRate : public engine::Component {
public:
    // Each frame a click of button 1 runs the test loop, one of button 2
    // draws once; the log text shows m_Log.
    engine::Handle<QX::ZLUI::TouchButton> m_TouchButton1;
    engine::Handle<QX::ZLUI::TouchButton> m_TouchButton2;
    engine::Handle<engine::ui::RichTextLabel> m_LogText;
    int m_LoopMax = 100000;
    std::shared_ptr<UtilCalcRate::InfoList> m_RandomList = std::make_shared<UtilCalcRate::InfoList>();
    std::vector<UtilCalcRate::TestResult> m_ResultList;
    // What the bench's log text shows.
    std::string m_Log;

    void OnClickButton1();
    void OnClickButton2();
    static int SearchID(int id, const UtilCalcRate::InfoList& list);
    // 100000 -> "100,000".
    static std::string WithThousands(int value);

protected:
    void OnUpdate() override;

private:
    void Adopt(UtilCalcRate& picker);
};
