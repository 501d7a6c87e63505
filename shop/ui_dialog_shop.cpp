/*
 * Runs the pack shop dialog as a small state machine driven by UpdateSelect: it waits for the shop
 * records, loads the plate templates they name, builds the list, restores the scroll position and
 * then takes input. The layout pass stacks objects downward with one running height, first the
 * recommended packs, then the tab strip, then one page per tab that starts below the strip. Buy
 * leaves the normal mode for the length of a claim, and its callbacks either return to it or tear
 * the list down and re-enter the loading steps. FirstSelectId, FirstSelectTab and m_FirstScrollPos
 * carry the selection into a layout, while m_ShopButtonObjectDict decides which packs can be drawn
 * at all. Callbacks hold a handle to the dialog and test it first, since they may arrive after the
 * dialog has gone.
 */
#include "shop/ui_dialog_shop.h"

#include <algorithm>
#include <set>
#include <string>

#include "cloud/connection.h"
#include "core/const.h"
#include "master/purchase_shop_manager.h"
#include "platform/ui/rect_transform.h"
#include "platform/webview/url_opener.h"
#include "save/item/room_utility.h"
#include "save/trell_save_data_manager.h"
#include "shop/shop_dialog_util.h"
#include "ui/dialog_tab_controller.h"

using PackSDM = TrellSaveDataManager;

std::function<void(const std::string&)> UIDialogShop::Report;

// Returns a reference to a function-local list, so a caller can change it at run time.
// CreateShopButtonCore reads it on each pass, and a change therefore shows at the next layout.
std::vector<int>& UIDialogShop::ForeignOnly()
{
    static std::vector<int> ids = {65};
    return ids;
}

namespace {

// Yields 0 for a null object or one without a RectTransform, which lets the layout add the height
// of an optional template without testing it first.
float PackObjectHeight(const engine::SceneObject* o)
{
    const auto* rect = o ? o->GetComponent<engine::ui::RectTransform>() : nullptr;
    return rect ? rect->SizeDelta().y : 0.0f;
}

// Hangs the object from its parent's top, its own top `top` below it.
void PackPlaceAt(engine::SceneObject* o, float top)
{
    auto* rect = o ? o->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (rect != nullptr) {
        rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        // The offset goes to the object's middle, which fits a centred pivot, and is negative
        // because y grows upward. With `top` 100 and a height of 60 the position is -(100 + 30) =
        // -130.
        rect->SetAnchoredPosition({0, -(top + rect->SizeDelta().y * 0.5f)});
    }
}

// Walks the id and count tables in step, so both must have the same length. Ids {101, 205} with
// counts {2, 1} give "101 x2, 205 x1".
std::string PackItemsText(const DialogMenuShopCollectData::Info& info)
{
    std::string out;
    for (size_t i = 0; i < info.m_ItemIdTbl.size(); ++i) {
        out += (i ? ", " : "") + std::to_string(info.m_ItemIdTbl[i]) + " x" + std::to_string(info.m_ItemNumTbl[i]);
    }
    return out;
}

} // namespace

int UIDialogShop::GetRemainNum(int id) { return PackSDM::GetBuyRemainNum(id); }

// Drops the line when no Report function is set, so callers need no check of their own.
void UIDialogShop::Say(const std::string& line) const
{
    if (Report) {
        Report("pack shop: " + line);
    }
}

// Takes the pack to preselect from the first string argument. It has to run before the layout,
// because CreateShopButtons uses FirstSelectId once and then resets it.
void UIDialogShop::SetParams(std::shared_ptr<DialogParams> params)
{
    UIDialogNormalOK::SetParams(params);
    if (params) {
        int id = FirstSelectId;
        shop::ReadArg(params->m_StringArgs, 0, id);
        // A text that does not parse preselects nothing.
        if (!params->m_StringArgs.empty() && !params->m_StringArgs[0].empty()) {
            FirstSelectId = id;
        }
    }
}

void UIDialogShop::OnCreate()
{
    UIDialogNormalOK::OnCreate();
    m_NoUseButtonAnimState = true;
    if (m_ButtonInfoLegal.m_TouchButton) {
        engine::Handle<UIDialogShop> self(this);
        // The click only raises a flag. UpdateSelect acts on it, so the page opens from the update
        // step and only in the Normal mode.
        m_ButtonInfoLegal.m_TouchButton->onClicked.Add(
            [self](engine::SceneObject*, const engine::ui::PointerEventData*) {
                if (self) {
                    self->m_LegalClicked = true;
                }
            });
    }
}

void UIDialogShop::OnStart()
{
    UIDialogNormalOK::OnStart();
    if (m_ButtonInfoLegal.m_TouchButton) {
        m_ButtonInfoLegal.m_TouchButton->SetCheckPlayerInput(false);
        m_ButtonInfoLegal.m_TouchButton->SetCheckDialogInput(false);
        m_ButtonInfoLegal.m_TouchButton->ClearTouchFlag();
    }
    // Pairs with RemoveExtraTemplates in OnDestroy, which works from the list of names kept in
    // m_RegisteredTemplates.
    QX::ZLDialog::UIDialogManager::AddExtraTemplates(m_AddTemplates, m_RegisteredTemplates);
}

void UIDialogShop::OnDestroy()
{
    UIDialogNormalOK::OnDestroy();
    ReleaseHandles();
    QX::ZLDialog::UIDialogManager::RemoveExtraTemplates(m_RegisteredTemplates);
}

// Called both before a new round of loads and on destruction. Emptying the map afterwards keeps a
// second call from releasing the same handle twice.
void UIDialogShop::ReleaseHandles()
{
    for (auto& [address, handle] : m_LoadHandles) {
        if (handle.IsValid()) {
            engine::catalogue::Templates::ReleaseTemplate(handle);
        }
    }
    m_LoadHandles.clear();
}

void UIDialogShop::Show()
{
    UIDialogNormalOK::Show();
    // None sends the next UpdateSelect through FirstUpdateSelect, so the loading sequence starts
    // from its beginning.
    m_SelectMode = SelectMode::None;
}

void UIDialogShop::FirstUpdateSelect()
{
    m_ShopCollectData = engine::Handle<DialogMenuShopCollectData>(GetComponent<DialogMenuShopCollectData>());
    // While the records are still being collected the mode stays None, and this method is tried
    // again at the next update. Without the component it goes on, and the later steps find nothing
    // to lay out.
    if (m_ShopCollectData && !m_ShopCollectData->IsCompleteCollect()) {
        return;
    }
    AllExistShopButtons();
    m_SelectMode = SelectMode::PreLoad1;
}

void UIDialogShop::AllExistShopButtons()
{
    // The plate templates that exist: a pack whose address names none is
    // left out of the list.
    m_ExistShopButtonAddress.clear();
    engine::Engine* eng = engine::Engine::Current();
    if (!m_ShopCollectData || eng == nullptr) {
        return;
    }
    std::set<std::string> seen;
    for (const Info& info : m_ShopCollectData->InfoList()) {
        const std::string address = info.m_Data ? info.m_Data->Address : std::string();
        // The order of the tests matters: an empty address never enters the set, and the insert
        // lets each address through once. Packs that share a template therefore share one load.
        if (!address.empty() && seen.insert(address).second && eng->HasTemplate(address)) {
            m_ExistShopButtonAddress.push_back(address);
        }
    }
}

// Starts one load per address and returns without waiting; the PreLoad2 step polls the handles.
// The map of usable addresses is emptied here, so IsExistButtons answers false until that step
// fills it again.
void UIDialogShop::PreLoadShopButtons()
{
    ReleaseHandles();
    m_ShopButtonObjectDict.clear();
    for (const std::string& address : m_ExistShopButtonAddress) {
        m_LoadHandles[address] = engine::catalogue::Templates::LoadTemplateAsync(address);
    }
}

// Advances at most one mode per call. PreLoad1 starts the loads, PreLoad2 waits for them and
// builds the list, PreLoad3 scrolls and reveals it, and Normal handles the buttons. In Sending
// nothing is handled, so the OK button has no effect during a claim.
void UIDialogShop::UpdateSelect()
{
    const bool legal = m_LegalClicked;
    // Cleared in every mode, so a click made while loading or claiming is dropped instead of
    // opening the page later.
    m_LegalClicked = false;
    switch (m_SelectMode) {
    case SelectMode::None: FirstUpdateSelect(); return;
    case SelectMode::PreLoad1:
        PreLoadShopButtons();
        m_SelectMode = SelectMode::PreLoad2;
        return;
    case SelectMode::PreLoad2:
        for (const auto& [address, handle] : m_LoadHandles) {
            // One unfinished load holds back the whole layout until a later update. An empty map
            // passes straight through.
            if (!handle.IsDone()) {
                return;
            }
        }
        for (const auto& [address, handle] : m_LoadHandles) {
            // An address whose load did not succeed stays out of the map, and its packs are then
            // skipped by the layout through IsExistButtons. The map must be complete before
            // CreateShopButtons runs.
            if (handle.Succeeded()) {
                m_ShopButtonObjectDict[address] = address;
            }
        }
        CreateShopButtons();
        m_SelectMode = SelectMode::PreLoad3;
        return;
    case SelectMode::PreLoad3:
        if (m_Content) {
            if (auto* rect = m_Content->GetComponent<engine::ui::RectTransform>()) {
                // Set one update after the layout and before the view is shown, so the list first
                // appears at its chosen position. After a claim the stored value is applied again.
                rect->SetAnchoredPosition({rect->AnchoredPosition().x, m_FirstScrollPos});
            }
        }
        shop::Show(m_ScrollView.Get(), true);
        m_SelectMode = SelectMode::Normal;
        return;
    case SelectMode::Normal: {
        QX::ZLUI::TouchButton* ok = m_ButtonInfoOK.m_TouchButton.Get();
        if (ok != nullptr && ok->DidTouchEvent() && ok->DidTouchClicked()) {
            SelectDecide();
        } else if (legal) {
            engine::UrlOpener::Open(Connection::GetURL(Connection::URLType::SHOP_LEGAL));
        }
        return;
    }
    default: return;
    }
}

// A true result also guarantees that m_Data is not null; the layout relies on this when it reads
// the address.
bool UIDialogShop::IsExistButtons(const Info& info) const
{
    return info.m_Data != nullptr && m_ShopButtonObjectDict.count(info.m_Data->Address) != 0;
}

int UIDialogShop::CurrentTab() const
{
    const DialogTabController* tabs = m_DialogShopTabTop ? m_DialogShopTabTop->m_DialogTabController.Get() : nullptr;
    return tabs ? tabs->SelectIndex() : -1;
}

// Builds the whole list from the collected records. The steps depend on each other: the
// recommended area gives the strip's top, the strip gives the pages' common top, and the tab
// controller is set up only once the pages exist and the tab of a preselected pack is known.
void UIDialogShop::CreateShopButtons()
{
    engine::Engine* eng = engine::Engine::Current();
    if (!m_ShopCollectData || !m_Content || eng == nullptr) {
        return;
    }
    // Split the records by where they are shown.
    m_RecommendInfoList.clear();
    m_RoomItemTabInfoList.clear();
    m_ClothItemTabInfoList.clear();
    m_OtherItemTabInfoList.clear();
    for (const Info& info : m_ShopCollectData->InfoList()) {
        if (info.m_Data == nullptr) {
            continue;
        }
        // Not exclusive with the switch below: a recommended pack is also listed in the tab of its
        // type, so it can have two plates.
        if (info.m_Data->Recommend == 1) {
            m_RecommendInfoList.push_back(info);
        }
        switch (info.m_Data->TabType) {
        case Const::PurchaseShop::TabType::ROOM_ITEM: m_RoomItemTabInfoList.push_back(info); break;
        case Const::PurchaseShop::TabType::CLOTH: m_ClothItemTabInfoList.push_back(info); break;
        case Const::PurchaseShop::TabType::GAME_ITEM: m_OtherItemTabInfoList.push_back(info); break;
        default: break;
        }
    }
    // The recommended area straight in the content.
    LayoutResult recommend = CreateShopButtonCore(m_RecommendInfoList, 0.0f, *m_Content, false);
    float height = recommend.height;

    // The tab strip.
    engine::SceneObject* strip = eng->HasTemplate(m_TabTemplate)
        ? engine::Instantiate(m_TabTemplate, &m_Content->GetTransform())
        : nullptr;
    m_TabObject = engine::Handle<engine::SceneObject>(strip);
    m_DialogShopTabTop = engine::Handle<DialogShopTabTop>(strip ? strip->GetComponent<DialogShopTabTop>() : nullptr);
    if (strip != nullptr) {
        PackPlaceAt(strip, height);
        // The height moves on only when the strip exists, so no gap is left for a missing one.
        height += PackObjectHeight(strip) + m_Spacing;
    }
    DialogTabController* tabs = m_DialogShopTabTop ? m_DialogShopTabTop->m_DialogTabController.Get() : nullptr;

    // The pages: every one starts from the same height.
    const std::vector<Info>* lists[3] = {&m_RoomItemTabInfoList, &m_ClothItemTabInfoList, &m_OtherItemTabInfoList};
    m_TabPages.clear();
    m_TabPageEnds.clear();
    // FitContent falls back to this end when no tab page applies, for instance when the strip is
    // missing.
    m_ListEnd = height;
    int selectTab = -1;
    LayoutResult found;
    // Stops at the shorter of the strip's tab table and the three lists; without a tab controller
    // no page is made.
    for (int i = 0; tabs != nullptr && i < static_cast<int>(tabs->m_TabInfoTbl.size()) && i < 3; ++i) {
        engine::SceneObject* page = eng->HasTemplate(m_TabContentTemplate)
            ? engine::Instantiate(m_TabContentTemplate, &m_Content->GetTransform())
            : engine::CreateObject("DialogShopTabContent");
        // An object from CreateObject has no parent yet, whereas an instantiated template was
        // given the content as its parent.
        if (page->GetTransform().Parent() == nullptr) {
            page->GetTransform().SetParent(&m_Content->GetTransform(), false);
        }
        page->SetName("DialogShopTabContent" + std::to_string(i));
        tabs->m_TabInfoTbl[i].m_ContentObject = engine::Handle<engine::SceneObject>(page);
        tabs->m_TabInfoTbl[i].m_DontDestroy = true;
        m_TabPages.emplace_back(page);
        // A page hangs from the content's top: its plates are placed down
        // from there, below the strip.
        auto& pageRect = engine::ui::RectTransform::Of(*page);
        pageRect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        // With the pivot at the top edge, the size set later stretches the page downward and
        // leaves its top in place.
        pageRect.SetPivot({0.5f, 1.0f});
        pageRect.SetAnchoredPosition({0, 0});
        if (lists[i]->empty()) {
            engine::SceneObject* nothing = eng->HasTemplate(m_NothingInTabTemplate)
                ? engine::Instantiate(m_NothingInTabTemplate, &page->GetTransform())
                : nullptr;
            PackPlaceAt(nothing, height);
            // Ends are stored with one trailing spacing, like the heights CreateShopButtonCore
            // returns, because FitContent takes one spacing off again.
            const float end = height + PackObjectHeight(nothing) + m_Spacing;
            pageRect.SetSizeDelta({pageRect.SizeDelta().x, end - height - m_Spacing});
            m_TabPageEnds.push_back(end);
            m_DialogShopTabTop->SetTabNewMarker(i, false);
            continue;
        }
        const LayoutResult r = CreateShopButtonCore(*lists[i], height, *page, false);
        // When no pack of the list could be drawn, r.height equals the start and the difference is
        // minus one spacing; the max turns that into 0.
        pageRect.SetSizeDelta({pageRect.SizeDelta().x, std::max(0.0f, r.height - height - m_Spacing)});
        m_TabPageEnds.push_back(r.height);
        m_DialogShopTabTop->SetTabNewMarker(i, r.anyNew);
        // The first tab that holds the preselected pack wins; later hits are ignored.
        if (selectTab < 0 && r.index >= 0) {
            selectTab = i;
            found = r;
        }
    }
    const int firstId = FirstSelectId;
    // Reset only after the pages are built, since CreateShopButtonCore compares against it. The
    // rebuild after a claim then no longer jumps to that pack.
    FirstSelectId = -1;
    if (tabs != nullptr) {
        tabs->InitTabInfo();
        // The tab of a preselected pack comes first, then the tab remembered by Buy, then tab 0.
        // This is how the player returns to the same tab after a claim.
        const int tab = selectTab >= 0 ? selectTab : (FirstSelectTab >= 0 ? FirstSelectTab : 0);
        engine::Handle<UIDialogShop> self(this);
        tabs->Setup(tab, [self](int tabIdx) {
            if (self) {
                self->OnChangeTab(tabIdx);
            }
        });
    }
    // Without a preselected pack m_FirstScrollPos keeps its earlier value.
    if (selectTab >= 0 && found.centre >= 0.0f) {
        m_FirstScrollPos = PackShopScrollTarget(found.centre, found.height, m_ScrollViewHeight, m_Spacing);
    }
    FitContent(CurrentTab());
    Say("laid out " + std::to_string(m_ShopCollectData->InfoList().size()) + " packs" +
        (firstId > 0 ? ", pack " + std::to_string(firstId) + (selectTab >= 0 ? " preselected" : " not on sale") : ""));
}

// Stacks headers, large plates and lines of small plates under `parent`, starting at `height`
// below its top. The result holds the height past the last spacing, whether a plate is new, and
// the list index and centre of the preselected pack, both -1 when it was not met.
UIDialogShop::LayoutResult UIDialogShop::CreateShopButtonCore(const std::vector<Info>& list, float height,
                                                              engine::SceneObject& parent, bool isNewSave)
{
    LayoutResult r;
    r.height = height;
    engine::Engine* eng = engine::Engine::Current();
    std::string lastHeader;
    engine::Handle<DialogShopSmallPlateLine> line;
    engine::SceneObject* lineObject = nullptr;
    const auto& foreign = ForeignOnly();
    for (size_t i = 0; i < list.size(); ++i) {
        const Info& info = list[i];
        if (std::find(foreign.begin(), foreign.end(), info.m_Id) != foreign.end()) {
            continue;
        }
        const bool loaded = IsExistButtons(info);
        const bool small = info.m_ButtonType == DialogMenuShopCollectData::ButtonType::Small;
        if (!info.m_HeaderMessage.empty() && info.m_HeaderMessage != lastHeader) {
            if (!loaded) {
                // lastHeader stays unchanged here, so the next pack of the section that can be
                // drawn still brings the header. A section with no drawable pack gets none.
                continue;
            }
            engine::SceneObject* header = eng->HasTemplate(m_HeaderPlateTemplate)
                ? engine::Instantiate(m_HeaderPlateTemplate, &parent.GetTransform())
                : nullptr;
            if (header != nullptr) {
                if (auto* h = header->GetComponent<DialogShopHeader>()) {
                    h->Setup(info, this);
                }
                PackPlaceAt(header, r.height);
                r.height += PackObjectHeight(header) + m_Spacing;
            }
            lastHeader = info.m_HeaderMessage;
            if (small) {
                // Closes the open line, so a small pack under a new header starts a line below
                // that header instead of joining one above it.
                line = {};
            }
        }
        const bool preselected = info.m_Id == FirstSelectId;
        if (!small) {
            if (!loaded) {
                continue;
            }
            engine::SceneObject* plate = engine::Instantiate(info.m_Data->Address, &parent.GetTransform());
            plate->SetName("Large:" + std::to_string(info.m_Id) + ":" + info.m_Data->Address);
            if (auto* large = plate->GetComponent<DialogShopLargePlate>()) {
                large->Setup(info, this, isNewSave);
                r.anyNew = r.anyNew || large->IsNewIcon();
            }
            PackPlaceAt(plate, r.height);
            if (preselected) {
                r.index = static_cast<int>(i);
                // The centre is taken before the height moves on. With a height of 200, a plate of
                // 120 and a spacing of 10, the centre is 260 and the next object starts at 330.
                r.centre = r.height + PackObjectHeight(plate) * 0.5f;
            }
            r.height += PackObjectHeight(plate) + m_Spacing;
            // The recommended area is the one laid out directly in the content. Its plates are
            // recorded because FindPlate has no page of their own to search.
            if (&parent == m_Content.Get()) {
                m_RecommendPlates.emplace_back(plate);
            }
            continue;
        }
        // A small pack joins the current line while it holds fewer than PlateMax plates. The
        // height does not grow, as the line was counted when it was made. A pack whose template
        // did not load takes no place in it.
        if (line && line->ExistFreeArea()) {
            if (loaded) {
                line->AddPlate(info, isNewSave);
                r.anyNew = r.anyNew || line->IsNewIcon();
                if (preselected) {
                    // The running height is already past this line.
                    r.index = static_cast<int>(i);
                    r.centre = r.height + PackObjectHeight(lineObject) * 0.5f;
                }
            }
            continue;
        }
        if (!loaded || !eng->HasTemplate(m_SmallPlateLineTemplate)) {
            continue;
        }
        lineObject = engine::Instantiate(m_SmallPlateLineTemplate, &parent.GetTransform());
        lineObject->SetName("Small:" + std::to_string(info.m_Id) + ":" + info.m_Data->Address);
        // If the template lacks the component, the handle is empty and the next small pack opens a
        // line of its own.
        line = engine::Handle<DialogShopSmallPlateLine>(lineObject->GetComponent<DialogShopSmallPlateLine>());
        if (line) {
            line->Setup(info, this, isNewSave);
            r.anyNew = r.anyNew || line->IsNewIcon();
        }
        PackPlaceAt(lineObject, r.height);
        if (preselected) {
            r.index = static_cast<int>(i);
            r.centre = r.height + PackObjectHeight(lineObject) * 0.5f;
        }
        r.height += PackObjectHeight(lineObject) + m_Spacing;
        if (&parent == m_Content.Get()) {
            m_RecommendPlates.emplace_back(lineObject);
        }
    }
    return r;
}

// Sizes the content to the shown tab, since the pages differ in length. Without a valid tab it
// uses the end of the list past the strip.
void UIDialogShop::FitContent(int tabIdx)
{
    auto* rect = m_Content ? m_Content->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (rect == nullptr) {
        return;
    }
    const float end = tabIdx >= 0 && tabIdx < static_cast<int>(m_TabPageEnds.size()) ? m_TabPageEnds[tabIdx]
                                                                                       : m_ListEnd;
    // The trailing spacing is removed and the window height is the minimum, which also keeps the
    // upper clamp bound below from going negative. With a window of 500 and a spacing of 10, an
    // end of 630 gives 620 and a scroll range of 0 to 120; an end of 300 gives 500 and no
    // scrolling.
    const float height = std::max(m_ScrollViewHeight, end - m_Spacing);
    rect->SetSizeDelta({rect->SizeDelta().x, height});
    const float y = std::clamp(rect->AnchoredPosition().y, 0.0f, height - m_ScrollViewHeight);
    rect->SetAnchoredPosition({rect->AnchoredPosition().x, y});
}

// Opening a tab counts as seeing its packs: the marker on the strip goes out and the plates of the
// page are asked to record themselves. The layout itself passes isNewSave as false.
void UIDialogShop::OnChangeTab(int tabIdx)
{
    if (m_DialogShopTabTop) {
        m_DialogShopTabTop->SetTabNewMarker(tabIdx, false);
    }
    FitContent(tabIdx);
    if (tabIdx < 0 || tabIdx >= static_cast<int>(m_TabPages.size()) || !m_TabPages[tabIdx]) {
        return;
    }
    bool seen = false;
    for (auto* child : m_TabPages[tabIdx]->GetTransform().Children()) {
        engine::SceneObject& o = child->GetSceneObject();
        if (auto* large = o.GetComponent<DialogShopLargePlate>()) {
            large->SaveIsNewIcon();
            seen = true;
        } else if (auto* line = o.GetComponent<DialogShopSmallPlateLine>()) {
            line->SaveIsNewIcon();
            seen = true;
        }
    }
    // The seen list reaches the file with the next save.
    (void)seen;
}

std::vector<int> UIDialogShop::RecommendPacks() const
{
    std::vector<int> ids;
    for (const Info& info : m_RecommendInfoList) {
        if (IsExistButtons(info)) {
            ids.push_back(info.m_Id);
        }
    }
    return ids;
}

// Reads the ids back from the objects on the page, so it reports what was really laid out. Headers
// and the empty-tab object carry neither plate component and are passed over.
std::vector<int> UIDialogShop::TabPacks(int tabIdx) const
{
    std::vector<int> ids;
    if (tabIdx < 0 || tabIdx >= static_cast<int>(m_TabPages.size()) || !m_TabPages[tabIdx]) {
        return ids;
    }
    for (auto* child : m_TabPages[tabIdx]->GetTransform().Children()) {
        engine::SceneObject& o = child->GetSceneObject();
        if (auto* large = o.GetComponent<DialogShopLargePlate>()) {
            ids.push_back(large->GetInfo().m_Id);
        } else if (auto* line = o.GetComponent<DialogShopSmallPlateLine>()) {
            for (const auto& p : line->Plates()) {
                if (p) {
                    ids.push_back(p->GetInfo().m_Id);
                }
            }
        }
    }
    return ids;
}

// For a large plate the result is the object on the page itself, for a small one the plate inside
// its line, not the line. An index past the last page leaves no roots and gives null.
engine::SceneObject* UIDialogShop::FindPlate(int packId, int tabIdx) const
{
    std::vector<engine::SceneObject*> roots;
    if (tabIdx < 0) {
        for (const auto& o : m_RecommendPlates) {
            if (o) {
                roots.push_back(o.Get());
            }
        }
    } else if (tabIdx < static_cast<int>(m_TabPages.size()) && m_TabPages[tabIdx]) {
        for (auto* child : m_TabPages[tabIdx]->GetTransform().Children()) {
            roots.push_back(&child->GetSceneObject());
        }
    }
    for (engine::SceneObject* o : roots) {
        if (auto* large = o->GetComponent<DialogShopLargePlate>(); large && large->GetInfo().m_Id == packId) {
            return o;
        }
        if (auto* line = o->GetComponent<DialogShopSmallPlateLine>()) {
            for (const auto& p : line->Plates()) {
                if (p && p->GetInfo().m_Id == packId) {
                    return &p->GetSceneObject();
                }
            }
        }
    }
    return nullptr;
}

// ---- the claim ---------------------------------------------------------------------------

std::pair<bool, std::vector<int>> UIDialogShop::CheckHasLimitNum(const Info& info) const
{
    bool over = false;
    std::vector<int> held;
    for (size_t i = 0; i < info.m_ItemIdTbl.size(); ++i) {
        const int id = info.m_ItemIdTbl[i];
        const int count = info.m_ItemNumTbl[i];
        switch (Const::Genre::GetGenre(id)) {
        case Const::Genre::ROOM_ITEM:
        case Const::Genre::ROOM_ITEM_PIECE:
            held.push_back(RoomUtility::GetItemNum(id));
            over = over || RoomUtility::IsRoomItemLimit(id, 0).first;
            break;
        case Const::Genre::GAME_ITEM:
            held.push_back(RoomUtility::GetItemNum(id));
            over = over || RoomUtility::IsGameItemLimit(id, count);
            break;
        case Const::Genre::CLOTH:
            held.push_back(0);
            over = over || PackSDM::HaveClothItem(id);
            break;
        case Const::Genre::CONSTANT_ITEM:
            held.push_back(RoomUtility::GetItemNum(id));
            over = over || RoomUtility::IsConstantItemLimit(id, count);
            break;
        default: held.push_back(0); break;
        }
    }
    return {over, held};
}

void UIDialogShop::BackToNormal()
{
    // Only Sending is undone. A callback that comes while the list is already reloading must not
    // cut that short by forcing Normal.
    if (m_SelectMode == SelectMode::Sending) {
        m_SelectMode = SelectMode::Normal;
    }
}

// Claims a pack in steps that each wait for the one before: cap check, claim start, cloud count,
// save, item dialogs, rebuild. The mode stays Sending throughout, so a second press on any plate
// returns at once.
void UIDialogShop::Buy(const Info& info, DialogShopLargePlate*, DialogShopSmallOne*)
{
    if (m_SelectMode != SelectMode::Normal) {
        return;
    }
    // Remembered for the rebuild that follows a successful claim, which makes new pages and a new
    // tab controller.
    FirstSelectTab = CurrentTab();
    const auto [over, held] = CheckHasLimitNum(info);
    engine::Handle<UIDialogShop> self(this);
    // Tested before the mode changes, so this refusal needs no way back to Normal.
    if (over) {
        Say("pack " + std::to_string(info.m_Id) + " refused: an item is at its cap");
        shop::OpenDialog("UIDialogTrellNormalOK", {}, nullptr, "UI_OUTGAME_MAIL_OVER_HEADER",
                         "UI_OUTGAME_SHOP_ITEM_OVER");
        return;
    }
    m_SelectMode = SelectMode::Sending;
    const int id = info.m_Id;
    // Shared ending of the failed claims. Normal returns only when the notice is closed, so no new
    // claim can start while it is open.
    auto refused = [self, id](const char* header, const char* text, const std::string& why) {
        if (!self) {
            return;
        }
        self->Say("pack " + std::to_string(id) + " " + why);
        shop::OpenDialog(
            "UIDialogTrellNormalOK", {},
            [self](shop::ResultType) {
                if (self) {
                    self->BackToNormal();
                }
            },
            header, text);
    };
    // A pack with no claim left today is refused before anything is sent.
    if (info.m_Data != nullptr && info.m_Data->IsFree() && !PackSDM::IsFreePurchaseItemReceived(id)) {
        refused("UI_OUTGAME_SHOP_PURCHASE_LIMIT_HEADER", "UI_OUTGAME_SHOP_PURCHASE_LIMIT_TEXT",
                "refused: no claim left today");
        return;
    }
    // The callbacks run later and the rebuild destroys the plates, so they work on their own copy
    // of the pack instead of the caller's reference.
    const Info copy = info;
    // Counted before the grant, so the item dialogs can show the old amount next to the gain.
    const std::vector<int> preNum = held;
    PurchaseShopManager::StartPurchasing(
        id,
        [self, copy, preNum, refused](int shopId, PurchaseErrorCode) {
            if (!self) {
                return;
            }
            // The claim is counted in the cloud first; only a written count
            // grants the items.
            self->StartRoutine(PackSDM::AddItemFromPurchaseShopId(
                shopId,
                [self, copy, preNum](const ConnectionResponse*) {
                    if (!self) {
                        return;
                    }
                    const bool saved = PackSDM::Save(false) == QX::ZLSaveData::DataError::NoError;
                    self->Say("pack " + std::to_string(copy.m_Id) + " counted in the cloud and granted: " +
                              PackItemsText(copy) + (saved ? "" : " (the save could not be written)"));
                    self->CallItemGetDialog(0, copy, preNum, [self] {
                        if (self) {
                            self->RecreateShopButtons();
                        }
                    });
                },
                [refused](const ConnectionResponse*) {
                    refused("UI_OUTGAME_SHOP_CANCEL_HEADER", "UI_OUTGAME_SHOP_CANCEL_TEXT",
                            "claim failed; nothing was granted");
                }));
        },
        [refused](int, PurchaseErrorCode code) {
            if (code == PurchaseErrorCode::Limit) {
                refused("UI_OUTGAME_SHOP_PURCHASE_LIMIT_HEADER", "UI_OUTGAME_SHOP_PURCHASE_LIMIT_TEXT",
                        "refused: no claim left today");
            } else {
                refused("UI_OUTGAME_SHOP_CANCEL_HEADER", "UI_OUTGAME_SHOP_CANCEL_TEXT", "cannot be claimed");
            }
        });
}

// Presents the items one after another: closing a dialog opens the next, and closing the last
// calls endFunc. A pack of two items runs index 0, then 1, then endFunc. With 3 held and 2 granted
// the trace reads "3 -> 5". The chain ends without endFunc if the shop dialog has gone.
void UIDialogShop::CallItemGetDialog(size_t idx, const Info& info, std::vector<int> preNumList,
                                     std::function<void()> endFunc)
{
    const bool in = idx < info.m_ItemIdTbl.size();
    const int item = in ? info.m_ItemIdTbl[idx] : 0;
    const int pre = idx < preNumList.size() ? preNumList[idx] : 0;
    const int num = in ? info.m_ItemNumTbl[idx] : 0;
    Say("item-get " + std::to_string(item) + ": " + std::to_string(pre) + " -> " + std::to_string(pre + num));
    engine::Handle<UIDialogShop> self(this);
    shop::OpenDialog("UIDialogItemGet", {std::to_string(item), std::to_string(pre), std::to_string(num)},
                     [self, idx, info, preNumList, endFunc](shop::ResultType) {
                         if (!self) {
                             return;
                         }
                         if (idx + 1 < info.m_ItemIdTbl.size()) {
                             self->CallItemGetDialog(idx + 1, info, preNumList, endFunc);
                         } else if (endFunc) {
                             endFunc();
                         }
                     });
}

// Clears the list and asks for fresh shop data, then re-enters the loading steps at PreLoad1. The
// mode remains Sending until the data arrives, so no claim can start on an empty list.
void UIDialogShop::RecreateShopButtons()
{
    shop::Show(m_ScrollView.Get(), false);
    if (m_Content) {
        // The children are gathered first because destroying them while walking the parent's own
        // list could change that list underway.
        std::vector<engine::SceneObject*> children;
        for (auto* c : m_Content->GetTransform().Children()) {
            children.push_back(&c->GetSceneObject());
        }
        for (engine::SceneObject* c : children) {
            // Hides the object right away, whatever moment the engine picks to free it.
            c->SetActive(false);
            engine::Destroy(c);
        }
    }
    m_TabPages.clear();
    m_TabPageEnds.clear();
    // These handles point at objects just destroyed, and CreateShopButtonCore appends to the list,
    // so old entries would pile up with each rebuild.
    m_RecommendPlates.clear();
    m_TabObject = {};
    m_DialogShopTabTop = {};
    if (m_ShopCollectData) {
        engine::Handle<UIDialogShop> self(this);
        m_ShopCollectData->SendUpdateShopData([self] {
            if (self) {
                // The new data can name other packs, so the list of existing templates is worked
                // out again before the loads start.
                self->AllExistShopButtons();
                self->m_SelectMode = SelectMode::PreLoad1;
            }
        });
    } else {
        m_SelectMode = SelectMode::Normal;
    }
}
