/*
 * Builds a strip of outfit slots and lets the player preview, wear or shop for an outfit, driven
 * by a mode machine that OnUpdate advances. Setup and the two preset modes may finish in either
 * order; once both are done, CreateIcons makes the slots and a short wait leads to Normal. A slot
 * click runs Close, WaitToOpen and Open, so the preview changes behind the curtain, while the main
 * and back buttons are read in Normal alone. Dialogs and the wear request park the machine in
 * OtherDialog until a callback puts it back. m_SelectIndex (cursor), m_ClothSelectId (previewed
 * outfit) and m_WareIndex (slot with the worn mark) are separate values and need not agree.
 */
#include "room/ui_cloth_item_selector.h"

// Sections:
//   1. UIClothItemSelectorOne
//   2. Set-up, the shop check and the main button
//   3. Layout: slots and the scroll position
//   4. The modes
//   5. The wear request, the shop and leaving

#include <algorithm>
#include <memory>

#include "cloud/connection.h"
#include "content/global_audio_player.h"
#include "master/purchase_shop_manager.h"
#include "master/trell_database.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "room/item_icon_rows.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"
#include "ui/touch_button.h"

using QX::ZLDialog::UIDialogManager;
using ClothButtonState = QX::ZLUI::TouchButtonAction::State;

namespace {

constexpr int kClothGenre = 6;

const ClothItemData::Data* ClothRow(int id) { return TrellDatabase::GetClothItemData(id); }

void ClothShow(const engine::Handle<engine::SceneObject>& o, bool on)
{
    // A part not set on the template is an empty handle and is skipped, so callers need no check
    // of their own.
    if (o) {
        o->SetActive(on);
    }
}

} // namespace

// ---- 1. UIClothItemSelectorOne --------------------------------------------------------------

void UIClothItemSelectorOne::Setup(int itemId, int index, ClickFunc click)
{
    // Index, id and click function are stored before the table lookup, so a slot whose id has no
    // row still takes the cursor and reports clicks; it just keeps the template's look.
    m_MyIndex = index;
    m_ItemId = itemId;
    m_Func = std::move(click);
    const bool owned = TrellSaveDataManager::HaveClothItem(itemId);
    const bool worn = itemId == TrellSaveDataManager::GetClothID();
    const ClothItemData::Data* row = ClothRow(itemId);
    m_HasRow = row != nullptr;
    if (row == nullptr) {
        return;
    }
    if (m_Image) {
        m_Image->SetSprite("ui_cloth_" + std::to_string(itemId));
    }
    SetEquip(worn);
    SetGrayMask(!owned);
    // An owned outfit shows neither mask nor badge, wherever it comes from. One not owned is
    // always masked, and its location picks the badge: 1 gives "products", 2 gives "special", and
    // 0 leaves the mask with no text.
    if (owned) {
        SetMessageNotVisible();
        return;
    }
    switch (row->GetLocation) {
    case 1: SetMessageProducts(); break;
    case 2: SetMessageSpecial(); break;
    default: SetMessageNotVisible(); break;
    }
}

void UIClothItemSelectorOne::SetEquip(bool on)
{
    m_Equip = on;
    ClothShow(m_EquipMark, on);
}

void UIClothItemSelectorOne::SetSelect(bool on)
{
    m_Select = on;
    ClothShow(m_SelectCursor, on);
}

// Sets only the flag that OnUpdate reads; the slot's look does not change.
void UIClothItemSelectorOne::SetTouchable(bool on) { m_Touchable = on; }

void UIClothItemSelectorOne::SetGrayMask(bool on) { ClothShow(m_GrayMask, on); }

void UIClothItemSelectorOne::SetMessageHave() { SetMessageNotVisible(); }

void UIClothItemSelectorOne::SetMessageProducts()
{
    m_Badge = "products";
    if (m_LowerText) {
        m_LowerText->GetSceneObject().SetActive(true);
        m_LowerText->SetLabel(std::string("UI_OUTGAME_COMMON_CHANGECLOTHES_PRODUCTS"));
    }
}

void UIClothItemSelectorOne::SetMessageSpecial()
{
    m_Badge = "special";
    if (m_LowerText) {
        m_LowerText->GetSceneObject().SetActive(true);
        m_LowerText->SetLabel(std::string("UI_OUTGAME_COMMON_CHANGECLOTHES_SPECIAL"));
    }
}

void UIClothItemSelectorOne::SetMessageNotVisible()
{
    m_Badge.clear();
    if (m_LowerText) {
        m_LowerText->GetSceneObject().SetActive(false);
    }
}

void UIClothItemSelectorOne::OnUpdate()
{
    // Each slot polls its own button, so clicks are reported whatever mode the carousel is in.
    // Turning away the ones that come at a bad moment is left to OnClickSlot.
    if (m_Button && m_Touchable && m_Button->DidTouchClicked() && m_Func) {
        m_Func(m_ItemId, m_MyIndex);
    }
}

// ---- 2. Set-up, the shop check and the main button ------------------------------------------

void UIClothItemSelector::Say(const std::string& line)
{
    if (Report) {
        Report(line);
    }
}

void UIClothItemSelector::PlayMenu(const std::string& cue, const std::string& sheet)
{
    // Needs both names: clearing either the cue or the sheet on the template mutes that sound.
    if (!cue.empty() && !sheet.empty()) {
        QX::ZLAudio::GlobalAudioPlayer::PlaySound(QX::ZLAudio::SoundType::MenuSE, cue, true, 0.0f, -1.0f, 0.0f, 0,
                                                  sheet);
    }
}

void UIClothItemSelector::Setup(std::vector<int> itemList, Callback selected, Callback exit, Callback changed,
                                Callback opened, int firstSelectIndex)
{
    m_ItemList = std::move(itemList);
    m_SelectFunc = std::move(selected);
    m_ExitFunc = std::move(exit);
    m_ChangedFunc = std::move(changed);
    m_OpenEndFunc = std::move(opened);
    m_FirstSelectIndex = firstSelectIndex;
    // Must run before the mode can reach CreateIcons, because UpdateSelect asks IsOnSale there.
    // The sale list is read at this point only, so IsOnSale answers from the state at Setup.
    PreCheckOnShop();
    SetAnimOpen();
    m_IsSetup = true;
    // Covers the orders in which Setup and the presets can finish. From None it starts the
    // presets; from WaitSetup the width is already known, so the slots come next. If a preset is
    // still running the mode is left alone, and FirstPreset2 finds m_IsSetup set.
    if (m_Mode == Mode::None) {
        m_Mode = Mode::FirstPreset1;
    } else if (m_Mode == Mode::WaitSetup) {
        m_Mode = Mode::CreateIcons;
    }
}

void UIClothItemSelector::PreCheckOnShop()
{
    m_OnShopDict.clear();
    for (const PurchaseShopManager::OnSale& sale : PurchaseShopManager::OnSaleList()) {
        const PurchaseShopData::Data* pack = PurchaseShopManager::GetPurchaseShopData(sale.Id);
        if (pack == nullptr) {
            continue;
        }
        // A pack has eight item places of mixed kinds; those outside the outfit genre are dropped
        // here. If packs 10 and 12 both hold outfit 5 and 10 is listed first, the map keeps 5 ->
        // 10.
        for (const int item :
             {pack->Item1, pack->Item2, pack->Item3, pack->Item4, pack->Item5, pack->Item6, pack->Item7, pack->Item8}) {
            if (TrellDatabase::CheckGenreFromId(item, kClothGenre)) {
                m_OnShopDict.emplace(item, sale.Id); // the first pack met keeps it
            }
        }
    }
}

bool UIClothItemSelector::IsOnSale(int id) const { return m_OnShopDict.count(id) != 0; }

bool UIClothItemSelector::ContainClothID(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void UIClothItemSelector::UpdateSelect(int id)
{
    const ClothItemData::Data* row = ClothRow(id);
    // With no row, the name line, button and m_MainButtonMode all stay as the previous outfit left
    // them.
    if (row == nullptr) {
        return;
    }
    if (m_NameText) {
        m_NameText->SetLabel(row->ItemName);
    }
    const char* label = "UI_OUTGAME_COMMON_CHANGECLOTHES_NOT_SALE_BUTTON";
    ClothButtonState look = ClothButtonState::Disable;
    // The order of these tests matters. The worn outfit is tested first, since being owned as well
    // it would otherwise land in Have and a press would send a needless wear request. The shop
    // case needs both location 1 and a pack in m_OnShopDict; location 1 without a pack gets the
    // end-of-sale label instead.
    if (id == TrellSaveDataManager::GetClothID()) {
        label = "UI_OUTGAME_COMMON_CHANGECLOTHES_BUTTON";
        m_MainButtonMode = MainButtonMode::NowWare;
    } else if (TrellSaveDataManager::HaveClothItem(id)) {
        label = "UI_OUTGAME_COMMON_CHANGECLOTHES_BUTTON";
        look = ClothButtonState::Idle;
        m_MainButtonMode = MainButtonMode::Have;
    } else if (row->GetLocation == 1 && IsOnSale(id)) {
        label = "UI_OUTGAME_COMMON_CHANGECLOTHES_SHOP_BUTTON";
        look = ClothButtonState::Idle;
        m_MainButtonMode = MainButtonMode::Shop;
    } else if (row->GetLocation == 1) {
        label = "UI_OUTGAME_COMMON_CHANGECLOTHES_ENDOFSALE_BUTTON";
        m_MainButtonMode = MainButtonMode::Other;
    } else {
        m_MainButtonMode = MainButtonMode::Other;
    }
    if (m_MainButtonInfo.m_Message) {
        m_MainButtonInfo.m_Message->SetLabel(std::string(label));
    }
    if (m_MainButtonInfo.m_TouchButton) {
        m_MainButtonInfo.m_TouchButton->SetButtonState(look, false);
    }
}

// ---- 3. Layout: slots and the scroll position -----------------------------------------------

void UIClothItemSelector::CreateIcons()
{
    // -1 here means that no slot has been clicked yet. It stays -1 even when a first outfit is
    // shown below, which lets the back button leave without asking.
    m_ClothSelectId = -1;
    m_SelectIndex = -1;
    m_OrgClothId = -1;
    if (m_FirstSelectIndex >= 0 && m_FirstSelectIndex < static_cast<int>(m_ItemList.size())) {
        m_OrgClothId = m_ItemList[static_cast<size_t>(m_FirstSelectIndex)];
        UpdateSelect(m_OrgClothId);
    }
    engine::ui::RectTransform* content = m_ScrollRect ? m_ScrollRect->Content() : nullptr;
    // The strip stays hidden while slots are destroyed, made and placed; WaitSelect shows it once
    // its delay is over.
    ClothShow(m_ScrollTop, false);
    if (content != nullptr) {
        // Walks its own copy of the child list, so destroying a child cannot disturb the loop.
        for (engine::Transform* child :
             std::vector<engine::Transform*>(content->GetSceneObject().GetTransform().Children())) {
            engine::Destroy(&child->GetSceneObject());
        }
    }
    m_IconList.clear();
    m_WareIndex = -1;
    const int worn = TrellSaveDataManager::GetClothID();
    engine::Handle<UIClothItemSelector> self(this);
    for (size_t i = 0; i < m_ItemList.size(); ++i) {
        const int id = m_ItemList[i];
        engine::SceneObject* o = content != nullptr
            ? engine::Instantiate(m_IconTemplate, &content->GetSceneObject().GetTransform())
            : nullptr;
        auto* slot = o != nullptr ? o->GetComponent<UIClothItemSelectorOne>() : nullptr;
        if (slot == nullptr) {
            // An empty handle keeps the place, so that index i means the same outfit in m_IconList
            // and m_ItemList. Skipping it would shift every later slot against the indices used
            // for the cursor and the worn mark.
            m_IconList.emplace_back();
            continue;
        }
        o->SetName("ClothSlot" + std::to_string(id));
        // The first slot made with a positive id supplies the size for the layout. m_IsOneSize is
        // not cleared afterwards, so a later run reuses that size.
        if (!m_IsOneSize && id > 0) {
            m_IsOneSize = true;
            m_OneSize = engine::ui::RectTransform::Of(*o).SizeDelta();
        }
        if (id == worn) {
            m_WareIndex = static_cast<int>(i);
        }
        // Places the slot by its centre: with a width of 200, slots 0, 1 and 2 sit at x 100, 300
        // and 500.
        engine::ui::RectTransform::Of(*o).SetAnchoredPosition(
            {m_OneSize.x * static_cast<float>(i) + m_OneSize.x / 2.0f, 0.0f});
        // The slot holds a handle, not a bare pointer, and tests it before use, so a click that
        // outlives the carousel does nothing.
        slot->Setup(id, static_cast<int>(i), [self](int clicked, int index) {
            if (self) {
                self->OnClickSlot(clicked, index);
            }
        });
        m_IconList.emplace_back(slot);
    }
    // The furthest the strip may move left: 10 slots of 200 in a strip 1000 wide give 2000 - 1000
    // = 1000. It has to be set before SetScrollPosition, which clamps against it through
    // ScrollXFor.
    m_ScrollLimitX = m_OneSize.x * static_cast<float>(m_ItemList.size()) - m_ScrollSize.x;
    SetScrollPosition(m_FirstSelectIndex);
    m_WaitSelectTime = m_WaitSelectSec;
    m_Mode = Mode::WaitSelect;
}

float UIClothItemSelector::ScrollXFor(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_ItemList.size())) {
        return 0.0f;
    }
    // This also protects the clamp below: when the slots are narrower than the strip,
    // m_ScrollLimitX is negative, the lower bound would exceed the upper one, and std::clamp is
    // undefined for that.
    if (m_OneSize.x * static_cast<float>(m_ItemList.size()) < m_ScrollSize.x) {
        return 0.0f; // all slots fit: never scrolled
    }
    // Centres the slot, then stops at either end. With slots of 200, a strip of 1000 and 10
    // outfits, index 4 gives 500 - 100 - 800 = -400 and is centred; index 0 gives 400 and is held
    // at 0; index 9 gives -1400 and is held at -1000.
    const float x = m_ScrollSize.x / 2.0f - m_OneSize.x / 2.0f - m_OneSize.x * static_cast<float>(index);
    return std::clamp(x, -m_ScrollLimitX, 0.0f);
}

void UIClothItemSelector::SetScrollPosition(int index)
{
    engine::ui::RectTransform* content = m_ScrollRect ? m_ScrollRect->Content() : nullptr;
    const float y = content != nullptr ? content->AnchoredPosition().y : 0.0f;
    // The position is kept as well as applied, because WaitSelect writes it again on each of its
    // frames. An index out of range scrolls to 0 and leaves m_SelectIndex as it was.
    m_DelayScrollPox = {ScrollXFor(index), y};
    if (index >= 0 && index < static_cast<int>(m_ItemList.size())) {
        m_SelectIndex = index;
    }
    if (content != nullptr) {
        content->SetAnchoredPosition(m_DelayScrollPox);
    }
    UpdateCursors();
}

void UIClothItemSelector::UpdateCursors()
{
    for (const auto& slot : m_IconList) {
        if (slot) {
            // Compares with the slot's own index, so at most one cursor shows; -1 matches no slot
            // and clears them all.
            slot->SetSelect(slot->MyIndex() == m_SelectIndex);
        }
    }
}

bool UIClothItemSelector::SetScrollIndex(int index)
{
    // In any other mode a scroll could cut into a curtain run or an open dialog, so the call is
    // refused and the caller is told with false.
    if (m_Mode != Mode::Normal) {
        return false;
    }
    SetScrollPosition(index);
    m_WaitSelectTime = m_WaitSelectSec;
    m_Mode = Mode::WaitSelect;
    return true;
}

void UIClothItemSelector::SetSelect(int index)
{
    if (index >= static_cast<int>(m_IconList.size())) {
        return;
    }
    // Moves the cursor and nothing else: m_ClothSelectId, the name line and the main button still
    // belong to the earlier outfit. Since OnClickSlot ignores the slot at m_SelectIndex, a click
    // on the slot set here has no effect.
    m_SelectIndex = index;
    UpdateCursors();
}

void UIClothItemSelector::SetGrayMask(int index, bool on)
{
    if (UIClothItemSelectorOne* slot = GetUIClothItemSelectorOne(index)) {
        slot->SetGrayMask(on);
    }
}

void UIClothItemSelector::SetTouchable(int index, bool on)
{
    if (UIClothItemSelectorOne* slot = GetUIClothItemSelectorOne(index)) {
        slot->SetTouchable(on);
    }
}

void UIClothItemSelector::SetAllGrayMask(bool on) { item_icon_rows::SetAllGrayMask(m_IconList, on); }

void UIClothItemSelector::SetAllTouchable(bool on) { item_icon_rows::SetAllTouchable(m_IconList, on); }

void UIClothItemSelector::SetGrayMaskWithoutSelect(bool on)
{
    item_icon_rows::SetGrayMaskWithoutSelect(m_IconList, m_SelectIndex, on);
}

UIClothItemSelectorOne* UIClothItemSelector::GetUIClothItemSelectorOne(int index) const
{
    // Returns null for a bad index and also for a place whose slot could not be made, so callers
    // must test the result. That is how a m_WareIndex of -1 passes harmlessly.
    if (index < 0 || index >= static_cast<int>(m_IconList.size())) {
        return nullptr;
    }
    return m_IconList[static_cast<size_t>(index)].Get();
}

// ---- 4. The modes ---------------------------------------------------------------------------

void UIClothItemSelector::SetCurtain(bool open)
{
    for (const auto& anim : {m_FadeTopAnim, m_FadeBottomAnim}) {
        if (anim) {
            anim->SetBool(AnimParamNameIsOpen, open);
        }
    }
}

void UIClothItemSelector::SetAnimOpen() { SetCurtain(true); }

void UIClothItemSelector::SetAnimClose() { SetCurtain(false); }

bool UIClothItemSelector::CurtainIn(const char* state) const
{
    for (const auto& anim : {m_FadeTopAnim, m_FadeBottomAnim}) {
        // A curtain half that is not set counts as already there; otherwise a template without
        // animators would wait in Close or Open for good.
        if (anim && !anim->IsInState(0, state)) {
            return false;
        }
    }
    return true;
}

void UIClothItemSelector::OnCreate()
{
    SetCurtain(true);
    ClothShow(m_ScrollTop, false);
    for (const auto& o : m_FirstNotVisibleObjects) {
        ClothShow(o, false);
    }
    // Starts the presets again even if Setup came first; m_IsSetup survives, so FirstPreset2 then
    // goes straight on to CreateIcons.
    m_Mode = Mode::FirstPreset1;
}

void UIClothItemSelector::OnUpdate()
{
    const float dt = engine::Time::UnscaledDeltaTime();
    switch (m_Mode) {
    case Mode::FirstPreset1:
        // The marker is read in one frame and used in the next, before FirstPreset2 resizes the
        // strip and the stretched parts.
        if (m_RightPoint) {
            m_RightPointPos = engine::ui::RectTransform::Of(*m_RightPoint).AnchoredPosition();
        }
        m_Mode = Mode::FirstPreset2;
        return;
    case Mode::FirstPreset2: {
        // The strip spans twice the right-edge marker's x, less the margin.
        engine::ui::RectTransform* strip = m_ScrollRect ? &engine::ui::RectTransform::Of(m_ScrollRect->GetSceneObject())
                                                        : nullptr;
        // A marker at x 520 and a margin of 40 give 2 * 520 - 40 = 1000. ScrollXFor and the scroll
        // limit both build on this width, so it must be known before CreateIcons.
        const float width = 2.0f * m_RightPointPos.x - m_ScorllSizeMargin;
        if (strip != nullptr) {
            strip->SetSizeDelta({width, strip->SizeDelta().y});
            m_ScrollSize = strip->SizeDelta();
        } else {
            m_ScrollSize = {width, 0.0f};
        }
        for (const auto& rect : m_StretchRectTransTbl) {
            if (rect) {
                rect->SetSizeDelta({width, rect->SizeDelta().y});
            }
        }
        m_Mode = m_IsSetup ? Mode::CreateIcons : Mode::WaitSetup;
        return;
    }
    case Mode::WaitSetup:
        if (m_IsSetup) {
            m_Mode = Mode::CreateIcons;
        }
        return;
    case Mode::CreateIcons: CreateIcons(); return;
    case Mode::WaitSelect: {
        // Holds the strip at the chosen position for the whole delay, so nothing that moves the
        // content meanwhile has a lasting effect.
        if (engine::ui::RectTransform* content = m_ScrollRect ? m_ScrollRect->Content() : nullptr) {
            content->SetAnchoredPosition(m_DelayScrollPox);
        }
        m_WaitSelectTime -= dt;
        if (m_WaitSelectTime > 0.0f) {
            return;
        }
        if (m_NameText && m_OrgClothId > 0) {
            if (const ClothItemData::Data* row = ClothRow(m_OrgClothId)) {
                m_NameText->SetLabel(row->ItemName);
            }
        }
        ClothShow(m_ScrollTop, true);
        for (const auto& o : m_FirstNotVisibleObjects) {
            ClothShow(o, true);
        }
        ClothShow(m_AnyTouchMask, false);
        m_Mode = Mode::Normal;
        Say("outfits: the carousel is up with " + std::to_string(m_ItemList.size()) + " outfits");
        return;
    }
    case Mode::Normal: {
        QX::ZLUI::TouchButton* main = m_MainButtonInfo.m_TouchButton.Get();
        QX::ZLUI::TouchButton* back = m_BackButtonInfo.m_TouchButton.Get();
        if (main != nullptr && main->DidTouchClicked()) {
            switch (m_MainButtonMode) {
            case MainButtonMode::Have:
                // The mode changes before the call. A callback that ran during the call would set
                // Normal, and setting OtherDialog afterwards would overwrite that and leave the
                // carousel stuck.
                m_Mode = Mode::OtherDialog;
                ChangeCelectClothProc();
                return;
            case MainButtonMode::Shop:
                m_Mode = Mode::OtherDialog;
                CallShop();
                return;
            case MainButtonMode::Other: {
                m_Mode = Mode::OtherDialog;
                auto params = std::make_shared<UIDialogManager::DialogParams>();
                params->m_DialogTemplateName = "UIDialogTrellNormalOK";
                params->m_TitleMesKey = "UI_OUTGAME_COMMON_CHANGECLOTHES_NOT_SALE_HEADER";
                params->m_MessageKey = "UI_OUTGAME_COMMON_CHANGECLOTHES_NOT_SALE_TEXT";
                engine::Handle<UIClothItemSelector> self(this);
                params->m_ClosedCallback = [self](UIDialogManager::ResultType) {
                    if (self) {
                        self->m_Mode = Mode::Normal;
                    }
                };
                UIDialogManager* manager = UIDialogManager::Instance();
                // With no dialog there is no closing callback to restore the mode, so it is
                // restored here.
                if (manager == nullptr || manager->CreateDialog(params) == nullptr) {
                    m_Mode = Mode::Normal;
                }
                return;
            }
            // NowWare and Unknown end here: the press does nothing, and the back button is not
            // looked at in this frame.
            default: return;
            }
        }
        if (back != nullptr && back->DidTouchClicked()) {
            // Asks only if a preview would be lost. With outfit 3 worn, clicking 5 and then back
            // brings up the question; clicking 5, then 3, then back leaves at once, and so does
            // back after 5 has been put on.
            if (m_ClothSelectId == -1 || m_ClothSelectId == TrellSaveDataManager::GetClothID()) {
                Exit();
                return;
            }
            m_Mode = Mode::OtherDialog;
            auto params = std::make_shared<UIDialogManager::DialogParams>();
            params->m_DialogTemplateName = "UIDialogTrellNormalYN";
            params->m_TitleMesKey = "UI_OUTGAME_ROOM_CHANGECLOTHES_CANCEL_HEADER";
            params->m_MessageKey = "UI_OUTGAME_ROOM_CHANGECLOTHES_CANCEL_TEXT";
            engine::Handle<UIClothItemSelector> self(this);
            params->m_ClosedCallback = [self](UIDialogManager::ResultType result) {
                if (!self) {
                    return;
                }
                if (result == UIDialogManager::ResultType::Yes) {
                    self->Exit();
                } else {
                    // Any result other than Yes keeps the player in the carousel with the preview
                    // unchanged.
                    self->m_Mode = Mode::Normal;
                }
            };
            UIDialogManager* manager = UIDialogManager::Instance();
            if (manager == nullptr || manager->CreateDialog(params) == nullptr) {
                m_Mode = Mode::Normal;
            }
        }
        return;
    }
    case Mode::Close:
        // Both halves must be shut before m_SelectFunc runs, so that the change of outfit it
        // announces stays out of sight.
        if (!CurtainIn(AnimStateNameClosed)) {
            return;
        }
        PlayMenu(m_ChangeCue, m_ChangeSheet);
        if (m_NameText) {
            if (const ClothItemData::Data* row = ClothRow(m_ClothSelectId)) {
                m_NameText->SetLabel(row->ItemName);
            }
        }
        if (m_SelectFunc) {
            m_SelectFunc(m_ClothSelectId);
        }
        m_ChangeTimer = 0.0f;
        m_Mode = Mode::WaitToOpen;
        return;
    case Mode::WaitToOpen:
        m_ChangeTimer += dt;
        if (m_ChangeTimer < m_ChangeSec) {
            return;
        }
        // The change sound started in Close is stopped here, after m_ChangeSec, just before the
        // opening sound.
        QX::ZLAudio::GlobalAudioPlayer::StopAudio(m_ChangeCue);
        PlayMenu(m_OpenCue, m_OpenSheet);
        SetCurtain(true);
        m_OpenEndTimer = 0.0f;
        m_IsSendOpenEnd = false;
        m_Mode = Mode::Open;
        return;
    case Mode::Open: {
        m_OpenEndTimer += dt;
        const bool opened = CurtainIn(AnimStateNameOpened);
        // Sent once per opening, at whichever comes first. With m_OpenEndSec at 0.3, a curtain
        // open after 0.2 s sends it at 0.2; one that takes 1 s sends it at 0.3, while the mode
        // stays Open until the full second is over.
        if (!m_IsSendOpenEnd && (m_OpenEndTimer >= m_OpenEndSec || opened)) {
            m_IsSendOpenEnd = true;
            if (m_OpenEndFunc) {
                m_OpenEndFunc(m_ClothSelectId);
            }
        }
        if (!opened) {
            return;
        }
        // The preview sound and the voice are for owned outfits; one that is only being looked at
        // opens without them.
        if (TrellSaveDataManager::HaveClothItem(m_ClothSelectId)) {
            PlayMenu(m_OpenEndCue, m_OpenEndSheet);
            if (!m_OpenEndVoiceCue.empty() && !m_OpenEndVoiceSheet.empty()) {
                QX::ZLAudio::GlobalAudioPlayer::PlaySound(QX::ZLAudio::SoundType::VOICE, m_OpenEndVoiceCue, false,
                                                          m_OpenEndVoiceDelay, -1.0f, 0.0f, 0, m_OpenEndVoiceSheet);
            }
        }
        // Takes away the mask that OnClickSlot put up; input is accepted again from here.
        ClothShow(m_AnyTouchMask, false);
        m_Mode = Mode::Normal;
        return;
    }
    default: return;
    }
}

void UIClothItemSelector::OnClickSlot(int id, int index)
{
    // Slots report clicks in every mode, so this test keeps a second click from restarting a
    // curtain run. A click on the slot under the cursor is ignored too, as its outfit is already
    // the one shown.
    if (m_Mode != Mode::Normal || index == m_SelectIndex) {
        return;
    }
    m_SelectIndex = index;
    m_ClothSelectId = id;
    UpdateCursors();
    // Name and main button change at once, but the button is not polled until the mode is Normal
    // again.
    UpdateSelect(id);
    ClothShow(m_AnyTouchMask, true);
    PlayMenu(m_CloseCue, m_CloseSheet);
    SetCurtain(false);
    m_Mode = Mode::Close;
    Say("outfits: outfit " + std::to_string(id) + " chosen; the curtain closes");
}

// ---- 5. The wear request, the shop and leaving ----------------------------------------------

void UIClothItemSelector::ChangeCelectClothProc()
{
    engine::Handle<UIClothItemSelector> self(this);
    // Kept by value, so the answer deals with the outfit that was requested and not with whatever
    // m_ClothSelectId holds by then.
    const int chosen = m_ClothSelectId;
    TrellSaveDataManager::ChangeSelectClothId(
        chosen,
        [self, chosen](const ConnectionResponse&) {
            if (!self) {
                return;
            }
            // The old mark goes before the new one is set: if both indices name the same slot, it
            // ends up marked. m_WareIndex still has to hold the old slot here, which is why it is
            // updated further down.
            if (UIClothItemSelectorOne* was = self->GetUIClothItemSelectorOne(self->m_WareIndex)) {
                was->SetEquip(false);
            }
            if (UIClothItemSelectorOne* now = self->GetUIClothItemSelectorOne(self->m_SelectIndex)) {
                now->SetEquip(true);
            }
            // Picks the button again from the save data; once GetClothID returns the new outfit
            // this gives NowWare, and the button goes idle-proof against a repeat request.
            self->UpdateSelect(chosen);
            self->m_OrgClothId = chosen;
            self->m_WareIndex = self->m_SelectIndex;
            self->m_Mode = Mode::Normal;
            Say("outfits: now wearing " + std::to_string(chosen));
            if (self->m_ChangedFunc) {
                self->m_ChangedFunc(chosen);
            }
        },
        [self, chosen](const ConnectionResponse&) {
            Say("outfits: wearing " + std::to_string(chosen) + " failed");
            if (self) {
                // Marks, m_WareIndex and m_OrgClothId are untouched on failure, so the earlier
                // outfit still shows as worn and the player can press again.
                self->m_Mode = Mode::Normal;
            }
        })
        .Forget();
}

void UIClothItemSelector::CallShop()
{
    int pack = PurchaseShopManager::GetShopIDFromItemID(m_ClothSelectId);
    // 0 is taken as "no pack found", and the map from Setup is tried next. If that has no entry
    // either, the shop dialog opens with "0" as its argument.
    if (pack == 0) {
        const auto it = m_OnShopDict.find(m_ClothSelectId);
        pack = it == m_OnShopDict.end() ? 0 : it->second;
    }
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = "UIDialogShop";
    params->m_StringArgs = {std::to_string(pack)};
    engine::Handle<UIClothItemSelector> self(this);
    params->m_ClosedCallback = [self](UIDialogManager::ResultType) {
        if (!self) {
            return;
        }
        // Ownership is checked instead of the dialog's result, so closing the shop in any way
        // gives the right look. After a purchase the badge and mask go and the button turns to
        // Have; wearing the outfit takes another press.
        if (TrellSaveDataManager::HaveClothItem(self->m_ClothSelectId)) {
            if (UIClothItemSelectorOne* slot = self->GetUIClothItemSelectorOne(self->m_SelectIndex)) {
                slot->SetMessageNotVisible();
                slot->SetGrayMask(false);
            }
            self->UpdateSelect(self->m_ClothSelectId);
        }
        self->m_Mode = Mode::Normal;
    };
    Say("outfits: the pack shop opens on pack " + std::to_string(pack));
    UIDialogManager* manager = UIDialogManager::Instance();
    if (manager == nullptr || manager->CreateDialog(params) == nullptr) {
        m_Mode = Mode::Normal;
    }
}

void UIClothItemSelector::Exit()
{
    ClothShow(m_AnyTouchMask, true);
    // OnUpdate has no case for End, so the carousel stops here with the touch mask up.
    m_Mode = Mode::End;
    if (m_ExitFunc) {
        // Passes on the worn outfit, not the previewed one: leaving with 5 on show and 3 worn
        // reports 3.
        m_ExitFunc(TrellSaveDataManager::GetClothID());
    }
}
