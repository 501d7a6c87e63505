/*
 * Fills and builds the room item dialogs and the small item card they share. The detail dialog
 * gets its data in one push: ExtraFromRow turns a master row into an extra, SetParamsExtra stores
 * it, and setDatas writes it to the widgets. The confirmations work from string arguments:
 * SetParams parses the ids, OnStart hands them to the cards, and each card looks up its own row
 * and fades in through OnUpdate. The template builders at the end create the widget tree and set
 * the handles the other methods use. Those methods test the handles first, so a dialog missing a
 * widget still shows the rest.
 */
#include "shop/ui_dialog_room_item_detail.h"

#include <algorithm>

#include "core/text_reading.h"
#include "master/trell_database.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/ui/rect_transform.h"
#include "save/item/room_utility.h"
#include "ui/template_parts.h"
#include "ui/touch_button.h"
#include "ui/ui_room_item_icon.h"
#include "ui/ui_templates.h"

namespace parts = QX::ZLUI::parts;
using engine::SceneObject;

namespace {

// An empty handle is skipped, so callers can pass optional objects without a test of their own.
void DetailShow(const engine::Handle<SceneObject>& o, bool shown)
{
    if (o) {
        o->SetActive(shown);
    }
}

// The fallback is used whenever DecimalArg yields no number for index i, so callers get a plain
// int and no error.
int DetailArg(const std::vector<std::string>& args, size_t i, int fallback)
{
    return QX::DecimalArg(args, i).value_or(fallback);
}

} // namespace

// ---- 1. UIDialogRoomItemDetail -----------------------------------------------------------

std::shared_ptr<UIDialogRoomItemDetail::DialogParamsExtra> UIDialogRoomItemDetail::ExtraFromRow(
    const RoomItemDataRow& row)
{
    // m_Color keeps its empty default, and m_HasItem is set without looking at the save. A caller
    // that needs another owned state or unlock level must change the extra before passing it to
    // SetParamsExtra.
    auto extra = std::make_shared<DialogParamsExtra>();
    extra->m_ItemId = row.ID;
    extra->m_HasItem = true;
    extra->m_Rarity = row.Rare;
    extra->m_BlockSizeX = row.BlockW;
    extra->m_BlockSizeY = row.BlockH;
    extra->m_VeskMark = row.VeskMark != 0;
    extra->m_ItemName = row.ItemName;
    extra->m_SubCategory = row.SubCategory;
    // The taste is turned into its message key here and setDatas shows it as is, while the sub
    // category stays a number that setDatas converts when it fills the text.
    extra->m_Taste = UIRoomItemIcon::ConvCategoryToTasteMesKey(row.Category);
    extra->m_Description = row.Explain1;
    extra->m_UnlockLevel = UIRoomItemIcon::CalcUnlockLevel(0, row.ConvertNum);
    extra->m_VeskMessage = row.VeskMessage;
    extra->m_VeskVoiceName = row.VeskVoice;
    return extra;
}

std::string UIDialogRoomItemDetail::GetCategoryMessageKey(int subCategory)
{
    return RoomUtility::GetCategoryMessageKey(subCategory);
}

void UIDialogRoomItemDetail::SetParamsExtra(std::shared_ptr<DialogParamsExtra> extra)
{
    // A null extra replaces the stored one, but setDatas then returns early, so the widgets go on
    // showing the previous item. The widgets must already exist when this runs, because they are
    // filled at once and no later step here repeats it.
    m_DialogParamsExtra = std::move(extra);
    setDatas();
}

void UIDialogRoomItemDetail::setDatas()
{
    if (!m_DialogParamsExtra) {
        return;
    }
    const DialogParamsExtra& e = *m_DialogParamsExtra;
    // The picture: through the catalogue by the item's address (a room item
    // or its piece); hidden while there is none.
    if (m_2DImageTop) {
        if (RoomUtility::GetRoomItemDataEx(e.m_ItemId) != nullptr) {
            m_2DImageTop->Setup(e.m_ItemId, -1);
        } else {
            m_2DImageTop->GetSceneObject().SetActive(false);
        }
    }
    // This one flag decides both where the picture sits and whether the message and voice areas
    // show. Rarity 2 moves the picture to y -160 and hides both areas; rarity 3 leaves the picture
    // at the template's y of 80 and shows them.
    const bool lowRarity = e.m_Rarity <= 2;
    if (lowRarity && m_ImageTopRectTrans) {
        // Only y is replaced; x is read back so that the horizontal place set by the template is
        // kept.
        auto& rect = engine::ui::RectTransform::Of(*m_ImageTopRectTrans);
        rect.SetAnchoredPosition({rect.AnchoredPosition().x, m_ImageTopRare2PosY});
    }
    if (m_RarityTop) {
        m_RarityTop->Setup(e.m_Rarity, e.m_HasItem);
    }
    if (m_BlockSizeTop) {
        m_BlockSizeTop->Setup(e.m_SubCategory, e.m_BlockSizeX, e.m_BlockSizeY);
    }
    DetailShow(m_VeskMarkObject, e.m_VeskMark);
    if (m_NameTop) {
        m_NameTop->Setup(e.m_ItemName, 0);
    }
    if (m_CategoryText) {
        m_CategoryText->SetLabel(GetCategoryMessageKey(e.m_SubCategory));
    }
    if (m_TasteText) {
        m_TasteText->SetLabel(e.m_Taste);
    }
    if (m_DescriptionText) {
        m_DescriptionText->SetLabel(e.m_Description);
    }
    if (m_PlaceIconTop) {
        m_PlaceIconTop->Setup(e.m_SubCategory);
    }
    // The second argument is true while the unlock level is too low for that window. Level 0 gives
    // true for message and voice, level 1 gives false for the message and true for the voice, and
    // level 2 gives false for both.
    if (m_VeskMessageWindow) {
        m_VeskMessageWindow->Setup(e.m_VeskMessage, e.m_UnlockLevel <= 0);
    }
    if (m_VeskMessageVoiceWindow) {
        m_VeskMessageVoiceWindow->Setup(e.m_VeskVoiceName, e.m_UnlockLevel < 2);
    }
    // The parent objects are switched rather than the windows, so both windows have received their
    // data above even when low rarity hides them.
    DetailShow(m_VeskMessageTop, !lowRarity);
    DetailShow(m_VeskVoiceTop, !lowRarity);
}

void UIDialogRoomItemDetail::UpdateSelect() { UIDialogNormalOK::UpdateSelect(); }

void UIDialogRoomItemDetail::ProcSelectDecide()
{
    // OK ends both windows first (the voice stops with its fade).
    if (m_VeskMessageWindow) {
        m_VeskMessageWindow->Finish();
    }
    if (m_VeskMessageVoiceWindow) {
        m_VeskMessageVoiceWindow->Finish();
    }
}

// ---- 2. UI_RoomSelectPreview -------------------------------------------------------------

void UI_RoomSelectPreview::Initialize()
{
    // StartSetup and EndSetup both call this, so the card works whichever comes first. The flag
    // makes the reset to opacity 0 happen once; without it a later call would blank a card already
    // showing.
    if (m_isInit) {
        return;
    }
    m_isInit = true;
    if (m_CanvasGroup) {
        m_CanvasGroup->SetAlpha(0.0f);
    }
    m_Running = false;
}

void UI_RoomSelectPreview::StartSetup(int itemID, bool alphaAnimation)
{
    Initialize();
    // A duration of 0 stands for no animation. The end of this method reads it to choose between
    // showing the card at once and starting the fade.
    m_duration = alphaAnimation ? DURATION : 0.0f;
    m_Running = false;
    const RoomItemDataRow* row = TrellDatabase::GetRoomItemData(itemID);
    // Leaving before m_ItemId is written keeps ItemId() on the last item that had a row. On a
    // card's first use the opacity stays at the 0 set by Initialize, so an id without a row shows
    // nothing.
    if (!m_CanvasGroup || row == nullptr) {
        return;
    }
    m_ItemId = itemID;
    if (m_UIRarity) {
        m_UIRarity->Setup(row->Rare, true);
    }
    if (m_UIBlockSize) {
        m_UIBlockSize->Setup(*row);
    }
    if (m_UIItemName) {
        m_UIItemName->Setup(row->ItemName, 0);
    }
    if (m_TasteText) {
        m_TasteText->SetLabel(UIRoomItemIcon::ConvCategoryToTasteMesKey(row->Category));
    }
    DetailShow(m_VeskMark, row->VeskMark != 0);
    if (m_SubCategoryText) {
        m_SubCategoryText->SetLabel(RoomUtility::GetCategoryMessageKey(row->SubCategory));
    }
    // With the animation the duration is 0.2, so opacity starts at 0 and OnUpdate raises it.
    // Without it the duration is 0, so opacity is 1 straight away and m_Running stays false.
    m_CanvasGroup->SetAlpha(m_duration <= 0.0f ? 1.0f : 0.0f);
    m_Running = m_duration > 0.0f;
}

void UI_RoomSelectPreview::OnUpdate()
{
    if (!m_Running || !m_CanvasGroup) {
        return;
    }
    // Opacity itself holds the progress, so no timer is kept. With a duration of 0.2 a frame of
    // 0.02 seconds adds 0.1, and the fade takes about ten frames. The division relies on
    // StartSetup setting m_Running only for a duration above 0. The clamp stops a long frame from
    // passing 1.
    const float alpha = std::clamp(m_CanvasGroup->Alpha() + engine::Time::DeltaTime() / m_duration, 0.0f, 1.0f);
    m_CanvasGroup->SetAlpha(alpha);
    if (alpha >= 1.0f) {
        m_Running = false;
    }
}

void UI_RoomSelectPreview::EndSetup()
{
    // The fade is stopped before the opacity is cleared, otherwise the next OnUpdate would raise
    // it again. The texts and the item id stay as they were.
    Initialize();
    m_Running = false;
    if (m_CanvasGroup) {
        m_CanvasGroup->SetAlpha(0.0f);
    }
}

void UI_RoomSelectPreview::SetActive(bool on)
{
    // Only opacity changes here: the scene object stays active and m_Running is left alone.
    // EndSetup is the call that also ends a fade.
    if (m_CanvasGroup) {
        m_CanvasGroup->SetAlpha(on ? 1.0f : 0.0f);
    }
}

// ---- 3. The confirmations ----------------------------------------------------------------

void UIDialogRoomItemChange::SetParams(std::shared_ptr<DialogParams> params)
{
    UIDialogNormalYN::SetParams(params);
    // The named empty vector gives args something to refer to when params is null; both ids then
    // become -1.
    const std::vector<std::string> none;
    const auto& args = params ? params->m_StringArgs : none;
    m_SrcItemId = DetailArg(args, IDX_SRC_ITEM_ID, -1);
    m_DstItemId = DetailArg(args, IDX_DST_ITEM_ID, -1);
}

void UIDialogRoomItemChange::OnStart()
{
    // The ids must have been parsed by SetParams before this runs, since the cards read them here
    // once and do not follow later changes.
    UIDialogNormalYN::OnStart();
    if (m_SrcSelectPreview) {
        m_SrcSelectPreview->StartSetup(m_SrcItemId, true);
    }
    if (m_DstSelectPreview) {
        m_DstSelectPreview->StartSetup(m_DstItemId, true);
    }
}

void UIDialogRoomItemChange::OnDestroy()
{
    // Both cards are made transparent before the base class does its own teardown.
    for (const auto& preview : {m_SrcSelectPreview, m_DstSelectPreview}) {
        if (preview) {
            preview->SetActive(false);
        }
    }
    UIDialogNormalYN::OnDestroy();
}

void UIDialogRoomItemRemove::SetParams(std::shared_ptr<DialogParams> params)
{
    UIDialogNormalYN::SetParams(params);
    const std::vector<std::string> none;
    const auto& args = params ? params->m_StringArgs : none;
    m_SrcItemId = DetailArg(args, IDX_SRC_ITEM_ID, -1);
    m_DstItemId = DetailArg(args, IDX_DST_ITEM_ID, -1);
}

void UIDialogRoomItemRemove::OnStart()
{
    UIDialogNormalYN::OnStart();
    if (m_UIRoomSelectPreview) {
        // The card shows the id from argument 0. The template for a room's first design uses this
        // class too, so its caller must put the new design's id in that place.
        m_UIRoomSelectPreview->StartSetup(m_SrcItemId, true);
    }
}

void UIDialogRoomItemRemove::OnDestroy()
{
    if (m_UIRoomSelectPreview) {
        m_UIRoomSelectPreview->SetActive(false);
    }
    UIDialogNormalYN::OnDestroy();
}

// ---- 4. Templates ------------------------------------------------------------------------

namespace {

// Adds the card to an object the caller supplies and returns it, so it serves both as a template
// of its own and as a part built straight into the confirmations.
UI_RoomSelectPreview* BuildRoomSelectPreview(SceneObject& root)
{
    parts::Root(root, {500, 200});
    auto* card = root.AddComponent<UI_RoomSelectPreview>();
    card->m_CanvasGroup = root.AddComponent<engine::ui::CanvasGroup>();
    // The stars come from another template. If it cannot be instantiated, the handle stays empty
    // and StartSetup skips the rarity.
    if (SceneObject* stars = engine::Instantiate("UIRarityIconCtrl", &root.GetTransform())) {
        card->m_UIRarity = stars->GetComponent<UIRarityIconCtrl>();
    }
    SceneObject* block = parts::Child(root, "BlockSize", {150, 60}, {160, 40});
    card->m_UIBlockSize = block->AddComponent<UIBlockSize>();
    card->m_UIBlockSize->m_BlockSizeText = parts::Text(*block, "Text", {0, 0}, {160, 40});
    SceneObject* name = parts::Child(root, "Name", {0, 0}, {480, 50});
    card->m_UIItemName = name->AddComponent<DialogRoomItemName>();
    card->m_UIItemName->m_NameText = parts::Text(*name, "Text", {0, 0}, {480, 50});
    card->m_TasteText = parts::Text(root, "Taste", {-120, -60}, {220, 40});
    card->m_SubCategoryText = parts::Text(root, "SubCategory", {120, -60}, {220, 40});
    // The handle keeps the picture's scene object, not the picture component, because DetailShow
    // switches whole objects.
    card->m_VeskMark = &parts::Picture(root, "VeskMark", {-220, 60}, {50, 50}, "ui_icon_vesk_mark")->GetSceneObject();
    return card;
}

// Builds what the confirmations have in common: window, title and the two buttons. Dialog must
// offer m_TitleMessageText and m_ButtonInfos; the callers add their own cards to the returned
// dialog.
template <class Dialog>
Dialog* BuildConfirm(SceneObject& root, const std::shared_ptr<engine::AnimatorController>& window,
                     const std::shared_ptr<engine::AnimatorController>& press, const char* title)
{
    auto* d = parts::Window<Dialog>(root, window, {0, 200}, {1000, 60});
    d->m_TitleMessageText->SetLabel(std::string(title));
    SceneObject* frame = parts::Child(root, "Frame", {0, 0}, {1280, 720});
    SceneObject* layout = parts::Child(*frame, "Layout", {0, 0}, {1280, 720});
    const char* names[] = {"UIDialogButtonYes", "UIDialogButtonNo"};
    const char* labels[] = {"UI_OUTGAME_COMMON_YES_BUTTON", "UI_OUTGAME_COMMON_NO_BUTTON"};
    for (int i = 0; i < 2; ++i) {
        // Names, labels, position and the slot in m_ButtonInfos all follow i, so the arrays must
        // keep the same order: 0 is Yes at x 240, 1 is No at x -240.
        SceneObject* o = parts::Child(*layout, names[i], {i == 0 ? 240.0f : -240.0f, -250}, {320, 110});
        QX::ZLUI::TouchButton* button = parts::MakeButton(*o, press, "ui_button_base");
        auto* text = parts::Text(*o, "Label", {0, 0}, {300, 90});
        text->SetLabel(std::string(labels[i]));
        button->m_ButtonTexts.emplace_back(text);
        d->m_ButtonInfos[static_cast<size_t>(i)] = {text, button, nullptr};
    }
    return d;
}

} // namespace

void RegisterRoomItemDetailTemplates(engine::Engine& eng)
{
    // The lambdas capture these shared pointers by value, so the controllers outlive this function
    // and are shared by the dialogs built from the templates.
    const auto window = QX::ZLUI::DialogWindowController();
    const auto press = parts::PressController("RoomItemDetailPress");
    eng.RegisterTemplate("UI_RoomSelectPreview", [](SceneObject& root) { BuildRoomSelectPreview(root); });
    eng.RegisterTemplate("UIDialogRoomItemChange", [window, press](SceneObject& root) {
        auto* d = BuildConfirm<UIDialogRoomItemChange>(root, window, press, "UI_OUTGAME_ROOM_ITEM_CHANGE_HEADER");
        d->m_SrcSelectPreview = BuildRoomSelectPreview(*parts::Child(root, "SrcPreview", {-300, 0}, {500, 200}));
        d->m_DstSelectPreview = BuildRoomSelectPreview(*parts::Child(root, "DstPreview", {300, 0}, {500, 200}));
    });
    eng.RegisterTemplate("UIDialogRoomItemRemove", [window, press](SceneObject& root) {
        auto* d = BuildConfirm<UIDialogRoomItemRemove>(root, window, press, "UI_OUTGAME_ROOM_ITEM_REMOVE_HEADER");
        d->m_UIRoomSelectPreview = BuildRoomSelectPreview(*parts::Child(root, "Preview", {0, 0}, {500, 200}));
    });
    // The first design of a room: the one new design, Yes or No.
    eng.RegisterTemplate("UIDialogRoomDesignChangeOne", [window, press](SceneObject& root) {
        // Reuses the remove dialog for its single card and differs from it only in the title,
        // which is the one of the change dialog.
        auto* d = BuildConfirm<UIDialogRoomItemRemove>(root, window, press, "UI_OUTGAME_ROOM_ITEM_CHANGE_HEADER");
        d->m_UIRoomSelectPreview = BuildRoomSelectPreview(*parts::Child(root, "Preview", {0, 0}, {500, 200}));
    });
    eng.RegisterTemplate("UIDialogRoomItemDetail", [window, press](SceneObject& root) {
        auto* d = parts::Window<UIDialogRoomItemDetail>(root, window, {0, 250}, {1000, 60});
        d->m_ImageTopRectTrans = parts::Child(root, "ImageTop", {-350, 80}, {300, 300});
        // The picture is a child of the frame object, so moving the frame for low rarity carries
        // it along.
        if (SceneObject* picture = engine::Instantiate("UIItemIcon", &d->m_ImageTopRectTrans->GetTransform())) {
            d->m_2DImageTop = picture->GetComponent<UIItemIcon>();
        }
        if (SceneObject* stars = engine::Instantiate("UIRarityIconCtrl", &root.GetTransform())) {
            d->m_RarityTop = stars->GetComponent<UIRarityIconCtrl>();
        }
        SceneObject* block = parts::Child(root, "BlockSize", {100, 200}, {160, 40});
        d->m_BlockSizeTop = block->AddComponent<UIBlockSize>();
        d->m_BlockSizeTop->m_BlockSizeText = parts::Text(*block, "Text", {0, 0}, {160, 40});
        d->m_VeskMarkObject =
            &parts::Picture(root, "VeskMark", {-480, 200}, {60, 60}, "ui_icon_vesk_mark")->GetSceneObject();
        SceneObject* name = parts::Child(root, "Name", {150, 150}, {600, 50});
        d->m_NameTop = name->AddComponent<DialogRoomItemName>();
        d->m_NameTop->m_NameText = parts::Text(*name, "Text", {0, 0}, {600, 50});
        d->m_CategoryText = parts::Text(root, "Category", {0, 100}, {300, 40});
        d->m_TasteText = parts::Text(root, "Taste", {300, 100}, {300, 40});
        d->m_DescriptionText = parts::Text(root, "Description", {150, 30}, {600, 80});
        SceneObject* place = parts::Child(root, "PlaceIcon", {450, 200}, {80, 80});
        d->m_PlaceIconTop = place->AddComponent<UIPlaceIcon>();
        // The icon's top is the object that carries the component itself.
        d->m_PlaceIconTop->m_Top = place;
        // This parent exists so that setDatas can hide the whole message area with one switch; the
        // voice area below is built the same way.
        d->m_VeskMessageTop = parts::Child(root, "VeskMessageTop", {150, -80}, {800, 120});
        if (SceneObject* w = engine::Instantiate("UIVeskMessageWindow", &d->m_VeskMessageTop->GetTransform())) {
            d->m_VeskMessageWindow = w->GetComponent<VeskMessageWindow>();
        }
        d->m_VeskVoiceTop = parts::Child(root, "VeskVoiceTop", {150, -200}, {800, 120});
        if (SceneObject* w = engine::Instantiate("UIVeskMessageVoiceWindow", &d->m_VeskVoiceTop->GetTransform())) {
            // The voice window is held through a VeskMessageWindow handle, the same type as the
            // message window, so setDatas and ProcSelectDecide treat the two alike.
            d->m_VeskMessageVoiceWindow = w->GetComponent<VeskMessageVoiceWindow>();
        }
        SceneObject* frame = parts::Child(root, "Frame", {0, 0}, {1280, 720});
        SceneObject* layout = parts::Child(*frame, "Layout", {0, 0}, {1280, 720});
        SceneObject* ok = parts::Child(*layout, "UIDialogButtonOK", {0, -300}, {320, 100});
        QX::ZLUI::TouchButton* button = parts::MakeButton(*ok, press, "ui_button_base");
        auto* text = parts::Text(*ok, "Label", {0, 0}, {300, 90});
        text->SetLabel(std::string("UI_OUTGAME_COMMON_OK_BUTTON"));
        button->m_ButtonTexts.emplace_back(text);
        // The label and button are handed to the base dialog's OK slot; the Frame and Layout
        // objects above give the button the same path as the Yes and No buttons have.
        d->m_ButtonInfoOK = {text, button, nullptr};
    });
}
