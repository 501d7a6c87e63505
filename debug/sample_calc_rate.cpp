/*
 * Turns weighted draws into readable text. Both button handlers make a short-lived picker, lend it
 * the bench's entry list through Adopt and leave their outcome in m_Log. OnUpdate polls the
 * buttons first and copies m_Log to the label last, so a click's text shows in the same frame.
 */
#include "debug/sample_calc_rate.h"

#include <cstdio>

namespace {

std::string BenchPercent(double rate)
{
    char out[32];
    std::snprintf(out, sizeof out, "%.2f", rate * 100.0);
    return out;
}

// Six significant digits: a rate of 0.00001 reads "0.00" from BenchPercent but "1e-05" here.
std::string BenchRaw(double rate)
{
    char out[32];
    std::snprintf(out, sizeof out, "%g", rate);
    return out;
}

} // namespace

std::string SampleCalcRate::WithThousands(int value)
{
    // Widened before the sign is dropped, because the lowest int has no positive counterpart in
    // int.
    const std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
    std::string out = value < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: in 100000 that is i = 3.
        // The test i > 0 keeps one from leading the number.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return out;
}

int SampleCalcRate::SearchID(int id, const UtilCalcRate::InfoList& list)
{
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].m_Id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void SampleCalcRate::Adopt(UtilCalcRate& picker)
{
    // The picker empties the list it adopts: the entries go back in, so the
    // picker's list is the bench's own.
    const UtilCalcRate::InfoList entries = *m_RandomList;
    picker.Setup(m_RandomList);
    for (const auto& entry : entries) {
        // An entry the picker refuses is appended directly, so the next click still finds it.
        if (!picker.AddInfo(entry)) {
            m_RandomList->push_back(entry);
        }
    }
}

void SampleCalcRate::OnClickButton1()
{
    UtilCalcRate picker;
    Adopt(picker);
    m_ResultList = picker.DebugTestLoop(m_LoopMax);
    std::string log = "LoopMax:" + WithThousands(m_LoopMax) + "\n";
    // Result i is printed beside entry i, paired by position and not by id; the shorter list ends
    // the loop.
    for (size_t i = 0; i < m_ResultList.size() && i < m_RandomList->size(); ++i) {
        const auto& entry = (*m_RandomList)[i];
        const auto& result = m_ResultList[i];
        log += "ID:" + std::to_string(result.m_Id) + " Weight=" + std::to_string(entry.m_Weight) +
            " Rate=" + BenchPercent(entry.m_Rate) + "%(" + BenchRaw(entry.m_Rate) +
            ") Threshold=" + std::to_string(entry.m_Threshold) + "\n";
        log += "  Result=" + BenchPercent(result.m_Rate) + "%(" + BenchRaw(result.m_Rate) +
            ") Count=" + std::to_string(result.m_Count) + "\n";
    }
    m_Log = log;
}

void SampleCalcRate::OnClickButton2()
{
    UtilCalcRate picker;
    Adopt(picker);
    const int id = picker.Calc();
    const int index = SearchID(id, *m_RandomList);
    // A failed draw, or an id that is not in the list, leaves the previous log text standing.
    if (id < 0 || index < 0) {
        return;
    }
    const auto& entry = (*m_RandomList)[static_cast<size_t>(index)];
    m_Log = "ID:" + std::to_string(id) + " index=" + std::to_string(index) +
        " Weight=" + std::to_string(entry.m_Weight) + " Rate=" + BenchPercent(entry.m_Rate) + "%(" +
        BenchRaw(entry.m_Rate) + ") Threshold=" + std::to_string(entry.m_Threshold);
}

void SampleCalcRate::OnUpdate()
{
    const auto clicked = [](engine::Handle<QX::ZLUI::TouchButton>& handle) {
        QX::ZLUI::TouchButton* button = handle.Get();
        if (button == nullptr || !button->DidTouchClicked()) {
            return false;
        }
        button->ClearTouchFlag();
        return true;
    };
    if (clicked(m_TouchButton1)) {
        OnClickButton1();
    }
    if (clicked(m_TouchButton2)) {
        OnClickButton2();
    }
    if (engine::ui::RichTextLabel* text = m_LogText.Get(); text != nullptr && text->Text() != m_Log) {
        text->SetText(m_Log);
    }
}
