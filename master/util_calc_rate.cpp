/*
 * Entries collect in a shared list, and the first draw after a change turns their weights into
 * running totals. Calc rolls below the total and hands the roll to Pick, which scans the list in
 * order for the winner. Both prepare first, and the done flag makes the repeated preparation
 * return at once. Setup and an accepted AddInfo clear that flag.
 */
#include "master/util_calc_rate.h"

#include "platform/os/random.h"

UtilCalcRate::UtilCalcRate()
    : m_InfoList(std::make_shared<InfoList>())
{
}

void UtilCalcRate::Setup(std::shared_ptr<InfoList> list)
{
    m_InfoList = list ? std::move(list) : std::make_shared<InfoList>();
    m_InfoList->clear();
    m_WeightTotal = 0;
    m_DonePreparation = false;
}

bool UtilCalcRate::AddInfo(const Info& info)
{
    if (SearchInfoIndexFromId(info.m_Id) >= 0) {
        return false;
    }
    m_InfoList->push_back(info);
    // The new weight shifts the total, so the next draw must rebuild shares and thresholds.
    m_DonePreparation = false;
    return true;
}

int UtilCalcRate::SearchInfoIndexFromId(int32_t id) const
{
    for (size_t i = 0; i < m_InfoList->size(); ++i) {
        if ((*m_InfoList)[i].m_Id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool UtilCalcRate::CheckId()
{
    bool unique = true;
    InfoList& list = *m_InfoList;
    for (size_t i = 0; i < list.size(); ++i) {
        // An entry is the first with its id exactly when the search returns its own index.
        const bool first = SearchInfoIndexFromId(list[i].m_Id) == static_cast<int>(i);
        list[i].m_IsSkip = !first;
        unique = unique && first;
    }
    return unique;
}

void UtilCalcRate::PreparationCalc()
{
    if (m_DonePreparation || m_InfoList->empty()) {
        return;
    }
    // This rewrites every skip flag, so it must run before the weight test below, which only ever
    // sets the flag.
    CheckId();
    InfoList& list = *m_InfoList;
    m_WeightTotal = 0;
    for (Info& info : list) {
        if (info.m_IsSkip) {
            continue;
        }
        if (info.m_Weight <= 0) {
            info.m_IsSkip = true;
        } else {
            m_WeightTotal += info.m_Weight;
        }
    }
    for (Info& info : list) {
        info.m_Rate = info.m_IsSkip ? 0.0 : double(float(info.m_Weight) / float(m_WeightTotal));
    }
    // Weights 3, 0, 5 give thresholds 3, 0, 8: rolls 0 to 2 pick the first entry, rolls 3 to 7 the
    // third.
    int32_t sum = 0;
    for (Info& info : list) {
        if (info.m_IsSkip) {
            info.m_Threshold = 0;
        } else {
            sum += info.m_Weight;
            info.m_Threshold = sum;
        }
    }
    m_DonePreparation = true;
}

int32_t UtilCalcRate::Pick(int32_t roll)
{
    PreparationCalc();
    for (const Info& info : *m_InfoList) {
        if (!info.m_IsSkip && info.m_Threshold > roll) {
            return info.m_Id;
        }
    }
    return -1;
}

int32_t UtilCalcRate::Calc()
{
    // Needed before the roll, because the range's upper bound is the total computed here.
    PreparationCalc();
    // Range answers 0 for an empty range, and no entry is then drawable.
    return Pick(os::Random::Range(0, m_WeightTotal));
}

std::vector<UtilCalcRate::TestResult> UtilCalcRate::DebugTestLoop(int32_t max)
{
    std::vector<TestResult> results;
    for (const Info& info : *m_InfoList) {
        results.push_back({info.m_Id, 0, 0.0});
    }
    for (int32_t i = 0; i < max; ++i) {
        const int32_t id = Calc();
        for (TestResult& line : results) {
            if (line.m_Id == id) {
                ++line.m_Count;
            }
        }
    }
    for (TestResult& line : results) {
        line.m_Rate = max > 0 ? double(line.m_Count) / double(max) : 0.0;
    }
    return results;
}
