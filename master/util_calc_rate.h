#pragma once
// A weighted random picker over entries of (id, weight). The post-run gacha
// builds one over the normal weights and one over the special weights of its
// line-up for each draw; the debug bench runs draw statistics on it.
//
// The picker prepares itself lazily at the first draw after Setup or an
// accepted AddInfo: a later entry of a repeated id and every entry with a
// weight of 0 or less are skipped, and each other entry gets the running total
// of the weights up to itself as its threshold. A draw rolls r uniformly in
// [0, total) from the shared generator (os::Random) and answers the first
// drawable entry whose threshold is above r, so each is drawn with
// probability weight / total. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

class UtilCalcRate {
public:
    struct Info {
        int32_t m_Id = 0;
        int32_t m_Weight = 0;
        // Set at preparation for a repeated id or a weight of 0 or less.
        bool m_IsSkip = false;
        // The share of the total weight, 0 when skipped (for the bench).
        double m_Rate = 0.0;
        // Running total of the weights up to and including this entry; 0 when
        // skipped.
        int32_t m_Threshold = 0;

        Info() = default;
        Info(int32_t id, int32_t weight)
            : m_Id(id)
            , m_Weight(weight)
        {
        }
    };
    using InfoList = std::vector<Info>;

    // One line of draw statistics.
    struct TestResult {
        int32_t m_Id = 0;
        int32_t m_Count = 0;
        double m_Rate = 0.0;
    };

    UtilCalcRate();

    // Adopts `list` (a new one when null) as the live entry list and empties
    // it: the caller can keep reading (or filling) its own reference.
    void Setup(std::shared_ptr<InfoList> list = nullptr);
    // Appends the entry; false, with the list unchanged, when an entry with
    // its id is already listed.
    bool AddInfo(const Info& info);
    // One draw: the drawn id, or -1 when nothing can be drawn.
    int32_t Calc();
    // The id a roll selects, after preparing: the first drawable entry whose
    // threshold is above `roll`; -1 when none is.
    int32_t Pick(int32_t roll);
    // Draws `max` times and counts each id's draws, one line per entry in list
    // order (skipped entries included); rates are count / max, 0 without draws.
    std::vector<TestResult> DebugTestLoop(int32_t max);

    const InfoList& GetInfoList() const { return *m_InfoList; }
    // The sum of the drawable weights; valid once prepared.
    int32_t GetWeightTotal() const { return m_WeightTotal; }
    bool IsPrepared() const { return m_DonePreparation; }

private:
    void PreparationCalc();
    // Marks the later entries of a repeated id skipped; true when none is.
    bool CheckId();
    // The index of the first entry with that id, -1 when none.
    int SearchInfoIndexFromId(int32_t id) const;

    std::shared_ptr<InfoList> m_InfoList;
    int32_t m_WeightTotal = 0;
    bool m_DonePreparation = false;
};
