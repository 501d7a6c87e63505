// The pack shop's templates, built by code: the shop, the header, the line
// of small plates, the tab strip and its pages, the empty-tab plate, and
// the plates of the sample packs.
#include <string>
#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "shop/shop_dialog_util.h"
#include "shop/ui_dialog_shop.h"
#include "ui/dialog_tab_controller.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

namespace parts = QX::ZLUI::parts;
using engine::SceneObject;

namespace {

// The sample packs' plates: address, large or small, and the room items
// whose pictures the plate carries (each opens the item's detail).
struct PackSamplePlate {
    // The template name, which must equal the Address of the pack's row, since the plates are
    // instantiated by it.
    const char* address;
    bool large;
    // Used by large plates only; a small plate's builder ignores the list.
    std::vector<int> roomItems;
};
const std::vector<PackSamplePlate>& PackSamplePlates()
{
    static const std::vector<PackSamplePlate> plates = {
        {"Shop/pack_daily_free", true, {}},
        {"Shop/pack_power_recovery_12", false, {}},
        {"Shop/pack_continue", false, {}},
        {"Shop/pack_room_starter", true, {101000003, 104000002, 1101000001}},
    };
    return plates;
}

engine::Handle<SceneObject> PackNewMark(SceneObject& parent, engine::Vector2 at)
{
    engine::ui::Image* image = parts::Picture(parent, "NewMark", at, {60, 60}, "ui_new_mark");
    // The mark starts hidden, so a plate does not report itself as new before its Setup has run.
    image->GetSceneObject().SetActive(false);
    return engine::Handle<SceneObject>(&image->GetSceneObject());
}

void BuildLargePlate(SceneObject& root)
{
    parts::Root(root, {1000, 300});
    // Parts first: the plate listens to its button when it is made.
    root.SetActive(false);
    auto* plate = root.AddComponent<DialogShopLargePlate>();
    plate->m_Message = parts::Text(root, "Message", {-200, 110}, {500, 50});
    plate->m_NameText = parts::Text(root, "Name", {-200, 60}, {500, 50});
    // One text for each of the eight item slots of a row, "Number1" to "Number8", 110 apart: the
    // first at x -420, the last at 350.
    for (int k = 0; k < 8; ++k) {
        plate->m_NumberTextTable.emplace_back(parts::Text(root, ("Number" + std::to_string(k + 1)).c_str(),
                                                          {-420.0f + 110.0f * static_cast<float>(k), -20}, {100, 40}));
    }
    plate->m_LimitText = parts::Text(root, "Limit", {300, 60}, {300, 40});
    plate->m_DateText = parts::Text(root, "Date", {300, 110}, {300, 40});
    plate->m_ItemNewIconTop = PackNewMark(root, {-460, 120});
    plate->m_ButtonInfo = shop::ButtonInfoOf(
        shop::Button(root, "ButtonClaim", {330, -90}, "UI_OUTGAME_SHOP_FREE_BUTTON"));
    // Activation lets the plate's OnCreate run, which subscribes to m_ButtonInfo, so every member
    // it needs must be set above this line.
    root.SetActive(true);
    // The pack's explanation, found by the plate above it.
    QX::ZLUI::TouchButton* about = shop::Button(root, "ButtonDescription", {60, -90},
                                                "UI_OUTGAME_SHOP_DESCRIPTION_BUTTON", {}, {200, 60});
    // Added after the touch button and below the plate, because its OnCreate looks for both.
    about->GetSceneObject().AddComponent<DialogShopDescriptionButton>();
}

// The room items' pictures of a large plate, in a row above its claim button.
void AddPlateRoomIcons(SceneObject& root, const std::vector<int>& roomItems)
{
    for (size_t i = 0; i < roomItems.size(); ++i) {
        const std::string name = "RoomIcon" + std::to_string(i + 1);
        SceneObject* o = parts::Child(root, name.c_str(), {60.0f + 120.0f * static_cast<float>(i), 40}, {100, 100});
        // The button must exist before the icon component is added, whose OnCreate fetches it from
        // the same object. The item id can follow afterwards, since it is read only on a click.
        parts::MakeButton(*o, shop::ButtonPress(), ("ui_room_item_" + std::to_string(roomItems[i])).c_str());
        auto* icon = o->AddComponent<DialogShopRoomIcon>();
        icon->m_ItemId = roomItems[i];
    }
}

void BuildSmallPlate(SceneObject& root)
{
    parts::Root(root, {300, 200});
    // The root is inactive while the members are filled, as for the large plate. Otherwise
    // PlateListen would find no button and return, and the plate would never react to a click.
    root.SetActive(false);
    auto* plate = root.AddComponent<DialogShopSmallOne>();
    plate->m_NumberText = parts::Text(root, "Number", {0, 20}, {200, 40});
    plate->m_ItemNewIconTop = PackNewMark(root, {-120, 80});
    plate->m_ButtonInfo = shop::ButtonInfoOf(
        shop::Button(root, "ButtonClaim", {0, -60}, "UI_OUTGAME_SHOP_FREE_BUTTON"));
    root.SetActive(true);
}

// Builds the shop's window: the dialog component, its data collector, a scroll area that starts
// empty, and the two buttons. The dialog keeps handles to the scroll parts so that it can fill and
// move the list.
void BuildPackShop(SceneObject& root, const std::shared_ptr<engine::AnimatorController>& window)
{
    auto* d = parts::Window<UIDialogShop>(root, window, {0, 300}, {1200, 60});
    d->m_TitleMessageText->SetLabel(std::string("UI_OUTGAME_SHOP_HEADER"));
    root.AddComponent<DialogMenuShopCollectData>();
    // The list's window between the title and the buttons; the content
    // hangs from the window's top and a drag anywhere in the window moves it
    // (an unseen backdrop takes the touches between the plates).
    SceneObject* scroll = parts::Child(root, "ScrollView", {0, 0}, {1000, 500});
    SceneObject* viewport = parts::Child(*scroll, "Viewport", {0, 0}, {1000, 500});
    auto* backdrop = viewport->AddComponent<engine::ui::Image>();
    backdrop->SetColor({0, 0, 0, 0});
    // Clips the plates to the viewport. The content is a child of the viewport, not of ScrollView,
    // so that the mask applies to it.
    viewport->AddComponent<engine::ui::Mask>();
    SceneObject* content = parts::Child(*viewport, "Content", {0, 0}, {1000, 500});
    auto& contentRect = engine::ui::RectTransform::Of(*content);
    // With anchor and pivot both at the top centre, a taller content grows downwards and its top
    // edge stays in place. Distances along the list can then be measured from the top, as
    // PackShopScrollTarget does.
    contentRect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    contentRect.SetPivot({0.5f, 1.0f});
    contentRect.SetAnchoredPosition({0, 0});
    auto* view = scroll->AddComponent<engine::ui::ScrollRect>();
    view->m_Viewport = &engine::ui::RectTransform::Of(*viewport);
    view->m_Content = &contentRect;
    // The list stays hidden until it is activated through m_ScrollView.
    scroll->SetActive(false);
    d->m_ScrollView = engine::Handle<SceneObject>(scroll);
    d->m_Content = engine::Handle<SceneObject>(content);
    d->m_ScrollRect = engine::Handle<engine::ui::ScrollRect>(view);
    // This is the height given to ScrollView and Viewport above; all three have to change
    // together.
    d->m_ScrollViewHeight = 500.0f;
    SceneObject* layout = shop::FrameLayout(root);
    d->m_ButtonInfoLegal = shop::ButtonInfoOf(
        shop::Button(*layout, "UIDialogButton_Legal", {300, -300}, "UI_OUTGAME_SHOP_LEGAL_BUTTON"));
    d->m_ButtonInfoOK = shop::ButtonInfoOf(
        shop::Button(*layout, "UIDialogButtonOK", {-300, -300}, "UI_OUTGAME_COMMON_OK_BUTTON"));
}

} // namespace

// Registers the plate template for one pack address. It always registers; a caller that wants to
// keep an existing template has to check first.
void RegisterPackPlateTemplate(engine::Engine& eng, const std::string& address, bool large,
                               const std::vector<int>& roomItems)
{
    if (!large) {
        eng.RegisterTemplate(address, &BuildSmallPlate);
        return;
    }
    // The list is captured by value because the builder runs later, when the caller's vector may
    // be gone. The icons come after the plate, whose root is active again by then.
    eng.RegisterTemplate(address, [roomItems](SceneObject& root) {
        BuildLargePlate(root);
        AddPlateRoomIcons(root, roomItems);
    });
}

// Registers the shop's parts and the sample plates. With keepRegistered, a name that already has a
// template keeps it; without it, every name is registered anew.
void RegisterPackShopTemplates(engine::Engine& eng, bool keepRegistered)
{
    const auto window = QX::ZLUI::DialogWindowController();
    auto add = [&eng, keepRegistered](const std::string& name, engine::TemplateBuilder builder) {
        if (!keepRegistered || !eng.HasTemplate(name)) {
            eng.RegisterTemplate(name, std::move(builder));
        }
    };
    add("UIDialogShop", [window](SceneObject& root) { BuildPackShop(root, window); });
    add("DialogShopHeader", [](SceneObject& root) {
        parts::Root(root, {1000, 60});
        auto* header = root.AddComponent<DialogShopHeader>();
        header->m_Message = parts::Text(root, "Message", {0, 0}, {1000, 60});
    });
    add("DialogShopSmallPlateLine", [](SceneObject& root) {
        parts::Root(root, {1000, 200});
        auto* line = root.AddComponent<DialogShopSmallPlateLine>();
        // PlateMax slots of width 300, spaced 330 apart: slots 0, 1 and 2 lie at x -330, 0 and
        // 330. InstantiatePlate fills them in this order.
        for (int i = 0; i < DialogShopSmallPlateLine::PlateMax; ++i) {
            line->m_PlateTopTbl.emplace_back(parts::Child(root, ("PlateTop" + std::to_string(i)).c_str(),
                                                          {-330.0f + 330.0f * static_cast<float>(i), 0}, {300, 200}));
        }
    });
    // Builds the strip of three tabs. The object names and labels count from 1, but the buttons
    // and the controller count from 0: "DialogShopTab1" holds "UIDialogButton0" and selects tab 0.
    add("DialogShopTabTop", [](SceneObject& root) {
        parts::Root(root, {1000, 100});
        auto* top = root.AddComponent<DialogShopTabTop>();
        auto* tabs = root.AddComponent<DialogTabController>();
        top->m_DialogTabController = engine::Handle<DialogTabController>(tabs);
        for (int i = 0; i < 3; ++i) {
            SceneObject* t = parts::Child(root, ("DialogShopTab" + std::to_string(i + 1)).c_str(),
                                          {-330.0f + 330.0f * static_cast<float>(i), 0}, {300, 100});
            // The click callback outlives this builder, so it holds a handle and not the raw
            // pointer.
            engine::Handle<DialogTabController> handle(tabs);
            // Each tab its own button, named by the tab's index as the
            // crystal shop's are.
            auto* button = shop::Button(*t, ("UIDialogButton" + std::to_string(i)).c_str(), {0, 0},
                                        ("UI_OUTGAME_SHOP_TAB" + std::to_string(i + 1)).c_str(), [handle, i] {
                                            // A click counts only while the controller is in
                                            // Normal mode; in any other mode it is dropped.
                                            if (handle && handle->GetMode() == DialogTabController::Mode::Normal) {
                                                handle->SelectTab(i, false);
                                            }
                                        });
            // The marker and the tab info are added in the same pass, so index i means the same
            // tab in both lists, and SetTabNewMarker(i) marks the tab that SelectTab(i) opens.
            top->m_NewMarkerList.push_back(PackNewMark(*t, {-120, 40}));
            DialogTabController::TabInfo info;
            info.m_ButtonInfo = shop::ButtonInfoOf(button);
            tabs->m_TabInfoTbl.push_back(info);
        }
    });
    // A page starts with no height, as it has no plates yet.
    add("DialogShopTabContent", [](SceneObject& root) { parts::Root(root, {1000, 0}); });
    add("DialogShopNothingInTab", [](SceneObject& root) {
        parts::Root(root, {1000, 200});
        parts::Text(root, "Text", {0, 0}, {1000, 200})->SetLabel(std::string("UI_OUTGAME_SHOP_NOTHING"));
    });
    for (const PackSamplePlate& plate : PackSamplePlates()) {
        // The sample plates do not go through add, so the keepRegistered test is repeated here
        // before the unconditional registration.
        if (!keepRegistered || !eng.HasTemplate(plate.address)) {
            RegisterPackPlateTemplate(eng, plate.address, plate.large, plate.roomItems);
        }
    }
}
