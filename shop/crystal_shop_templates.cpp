// The crystal shop's templates, built by code: the shop with its three
// sections and previews, the confirmation and the four refusals.
#include <string>

#include "platform/ui/rect_transform.h"
#include "shop/shop_dialog_util.h"
#include "shop/ui_dialog_crystal_shop.h"
#include "ui/dialog_tab_controller.h"
#include "ui/item_icons.h"
#include "ui/room_item_collect_data.h"
#include "ui/template_parts.h"
#include "ui/ui_room_item_icon.h"
#include "ui/ui_templates.h"

namespace parts = QX::ZLUI::parts;
using engine::SceneObject;

namespace {

using CrystalPress = std::shared_ptr<engine::AnimatorController>;

// A hidden child picture (mask, new mark, cursor).
engine::Handle<SceneObject> CrystalFlag(SceneObject& parent, const char* name, const char* sprite)
{
    // Returns the object's handle, not the image's, because the owners of these marks switch the
    // whole object on and off.
    engine::ui::Image* image = parts::Picture(parent, name, {0, 0}, {110, 110}, sprite);
    image->GetSceneObject().SetActive(false);
    return engine::Handle<SceneObject>(&image->GetSceneObject());
}

// Puts the Label component on a named child and its text on a "Text" child below that, both 130 x
// 24. Label appears in no parameter, so each call has to name it.
template <class Label>
engine::Handle<Label> CrystalNumberLabel(SceneObject& parent, const char* name, engine::Vector2 at)
{
    SceneObject* o = parts::Child(parent, name, at, {130, 24});
    auto* label = o->AddComponent<Label>();
    label->m_Text = parts::Text(*o, "Text", {0, 0}, {130, 24});
    return engine::Handle<Label>(label);
}

// The item icon of a cell, made from `iconTemplate` at
// "IconTop/Icon/<iconName>" in the cell's size.
template <class Icon>
Icon* CrystalCellIcon(SceneObject& cell, const char* iconTemplate, const char* iconName)
{
    // Taking positions as centres, the icon spans y -35 to 75 and so reaches the top edge of the
    // 150-high cell, while the cost label at y -50 spans -62 to -38, just below it.
    SceneObject* top = parts::Child(cell, "IconTop", {0, 20}, {110, 110});
    SceneObject* frame = parts::Child(*top, "Icon", {0, 0}, {110, 110});
    SceneObject* icon = engine::Instantiate(iconTemplate, &frame->GetTransform());
    // The cell is still built when the icon cannot be made: the two holder objects stay, and
    // CrystalCell leaves its icon and button fields unset.
    if (icon == nullptr) {
        return nullptr;
    }
    // The instance is renamed so that it can be found under the cell by the path the section
    // expects, whatever name the template gave it.
    icon->SetName(iconName);
    // Overrides the position and size that come with the template, so the same icon template can
    // serve here at the cell's size.
    auto& rect = engine::ui::RectTransform::Of(*icon);
    rect.SetAnchoredPosition({0, 0});
    rect.SetSizeDelta({110, 110});
    return icon->GetComponent<Icon>();
}

// The parts every cell shares: "IconTop/Icon/<iconName>" (an item icon of
// `iconTemplate`, whose button the cell listens to), the mask, the new mark,
// the cursor and the cost.
template <class Cell, class Icon>
Cell* CrystalCell(SceneObject& parent, const char* name, const char* iconTemplate, const char* iconName,
                  engine::Vector2 at, engine::Handle<Icon> Cell::*iconField)
{
    // 130 x 150: the icon above, the numbers below.
    SceneObject* o = parts::Child(parent, name, at, {130, 150});
    Icon* icon = CrystalCellIcon<Icon>(*o, iconTemplate, iconName);
    // Components made before the cell's: the cell listens to its button at
    // its creation.
    o->SetActive(false);
    auto* cell = o->AddComponent<Cell>();
    if (icon != nullptr) {
        // The member pointer lets one function fill differently named and typed fields, and the
        // compiler deduces both Cell and Icon from it. A Standard cell passes m_UIGameItemIcon,
        // the other two pass m_UIRoomItemIcon.
        cell->*iconField = engine::Handle<Icon>(icon);
        cell->m_IconButton = icon->GetSceneObject().template GetComponent<QX::ZLUI::TouchButton>();
    }
    cell->m_MaskObject = CrystalFlag(*o, "Mask", "ui_cell_mask");
    cell->m_NewMarkObject = CrystalFlag(*o, "NewMark", "ui_new_mark");
    cell->m_CursorObject = CrystalFlag(*o, "Cursor", "ui_cell_cursor");
    cell->m_CrystalShopCost = CrystalNumberLabel<CrystalShopCost>(*o, "CrystalShopCost", {0, -50});
    return cell;
}

// The last step for a cell, after all its fields are set. It takes the base Component, so one
// function serves the three cell types.
void CrystalActivate(engine::Component* c) { c->GetSceneObject().SetActive(true); }

// Builds the whole shop screen under root. Sections and previews are completed first and handed to
// the dialog as handles near the end, so a section added here also needs its field set there.
void BuildCrystalShop(SceneObject& root, const CrystalPress& window)
{
    auto* d = parts::Window<UIDialogCrystalShop>(root, window, {0, 300}, {1200, 60});
    d->m_TitleMessageText->SetLabel(std::string("UI_OUTGAME_CRYSTAL_SHOP_HEADER"));
    // Sits on the dialog's own root object, so the rows it copies, which the infos point to, live
    // as long as the dialog.
    root.AddComponent<DialogCrystalShopCollectData>();
    // These are the names that RegisterCrystalShopTemplates registers besides the shop itself. A
    // dialog added to one place has to be added to the other.
    d->m_AddTemplates = CrystalShopDialogTemplates();

    // Offsets of nested children add up: 0 + 250 + 0 + 0 puts the number at y 250, and
    // CrystalNumTop alone moves it to x 400.
    SceneObject* layout = parts::Child(root, "Layout", {0, 0}, {1280, 720});
    SceneObject* body = parts::Child(*layout, "BodyTop", {0, 250}, {1280, 100});
    SceneObject* top = parts::Child(*body, "Top", {0, 0}, {1280, 100});
    SceneObject* num = parts::Child(*top, "CrystalNumTop", {400, 0}, {300, 80});
    d->m_CrystalNumText = parts::Text(*num, "Num", {0, 0}, {300, 80});

    // The screen from the top: the crystals (y 250), Standard on the left
    // and Premium on the right (y 170), the Original tab strip (y 40) and
    // its page (y -80), the preview (y -200), OK and exchange (y -300).
    // Standard: three game-item cells.
    SceneObject* standard = parts::Child(root, "CrystalShopStandard", {-420, 170}, {420, 150});
    auto* standardSection = standard->AddComponent<CrystalShopStandard>();
    // The cells stand at x -140, 0 and 140. Each is 130 wide, which leaves a gap of 10.
    for (int i = 0; i < UIDialogCrystalShop::STANDARD_DISP_MAX; ++i) {
        auto* cell = CrystalCell(*standard, "CrystalShopStandardOne", "UIGameItemIcon", "GameItemIcon",
                                 {-140.0f + 140.0f * static_cast<float>(i), 0},
                                 &CrystalShopStandardOne::m_UIGameItemIcon);
        // These labels belong to Standard cells alone, so they are added here, while the cell is
        // still inactive.
        cell->m_CrystalShopHasText = CrystalNumberLabel<CrystalShopHasText>(cell->GetSceneObject(),
                                                                            "CrystalShopHasText", {0, -75});
        cell->m_CrystalShopRemainText = CrystalNumberLabel<CrystalShopRemainText>(cell->GetSceneObject(),
                                                                                  "CrystalShopRemainText", {0, -100});
        CrystalActivate(cell);
        // Plates are stored in the order they are made, so the index in m_PlateTbl is the slot
        // counted from the left.
        standardSection->m_PlateTbl.emplace_back(cell);
    }

    // Original: three tabs of four room-item cells.
    SceneObject* original = parts::Child(root, "CrystalShopOriginal", {0, -20}, {1280, 240});
    auto* originalSection = original->AddComponent<CrystalShopOriginal>();
    auto* tabs = original->AddComponent<DialogTabController>();
    originalSection->m_TabController = engine::Handle<DialogTabController>(tabs);
    // Object names and text keys count from 1, the controller's indices from 0. For tab 3 this
    // gives CrystalShopTab3 at x 300, the key ending in TAB3, and the button UIDialogButton2,
    // which selects index 2.
    for (int tab = 1; tab <= UIDialogCrystalShop::TAB_MAX; ++tab) {
        SceneObject* t = parts::Child(*original, ("CrystalShopTab" + std::to_string(tab)).c_str(),
                                      {-300.0f + 300.0f * static_cast<float>(tab - 1), 60}, {240, 80});
        const int index = tab - 1;
        // The press callback outlives this function, so it captures a handle that it can test at
        // press time, not the raw pointer.
        engine::Handle<DialogTabController> tabHandle(tabs);
        // Named by the tab's index: tab 3's is the tutorial's target.
        auto* button = shop::Button(*t, ("UIDialogButton" + std::to_string(index)).c_str(), {0, 0},
                                    ("UI_OUTGAME_CRYSTAL_SHOP_TAB" + std::to_string(tab)).c_str(), [tabHandle, index] {
                                        // A press is dropped when the controller is gone or in
                                        // another mode than Normal, so it cannot start a tab
                                        // change at such a time.
                                        if (tabHandle && tabHandle->GetMode() == DialogTabController::Mode::Normal) {
                                            tabHandle->SelectTab(index, false);
                                        }
                                    });
        // m_NewMarkerList, m_TabTbl and the controller's m_TabInfoTbl each get one entry per pass,
        // so the same index means the same tab in all three. Keep the pushes together.
        originalSection->m_NewMarkerList.push_back(CrystalFlag(*t, "NewMarker", "ui_new_mark"));
        SceneObject* page = parts::Child(*original, ("CrystalShopOriginalPage" + std::to_string(tab)).c_str(), {0, -60},
                                         {1280, 160});
        auto* pageTab = page->AddComponent<CrystalShopOriginalTab>();
        // A pitch of 260 gives x -390, -130, 130 and 390, symmetric about the page's centre.
        for (int i = 0; i < UIDialogCrystalShop::ORIGINAL_DISP_MAX; ++i) {
            auto* cell = CrystalCell(*page, "CrystalShopOriginalOne", "UIRoomItemIcon", "RoomItemIconSquare",
                                     {-390.0f + 260.0f * static_cast<float>(i), 0},
                                     &CrystalShopOriginalOne::m_UIRoomItemIcon);
            CrystalActivate(cell);
            pageTab->m_PlateTbl.emplace_back(cell);
        }
        // Each page starts hidden, after its cells have been activated. Showing the page is then
        // enough to show them, with no need to activate cell by cell.
        page->SetActive(false);
        originalSection->m_TabTbl.emplace_back(pageTab);
        DialogTabController::TabInfo info;
        info.m_ButtonInfo = shop::ButtonInfoOf(button);
        info.m_ContentObject = engine::Handle<SceneObject>(page);
        // The page is built once, here, and m_TabTbl keeps a handle to its component, so it has to
        // survive a change of tab.
        info.m_DontDestroy = true;
        tabs->m_TabInfoTbl.push_back(info);
    }

    // Premium: four room-item cells.
    SceneObject* premium = parts::Child(root, "CrystalShopPremium", {350, 170}, {560, 150});
    auto* premiumSection = premium->AddComponent<CrystalShopPremium>();
    // The cells stand at x -210, -70, 70 and 210, the same pitch of 140 as in Standard.
    for (int i = 0; i < UIDialogCrystalShop::PREMIUM_DISP_MAX; ++i) {
        auto* cell = CrystalCell(*premium, "CrystalShopPremiumOne", "UIRoomItemIcon", "RoomItemIconSquare",
                                 {-210.0f + 140.0f * static_cast<float>(i), 0},
                                 &CrystalShopPremiumOne::m_UIRoomItemIcon);
        cell->m_CrystalShopPieceNumMaxText = CrystalNumberLabel<CrystalShopPieceNumMaxText>(
            cell->GetSceneObject(), "CrystalShopPieceNumMaxText", {0, -75});
        cell->m_CrystalShopRemainText = CrystalNumberLabel<CrystalShopRemainText>(cell->GetSceneObject(),
                                                                                  "CrystalShopRemainText", {0, -100});
        CrystalActivate(cell);
        premiumSection->m_PlateTbl.emplace_back(cell);
    }

    // Previews: the default, a game item's and a room item's.
    SceneObject* previews = parts::Child(root, "Preview", {0, -200}, {1280, 80});
    SceneObject* def = parts::Child(*previews, "CrystalShopPreviewDefault", {0, 0}, {600, 100});
    parts::Text(*def, "Text", {0, 0}, {600, 100})->SetLabel(std::string("UI_OUTGAME_EXCHANGE_SELECT_TEXT"));
    SceneObject* game = parts::Child(*previews, "CrystalShopGameItemPreview", {0, 0}, {600, 100});
    game->SetActive(false);
    auto* gamePreview = game->AddComponent<CrystalShopGameItemPreview>();
    // A missing icon template leaves m_UIGameItemIcon unset and the rest of the preview intact.
    // Unlike in a cell, the icon keeps its template's size and gets just a position, left of the
    // 600-wide text area.
    if (SceneObject* icon = engine::Instantiate("UIGameItemIcon", &game->GetTransform())) {
        engine::ui::RectTransform::Of(*icon).SetAnchoredPosition({-380, 0});
        gamePreview->m_UIGameItemIcon = icon->GetComponent<UIGameItemIcon>();
    }
    gamePreview->m_NameText = parts::Text(*game, "Name", {-150, 20}, {300, 40});
    gamePreview->m_NumText = parts::Text(*game, "Num", {150, 20}, {200, 40});
    gamePreview->m_DescriptionText = parts::Text(*game, "Description", {0, -20}, {600, 40});
    SceneObject* room = parts::Child(*previews, "CrystalShopRoomItemPreview", {0, 0}, {600, 100});
    room->SetActive(false);
    auto* roomPreview = room->AddComponent<CrystalShopRoomItemPreview>();
    // The name component gets an object of its own with the text as a child, and the block size
    // below is built the same way.
    SceneObject* name = parts::Child(*room, "Name", {-150, 20}, {300, 40});
    roomPreview->m_DialogRoomItemName = name->AddComponent<DialogRoomItemName>();
    roomPreview->m_DialogRoomItemName->m_NameText = parts::Text(*name, "Text", {0, 0}, {300, 40});
    // As with the game item's icon, the field stays unset when the template cannot be made.
    if (SceneObject* stars = engine::Instantiate("UIRarityIconCtrl", &room->GetTransform())) {
        engine::ui::RectTransform::Of(*stars).SetAnchoredPosition({150, 20});
        roomPreview->m_UIRarityIconCtrl = stars->GetComponent<UIRarityIconCtrl>();
    }
    SceneObject* block = parts::Child(*room, "BlockSize", {-150, -20}, {200, 40});
    roomPreview->m_UIBlockSize = block->AddComponent<UIBlockSize>();
    roomPreview->m_UIBlockSize->m_BlockSizeText = parts::Text(*block, "Text", {0, 0}, {200, 40});
    roomPreview->m_TasteText = parts::Text(*room, "Taste", {150, -20}, {200, 40});
    roomPreview->m_VeskMarkObject = CrystalFlag(*room, "VeskMark", "ui_vesk_mark");
    roomPreview->m_2DImageTop = CrystalFlag(*room, "2DImageTop", "");
    // The empty callback has to be written out because the size argument comes after it. What a
    // press does is not decided here.
    roomPreview->m_DetailButtonInfo = shop::ButtonInfoOf(
        shop::Button(*room, "UIDialogButton_Detail", {400, 0}, "UI_OUTGAME_EXCHANGE_DETAIL_BUTTON", {}, {200, 60}));
    // The default preview has no component of its own, so the dialog holds the bare object, while
    // the other two are held by their preview components.
    d->m_CrystalShopPreviewDefault = engine::Handle<SceneObject>(def);
    d->m_CrystalShopGameItemPreview = engine::Handle<CrystalShopGameItemPreview>(gamePreview);
    d->m_CrystalShopRoomItemPreview = engine::Handle<CrystalShopRoomItemPreview>(roomPreview);
    d->m_CrystalShopStandard = engine::Handle<CrystalShopStandard>(standardSection);
    d->m_CrystalShopOriginal = engine::Handle<CrystalShopOriginal>(originalSection);
    d->m_CrystalShopPremium = engine::Handle<CrystalShopPremium>(premiumSection);

    SceneObject* frameLayout = shop::FrameLayout(root);
    // Both buttons hang on the frame layout and mirror each other at y -300, exchange on the right
    // and OK on the left.
    d->m_ButtonInfoExchange = shop::ButtonInfoOf(
        shop::Button(*frameLayout, "UIDialogButton_Exchange", {300, -300}, "UI_OUTGAME_CRYSTAL_SHOP_EXCHANGE"));
    d->m_ButtonInfoOK = shop::ButtonInfoOf(
        shop::Button(*frameLayout, "UIDialogButtonOK", {-300, -300}, "UI_OUTGAME_COMMON_OK_BUTTON"));
}

// One layout for the four refusals, which differ in dialog class and message text. Dialog must
// have the title, message, icon, cost and OK button fields set below, or the template does not
// compile.
template <class Dialog>
void BuildCrystalRefusal(SceneObject& root, const CrystalPress& window, const char* text)
{
    auto* d = parts::Window<Dialog>(root, window, {0, 80}, {1000, 200});
    d->m_TitleMessageText->SetLabel(std::string("UI_OUTGAME_CRYSTAL_SHOP_HEADER"));
    d->m_MessageText->SetLabel(std::string(text));
    // An empty holder: no picture is put under it here, and m_IconTop gives the dialog the place
    // for one.
    d->m_IconTop = engine::Handle<SceneObject>(parts::Child(root, "IconTop", {0, 220}, {180, 180}));
    d->m_CrystalShopCost = CrystalNumberLabel<CrystalShopCost>(root, "CrystalShopCost", {0, -60});
    d->m_ButtonInfoOK = shop::ButtonInfoOf(
        shop::Button(*shop::FrameLayout(root), "UIDialogButtonOK", {0, -250}, "UI_OUTGAME_COMMON_OK_BUTTON"));
}

} // namespace

const std::vector<std::string>& CrystalShopDialogTemplates()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The shop's own name is left out because this list is what the shop adds to itself.
    static const std::vector<std::string> names = {"UIDialogUseCrystal", "UIDialogCrystalAlreadyGet",
                                                   "UIDialogCrystalOverItem", "UIDialogCrystalOverTimes",
                                                   "UIDialogCrystalShort"};
    return names;
}

void RegisterCrystalShopTemplates(engine::Engine& eng, bool keepRegistered)
{
    // One window controller is shared by the six templates. The builders run after this function
    // has returned, so each captures the shared pointer by value and keeps the controller alive.
    const CrystalPress window = QX::ZLUI::DialogWindowController();
    auto add = [&eng, keepRegistered](const char* name, engine::TemplateBuilder builder) {
        // With keepRegistered set, a name the engine already has keeps its present builder and
        // just the absent ones are added. Without it, each of the six is registered
        // unconditionally.
        if (!keepRegistered || !eng.HasTemplate(name)) {
            eng.RegisterTemplate(name, std::move(builder));
        }
    };
    add("UIDialogCrystalShop", [window](SceneObject& root) { BuildCrystalShop(root, window); });
    // The name string and the class in the template argument are not tied by the compiler, so a
    // mismatch between them would still build.
    add("UIDialogCrystalAlreadyGet", [window](SceneObject& root) {
        BuildCrystalRefusal<UIDialogCrystalAlreadyGet>(root, window, "UI_OUTGAME_EXCHANGE_ALREADY_GET_TEXT");
    });
    add("UIDialogCrystalOverItem", [window](SceneObject& root) {
        BuildCrystalRefusal<UIDialogCrystalOverItem>(root, window, "UI_OUTGAME_EXCHANGE_OVER_ITEM_TEXT");
    });
    add("UIDialogCrystalOverTimes", [window](SceneObject& root) {
        BuildCrystalRefusal<UIDialogCrystalOverTimes>(root, window, "UI_OUTGAME_CRYSTAL_SHOP_LIMIT_TEXT");
    });
    add("UIDialogCrystalShort", [window](SceneObject& root) {
        BuildCrystalRefusal<UIDialogCrystalShort>(root, window, "UI_OUTGAME_CRYSTAL_SHOP_SHORTAGE_TEXT");
    });
    // Written out here, not through BuildCrystalRefusal, because the confirmation has two buttons
    // and a DialogNumAtoB text besides the parts the refusals have.
    add("UIDialogUseCrystal", [window](SceneObject& root) {
        auto* d = parts::Window<UIDialogUseCrystal>(root, window, {0, 80}, {1000, 200});
        d->m_TitleMessageText->SetLabel(std::string("UI_OUTGAME_CRYSTAL_SHOP_HEADER"));
        d->m_MessageText->SetLabel(std::string("UI_OUTGAME_EXCHANGE_CONFIRM_TEXT"));
        d->m_IconTop = engine::Handle<SceneObject>(parts::Child(root, "IconTop", {0, 220}, {180, 180}));
        d->m_CrystalShopCost = CrystalNumberLabel<CrystalShopCost>(root, "CrystalShopCost", {0, -60});
        d->m_DialogNumAtoB = parts::Text(root, "DialogNumAtoB", {0, -120}, {600, 60});
        SceneObject* layout = shop::FrameLayout(root);
        // The position in m_ButtonInfos carries the meaning: 0 is Yes, on the right, and 1 is No,
        // on the left. Swapping the two would swap the answers for code that goes by index.
        d->m_ButtonInfos[0] = shop::ButtonInfoOf(
            shop::Button(*layout, "UIDialogButtonYes", {240, -250}, "UI_OUTGAME_COMMON_YES_BUTTON"));
        d->m_ButtonInfos[1] = shop::ButtonInfoOf(
            shop::Button(*layout, "UIDialogButtonNo", {-240, -250}, "UI_OUTGAME_COMMON_NO_BUTTON"));
    });
}
