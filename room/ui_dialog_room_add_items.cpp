/*
 * Runs the room-item picking dialog and its browse-only variant. A tab change builds one
 * category's item list from the save data or the master table, spawns an icon for each entry, lays
 * the icons in a scrolling row and sorts them. Tapping an icon fills the preview panel and decides
 * whether the item may be placed. Button clicks only raise request flags; the per-step update
 * consumes them and acts on one, and a closing decision hands its result to the caller's
 * callbacks. The browse-only variant adds an upper tab row that chooses which share of the
 * catalogue is listed. The templates at the end create the scene objects whose names and order the
 * methods rely on.
 */
#include "room/ui_dialog_room_add_items.h"

// Sections:
//   1. The preview panel
//   2. The add-items dialog: lists, pages, sorting, taps and decisions
//   3. The all-items dialog
//   4. The templates

#include <algorithm>
#include <string>

#include "master/trell_database.h"
#include "platform/engine/engine.h"
#include "platform/ui/scroll_rect.h"
#include "save/trell_save_data_manager.h"
#include "shop/ui_dialog_room_item_detail.h"
#include "ui/dialog_manager.h"
#include "ui/mess_database_manager.h"
#include "ui/template_parts.h"
#include "ui/ui_room_item_icon.h"
#include "ui/ui_templates.h"

namespace addparts = QX::ZLUI::parts;
using engine::SceneObject;
using QX::ZLUI::TouchButtonAction;
using AddItemsMode = QX::ZLDialog::UIDialogBase::Mode;
using AddItemsSort = RoomItemListSort;

namespace {

// The sort's kind: 0 rarity, 1 date, 2 name, 3 piece; -1 for None.
int AddItemsSortKind(AddItemsSort sort) { return sort == AddItemsSort::None ? -1 : (static_cast<int>(sort) - 1) / 2; }

// Odd values sort upwards and even ones downwards, so 3 and 4 are the two directions of kind 1:
// (3-1)/2 and (4-1)/2 both give 1. Both helpers depend on the enum keeping each kind's pair
// together, ascending first.
bool AddItemsSortAscending(AddItemsSort sort) { return static_cast<int>(sort) % 2 == 1; }

// A tab's page: the window its row scrolls in, and the row's icons.
constexpr float kPageWidth = 1200.0f;
constexpr float kPageHeight = 220.0f;
// Icons are 180 wide at a step of 200, which leaves a gap of 20 between neighbours.
constexpr float kIconStep = 200.0f;
constexpr float kIconSize = 180.0f;
// From the row's ends to the middle of its first and last icon.
constexpr float kRowEdge = 160.0f;

// Lays the icons in a row from the content's left edge, as wide as they need
// (at least the window) and scrolled back to the left end: a finger drags
// the rest into view.
void AddItemsLayRow(SceneObject& content, const std::vector<SceneObject*>& icons)
{
    // Five icons need 320 + 200 * 4 = 1120, so the content stays at the window's 1200. Six need
    // 1320; the content's middle then moves to x = 60, which puts its left edge on the window's
    // left edge. In both cases the first icon stands at -440 in window coordinates.
    const float n = static_cast<float>(icons.size());
    const float width = std::max(kPageWidth, 2.0f * kRowEdge + kIconStep * std::max(n - 1.0f, 0.0f));
    addparts::Place(content, {(width - kPageWidth) / 2.0f, 0}, {width, kPageHeight});
    for (size_t i = 0; i < icons.size(); ++i) {
        addparts::Place(*icons[i], {-width / 2.0f + kRowEdge + kIconStep * static_cast<float>(i), 0},
                        {kIconSize, kIconSize});
    }
}

// A button that stops reading the player's touches on its own.
void AddItemsQuietButton(QX::ZLUI::TouchButton* button)
{
    // A null button is accepted, so callers can pass optional buttons without checking. The touch
    // flag is cleared last, so a touch already noted does not linger after the checks are turned
    // off.
    if (button != nullptr) {
        button->m_CheckPlayerInput = false;
        button->m_CheckDialogInput = false;
        button->ClearTouchFlag();
    }
}

} // namespace

// ---- 1. The preview panel ------------------------------------------------------------------

void DialogRoomItemPreview::OnStart()
{
    // The click handler holds a handle instead of a bare pointer, because it could run when the
    // panel no longer exists. It also tests m_DetailState, so a disabled button stays without
    // effect even if a click still arrives.
    if (QX::ZLUI::TouchButton* detail = m_ButtonDetail.Get()) {
        AddItemsQuietButton(detail);
        engine::Handle<DialogRoomItemPreview> self(this);
        detail->onClicked.Add([self](SceneObject*, const engine::ui::PointerEventData*) {
            DialogRoomItemPreview* preview = self.Get();
            if (preview != nullptr && preview->m_DetailState != State::Disable && preview->m_DetailFunc) {
                preview->m_DetailFunc(preview->m_Info);
            }
        });
    }
}

// The info is kept in m_Info because the detail button passes it on later, and the owning dialog
// reads it back through GetInfo when it opens the detail dialog. Text and mark objects that were
// not assigned are skipped.
void DialogRoomItemPreview::Setup(const Info& info, bool hasItem, int nowFloor, int itemFloor, bool forceNonPlace)
{
    (void)forceNonPlace; // the dialog's own place button serves
    m_Info = info;
    m_HasItem = hasItem;
    m_NowFloor = nowFloor;
    m_ItemFloor = itemFloor;
    if (m_NameTop) {
        m_NameTop->SetLabel(info.m_Name);
    }
    if (m_TasteText) {
        m_TasteText->SetLabel(info.m_Taste);
    }
    if (m_VeskMarkObject) {
        m_VeskMarkObject->SetActive(info.m_VeskMark);
    }
}

void DialogRoomItemPreview::SetGrayMask(bool on)
{
    // SetActive is called only when the state really changes, so repeated taps in the same list
    // cause no redundant switching.
    if (m_GrayMaskObject && m_GrayMaskObject->ActiveSelf() != on) {
        m_GrayMaskObject->SetActive(on);
    }
}

void DialogRoomItemPreview::SetDetailButtonState(State state)
{
    // The state is stored even without a button, since the click handler from OnStart decides by
    // this field and not by how the button looks.
    m_DetailState = state;
    if (m_ButtonDetail) {
        m_ButtonDetail->SetButtonState(state, true);
    }
}

// ---- 2. The add-items dialog ---------------------------------------------------------------

void UIDialogRoomAddItems::SetParamsExtra(std::shared_ptr<DialogParamsExtra> extra)
{
    // The floor table is rebuilt from scratch each time, so floors from earlier parameters cannot
    // survive. With null parameters it stays empty and GetFloor answers 0 for each item.
    m_DialogParamsExtra = std::move(extra);
    m_FloorInfoDict.clear();
    if (m_DialogParamsExtra) {
        for (const FloorInfo& info : m_DialogParamsExtra->m_FloorInfoList) {
            m_FloorInfoDict.emplace(info.m_ItemId, info.m_Floor);
        }
    }
}

int UIDialogRoomAddItems::GetFloor(int itemId) const
{
    const auto it = m_FloorInfoDict.find(itemId);
    // 0 means the item is placed on no floor; OnItemClick treats it as free to set.
    return it == m_FloorInfoDict.end() ? 0 : it->second;
}

// An item counts as complete only if it is owned and has a master row. Below Rare 3, owning it is
// enough; from 3 on, the pieces must reach ConvertNum. With a ConvertNum of 10, a Rare 3 item with
// 9 pieces is incomplete and one with 10 is complete.
bool UIDialogRoomAddItems::IsComplete(int itemId)
{
    const auto item = TrellSaveDataManager::GetRoomItem(itemId);
    const auto* row = TrellDatabase::GetRoomItemData(itemId);
    if (item == nullptr || row == nullptr) {
        return false;
    }
    return row->Rare < 3 || item->GetPiece() >= row->ConvertNum;
}

// m_ProcMode must be settled before this runs, because it decides whether the place button is
// shown. Clicks are only recorded in m_Request flags here; UpdateSelect acts on them.
void UIDialogRoomAddItems::OnStart()
{
    UIDialogNormalOK::OnStart();
    // Ties each tab slot to its sub-category by position, so the order of TabSubCategories must
    // match the order of the tab buttons.
    for (int i = 0; i < 8; ++i) {
        m_TabInfoList[static_cast<size_t>(i)].m_TabIndex = i;
        m_TabInfoList[static_cast<size_t>(i)].m_SubCategory = TabSubCategories[i];
    }
    if (m_ButtonPlace) {
        AddItemsQuietButton(m_ButtonPlace.Get());
        m_ButtonPlace->SetButtonState(TouchButtonAction::State::Disable, true);
        engine::Handle<UIDialogRoomAddItems> self(this);
        m_ButtonPlace->onClicked.Add([self](SceneObject*, const engine::ui::PointerEventData*) {
            UIDialogRoomAddItems* dialog = self.Get();
            // A click counts only while the dialog is selecting, no detail dialog is open and the
            // chosen item may be placed. UpdateSelect tests m_PlaceEnabled again, because the
            // selection can change between the click and the step.
            if (dialog != nullptr && dialog->GetMode() == AddItemsMode::Select &&
                dialog->m_SelectMode == SelectMode::Normal && dialog->m_PlaceEnabled) {
                dialog->m_RequestPlace = true;
            }
        });
        // Browsing only: the all-items form has no place button.
        m_ButtonPlace->GetSceneObject().SetActive(m_ProcMode == ProcMode::AddItems);
    }
    for (auto* b : {m_ButtonSortType.Get(), m_ButtonSortDir.Get()}) {
        AddItemsQuietButton(b);
    }
    // A click is read at the next step, once however often it reports.
    if (m_ButtonSortType) {
        m_ButtonSortType->onClicked.Add(
            [this](SceneObject*, const engine::ui::PointerEventData*) { m_RequestSortType = true; });
    }
    if (m_ButtonSortDir) {
        m_ButtonSortDir->onClicked.Add(
            [this](SceneObject*, const engine::ui::PointerEventData*) { m_RequestSortDir = true; });
    }
    if (m_Preview) {
        m_Preview->GetSceneObject().SetActive(false);
        m_Preview->SetFunctions([this](const Info&) { m_RequestDetail = true; });
    }
    if (m_NothingInTabObject) {
        m_NothingInTabObject->SetActive(false);
    }
    // The icon addresses the catalogue knows, for the not-owned lists.
    std::set<std::string> addresses;
    // The set drops duplicates, so rows that share an icon address cause a single lookup.
    if (const auto* rows = TrellDatabase::GetRoomItemAllData()) {
        for (const RoomItemData::Data& row : *rows) {
            addresses.insert(row.GetIconAddress(-1));
        }
    }
    m_ExistIconAddressHash.clear();
    // The counter must hold the full number before the first lookup starts, because each lookup
    // takes one off when it ends. Setting it afterwards would overwrite the decrements of lookups
    // that had already finished.
    m_CompletedExist = static_cast<int>(addresses.size());
    for (const std::string& address : addresses) {
        StartRoutine(LookUpIcon(address));
    }
}

// The address is taken by value because the routine outlives the loop that started it; a reference
// would dangle after the first suspension.
engine::Task<void> UIDialogRoomAddItems::LookUpIcon(std::string address)
{
    engine::catalogue::LocationListHandle handle = engine::catalogue::Catalogue::LoadResourceLocations({address});
    // The handle is noted before the wait, so OnDestroy can release a lookup that is still
    // running.
    m_ExistHandles.push_back(handle);
    co_await handle;
    if (handle.Succeeded()) {
        for (const auto& location : handle.Result()) {
            m_ExistIconAddressHash.insert(location.primaryKey);
        }
    }
    // Failed lookups are counted off too; otherwise one unknown address would keep the counter
    // above zero for good. An address that is not found simply adds nothing to the hash.
    --m_CompletedExist;
    engine::catalogue::Catalogue::Release(handle);
    std::erase_if(m_ExistHandles, [](const engine::catalogue::LocationListHandle& h) { return !h.IsValid(); });
}

void UIDialogRoomAddItems::OnDestroy()
{
    // Releases the lookups still noted here and empties the list before the base class tears down
    // its own part.
    for (const auto& handle : m_ExistHandles) {
        engine::catalogue::Catalogue::Release(handle);
    }
    m_ExistHandles.clear();
    UIDialogNormalOK::OnDestroy();
}

void UIDialogRoomAddItems::FirstUpdateSelect()
{
    // Without parameters the first tab opens. The controller reports a chosen tab through the
    // callback, which is what leads to the page being filled. UpdateSelect ignores requests until
    // m_SelectMode is Normal.
    const int first = m_DialogParamsExtra ? m_DialogParamsExtra->m_FirstSelectIndex : 0;
    if (m_DialogTabController) {
        m_DialogTabController->Setup(first, [this](int index) { SelectTab(index); });
    }
    m_SelectMode = SelectMode::Normal;
}

// Resets what the tabs remember but keeps their index and sub-category. The emptied m_InfoList
// matters most: together with a page without children it makes CreateTabContents build the tab
// anew instead of reusing it.
void UIDialogRoomAddItems::ClearTabInfos()
{
    for (TabInfo& tab : m_TabInfoList) {
        tab.m_InfoList.clear();
        tab.m_SelectIndex = -1;
        tab.m_SelectId = -1;
        tab.m_ItemSort = ItemSort::None;
    }
}

void UIDialogRoomAddItems::SelectTab(int index) { CreateTabContents(index, m_TabThreePattern); }

engine::SceneObject* UIDialogRoomAddItems::PageContent(int index) const
{
    // The path Viewport/Content must match the names given in the page template below. If a link
    // is missing the result is null, and callers treat that as a page without icons.
    SceneObject* page = m_DialogTabController ? m_DialogTabController->GetTabObject(index) : nullptr;
    engine::Transform* viewport = page != nullptr ? page->GetTransform().Find("Viewport") : nullptr;
    engine::Transform* found = viewport != nullptr ? viewport->Find("Content") : nullptr;
    return found != nullptr ? &found->GetSceneObject() : nullptr;
}

std::vector<UIRoomItemIcon*> UIDialogRoomAddItems::PageIcons(int index) const
{
    std::vector<UIRoomItemIcon*> icons;
    if (SceneObject* content = PageContent(index)) {
        // The icons come in the order of the content's children. ApplySort rearranges those
        // children, so this order is also the one shown in the row.
        for (engine::Transform* child : content->GetTransform().Children()) {
            if (auto* icon = child->GetSceneObject().GetComponent<UIRoomItemIcon>()) {
                icons.push_back(icon);
            }
        }
    }
    return icons;
}

// Collects the items of one sub-category. The three owned patterns start from the save data and
// differ only in the completeness filter, so Completed and NotCompleted together give exactly the
// Gotton list. Saved ids without a master row are left out.
std::vector<UIDialogRoomAddItems::Info> UIDialogRoomAddItems::BuildList(int subCategory, TabThreePattern pattern) const
{
    std::vector<Info> owned;
    for (const auto& [id, item] : TrellSaveDataManager::GetAllIRoomtems()) {
        const auto* row = TrellDatabase::GetRoomItemData(id);
        if (row == nullptr || row->SubCategory != subCategory || item == nullptr) {
            continue;
        }
        owned.emplace_back(id, item->GetPiece(), item->createTime);
    }
    std::vector<Info> list;
    switch (pattern) {
    case TabThreePattern::Gotton: return owned;
    case TabThreePattern::Completed:
    case TabThreePattern::NotCompleted:
        for (const Info& info : owned) {
            if (info.IsComplete() == (pattern == TabThreePattern::Completed)) {
                list.push_back(info);
            }
        }
        return list;
    case TabThreePattern::NotGotton:
        // Master rows in table order whose icon the catalogue knows, less
        // the owned ones.
        if (const auto* rows = TrellDatabase::GetRoomItemAllData()) {
            for (const RoomItemData::Data& row : *rows) {
                if (row.SubCategory == subCategory && IsExistIcon(row.GetIconAddress(-1)) &&
                    !TrellSaveDataManager::HaveRoomItem(row.ID)) {
                    // Items that are not owned are listed with 0 pieces.
                    list.emplace_back(row.ID, 0);
                }
            }
        }
        return list;
    }
    return list;
}

// Drops the selection together with the permission to place, so a place click still waiting for
// the next step finds m_PlaceEnabled false and does nothing.
void UIDialogRoomAddItems::SetPlaceDisabled()
{
    m_SelectedId = -1;
    m_PlaceEnabled = false;
    if (m_ButtonPlace) {
        m_ButtonPlace->SetButtonState(TouchButtonAction::State::Disable, true);
    }
}

// Fills a page on its first visit and restores it on later ones. Place is disabled before the page
// is looked up, so an early return leaves nothing selected from the previous tab. The calls to
// OnItemClick and ApplySort work on CurrentTab(), so the controller must already report this index
// as its current tab.
void UIDialogRoomAddItems::CreateTabContents(int index, TabThreePattern pattern)
{
    if (!m_DialogTabController || index < 0 || index >= 8) {
        return;
    }
    SetPlaceDisabled();
    SceneObject* content = PageContent(index);
    if (content == nullptr) {
        return;
    }
    TabInfo& tab = m_TabInfoList[static_cast<size_t>(index)];
    // Either sign is enough to count as built. A tab whose list came out empty has neither, so it
    // is built again on each visit, which costs only the list query.
    if (!content->GetTransform().Children().empty() || !tab.m_InfoList.empty()) {
        // Built before: its selection is tapped again and its sort applied.
        if (m_NothingInTabObject) {
            m_NothingInTabObject->SetActive(tab.m_InfoList.empty());
        }
        // The repeated tap brings back what SetPlaceDisabled cleared above: the selected id, the
        // button's label and state, and the preview. A tab without a selection hides the preview,
        // which would otherwise still show another tab's item.
        if (tab.m_SelectId >= 0) {
            OnItemClick(tab.m_SelectId);
        } else if (m_Preview) {
            m_Preview->GetSceneObject().SetActive(false);
        }
        ApplySort(tab.m_ItemSort);
        // ApplySort returns before updating the labels when the page has no icons or the sort is
        // None, so they are set here as well.
        UpdateSortButtons(tab.m_ItemSort);
        return;
    }
    tab.m_InfoList = BuildList(TabSubCategories[index], pattern);
    tab.m_SelectIndex = -1;
    tab.m_SelectId = -1;
    if (m_NothingInTabObject) {
        m_NothingInTabObject->SetActive(tab.m_InfoList.empty());
    }
    const bool notOwned = pattern == TabThreePattern::NotGotton;
    std::vector<SceneObject*> row;
    for (size_t i = 0; i < tab.m_InfoList.size(); ++i) {
        const Info& info = tab.m_InfoList[i];
        SceneObject* o = engine::Instantiate("UIRoomItemIcon", &content->GetTransform());
        if (o == nullptr) {
            // If an icon cannot be created the rest are given up, but those already made are still
            // laid out and sorted.
            break;
        }
        o->SetName("RoomItem_" + std::to_string(info.m_ItemId));
        row.push_back(o);
        if (auto* icon = o->GetComponent<UIRoomItemIcon>()) {
            // The index given to the icon is its position in m_InfoList. Sorting moves only the
            // scene objects and not this list, so the index does not tell where the icon stands on
            // screen.
            icon->Setup(
                info, [this](const Info& clicked, int at) { OnItemClick(clicked, at); }, static_cast<int>(i),
                TrellSaveDataManager::HaveRoomItem(info.m_ItemId), GetFloor(info.m_ItemId), false);
            icon->SetGrayMask(notOwned);
        }
    }
    AddItemsLayRow(*content, row);
    if (m_Preview) {
        m_Preview->GetSceneObject().SetActive(false);
    }
    // Only a freshly built tab takes the default sort; a revisited one keeps the sort last applied
    // to it.
    tab.m_ItemSort = m_DefaultItemSort;
    ApplySort(tab.m_ItemSort);
    UpdateSortButtons(tab.m_ItemSort);
}

UIDialogRoomAddItems::ItemSort UIDialogRoomAddItems::CurrentSort() const
{
    const int tab = CurrentTab();
    // The sort belongs to the tab, not to the dialog; with no valid tab the answer is None.
    return tab >= 0 && tab < 8 ? m_TabInfoList[static_cast<size_t>(tab)].m_ItemSort : ItemSort::None;
}

std::vector<int> UIDialogRoomAddItems::ShownItemIds() const
{
    std::vector<int> ids;
    for (const UIRoomItemIcon* icon : PageIcons(CurrentTab())) {
        ids.push_back(icon->GetData().m_ItemId);
    }
    return ids;
}

// Reorders the current page's icons and records the sort in its tab. None is recorded without
// moving anything. A page without icons records nothing, so the sort buttons leave an empty tab as
// it was.
void UIDialogRoomAddItems::ApplySort(ItemSort sort)
{
    const int tab = CurrentTab();
    std::vector<UIRoomItemIcon*> icons = PageIcons(tab);
    if (icons.empty() || sort == ItemSort::None) {
        if (tab >= 0 && tab < 8 && !icons.empty()) {
            m_TabInfoList[static_cast<size_t>(tab)].m_ItemSort = sort;
        }
        return;
    }
    m_TabInfoList[static_cast<size_t>(tab)].m_ItemSort = sort;
    const QX::ZLMess::LanguageCode language = QX::ZLMess::MessDatabaseManager::GetLanguageCode();
    auto key = [](UIRoomItemIcon* icon) {
        const Info& info = icon->Info();
        RoomItemListSortKey k;
        k.m_ItemId = info.m_ItemId;
        k.m_Rarity = info.m_Rarity;
        // Items without a take date all get 0 ticks, so they tie with each other when sorted by
        // date.
        k.m_TakeDate = info.m_HasTakeDate ? info.m_TakeDate.Ticks() : 0;
        k.m_Name = icon->GetName();
        k.m_Pieces = info.m_PieceNow;
        return k;
    };
    // The sort is stable and starts from the present child order, so icons that compare equal keep
    // their places relative to each other.
    std::stable_sort(icons.begin(), icons.end(), [&](UIRoomItemIcon* a, UIRoomItemIcon* b) {
        return RoomItemListCompare(sort, key(a), key(b), language) < 0;
    });
    // Each, in sorted order, goes last among its siblings; the row follows.
    std::vector<SceneObject*> row;
    // With children A, B, C and the sorted order C, A, B, the moves give A B C, then B C A, then C
    // A B. Skipping one icon would leave it in front of all the moved ones.
    for (UIRoomItemIcon* icon : icons) {
        icon->GetSceneObject().GetTransform().SetAsLastSibling();
        row.push_back(&icon->GetSceneObject());
    }
    // Positions do not follow from the child order, so the row is laid again; this also returns it
    // to its left end.
    if (SceneObject* content = PageContent(tab)) {
        AddItemsLayRow(*content, row);
    }
    UpdateSortButtons(sort);
}

void UIDialogRoomAddItems::UpdateSortButtons(ItemSort sort)
{
    // A sort value of 4 gives kind 1 and the descending label. None gives kind -1, which must not
    // reach SortLabels as an index, so both labels become empty.
    const int kind = AddItemsSortKind(sort);
    if (m_SortTypeText) {
        m_SortTypeText->SetLabel(kind < 0 ? std::string() : std::string(SortLabels[kind]));
    }
    if (m_SortDirText) {
        m_SortDirText->SetLabel(
            kind < 0 ? std::string()
                     : std::string(AddItemsSortAscending(sort) ? SortAscendingLabel : SortDescendingLabel));
    }
}

void UIDialogRoomAddItems::OnSortTypeButton()
{
    ApplySort(RoomItemListNextSortType(CurrentSort(), m_UsePieceWhenSort));
}

void UIDialogRoomAddItems::OnSortDirButton() { ApplySort(RoomItemListFlipSortDirection(CurrentSort())); }

void UIDialogRoomAddItems::OnItemClick(int itemId)
{
    // Looks the id up among the current page's icons to recover the full info and index. An id
    // that is not on the page changes nothing.
    for (UIRoomItemIcon* icon : PageIcons(CurrentTab())) {
        if (icon->GetData().m_ItemId == itemId) {
            OnItemClick(icon->Info(), icon->MyIndex());
            return;
        }
    }
}

// The one place where a selection is made, by the player's tap or by returning to a tab. It
// updates the icons, the tab's memory, the place button and the preview together, so they agree on
// the same item.
void UIDialogRoomAddItems::OnItemClick(const Info& info, int index)
{
    const int tabIndex = CurrentTab();
    if (tabIndex < 0 || tabIndex >= 8) {
        return;
    }
    TabInfo& tab = m_TabInfoList[static_cast<size_t>(tabIndex)];
    const int itemId = info.m_ItemId;
    if (m_Preview && !m_Preview->GetSceneObject().ActiveSelf()) {
        m_Preview->GetSceneObject().SetActive(true);
    }
    // Visits all icons, because the previously selected one has to lose its mark; only the tapped
    // one also loses its new sign.
    for (UIRoomItemIcon* icon : PageIcons(tabIndex)) {
        icon->SetSelect(icon->GetData().m_ItemId == itemId);
        if (icon->GetData().m_ItemId == itemId) {
            icon->SetNewIconVisible(false);
        }
    }
    tab.m_SelectIndex = index;
    tab.m_SelectId = itemId;
    m_SelectedId = itemId;
    const int floor = GetFloor(itemId);
    // Without parameters the current floor is taken as 1.
    const int now = m_DialogParamsExtra ? m_DialogParamsExtra->m_NowFloor : 1;
    const bool owned = TrellSaveDataManager::HaveRoomItem(itemId);
    if (m_ProcMode == ProcMode::AddItems) {
        // Placed nowhere: set; in the room shown now: select; in another
        // room: set, disabled.
        m_IsSelectType = floor != 0 && floor == now;
        // With the current floor at 2, an owned and complete item on floor 0 can be set, one on
        // floor 2 can be selected, and one on floor 1 shows the set label with the button
        // disabled. An incomplete item is never enabled, wherever it is.
        m_PlaceEnabled = owned && IsComplete(itemId) && (floor == 0 || floor == now);
        if (m_ButtonPlaceText) {
            m_ButtonPlaceText->SetLabel(std::string(m_IsSelectType ? SelectButtonLabel : SetButtonLabel));
        }
        if (m_ButtonPlace) {
            m_ButtonPlace->SetButtonState(
                m_PlaceEnabled ? TouchButtonAction::State::Idle : TouchButtonAction::State::Disable, true);
        }
    } else {
        // When browsing, a tap still selects and previews, but nothing becomes placeable.
        m_IsSelectType = false;
        m_PlaceEnabled = false;
    }
    if (m_Preview) {
        const bool notOwned = m_TabThreePattern == TabThreePattern::NotGotton;
        m_Preview->Setup(info, owned, now, floor, m_ProcMode == ProcMode::AllItems);
        m_Preview->SetGrayMask(notOwned);
        // The detail button follows the list being shown, not the single item: in the not-owned
        // list it is disabled for each entry, and the preview then ignores its clicks.
        m_Preview->SetDetailButtonState(notOwned ? TouchButtonAction::State::Disable : TouchButtonAction::State::Idle);
    }
}

// The value is -1 when nothing is selected, as SetPlaceDisabled leaves it.
int UIDialogRoomAddItems::MakeDecideItemId() const { return m_SelectedId; }

void UIDialogRoomAddItems::OpenDetail()
{
    const int tabIndex = CurrentTab();
    // A selection must exist in the current tab, because the preview keeps its last info even
    // while hidden and could describe an item from another tab.
    if (tabIndex < 0 || tabIndex >= 8 || m_TabInfoList[static_cast<size_t>(tabIndex)].m_SelectId < 0 || !m_Preview) {
        return;
    }
    const Info& info = m_Preview->GetInfo();
    auto extra = std::make_shared<UIDialogRoomItemDetail::DialogParamsExtra>();
    extra->m_ItemId = info.m_ItemId;
    extra->m_HasItem = TrellSaveDataManager::HaveRoomItem(info.m_ItemId);
    extra->m_Rarity = info.m_Rarity;
    extra->m_BlockSizeX = info.m_BlockSizeX;
    extra->m_BlockSizeY = info.m_BlockSizeY;
    extra->m_VeskMark = info.m_VeskMark;
    extra->m_ItemName = info.m_Name;
    extra->m_SubCategory = info.m_SubCategory;
    extra->m_Taste = info.m_Taste;
    extra->m_Description = info.m_Description;
    extra->m_UnlockLevel = info.m_UnlockLevel;
    extra->m_VeskMessage = info.m_VeskMessage;
    extra->m_VeskVoiceName = info.m_VeskVoiceName;
    auto params = std::make_shared<QX::ZLDialog::UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = DetailTemplateName;
    // The closing callback may come after this dialog is gone, so it goes through a handle and
    // does nothing then. Otherwise it returns the mode to Normal, which lets UpdateSelect react
    // again.
    engine::Handle<UIDialogRoomAddItems> self(this);
    params->m_ClosedCallback = [self](QX::ZLDialog::UIDialogManager::ResultType) {
        if (self) {
            self->m_SelectMode = SelectMode::Normal;
        }
    };
    SceneObject* opened = QX::ZLDialog::UIDialogManager::OpenRegisteringTemplate(params);
    auto* detail = opened != nullptr ? opened->GetComponent<UIDialogRoomItemDetail>() : nullptr;
    // When the detail dialog did not open, the mode stays Normal. Switching to ShowDialog before
    // this check would lock the dialog, since no closing callback would come to undo it.
    if (detail == nullptr) {
        return;
    }
    detail->SetParamsExtra(extra);
    m_SelectMode = SelectMode::ShowDialog;
}

// Acts on at most one request per step, in the order OK, place, detail, sort kind, sort direction;
// others raised in the same step are dropped.
void UIDialogRoomAddItems::UpdateSelect()
{
    // All flags are taken down before the mode is tested, so a click made while the detail dialog
    // is open is forgotten instead of firing once it closes.
    const bool place = std::exchange(m_RequestPlace, false);
    const bool detail = std::exchange(m_RequestDetail, false);
    const bool sortType = std::exchange(m_RequestSortType, false);
    const bool sortDir = std::exchange(m_RequestSortDir, false);
    if (m_SelectMode != SelectMode::Normal) {
        return;
    }
    QX::ZLUI::TouchButton* ok = m_ButtonInfoOK.m_TouchButton.Get();
    if (ok != nullptr && ok->DidTouchEvent() && ok->DidTouchClicked()) {
        // Leaving with OK reports -1, meaning no item. The mode becomes End before SelectDecide,
        // so a later step cannot decide a second time.
        m_ResultItemId = -1;
        m_ResultIsSelectType = false;
        m_SelectMode = SelectMode::End;
        SelectDecide();
    } else if (place && m_PlaceEnabled) {
        m_ResultItemId = MakeDecideItemId();
        m_ResultIsSelectType = m_IsSelectType;
        m_SelectMode = SelectMode::End;
        SelectDecide();
    } else if (detail) {
        OpenDetail();
    } else if (sortType) {
        OnSortTypeButton();
    } else if (sortDir) {
        OnSortDirButton();
    }
}

void UIDialogRoomAddItems::UpdateDecideAnim()
{
    if (m_DialogParamsExtra) {
        // Leaving with OK also ends in m_PlaceFunc, with -1 as the id, because the select flag is
        // false then. That callback must therefore accept -1.
        auto& func = m_ResultIsSelectType ? m_DialogParamsExtra->m_SelectFunc : m_DialogParamsExtra->m_PlaceFunc;
        if (func) {
            // The function is copied first, so it stays alive during the call even if the callee
            // replaces or drops the dialog's parameters.
            auto call = func;
            call(m_ResultItemId);
        }
    }
    UIDialogNormalOK::UpdateDecideAnim();
}

// ---- 3. The all-items dialog ---------------------------------------------------------------

void UIDialogRoomAllItems::OnStart()
{
    // Must come before the base OnStart, which hides the place button according to this mode.
    m_ProcMode = ProcMode::AllItems;
    UIDialogRoomAddItems::OnStart();
    // With -1 no upper tab counts as chosen, so the first choice of index 0 is not taken for a
    // repeat.
    m_PreTabThreeSelectIndex = -1;
}

void UIDialogRoomAllItems::FirstUpdateSelect()
{
    if (m_DialogTabThreeController) {
        m_DialogTabThreeController->Setup(0, [this](int index) { SelectTabThree(index); });
    }
    // Choosing an upper tab already sets up the category row through SelectTabThree. This covers
    // the case where that did not happen, for instance when there is no upper row.
    if (m_DialogTabController && m_DialogTabController->SelectIndex() < 0) {
        m_DialogTabController->Setup(0, [this](int index) { SelectTab(index); });
    }
    m_SelectMode = SelectMode::Normal;
}

void UIDialogRoomAllItems::SelectTabThree(int index)
{
    // Choosing the open upper tab again is ignored, which keeps its pages, selection and sort. An
    // index without an entry in the table is ignored as well.
    if (index == m_PreTabThreeSelectIndex || index < 0 || index >= static_cast<int>(m_TabThreeInfoList.size())) {
        return;
    }
    // The old pages and lists must both be gone before a category is selected. Otherwise
    // CreateTabContents would take the page for built and show the icons of the previous pattern.
    if (m_DialogTabController) {
        m_DialogTabController->DestroyAllTabContent(true);
    }
    ClearTabInfos();
    // Set before the category tab is selected, because SelectTab stores the category under this
    // index. Set later, the new choice would overwrite the memory of the upper tab being left.
    m_PreTabThreeSelectIndex = index;
    const TabThreeInfo& upper = m_TabThreeInfoList[static_cast<size_t>(index)];
    m_TabThreePattern = upper.m_TabThreePattern;
    m_UsePieceWhenSort = upper.m_UsePieceWhenSort;
    if (m_DialogTabController) {
        // A controller in Normal mode already has its callback and is only told which tab to show;
        // before that it needs the full Setup. Either way the upper tab's own last category opens:
        // leave the first upper tab on category 3, and coming back to it shows category 3 again.
        if (m_DialogTabController->GetMode() == DialogTabController::Mode::Normal) {
            m_DialogTabController->SelectTab(upper.m_SelectTab8Index, true);
        } else {
            m_DialogTabController->Setup(upper.m_SelectTab8Index, [this](int i) { SelectTab(i); });
        }
    }
}

void UIDialogRoomAllItems::SelectTab(int index)
{
    if (m_PreTabThreeSelectIndex >= 0 && m_PreTabThreeSelectIndex < static_cast<int>(m_TabThreeInfoList.size())) {
        // Remembers the category for the upper tab now open, so SelectTabThree can return to it.
        m_TabThreeInfoList[static_cast<size_t>(m_PreTabThreeSelectIndex)].m_SelectTab8Index = index;
    }
    CreateTabContents(index, m_TabThreePattern);
    // The line is built only when someone listens. It is made after the page is filled, so the ids
    // appear in their sorted order, as in "room: all items: not owned, tab 3: 12 40" for index 2.
    if (Report) {
        const char* share = m_TabThreePattern == TabThreePattern::Completed ? "completed"
            : m_TabThreePattern == TabThreePattern::NotCompleted            ? "not completed"
            : m_TabThreePattern == TabThreePattern::NotGotton               ? "not owned"
                                                                            : "owned";
        std::string line = std::string("room: all items: ") + share + ", tab " + std::to_string(index + 1) + ":";
        for (int id : ShownItemIds()) {
            line += " " + std::to_string(id);
        }
        Report(line);
    }
}

int UIDialogRoomAllItems::MakeDecideItemId() const
{
    // Until an upper tab has been chosen there is no list to pick from, so the answer is -1.
    return m_PreTabThreeSelectIndex >= 0 ? UIDialogRoomAddItems::MakeDecideItemId() : -1;
}

// ---- 4. The templates ----------------------------------------------------------------------

namespace {

using AddItemsPress = std::shared_ptr<engine::AnimatorController>;

// The label is stored as the first entry of m_ButtonTexts, and the builders below fetch it with
// front(). The label pointer must not be null; a button whose text comes later passes an empty
// string.
QX::ZLUI::TouchButton* AddItemsButton(const AddItemsPress& press, SceneObject& parent, const std::string& name,
                                      engine::Vector2 at, const char* label, engine::Vector2 size = {300, 100})
{
    SceneObject* o = addparts::Child(parent, name.c_str(), at, size);
    QX::ZLUI::TouchButton* b = addparts::MakeButton(*o, press, "ui_button_base");
    auto* text = addparts::Text(*o, "Label", {0, 0}, {size.x - 20, size.y - 20});
    text->SetLabel(std::string(label));
    b->m_ButtonTexts.emplace_back(text);
    return b;
}

// A row of tab buttons "Tab/<row>/UIDialogButton1".. at `y`.
DialogTabController* AddItemsTabRow(const AddItemsPress& press, SceneObject& root, const char* row, float y,
                                    const std::vector<std::string>& labels, float width)
{
    // The first row creates the "Tab" object and a second one finds and shares it, so both rows
    // end up under the same parent.
    SceneObject* tab = root.GetTransform().Find("Tab") != nullptr ? &root.GetTransform().Find("Tab")->GetSceneObject()
                                                                  : addparts::Child(root, "Tab", {0, 0}, {1280, 720});
    SceneObject* strip = addparts::Child(*tab, row, {0, y}, {1280, 100});
    auto* tabs = strip->AddComponent<DialogTabController>();
    const float step = width + 10.0f;
    // Centres the row on x = 0. Eight buttons of width 150 have a step of 160 and run from -560 to
    // 560; three of width 300 have a step of 310 and stand at -310, 0 and 310.
    const float first = -step * static_cast<float>(labels.size() - 1) / 2.0f;
    for (size_t i = 0; i < labels.size(); ++i) {
        QX::ZLUI::TouchButton* b = AddItemsButton(press, *strip, "UIDialogButton" + std::to_string(i + 1),
                                                  {first + step * static_cast<float>(i), 0}, labels[i].c_str(),
                                                  {width, 100});
        DialogTabController::TabInfo info;
        info.m_ButtonInfo = {b->m_ButtonTexts.front().Get(), b, nullptr};
        tabs->m_TabInfoTbl.push_back(info);
    }
    return tabs;
}

// The parts both dialogs share; `top` lowers the category row and the pages
// below an upper row.
template <class Dialog, class Window>
Dialog* AddItemsBuild(const Window& window, const AddItemsPress& press, SceneObject& root, const char* header,
                      float top)
{
    auto* d = addparts::Window<Dialog>(root, window, {0, 300}, {1200, 60});
    d->m_TitleMessageText->SetLabel(std::string(header));
    std::vector<std::string> labels;
    for (int i = 0; i < 8; ++i) {
        // Labels are numbered from 1 while tab indexes start at 0, so index 0 shows the text of
        // TAB1. Their order has to agree with TabSubCategories.
        labels.push_back("UI_OUTGAME_ROOM_ITEM_TAB" + std::to_string(i + 1));
    }
    // With top at 0 the category row sits at y = 170 and the pages at -20. With 40 they move to
    // 130 and -40, which makes room for an upper row at 230.
    DialogTabController* tabs = AddItemsTabRow(press, root, "DialogTab8", 170.0f - top, labels, 150.0f);
    SceneObject* pages = addparts::Child(root, "Pages", {0, -20.0f - top / 2}, {1200, 220});
    tabs->m_Top = pages;
    // The page template supplies the Viewport/Content pair that PageContent searches for; another
    // template here would need the same two names.
    tabs->m_ContentTemplate = UIDialogRoomAddItems::PageTemplateName;
    d->m_DialogTabController = tabs;
    SceneObject* nothing = addparts::Child(root, "NothingInTab", {0, -20.0f - top / 2}, {600, 80});
    addparts::Text(*nothing, "Text", {0, 0}, {600, 80})->SetLabel(std::string("UI_OUTGAME_ROOM_ITEM_LIST_NOTHING"));
    d->m_NothingInTabObject = nothing;

    SceneObject* frame = addparts::Child(root, "Frame", {0, 0}, {1280, 720});
    SceneObject* layout = addparts::Child(*frame, "Layout", {0, 0}, {1280, 720});
    // The place button is built for both dialogs, so the member is set in each; OnStart hides it
    // in the browsing one. The set label is only the starting text, and OnItemClick changes it
    // with the item.
    QX::ZLUI::TouchButton* place = AddItemsButton(press, *layout, "UIDialogButton_Place", {300, -280},
                                                  UIDialogRoomAddItems::SetButtonLabel);
    d->m_ButtonPlace = place;
    d->m_ButtonPlaceText = place->m_ButtonTexts.front();
    QX::ZLUI::TouchButton* ok = AddItemsButton(press, *layout, "UIDialogButtonOK", {-300, -280},
                                               "UI_OUTGAME_COMMON_OK_BUTTON");
    d->m_ButtonInfoOK = {ok->m_ButtonTexts.front().Get(), ok, nullptr};
    // Both sort buttons start without text; UpdateSortButtons fills them once a tab is shown.
    QX::ZLUI::TouchButton* sortType = AddItemsButton(press, *layout, "UIDialogButton_SortType", {380, -160}, "",
                                                     {200, 50});
    d->m_ButtonSortType = sortType;
    d->m_SortTypeText = sortType->m_ButtonTexts.front();
    QX::ZLUI::TouchButton* sortDir = AddItemsButton(press, *layout, "UIDialogButton_SortDir", {540, -160}, "",
                                                    {100, 50});
    d->m_ButtonSortDir = sortDir;
    d->m_SortDirText = sortDir->m_ButtonTexts.front();

    // The preview of the tapped item, right of the OK button.
    SceneObject* previewObject = addparts::Child(*frame, "Preview", {-20, -190}, {260, 100});
    auto* preview = previewObject->AddComponent<DialogRoomItemPreview>();
    preview->m_NameTop = addparts::Text(*previewObject, "Name", {-20, 25}, {200, 40});
    preview->m_TasteText = addparts::Text(*previewObject, "Taste", {-20, -20}, {200, 40});
    preview->m_GrayMaskObject =
        &addparts::Picture(*previewObject, "GrayMask", {0, 0}, {260, 100}, "ui_gray_mask")->GetSceneObject();
    // The mask and the mark start hidden; Setup and SetGrayMask switch them on for the items that
    // need them.
    preview->m_GrayMaskObject->SetActive(false);
    preview->m_VeskMarkObject =
        &addparts::Picture(*previewObject, "VeskMark", {-110, 30}, {30, 30}, "ui_vesk_mark")->GetSceneObject();
    preview->m_VeskMarkObject->SetActive(false);
    preview->m_ButtonDetail = AddItemsButton(press, *previewObject, "UIDialogButton_Detail", {90, -25},
                                             "UI_OUTGAME_ROOM_ITEM_DETAIL_BUTTON", {80, 50});
    d->m_Preview = preview;
    return d;
}

} // namespace

// The builders run later, whenever a template is instantiated, so they capture the window and
// press controllers by value; references to these locals would dangle by then.
void RegisterRoomAddItemsTemplates(engine::Engine& eng)
{
    const auto window = QX::ZLUI::DialogWindowController();
    const auto press = addparts::PressController("RoomAddItemsPress");
    eng.RegisterTemplate(UIDialogRoomAddItems::PageTemplateName, [](SceneObject& root) {
        addparts::Root(root, {kPageWidth, kPageHeight});
        SceneObject* viewport = addparts::Child(root, "Viewport", {0, 0}, {kPageWidth, kPageHeight});
        // The mask clips the row to the window, since the content can be wider than the 1200
        // shown.
        viewport->AddComponent<engine::ui::Mask>();
        SceneObject* content = addparts::Child(*viewport, "Content", {0, 0}, {kPageWidth, kPageHeight});
        // The row scrolls sideways under a finger.
        auto* scroll = root.AddComponent<engine::ui::ScrollRect>();
        scroll->m_Horizontal = true;
        scroll->m_Vertical = false;
        scroll->m_Viewport = &engine::ui::RectTransform::Of(*viewport);
        scroll->m_Content = &engine::ui::RectTransform::Of(*content);
    });
    eng.RegisterTemplate(UIDialogRoomAddItems::TemplateName, [window, press](SceneObject& root) {
        AddItemsBuild<UIDialogRoomAddItems>(window, press, root, "UI_OUTGAME_ROOM_ADD_ITEMS_HEADER", 0.0f);
    });
    eng.RegisterTemplate(UIDialogRoomAllItems::TemplateName, [window, press](SceneObject& root) {
        auto* d = AddItemsBuild<UIDialogRoomAllItems>(window, press, root, "UI_OUTGAME_ROOM_ALL_ITEMS_HEADER", 40.0f);
        d->m_ProcMode = UIDialogRoomAddItems::ProcMode::AllItems;
        // Lets the first sort cycle include the piece setting; SelectTabThree then replaces it
        // with the value of the chosen upper tab.
        d->m_UsePieceWhenSort = true;
        // A button's position in this row is used as the index into m_TabThreeInfoList, so the
        // labels must stay in the order of that table.
        d->m_DialogTabThreeController = AddItemsTabRow(press, root, "DialogTab3", 230.0f,
                                                       {"UI_OUTGAME_ROOM_ALL_ITEMS_TAB_COMPLETED",
                                                        "UI_OUTGAME_ROOM_ALL_ITEMS_TAB_NOT_COMPLETED",
                                                        "UI_OUTGAME_ROOM_ALL_ITEMS_TAB_NOT_GOTTON"},
                                                       300.0f);
    });
}
