#pragma once
// The odds of the post-run gacha by prize class, as percentages of the normal
// draw weights: a one-button dialog with a normal section (course 10001's
// line-up) and an event section (a built-in list, shown when the template
// enables it). Two templates carry it: "UIDialogMenuGachaRateSmall" (no event
// section) and "UIDialogMenuGachaRate".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "master/gacha_data.h"
#include "platform/engine/component.h"
#include "ui/dialog_standard.h"
#include "ui/localize_text.h"

namespace engine {
class Engine;
}

// One percentage.
class DialogGachaRate : public engine::Component {
public:
    QX::ZLMess::LocalizeRichTextUI* m_Message = nullptr;
    float m_Rate = 0.0f;
    std::string m_RateStr;

    static inline const std::string LABEL = "UI_OUTGAME_GACHA_ODDS_PERCENTAGE";
    // Keeps the percentage and shows it with at most one decimal ("0.#").
    void Setup(float rate);
    // "0.#": at most one decimal, no trailing zero.
    static std::string Format(float rate);
};

class UIDialogMenuGachaRate : public QX::ZLDialog::UIDialogNormalOK {
public:
    enum class SelectMode {
        None = 0,
        Normal = 1,
        End = 2
    };

    struct CalcInfo {
        int64_t m_CrystalWeightTotal = 0;
        int64_t m_CrystalLargeWeightTotal = 0;
        int64_t m_RoomRare3WeightTotal = 0;
        int64_t m_EventRare3WeightTotal = 0;
        int64_t m_RoomRare4WeightTotal = 0;
        int64_t m_EventRare4WeightTotal = 0;
        int64_t m_TotalWeight = 0;
        double m_CrystalRate = 0, m_CrystalLargeRate = 0, m_RoomRare3Rate = 0, m_EventRare3Rate = 0,
               m_RoomRare4Rate = 0, m_EventRare4Rate = 0;
        float m_CrystalDispRate = 0, m_CrystalLargeDispRate = 0, m_RoomRare3DispRate = 0, m_EventRare3DispRate = 0,
              m_RoomRare4DispRate = 0, m_EventRare4DispRate = 0;
    };

    DialogGachaRate* m_UICrystalRate = nullptr;
    DialogGachaRate* m_UICrystalLargeRate = nullptr;
    DialogGachaRate* m_UIItemRara3Rate = nullptr;
    DialogGachaRate* m_UIItemRara4Rate = nullptr;
    engine::SceneObject* m_EventGachaTop = nullptr;
    DialogGachaRate* m_UIEventCrystalRate = nullptr;
    DialogGachaRate* m_UIEventCrystalLargeRate = nullptr;
    DialogGachaRate* m_UIEventItemRara3Rate = nullptr;
    DialogGachaRate* m_UIEventEventRara3Rate = nullptr;
    DialogGachaRate* m_UIEventItemRara4Rate = nullptr;
    DialogGachaRate* m_UIEventEventRara4Rate = nullptr;
    bool m_IsLargeMode = true;
    SelectMode m_SelectMode = SelectMode::None;
    std::optional<CalcInfo> m_NormalCalcInfo;
    std::optional<CalcInfo> m_EventCalcInfo;
    std::vector<GachaDataRow> m_TestGachaDataList = TestList(false);
    std::vector<GachaDataRow> m_TestEventGachaDataList = TestList(true);

    // None for a missing or empty list. A list whose rows count nowhere has
    // a total of 0 and every share 0.
    static std::optional<CalcInfo> CalcGachaRate(const std::vector<GachaDataRow>* list);
    // rate x 100 rounded to one decimal, halves away from zero.
    static float ConvRate(double rate);
    static bool IsRoomItem(int32_t itemId);
    static bool IsEventRoomItem(int32_t itemId);
    static bool IsGameItem(int32_t itemId);
    static int32_t GetRoomItemRarity(int32_t itemId);
    static std::vector<GachaDataRow> GetAllNormalGachaDataList();
    const std::vector<GachaDataRow>& GetAllEventGachaDataList() const { return m_TestEventGachaDataList; }
    void CalcNormalGachaRate();
    void CalcEventGachaRate();

    void Show() override;

private:
    static std::vector<GachaDataRow> TestList(bool event);
};

// Registers both templates of the odds dialog.
void RegisterGachaRateTemplates(engine::Engine& eng);
