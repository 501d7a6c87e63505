/*
 * Shows a sideways-scrolling strip of room items, built over several updates rather than at once.
 * Setup stores the list and starts a chain of modes in OnUpdate: the strip's width is measured,
 * the rows are made, the scroll position is held for a short wait, and then Normal accepts arrow
 * clicks and the calls that need it. Ids above 0 get a room item icon and the others the vesk
 * icon, with the row hiding that difference. A click travels from the icon through the row's
 * report to OnClickRow, which moves the cursor and calls the owner's function.
 */
#include "room/room_item_horizontal_scroll.h"

// Sections:
//   1. UIVeskItemIcon
//   2. RoomItemHorizontalScrollOne
//   3. RoomItemHorizontalScroll: set-up and rows
//   4. RoomItemHorizontalScroll: the build by mode
//   5. Templates

#include <algorithm>

#include "core/extensions/scene_object_extensions.h"
#include "master/trell_database.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/ui/rect_transform.h"
#include "room/item_icon_rows.h"
#include "save/trell_save_data_manager.h"
#include "ui/template_parts.h"

namespace {

void StripShow(engine::SceneObject* o, bool shown) { QX::SceneObjectExtensions::SafeSetActiveIfNotNull(o, shown); }

// A button that answers only through its owner's per-frame read.
void StripQuietButton(QX::ZLUI::TouchButton* button)
{
    if (button != nullptr) {
        button->m_CheckPlayerInput = false;
        button->m_CheckDialogInput = false;
        // Drops a touch noted before this point, so the first read does not report an old click.
        button->ClearTouchFlag();
    }
}

} // namespace

// ---- 1. UIVeskItemIcon -----------------------------------------------------------------------

void UIVeskItemIcon::Setup(int index, ClickFunc clickFunc)
{
    m_MyIndex = index;
    // This icon stands for no item id, so its clicks report -1.
    m_ItemId = -1;
    m_ClickFunc = std::move(clickFunc);
    SetGrayMask(false);
    SetSelect(false);
    // Also abandons a click that was still waiting for its animation.
    m_Mode = Mode::Normal;
}

void UIVeskItemIcon::SetGrayMask(bool on)
{
    m_IsGrayMask = on;
    StripShow(m_GrayItemMaskObject.Get(), on);
}

void UIVeskItemIcon::SetSelect(bool on)
{
    m_IsSelect = on;
    StripShow(m_VeskCursorObject.Get(), on);
}

void UIVeskItemIcon::SetTouchable(bool on)
{
    m_IsTouchable = on;
    if (QX::ZLUI::TouchButton* button = m_ButtonInfo.m_TouchButton.Get()) {
        button->SetRaycastTarget(on);
    }
}

void UIVeskItemIcon::OnStart() { StripQuietButton(m_ButtonInfo.m_TouchButton.Get()); }

// Reports a click late: the button's flag is taken in Normal, the animation plays in Click, and
// the callback runs once the animator is back at idle. Without an animator or controller the
// callback runs in the same update.
void UIVeskItemIcon::OnUpdate()
{
    QX::ZLUI::TouchButton* button = m_ButtonInfo.m_TouchButton.Get();
    engine::Animator* animator = m_ButtonInfo.m_Animator.Get();
    if (m_Mode == Mode::Normal) {
        if (button == nullptr || !button->DidTouchClicked()) {
            return;
        }
        // Consumed at once; otherwise the same touch could be read again after the animation.
        button->ClearTouchFlag();
        if (animator != nullptr && animator->HasController()) {
            animator->CrossFade(AnimStateNameClick, 0.0f, 0);
            m_Mode = Mode::Click;
            return;
        }
    } else if (m_Mode != Mode::Click || (animator != nullptr && !animator->IsInState(0, AnimStateNameIdle))) {
        return;
    }
    // The click has played back to "Idle" (or there is none to play).
    m_Mode = Mode::Normal;
    UIRoomItemIcon::Data data;
    data.m_ItemId = m_ItemId;
    if (m_ClickFunc) {
        // The copy keeps the callable alive if the handler calls Setup, which replaces
        // m_ClickFunc. The mode is back at Normal before the call, so nothing here overwrites what
        // the handler sets.
        auto click = m_ClickFunc;
        click(data, m_MyIndex);
    }
}

// ---- 2. RoomItemHorizontalScrollOne ----------------------------------------------------------

void RoomItemHorizontalScrollOne::Setup(int itemId, int index, ClickFunc func)
{
    m_ItemId = itemId;
    m_MyIndex = index;
    m_Func = std::move(func);
    // The callback holds a handle instead of a raw pointer, so a click reported after the row is
    // gone finds null and is dropped.
    engine::Handle<RoomItemHorizontalScrollOne> self(this);
    auto report = [self](const UIRoomItemIcon::Data& data, int at) {
        if (RoomItemHorizontalScrollOne* row = self.Get(); row != nullptr && row->m_Func) {
            auto func = row->m_Func;
            func(data, at);
        }
    };
    // Zero and negative ids use the vesk icon; neither the database nor the save data is read for
    // them.
    if (itemId <= 0) {
        if (UIVeskItemIcon* vesk = m_UIVeskItemIcon.Get()) {
            vesk->Setup(index, report);
        }
        return;
    }
    m_RoomItemData = TrellDatabase::GetRoomItemData(itemId);
    // Reset first, so an item that is not owned counts 0 pieces even if the row was set up before.
    m_NowPiece = 0;
    if (TrellSaveDataManager::HaveRoomItem(itemId)) {
        if (const auto owned = TrellSaveDataManager::GetRoomItem(itemId)) {
            m_NowPiece = owned->piece;
        }
    }
    if (UIRoomItemIcon* icon = m_UIRoomItemIcon.Get()) {
        icon->Setup(m_RoomItemData, report, m_NowPiece, index, true, 0, false);
        // Comes after Setup, which has just been given the piece count, so that the meter ends up
        // off.
        icon->SetPieceMeter(false);
    }
}

void RoomItemHorizontalScrollOne::SetSelect(bool on)
{
    // The id decides which icon is addressed, by the same test as in Setup. A row without that
    // icon ignores the call.
    if (m_ItemId <= 0) {
        if (m_UIVeskItemIcon) {
            m_UIVeskItemIcon->SetSelect(on);
        }
    } else if (m_UIRoomItemIcon) {
        m_UIRoomItemIcon->SetSelect(on);
    }
}

void RoomItemHorizontalScrollOne::SetGrayMask(bool on)
{
    if (m_ItemId <= 0) {
        if (m_UIVeskItemIcon) {
            m_UIVeskItemIcon->SetGrayMask(on);
        }
    } else if (m_UIRoomItemIcon) {
        m_UIRoomItemIcon->SetGrayMask(on);
    }
}

void RoomItemHorizontalScrollOne::SetTouchable(bool on)
{
    if (m_ItemId <= 0) {
        if (m_UIVeskItemIcon) {
            m_UIVeskItemIcon->SetTouchable(on);
        }
    } else if (m_UIRoomItemIcon) {
        m_UIRoomItemIcon->SetTouchable(on);
    }
}

bool RoomItemHorizontalScrollOne::IsSelect() const
{
    // A row without its icon answers false, here and in the two queries below.
    if (m_ItemId <= 0) {
        return m_UIVeskItemIcon && m_UIVeskItemIcon->IsSelect();
    }
    return m_UIRoomItemIcon && m_UIRoomItemIcon->IsSelect();
}

bool RoomItemHorizontalScrollOne::IsGrayMask() const
{
    if (m_ItemId <= 0) {
        return m_UIVeskItemIcon && m_UIVeskItemIcon->IsGrayMask();
    }
    // The room item icon's mask state is read from the scene object itself, so a missing mask
    // object counts as no mask.
    const engine::SceneObject* mask = m_UIRoomItemIcon ? m_UIRoomItemIcon->m_GrayItemMaskObject.Get() : nullptr;
    return mask != nullptr && mask->ActiveSelf();
}

bool RoomItemHorizontalScrollOne::IsTouchable() const
{
    if (m_ItemId <= 0) {
        return m_UIVeskItemIcon && m_UIVeskItemIcon->IsTouchable();
    }
    return m_UIRoomItemIcon && m_UIRoomItemIcon->IsTouchable();
}

// ---- 3. RoomItemHorizontalScroll: set-up and rows ----------------------------------------------

void RoomItemHorizontalScroll::OnStart()
{
    StripQuietButton(m_LeftButton.Get());
    StripQuietButton(m_RightButton.Get());
}

// Can be called in any mode and starts the whole chain again. The index is stored unchecked,
// because SetScrollPosition deals with one that is out of range once the rows exist.
void RoomItemHorizontalScroll::Setup(const std::vector<int>& list, SelectFunc selectFunc, int firstSelectIndex)
{
    m_ItemList = list;
    m_SelectFunc = std::move(selectFunc);
    // Stays hidden until WaitSelect ends, so half-built rows are not seen.
    SetScrollShown(false);
    for (const auto& button : {m_LeftButton, m_RightButton}) {
        if (button) {
            StripShow(&button->GetSceneObject(), false);
        }
    }
    if (m_ScrollRect) {
        // A first value only: FirstPreset2 replaces the width with the measured one.
        m_ScrollSize = engine::ui::RectTransform::Of(m_ScrollRect->GetSceneObject()).SizeDelta();
    }
    m_FirstSelectIndex = firstSelectIndex;
    m_Mode = Mode::FirstPreset1;
}

// Swaps the list but keeps the select function and the measured width, so it skips the presets and
// goes straight to making rows. Outside Normal it changes nothing and returns false, and the
// caller has to try again.
bool RoomItemHorizontalScroll::Resetup(const std::vector<int>& list, int firstSelectIndex)
{
    if (m_Mode != Mode::Normal) {
        return false;
    }
    m_ItemList = list;
    m_FirstSelectIndex = firstSelectIndex;
    m_Mode = Mode::CreateIcons;
    return true;
}

bool RoomItemHorizontalScroll::SetScrollIndex(int index)
{
    if (m_Mode != Mode::Normal) {
        return false;
    }
    SetScrollPosition(index);
    // WaitSelect holds the new position for a while. Until it ends, arrow clicks are not acted on,
    // and Resetup or another SetScrollIndex is refused.
    m_WaitSelectTime = m_WaitSelectSec;
    m_Mode = Mode::WaitSelect;
    return true;
}

float RoomItemHorizontalScroll::ContentX() const
{
    engine::ui::RectTransform* content = m_ScrollRect ? m_ScrollRect->Content() : nullptr;
    // Falls back on the last position asked for when there is no content to read.
    return content != nullptr ? content->AnchoredPosition().x : m_DelayScrollPox.x;
}

void RoomItemHorizontalScroll::SetContentX(float x)
{
    engine::ui::RectTransform* content = m_ScrollRect ? m_ScrollRect->Content() : nullptr;
    // Remembered as well as applied, because WaitSelect writes this value again while it lasts.
    m_DelayScrollPox = {x, content != nullptr ? content->AnchoredPosition().y : 0.0f};
    if (content != nullptr) {
        content->SetAnchoredPosition(m_DelayScrollPox);
    }
}

// Selects the row and scrolls it to the middle where the ends allow. An index out of range goes to
// the start and leaves m_SelectIndex as it was.
void RoomItemHorizontalScroll::SetScrollPosition(int index)
{
    const int count = static_cast<int>(m_ItemList.size());
    if (index < 0 || index >= count) {
        SetContentX(0.0f);
        UpdateCursors();
        return;
    }
    // The content moves left as x falls. With a view of 1000, rows of 150 and index 10, the row's
    // centre lies at 1575 and x = 500 - 75 - 1500 = -1075, which brings it to 500.
    float x = m_ScrollSize.x / 2.0f - m_OneSize.x / 2.0f - m_OneSize.x * static_cast<float>(index);
    // The inner max keeps the lower bound from rising above 0 when the limit is negative, as
    // std::clamp requires. In the same view index 1 would give 275 and is held at 0, so no gap
    // opens on the left.
    x = std::clamp(x, -std::max(m_ScrollLimitX, 0.0f), 0.0f);
    if (m_OneSize.x * static_cast<float>(count) < m_ScrollSize.x) {
        x = 0.0f; // every row fits: never scrolled
    }
    SetContentX(x);
    m_SelectIndex = index;
    UpdateCursors();
}

// Moves the cursor without scrolling or calling the select function. A negative index clears it,
// and one past the end is ignored.
void RoomItemHorizontalScroll::SetSelect(int index)
{
    if (index < 0) {
        m_SelectIndex = -1;
    } else if (index < RowCount()) {
        m_SelectIndex = index;
    } else {
        return;
    }
    UpdateCursors();
}

void RoomItemHorizontalScroll::UpdateCursors()
{
    for (const auto& row : m_IconList) {
        if (row) {
            // The other rows are told too, so the former one loses its cursor; -1 matches no row.
            row->SetSelect(row->MyIndex() == m_SelectIndex);
        }
    }
}

RoomItemHorizontalScrollOne* RoomItemHorizontalScroll::GetRoomItemHorizontalScrollOne(int index) const
{
    if (index < 0 || index >= RowCount()) {
        return nullptr;
    }
    // Can be null within range as well: a row that could not be made leaves an empty handle.
    return m_IconList[static_cast<size_t>(index)].Get();
}

void RoomItemHorizontalScroll::SetGrayMask(int index, bool on)
{
    if (RoomItemHorizontalScrollOne* row = GetRoomItemHorizontalScrollOne(index)) {
        row->SetGrayMask(on);
    }
}

void RoomItemHorizontalScroll::SetTouchable(int index, bool on)
{
    if (RoomItemHorizontalScrollOne* row = GetRoomItemHorizontalScrollOne(index)) {
        row->SetTouchable(on);
    }
}

void RoomItemHorizontalScroll::SetAllGrayMask(bool on) { item_icon_rows::SetAllGrayMask(m_IconList, on); }

void RoomItemHorizontalScroll::SetAllTouchable(bool on) { item_icon_rows::SetAllTouchable(m_IconList, on); }

void RoomItemHorizontalScroll::SetGrayMaskWithoutSelect(bool on)
{
    item_icon_rows::SetGrayMaskWithoutSelect(m_IconList, m_SelectIndex, on);
}

// Cursor and data are updated before the owner's function runs, so it can read the new selection
// or start a Resetup.
void RoomItemHorizontalScroll::OnClickRow(const UIRoomItemIcon::Data& data, int index)
{
    m_SelectIndex = index;
    m_Data = data;
    UpdateCursors();
    if (m_SelectFunc) {
        // Copied because the handler may call Setup, which replaces m_SelectFunc while it is
        // running.
        auto select = m_SelectFunc;
        select(data.m_ItemId);
    }
}

void RoomItemHorizontalScroll::SetScrollShown(bool shown)
{
    if (m_ScrollRect) {
        StripShow(&m_ScrollRect->GetSceneObject(), shown);
    }
}

void RoomItemHorizontalScroll::OnLeftButton()
{
    if (m_Mode == Mode::Normal) {
        // Left means towards x = 0, where the first row touches the view's left edge.
        SetContentX(std::min(ContentX() + m_ScrollDirPoint, 0.0f));
    }
}

void RoomItemHorizontalScroll::OnRightButton()
{
    if (m_Mode == Mode::Normal) {
        // The lower end is where the last row meets the view's right edge. If the rows fit, the
        // limit is negative and both ends are 0, so the arrows move nothing.
        SetContentX(std::max(ContentX() - m_ScrollDirPoint, -std::max(m_ScrollLimitX, 0.0f)));
    }
}

// ---- 4. RoomItemHorizontalScroll: the build by mode ----------------------------------------------

void RoomItemHorizontalScroll::CreateIcons()
{
    // Cleared so that a first index out of range leaves no row selected.
    m_SelectIndex = -1;
    SetScrollShown(false);
    engine::ui::RectTransform* content = m_ScrollRect ? m_ScrollRect->Content() : nullptr;
    if (content != nullptr) {
        // Walks a copy of the child list, since destroying objects may change the list itself.
        for (engine::Transform* child :
             std::vector<engine::Transform*>(content->GetSceneObject().GetTransform().Children())) {
            engine::Destroy(&child->GetSceneObject());
        }
    }
    m_IconList.clear();
    engine::Handle<RoomItemHorizontalScroll> self(this);
    for (size_t i = 0; i < m_ItemList.size(); ++i) {
        const int id = m_ItemList[i];
        engine::SceneObject* o = content != nullptr
            ? engine::Instantiate(GetIconTemplate(id), &content->GetSceneObject().GetTransform())
            : nullptr;
        RoomItemHorizontalScrollOne* row = o != nullptr ? o->GetComponent<RoomItemHorizontalScrollOne>() : nullptr;
        if (row == nullptr) {
            // The empty entry keeps m_IconList in step with m_ItemList, so later rows keep their
            // index.
            m_IconList.emplace_back();
            continue;
        }
        o->SetName(id > 0 ? "ScrollItem_" + std::to_string(id) : std::string("ScrollItem_Vesk"));
        if (!m_IsOneSize && id > 0) {
            // Measured once, on the first room-item row ever made.
            m_IsOneSize = true;
            m_OneSize = engine::ui::RectTransform::Of(*o).SizeDelta();
        }
        row->Setup(id, static_cast<int>(i), [self](const UIRoomItemIcon::Data& data, int index) {
            if (self) {
                self->OnClickRow(data, index);
            }
        });
        m_IconList.emplace_back(row);
    }
    // Placed once the row's size is known: the artist's row may come first.
    for (size_t i = 0; i < m_IconList.size(); ++i) {
        if (RoomItemHorizontalScrollOne* row = m_IconList[i].Get()) {
            // From the content's left edge.
            engine::ui::RectTransform& at = engine::ui::RectTransform::Of(row->GetSceneObject());
            at.SetAnchorMin({0.0f, 0.5f});
            at.SetAnchorMax({0.0f, 0.5f});
            // Rows of 150 get 75, 225, 375 and so on, the centres that SetScrollPosition counts
            // with.
            at.SetAnchoredPosition({m_OneSize.x * static_cast<float>(i) + m_OneSize.x / 2.0f, 0.0f});
        }
    }
    // Has to be set before SetScrollPosition, which clamps with it. Twenty rows of 150 in a view
    // of 1000 give 2000; rows narrower than the view give a negative value, which its users raise
    // to 0.
    m_ScrollLimitX = m_OneSize.x * static_cast<float>(m_ItemList.size()) - m_ScrollSize.x;
    SetScrollPosition(m_FirstSelectIndex);
    m_WaitSelectTime = m_WaitSelectSec;
    m_Mode = Mode::WaitSelect;
}

// Handles one mode per call, so the presets, the making of rows and the wait fall in separate
// updates.
void RoomItemHorizontalScroll::OnUpdate()
{
    switch (m_Mode) {
    case Mode::FirstPreset1:
        if (m_RightPoint && m_ScrollTop && m_RightPoint->GetTransform().Parent() != &m_ScrollTop->GetTransform()) {
            // Under the strip's top object the point's anchored position is relative to the strip.
            // The true keeps its place in the world.
            m_RightPoint->GetTransform().SetParent(&m_ScrollTop->GetTransform(), true);
        }
        m_Mode = Mode::FirstPreset2;
        return;
    case Mode::FirstPreset2: {
        if (m_RightPoint) {
            m_RightPointPos = engine::ui::RectTransform::Of(*m_RightPoint).AnchoredPosition();
        }
        // The point lies half the width from the centre, so twice its x is the full width: 640
        // with a margin of, say, 160 gives 1120.
        const float width = m_RightPointPos.x * 2.0f - m_ScorllSizeMargin;
        if (m_ScrollRect) {
            engine::ui::RectTransform& view = engine::ui::RectTransform::Of(m_ScrollRect->GetSceneObject());
            view.SetSizeDelta({width, view.SizeDelta().y});
            m_ScrollSize = view.SizeDelta();
        } else {
            m_ScrollSize = {width, m_ScrollSize.y};
        }
        m_Mode = Mode::CreateIcons;
        return;
    }
    case Mode::CreateIcons: CreateIcons(); return;
    case Mode::Normal: {
        QX::ZLUI::TouchButton* left = m_LeftButton.Get();
        QX::ZLUI::TouchButton* right = m_RightButton.Get();
        if (left != nullptr && left->DidTouchClicked()) {
            // Cleared before acting, so one touch moves the strip by one step.
            left->ClearTouchFlag();
            OnLeftButton();
        }
        if (right != nullptr && right->DidTouchClicked()) {
            right->ClearTouchFlag();
            OnRightButton();
        }
        return;
    }
    case Mode::WaitSelect:
        if (engine::ui::RectTransform* content = m_ScrollRect ? m_ScrollRect->Content() : nullptr) {
            // Written again at each update, so whatever moved the content during the wait is
            // undone.
            content->SetAnchoredPosition(m_DelayScrollPox);
        }
        m_WaitSelectTime -= engine::Time::DeltaTime();
        if (m_WaitSelectTime <= 0.0f) {
            m_WaitSelectTime = 0.0f;
            SetScrollShown(true);
            // Rows made while the view was hidden get their creation hook
            // now, which clears an icon's selection: drawn again.
            UpdateCursors();
            m_Mode = Mode::Normal;
        }
        return;
    // Neither mode does any work; Setup leads out of both.
    case Mode::None:
    case Mode::End: return;
    }
}

// ---- 5. Templates -------------------------------------------------------------------------------

void RegisterRoomItemHorizontalScrollTemplates(engine::Engine& eng)
{
    namespace parts = QX::ZLUI::parts;
    using engine::SceneObject;
    // Both templates need the same size, because m_OneSize is measured on a room item row and then
    // spaces the vesk row too. The icons of 140 leave 10 between neighbours.
    constexpr engine::Vector2 rowSize{150, 150};
    eng.RegisterTemplate("RoomItemHorizontalScrollOne", [rowSize](SceneObject& root) {
        parts::Root(root, rowSize);
        auto* row = root.AddComponent<RoomItemHorizontalScrollOne>();
        // If the nested icon cannot be made, the row still exists with an empty icon handle, which
        // the row's methods allow for.
        if (SceneObject* icon = engine::Instantiate("UIRoomItemIcon", &root.GetTransform())) {
            icon->SetName("UIRoomItemIcon");
            engine::ui::RectTransform::Of(*icon).SetSizeDelta({140, 140});
            row->m_UIRoomItemIcon = icon->GetComponent<UIRoomItemIcon>();
        }
    });
    // Captured by value below, as the template function runs after this scope has ended.
    const auto press = parts::PressController("VeskItemIconPress", true);
    eng.RegisterTemplate("RoomItemHorizontalScrollOneVesk", [rowSize, press](SceneObject& root) {
        parts::Root(root, rowSize);
        auto* row = root.AddComponent<RoomItemHorizontalScrollOne>();
        SceneObject* o = parts::Child(root, "UIVeskItemIcon", {0, 0}, {140, 140});
        auto* vesk = o->AddComponent<UIVeskItemIcon>();
        QX::ZLUI::TouchButton* button = parts::MakeButton(*o, press, "ui_item_vesk");
        vesk->m_ButtonInfo.m_TouchButton = button;
        // Read after MakeButton, which is given the press controller. UIVeskItemIcon waits on this
        // animator before it reports a click.
        vesk->m_ButtonInfo.m_Animator = o->GetComponent<engine::Animator>();
        vesk->m_VeskCursorObject =
            &parts::Picture(*o, "Cursor", {0, 0}, {140, 140}, "ui_item_cursor")->GetSceneObject();
        // Starts hidden, like the mask below, matching the state that the icon's Setup sets.
        vesk->m_VeskCursorObject->SetActive(false);
        vesk->m_GrayItemMaskObject =
            &parts::Picture(*o, "GrayMask", {0, 0}, {140, 140}, "ui_item_gray")->GetSceneObject();
        vesk->m_GrayItemMaskObject->SetActive(false);
        row->m_UIVeskItemIcon = vesk;
    });
}

// Builds the objects and wires the references; the items come later, through Setup.
RoomItemHorizontalScroll* BuildRoomItemHorizontalScroll(engine::SceneObject& parent)
{
    namespace parts = QX::ZLUI::parts;
    using engine::SceneObject;
    const auto press = parts::PressController("RoomItemScrollArrowPress");
    SceneObject* top = parts::Child(parent, "RoomItemHorizontalScroll", {0, 290}, {1280, 140});
    auto* strip = top->AddComponent<RoomItemHorizontalScroll>();
    strip->m_ScrollTop = top;
    // Half the strip's width from the centre: the view spans 1280 less the
    // margin.
    strip->m_RightPoint = parts::Child(*top, "RightPoint", {640, 0}, {10, 10});
    // The width of 1120 is provisional, since FirstPreset2 sets it from RightPoint.
    SceneObject* view = parts::Child(*top, "ScrollView", {0, 0}, {1120, 140});
    auto* scroll = view->AddComponent<engine::ui::ScrollRect>();
    scroll->m_Horizontal = true;
    scroll->m_Vertical = false;
    view->AddComponent<engine::ui::Mask>();
    SceneObject* content = parts::Child(*view, "Content", {0, 0}, {0, 140});
    engine::ui::RectTransform& rect = engine::ui::RectTransform::Of(*content);
    // Anchors and pivot on the left edge make x = 0 show the first row and negative values scroll
    // on, which the arithmetic in SetScrollPosition relies on.
    rect.SetAnchorMin({0.0f, 0.5f});
    rect.SetAnchorMax({0.0f, 0.5f});
    rect.SetPivot({0.0f, 0.5f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    scroll->m_Content = &rect;
    strip->m_ScrollRect = scroll;
    const char* names[] = {"UIButtonLeft", "UIButtonRight"};
    for (int side = 0; side < 2; ++side) {
        // At 600 from the centre and 70 wide, the arrows span 565 to 635: outside the view's
        // initial half width of 560 and inside the strip's 640.
        SceneObject* o = parts::Child(*top, names[side], {side == 0 ? -600.0f : 600.0f, 0}, {70, 120});
        QX::ZLUI::TouchButton* button = parts::MakeButton(*o, press, "ui_room_arrow");
        (side == 0 ? strip->m_LeftButton : strip->m_RightButton) = button;
    }
    return strip;
}
