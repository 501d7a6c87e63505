/*
 * Turns a list of weighted prizes into percentages per prize class and shows them in a dialog. On
 * Show the dialog takes the normal list from the master tables and, in large mode, a built-in
 * event list; CalcGachaRate sums the rows' weights into six classes, divides by the total and
 * rounds, and the results go to small percentage components that format and label them. The work
 * is repeated at each Show, and nothing is drawn or granted here. The registration at the end
 * makes both dialog forms with one builder and sets the mode flag that Show reads.
 */
#include "run_entry/ui_dialog_menu_gacha_rate.h"

#include <cmath>
#include <cstdio>

#include "core/const.h"
#include "master/trell_database.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "save/item/room_utility.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

// ---------------------------------------------------------------- one percentage

std::string DialogGachaRate::Format(float rate)
{
    // One decimal is printed and then cut when it is zero: 84.5 stays "84.5", while 10 prints as
    // "10.0" and ends as "10".
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(rate));
    std::string s = text;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0)
        s.resize(s.size() - 2);
    // A small negative such as -0.04 prints as "-0.0", which the cut above leaves as "-0".
    if (s == "-0")
        s = "0";
    return s;
}

// The value and its text are kept even when no text part is attached. The text is passed as the
// label's argument, so the wording around the number belongs to the localized string.
void DialogGachaRate::Setup(float rate)
{
    m_Rate = rate;
    m_RateStr = Format(rate);
    if (m_Message)
        m_Message->SetLabel(LABEL, {m_RateStr});
}

// ---------------------------------------------------------------- computation

float UIDialogMenuGachaRate::ConvRate(double rate) { return static_cast<float>(std::round(rate * 1000.0) / 10.0); }

// Whole room items and pieces both count, so a prize of either kind can land in the same class.
bool UIDialogMenuGachaRate::IsRoomItem(int32_t itemId)
{
    const int genre = Const::Genre::GetGenre(itemId);
    return genre == Const::Genre::ROOM_ITEM || genre == Const::Genre::ROOM_ITEM_PIECE;
}

bool UIDialogMenuGachaRate::IsEventRoomItem(int32_t itemId)
{
    // The genre is tested first, so the row lookup runs only for room item ids. An id without a
    // row, or a row whose EventID is 0, is not an event item.
    const auto* row = IsRoomItem(itemId) ? RoomUtility::GetRoomItemDataEx(itemId) : nullptr;
    return row && row->EventID > 0;
}

bool UIDialogMenuGachaRate::IsGameItem(int32_t itemId)
{
    return Const::Genre::GetGenre(itemId) == Const::Genre::GAME_ITEM;
}

int32_t UIDialogMenuGachaRate::GetRoomItemRarity(int32_t itemId)
{
    const auto* row = RoomUtility::GetRoomItemDataEx(itemId);
    // -1 stands for a missing row; it equals neither 3 nor 4, so CalcGachaRate leaves such a prize
    // out.
    return row ? row->Rare : -1;
}

std::vector<GachaDataRow> UIDialogMenuGachaRate::GetAllNormalGachaDataList()
{
    // Hands back a copy of the rows, or an empty list when the course has no table, which
    // CalcGachaRate then reports as none.
    const auto* table = TrellDatabase::GetGachaDataByCourseID(Const::RunCourse::NORMAL);
    return table ? table->DataList : std::vector<GachaDataRow>{};
}

std::optional<UIDialogMenuGachaRate::CalcInfo> UIDialogMenuGachaRate::CalcGachaRate(
    const std::vector<GachaDataRow>* list)
{
    if (!list || list->empty()) {
        return std::nullopt;
    }
    CalcInfo c;
    for (const auto& row : *list) {
        // Crystals are split by how many one draw gives: a RewardNum of 1 adds to the plain total,
        // 5 to the large one. The conditional selects the total that the weight is added to.
        if (IsGameItem(row.Reward) && row.Reward == Const::GameItem::CRYSTAL_ITEM_ID) {
            (row.RewardNum > 1 ? c.m_CrystalLargeWeightTotal : c.m_CrystalWeightTotal) += row.Weight;
        } else if (IsRoomItem(row.Reward)) {
            const int32_t rarity = GetRoomItemRarity(row.Reward);
            const bool event = IsEventRoomItem(row.Reward);
            // Only rarities 3 and 4 have a class. A room item of another rarity, or a prize that
            // is neither crystal nor room item, adds to no total.
            if (rarity == 4)
                (event ? c.m_EventRare4WeightTotal : c.m_RoomRare4WeightTotal) += row.Weight;
            if (rarity == 3)
                (event ? c.m_EventRare3WeightTotal : c.m_RoomRare3WeightTotal) += row.Weight;
        }
    }
    // The total is the sum of the six classes, not of all rows, so the shares are parts of the
    // counted weight. It has to be set before the first call of share, which reads it through c.
    c.m_TotalWeight = c.m_CrystalWeightTotal + c.m_CrystalLargeWeightTotal + c.m_RoomRare3WeightTotal +
        c.m_EventRare3WeightTotal + c.m_RoomRare4WeightTotal + c.m_EventRare4WeightTotal;
    // A list whose rows count nowhere has no share to give: every class
    // shows 0 rather than a division by zero.
    auto share = [&c](int64_t total) {
        // Both sides become double before the division; as integers, 18320 / 1000000 would give 0.
        return c.m_TotalWeight > 0 ? static_cast<double>(total) / static_cast<double>(c.m_TotalWeight) : 0.0;
    };
    c.m_CrystalRate = share(c.m_CrystalWeightTotal);
    c.m_CrystalLargeRate = share(c.m_CrystalLargeWeightTotal);
    c.m_RoomRare3Rate = share(c.m_RoomRare3WeightTotal);
    c.m_EventRare3Rate = share(c.m_EventRare3WeightTotal);
    c.m_RoomRare4Rate = share(c.m_RoomRare4WeightTotal);
    c.m_EventRare4Rate = share(c.m_EventRare4WeightTotal);
    // A share of 0.03668 becomes 36.68, rounds to 37 and shows as 3.7. Each class is rounded on
    // its own, so the shown figures need not add up to exactly 100: three equal shares show 33.3
    // each, 99.9 together.
    c.m_CrystalDispRate = ConvRate(c.m_CrystalRate);
    c.m_CrystalLargeDispRate = ConvRate(c.m_CrystalLargeRate);
    c.m_RoomRare3DispRate = ConvRate(c.m_RoomRare3Rate);
    c.m_EventRare3DispRate = ConvRate(c.m_EventRare3Rate);
    c.m_RoomRare4DispRate = ConvRate(c.m_RoomRare4Rate);
    c.m_EventRare4DispRate = ConvRate(c.m_EventRare4Rate);
    return c;
}

std::vector<GachaDataRow> UIDialogMenuGachaRate::TestList(bool event)
{
    struct R {
        int32_t id, weight, reward;
        int16_t num;
    };
    // The weights of each list add up to 1000000, so when every row falls in a class a weight
    // reads directly as a share: 845000 is 84.5 percent. Keep that sum when changing a weight to
    // keep the numbers easy to check.
    const std::vector<R> normal = {{1, 845000, 804100001, 1},
                                   {2, 100000, 804100001, 5},
                                   {3, 18340, 1103700001, 1},
                                   {4, 18340, 1103700002, 1},
                                   {5, 18320, 1104600001, 1}};
    const std::vector<R> events = {{1, 18340, 804100001, 1},
                                   {2, 18340, 804100001, 5},
                                   {3, 100000, 1103700001, 1},
                                   {4, 18320, 1103700002, 1},
                                   {5, 845000, 1104600001, 1}};
    std::vector<GachaDataRow> rows;
    for (const R& r : event ? events : normal) {
        GachaDataRow row;
        row.ID = r.id;
        row.Weight = r.weight;
        row.Reward = r.reward;
        row.RewardNum = r.num;
        rows.push_back(row);
    }
    return rows;
}

void UIDialogMenuGachaRate::CalcNormalGachaRate()
{
    const auto rows = GetAllNormalGachaDataList();
    m_NormalCalcInfo = CalcGachaRate(&rows);
    // Without a list the default values make the lines read 0, so the normal section stays
    // visible, unlike the event section.
    const CalcInfo c = m_NormalCalcInfo.value_or(CalcInfo{});
    if (m_UICrystalRate)
        m_UICrystalRate->Setup(c.m_CrystalDispRate);
    if (m_UICrystalLargeRate)
        m_UICrystalLargeRate->Setup(c.m_CrystalLargeDispRate);
    if (m_UIItemRara3Rate)
        m_UIItemRara3Rate->Setup(c.m_RoomRare3DispRate);
    if (m_UIItemRara4Rate)
        m_UIItemRara4Rate->Setup(c.m_RoomRare4DispRate);
}

void UIDialogMenuGachaRate::CalcEventGachaRate()
{
    m_EventCalcInfo = CalcGachaRate(&GetAllEventGachaDataList());
    // With no event list the whole section is hidden and its lines are left untouched.
    if (m_EventGachaTop)
        m_EventGachaTop->SetActive(m_EventCalcInfo.has_value());
    if (!m_EventCalcInfo)
        return;
    const CalcInfo& c = *m_EventCalcInfo;
    if (m_UIEventCrystalRate)
        m_UIEventCrystalRate->Setup(c.m_CrystalDispRate);
    if (m_UIEventCrystalLargeRate)
        m_UIEventCrystalLargeRate->Setup(c.m_CrystalLargeDispRate);
    if (m_UIEventItemRara3Rate)
        m_UIEventItemRara3Rate->Setup(c.m_RoomRare3DispRate);
    if (m_UIEventEventRara3Rate)
        m_UIEventEventRara3Rate->Setup(c.m_EventRare3DispRate);
    if (m_UIEventItemRara4Rate)
        m_UIEventItemRara4Rate->Setup(c.m_RoomRare4DispRate);
    if (m_UIEventEventRara4Rate)
        m_UIEventEventRara4Rate->Setup(c.m_EventRare4DispRate);
}

void UIDialogMenuGachaRate::Show()
{
    UIDialogNormalOK::Show();
    CalcNormalGachaRate();
    // Both forms are built with the event parts, so the small one has to hide them here each time
    // it is shown.
    if (m_IsLargeMode) {
        CalcEventGachaRate();
    } else if (m_EventGachaTop) {
        m_EventGachaTop->SetActive(false);
    }
    m_SelectMode = SelectMode::Normal;
}

// ---------------------------------------------------------------- templates

namespace {

// The text sits on a child of the new object, and the component keeps a pointer to it for Setup to
// fill.
DialogGachaRate* Rate(engine::SceneObject& parent, const char* name, engine::Vector2 position)
{
    engine::SceneObject* o = QX::ZLUI::parts::Child(parent, name, position, {300, 60});
    auto* rate = o->AddComponent<DialogGachaRate>();
    rate->m_Message = QX::ZLUI::parts::Text(*o, "Text", {0, 0}, {300, 60});
    return rate;
}

} // namespace

void RegisterGachaRateTemplates(engine::Engine& eng)
{
    const auto window = QX::ZLUI::DialogWindowController();
    const auto press = QX::ZLUI::parts::PressController("TouchButtonPress");
    // The controllers are captured by value because the templates keep this builder after the
    // function has returned.
    auto build = [window, press](engine::SceneObject& root, bool large) {
        auto* d = QX::ZLUI::parts::Window<UIDialogMenuGachaRate>(root, window, {0, 200}, {1200, 60});
        d->m_IsLargeMode = large;
        d->m_UICrystalRate = Rate(root, "CrystalRate", {-450, 100});
        d->m_UICrystalLargeRate = Rate(root, "CrystalLargeRate", {-150, 100});
        d->m_UIItemRara3Rate = Rate(root, "ItemRare3Rate", {150, 100});
        d->m_UIItemRara4Rate = Rate(root, "ItemRare4Rate", {450, 100});
        // The event lines hang under one object, so a single SetActive covers them all, and their
        // names can repeat those of the normal lines.
        d->m_EventGachaTop = QX::ZLUI::parts::Child(root, "EventGachaTop", {0, -60}, {1200, 200});
        d->m_UIEventCrystalRate = Rate(*d->m_EventGachaTop, "CrystalRate", {-500, 40});
        d->m_UIEventCrystalLargeRate = Rate(*d->m_EventGachaTop, "CrystalLargeRate", {-170, 40});
        d->m_UIEventItemRara3Rate = Rate(*d->m_EventGachaTop, "ItemRare3Rate", {170, 40});
        d->m_UIEventEventRara3Rate = Rate(*d->m_EventGachaTop, "EventRare3Rate", {500, 40});
        d->m_UIEventItemRara4Rate = Rate(*d->m_EventGachaTop, "ItemRare4Rate", {-170, -40});
        d->m_UIEventEventRara4Rate = Rate(*d->m_EventGachaTop, "EventRare4Rate", {170, -40});
        engine::SceneObject* ok = QX::ZLUI::parts::Child(root, "ButtonOK", {0, -250}, {320, 110});
        auto* button = QX::ZLUI::parts::MakeButton(*ok, press, "ui_button_base");
        auto* label = QX::ZLUI::parts::Text(*ok, "Label", {0, 0}, {300, 90});
        label->SetLabel("UI_OUTGAME_COMMON_OK_BUTTON");
        button->m_ButtonTexts.emplace_back(label);
        d->m_ButtonInfoOK = {label, button, nullptr};
    };
    eng.RegisterTemplate("UIDialogMenuGachaRate", [build](engine::SceneObject& root) { build(root, true); });
    eng.RegisterTemplate("UIDialogMenuGachaRateSmall", [build](engine::SceneObject& root) { build(root, false); });
}
