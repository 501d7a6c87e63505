/*
 * Hands the engine a builder for each template name and builds the gacha scene's object tree. A
 * builder adds the screen's component to the root it is given, creates the child objects and
 * stores them in the component's fields, so the component needs no search by name. GachaRoot holds
 * the state the buttons follow: their clicks call its Request methods, and GachaButtons::OnUpdate
 * reads its Is methods to show or hide them. The templates must be registered before one of them
 * is instantiated.
 */
#include "run_entry/gacha_screens.h"

// The templates of the gacha's four screens and the star, built by code, the
// scene-wide buttons (GachaButtons: any touch, Next, Skip) and the scene
// "Gacha" itself with its tutorial points.
//
// Sections: templates; the scene's buttons; the scene.

#include <memory>
#include <string>

#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "run_entry/gacha_root.h"
#include "run_entry/gacha_screen_parts.h"
#include "run_entry/ui_dialog_use_game_item.h"
#include "run_entry/vesk_message_window.h"
#include "ui/item_icons.h"
#include "ui/rank_up_widgets.h"

// ---------------------------------------------------------------- templates

void RegisterGachaTemplates(engine::Engine& eng)
{
    namespace parts = QX::ZLUI::parts;
    RegisterGachaDialogTemplates(eng);
    eng.RegisterTemplate("GachaAppearance", [](engine::SceneObject& root) {
        auto* a = root.AddComponent<GachaAppearance>();
        a->m_NoteDisp = engine::CreateObject("NoteDisp", &root.GetTransform());
        a->m_NoteNumText = parts::Text(*a->m_NoteDisp, "NoteNum", {0, 0}, {600, 100});
    });
    // One controller serves the stars: the builder below captures the shared pointer by value, so
    // the controller lives on after this function returns. ZoomIn runs for 0.5 and then passes to
    // the looping Idle by its exit time, with no condition to set.
    auto star = std::make_shared<engine::AnimatorController>("GachaRarityStar");
    star->AddState({.name = "Idle", .length = 1.0f, .loop = true})
        .AddState({.name = "ZoomIn", .length = 0.5f})
        .AddTransition({.from = "ZoomIn", .to = "Idle", .hasExitTime = true});
    eng.RegisterTemplate("GachaRarityStarWithAnim", [star](engine::SceneObject& root) {
        auto* s = root.AddComponent<GachaRarityStarWithAnim>();
        // The animator sits on a child, which leaves the root's own transform free for placing the
        // star.
        engine::SceneObject* top = engine::CreateObject("AnimTop", &root.GetTransform());
        top->AddComponent<engine::Animator>()->SetController(star);
        s->m_AnimTop = top;
    });
    eng.RegisterTemplate("GachaList", [](engine::SceneObject& root) {
        auto* l = root.AddComponent<GachaList>();
        // The component has to exist first, because the touch button is made with a pointer to it.
        l->m_TouchButton = GachaScreenTouchButton(root, l);
    });
    eng.RegisterTemplate("GachaPieceGet", [](engine::SceneObject& root) {
        auto* p = root.AddComponent<GachaPieceGet>();
        auto child = [&root](const char* name) { return engine::CreateObject(name, &root.GetTransform()); };
        // The second parameter is never read; its type alone lets the compiler deduce T, which is
        // why the calls pass a typed null pointer. If the template cannot be instantiated the
        // result is null and the screen's field stays empty.
        auto widget = [&root]<class T>(const char* templateName, T*) -> engine::Handle<T> {
            engine::SceneObject* o = engine::Instantiate(templateName, &root.GetTransform());
            return o ? o->GetComponent<T>() : nullptr;
        };
        p->m_RingRoot = child("RingRoot");
        p->m_ItemIconRoot = child("ItemIconRoot");
        p->m_NewMark = child("NewMark");
        p->m_PieceNameText = parts::Text(root, "PieceName", {0, 300}, {800, 80});
        p->m_PieceNumText = parts::Text(root, "PieceNum", {0, 220}, {800, 80});
        p->m_PieceMeter = widget("UIPieceMeter", static_cast<UIPieceMeter*>(nullptr));
        p->m_RarityStars = widget("UIRarityIconCtrl", static_cast<UIRarityIconCtrl*>(nullptr));
        p->m_UnlockLevel = widget("UIUnlockLevelIcon", static_cast<UIUnlockLevelIcon*>(nullptr));
        p->m_ItemNameText = parts::Text(root, "ItemName", {0, -220}, {800, 80});
        // Stands at the same place and in the same size as PieceName, so the two texts overlap if
        // both are shown.
        p->m_CompleteMessage = parts::Text(root, "CompleteMessage", {0, 300}, {800, 80});
        p->m_CompleteNewMark = child("CompleteNewMark");
        // A second instance of the star widget, so that the completed view and the piece view keep
        // separate stars.
        p->m_CompleteStars = widget("UIRarityIconCtrl", static_cast<UIRarityIconCtrl*>(nullptr));
        engine::SceneObject* message = child("MessageWindow");
        auto* window = message->AddComponent<VeskMessageWindow>();
        window->m_MessageText = parts::Text(*message, "Text", {0, 0}, {800, 120});
        window->m_LockObject = engine::CreateObject("Lock", &message->GetTransform());
        p->m_MessageWindow = window;
        engine::SceneObject* voice = child("VoiceWindow");
        auto* voiceWindow = voice->AddComponent<VeskMessageVoiceWindow>();
        voiceWindow->m_MessageText = parts::Text(*voice, "Text", {0, 0}, {800, 120});
        voiceWindow->m_LockObject = engine::CreateObject("Lock", &voice->GetTransform());
        voiceWindow->m_VoiceButton = engine::CreateObject("VoiceButton", &voice->GetTransform());
        p->m_VoiceWindow = voiceWindow;
        p->m_ConvertCrystalArea = child("ConvertCrystal");
        // Parented to the area created just above, so the number appears and disappears with it.
        p->m_CrystalNumText = parts::Text(*p->m_ConvertCrystalArea, "CrystalNum", {0, 0}, {600, 80});
        p->m_HeartRoot = child("HeartRoot");
        p->m_TouchButton = GachaScreenTouchButton(root, p);
    });
    eng.RegisterTemplate("GachaResult", [](engine::SceneObject& root) {
        // Its own canvas in front of the scene's buttons, so the ticket's icon
        // takes a finger where it stands: beside the one-more explanation.
        parts::Root(root, {1920, 1080});
        root.AddComponent<engine::ui::Canvas>()->SetSortingOrder(11);
        auto* r = root.AddComponent<GachaResult>();
        r->m_TicketIconRoot = parts::Child(root, "TicketIconRoot", {-300, -300}, {110, 110});
        r->m_ButtonInfoVideo = parts::StateButton(root, "GachaButtonVideo", {300, -380},
                                                  parts::PressController("GachaVideoPress"),
                                                  "UI_OUTGAME_COMMON_GET_BY_VIDEO", {.selectLook = false});
        r->m_ListContent = engine::CreateObject("ItemList", &root.GetTransform());
        r->m_NoPiecesArea = engine::CreateObject("NoPieces", &root.GetTransform());
        r->m_CrystalNumText = parts::Text(root, "CrystalNum", {0, 300}, {600, 80});
        r->m_ItemNameText = parts::Text(root, "ItemName", {0, -200}, {800, 80});
        r->m_FooterText = parts::Text(root, "Footer", {0, -300}, {1000, 80});
    });
}

// ---------------------------------------------------------------- the scene's buttons

void GachaButtons::OnUpdate()
{
    // The root is looked up anew on each update and may be absent; all three buttons are then
    // hidden.
    const GachaRoot* root = GachaRoot::Current();
    // Compares with the current state first, so SetActive is called on a change and not on each
    // frame.
    auto show = [](const engine::Handle<engine::SceneObject>& o, bool on) {
        if (o && o->ActiveSelf() != on) {
            o->SetActive(on);
        }
    };
    show(m_AnyTouch, root != nullptr && root->IsAnyTouchRaycast());
    show(m_Next, root != nullptr && root->IsNextShown());
    show(m_Skip, root != nullptr && root->IsSkipShown());
}

// ---------------------------------------------------------------- the scene

void BuildGachaScene()
{
    namespace parts = QX::ZLUI::parts;
    engine::SceneObject* rootObject = engine::CreateObject("GachaRoot");
    auto* root = rootObject->AddComponent<GachaRoot>();
    engine::SceneObject* canvas = parts::Child(*rootObject, "Canvas", {0, 0}, {1920, 1080});
    // Must stay below the result screen's 11; otherwise the full-screen AnyTouch button would lie
    // over the ticket icon and take its touches.
    canvas->AddComponent<engine::ui::Canvas>()->SetSortingOrder(10);
    // Sits on the canvas and not on a button, because the component must keep updating while the
    // buttons it controls are inactive.
    auto* buttons = canvas->AddComponent<GachaButtons>();
    const auto press = parts::PressController("GachaButtonPress");
    engine::Handle<GachaRoot> self(root);
    auto button = [&](engine::SceneObject& parent, const char* name, engine::Vector2 at, engine::Vector2 size,
                      const char* sprite, void (GachaRoot::*request)()) {
        engine::SceneObject* o = parts::Child(parent, name, at, size);
        QX::ZLUI::TouchButton* b = parts::MakeButton(*o, press, sprite);
        // The handler outlives this function, so it copies the handle and the method pointer and
        // keeps no reference to locals. A click after the root is gone does nothing.
        b->onClicked.Add([self, request](engine::SceneObject*, const engine::ui::PointerEventData*) {
            if (GachaRoot* r = self.Get()) {
                (r->*request)();
            }
        });
        // Starts hidden; GachaButtons::OnUpdate shows it once the root asks for it.
        o->SetActive(false);
        return o;
    };
    // The whole screen, behind the other buttons.
    buttons->m_AnyTouch = button(*canvas, "AnyTouch", {0, 0}, {1920, 1080}, "", &GachaRoot::RequestAnyTouch);
    // Alpha 0 makes the full-screen button invisible while its object stays active for touches.
    buttons->m_AnyTouch->GetComponent<engine::ui::Image>()->SetColor({0, 0, 0, 0});
    // A strip along the lower edge: centred at -440 and 200 high, it spans -540 to -340 on a
    // canvas 1080 high.
    engine::SceneObject* bottom = parts::Child(*canvas, "UISafeAnchorBottom", {0, -440}, {1920, 200});
    buttons->m_Next = button(*bottom, "GachaButtonNext", {600, 0}, {320, 110}, "ui_button_base",
                             &GachaRoot::RequestNext);
    buttons->m_Skip = button(*bottom, "GachaButtonSkip", {-600, 0}, {320, 110}, "ui_button_base",
                             &GachaRoot::RequestSkip);
    // Where the first gacha's tutorial puts its message windows and arrows:
    // the note count, the box line-up, then the result's crystals, its room
    // items, and its one-more and video buttons.
    engine::SceneObject* points = parts::Child(*canvas, "TutorialPoints", {0, 0}, {1920, 1080});
    parts::Child(*points, "WindowPoint_FirstGacha_Start", {0, -250}, {900, 220});
    parts::Child(*points, "WindowPoint_FirstGacha_CrystalandJewalDescription", {0, 250}, {900, 220});
    // The arrows follow the layout of the GachaResult template: (0, 300) is its CrystalNum, (-300,
    // -300) its TicketIconRoot, and (300, -300) lies 80 above the centre of its video button. Move
    // them together.
    const struct {
        const char* step;
        engine::Vector2 arrow;
    } results[] = {
        {"FirstGacha_AttentionCrystalScreenTap", {0, 300}},
        {"FirstGacha_AttentionRoomItemScreenTap", {0, 0}},
        {"FirstGacha_AttentionOneMoreGachaButtonScreenTap", {-300, -300}},
        {"FirstGacha_AttentionVideoADViewButtonScreenTap", {300, -300}},
    };
    // Each step gives a pair of points named by prefix and step, such as
    // "WindowPoint_FirstGacha_AttentionCrystalScreenTap" and
    // "ArrowPoint_FirstGacha_AttentionCrystalScreenTap". The window's place is the same for all
    // steps and only the arrow moves.
    for (const auto& r : results) {
        parts::Child(*points, (std::string("WindowPoint_") + r.step).c_str(), {0, -150}, {900, 220});
        parts::Child(*points, (std::string("ArrowPoint_") + r.step).c_str(), r.arrow, {200, 100});
    }
}
