/*
 * Shows debug data as lines of text in dialogs and builds the templates those dialogs are made
 * from. A text list is filled once, when its parameters are set, from two virtual makers that its
 * subclasses forward to the debugview functions; the item inspector rebuilds its log at a button
 * press instead. Both go through the same two helpers, which keep no list of their own: the live
 * children of the content object are the record of what is shown. The event dialog makes a switch
 * per event row at its start, passes each flip to its choices and gives them its result on
 * closing.
 */
#include "debug/ui_dialog_debug_lists.h"

#include "core/text_reading.h"
#include "debug/debug_master_viewers.h"
#include "master/trell_database.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/rect_transform.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

namespace {

// Both the height of a row and the step to the next one: row n sits at y = -40 * n, so the third
// row (n = 2) is at -80. The event switches use the same step.
constexpr float kDebugListLineHeight = 40.0f;

// A text shown as it is: not a message label, so a change of language
// leaves it.
void DebugListLiteral(QX::ZLMess::LocalizeRichTextUI& text, const std::string& shown)
{
    text.m_label.reset();
    text.m_ReserveLabel.reset();
    text.SetText(shown);
}

} // namespace

void UIDialogDebugTextList::OnCreate()
{
    UIDialogNormalOK::OnCreate();
    m_NoUseButtonAnimState = true;
}

void UIDialogDebugTextList::SetParams(std::shared_ptr<DialogParams> params)
{
    UIDialogNormalOK::SetParams(std::move(params));
    if (QX::ZLMess::LocalizeRichTextUI* status = m_StatusText.Get()) {
        // MakeStatus runs only when the template has a status text; the lines below are made
        // either way.
        DebugListLiteral(*status, MakeStatus());
    }
    for (const std::string& text : MakeLines()) {
        AddLine(text);
    }
}

namespace {

// Appends one row below those already there. The row's place comes from counting the live
// children, so no counter has to be kept in step: with two live rows the new one goes to y = -80.
// Without a content object the text is dropped.
void DebugListAddLine(engine::SceneObject* content, const std::string& text)
{
    if (content == nullptr) {
        return;
    }
    // The count has to come before the new object is created, or the row would count itself and
    // leave a gap at the top.
    float index = 0.0f;
    for (engine::Transform* child : content->GetTransform().Children()) {
        // A destroyed child may still be in the list. It counts as 0, so a log rebuilt right after
        // its old rows were destroyed starts again at y = 0.
        index += child->GetSceneObject().IsAlive() ? 1.0f : 0.0f;
    }
    engine::SceneObject* line = engine::CreateObject("Line", &content->GetTransform());
    QX::ZLUI::parts::Place(*line, {0, -index * kDebugListLineHeight}, {1100, kDebugListLineHeight});
    auto* label = line->AddComponent<QX::ZLMess::LocalizeRichTextUI>();
    label->SetRaycastTarget(false);
    DebugListLiteral(*label, text);
}

// Reads the texts back from the objects themselves, in child order. Destroyed rows and children
// without a text component are passed over, and a missing content object gives an empty list.
std::vector<std::string> DebugListLinesOf(engine::SceneObject* content)
{
    std::vector<std::string> out;
    if (content == nullptr) {
        return out;
    }
    for (engine::Transform* child : content->GetTransform().Children()) {
        if (!child->GetSceneObject().IsAlive()) {
            continue;
        }
        if (const auto* label = child->GetSceneObject().GetComponent<QX::ZLMess::LocalizeRichTextUI>()) {
            out.push_back(label->Text());
        }
    }
    return out;
}

} // namespace

void UIDialogDebugTextList::AddLine(const std::string& text) { DebugListAddLine(m_Content.Get(), text); }

std::vector<std::string> UIDialogDebugTextList::Lines() const { return DebugListLinesOf(m_Content.Get()); }

std::string UIDialogDebugTextList::Status() const
{
    const QX::ZLMess::LocalizeRichTextUI* status = m_StatusText.Get();
    // A template without a status text and a status that is empty read the same here.
    return status != nullptr ? status->Text() : std::string();
}

std::string UIDialogDebugRoomItemList::MakeStatus() const { return debugview::RoomItemListStatus(); }
std::vector<std::string> UIDialogDebugRoomItemList::MakeLines() const { return debugview::RoomItemListLines(); }

std::string UIDialogDebugShopList::MakeStatus() const { return debugview::ShopListStatus(); }
std::vector<std::string> UIDialogDebugShopList::MakeLines() const { return debugview::ShopListTexts(); }

std::string UIDialogDebugCrystalShopList::MakeStatus() const { return debugview::CrystalShopListStatus(); }
std::vector<std::string> UIDialogDebugCrystalShopList::MakeLines() const { return debugview::CrystalShopListTexts(); }

std::string UIDialogDebugPlayerLevelList::MakeStatus() const { return debugview::PlayerLevelStatus(); }
std::vector<std::string> UIDialogDebugPlayerLevelList::MakeLines() const { return debugview::PlayerLevelTexts(); }

// Only the lines are overridden: the status stays the base's empty string, which blanks the status
// text.
std::vector<std::string> UIDialogDebugInfos::MakeLines() const { return debugview::InfoLines(); }

// ---- the item inspector ---------------------------------------------------------------------

void UIDialogDebugItemData::OnCreate()
{
    UIDialogNormalOK::OnCreate();
    m_NoUseButtonAnimState = true;
}

void UIDialogDebugItemData::SetParams(std::shared_ptr<DialogParams> params)
{
    UIDialogNormalOK::SetParams(std::move(params));
    // Each hook calls a method of this dialog, so all of them go through m_ClickHooks, which lets
    // OnDestroy take them off together.
    const auto hook = [this](const Button& button, void (UIDialogDebugItemData::*handler)()) {
        m_ClickHooks.Hook(*this, button, handler);
    };
    hook(m_ViewItemNoButton, &UIDialogDebugItemData::OnClickViewItemNo);
    hook(m_ButtonPieceIntoRoom, &UIDialogDebugItemData::OnClickPieceIntoRoom);
    hook(m_ButtonRoomIntoPiece, &UIDialogDebugItemData::OnClickRoomIntoPiece);
    hook(m_ButtonItemNameCharNum, &UIDialogDebugItemData::OnClickItemNameCharNum);
}

void UIDialogDebugItemData::OnDestroy()
{
    // The hooks come off while the dialog is still whole, before the base takes its own part down.
    m_ClickHooks.RemoveAll();
    UIDialogNormalOK::OnDestroy();
}

// Replaces the whole log: the old rows are destroyed, then one row is added per text. An empty
// list therefore clears the log.
void UIDialogDebugItemData::Show(const std::vector<std::string>& lines)
{
    engine::SceneObject* content = m_LogContent.Get();
    if (content == nullptr) {
        return;
    }
    // The loop walks a copy of the child list, since destroying a child may change the list it is
    // in.
    for (engine::Transform* child : std::vector<engine::Transform*>(content->GetTransform().Children())) {
        engine::Destroy(&child->GetSceneObject());
    }
    for (const std::string& line : lines) {
        DebugListAddLine(content, line);
    }
}

void UIDialogDebugItemData::OnClickViewItemNo()
{
    const std::string text = m_InputItemNo ? m_InputItemNo->Text() : std::string();
    if (text.empty()) {
        return;
    }
    // Text that is not a number clears the log, whereas an empty field returned above and left the
    // old rows standing.
    const std::optional<int> id = QX::ParseDecimal(text);
    if (!id) {
        Show({});
        return;
    }
    Show(debugview::ItemDataLines(*id));
}

void UIDialogDebugItemData::OnClickPieceIntoRoom() { Show(debugview::PieceIntoRoomLines()); }
void UIDialogDebugItemData::OnClickRoomIntoPiece() { Show(debugview::RoomIntoPieceLines()); }
void UIDialogDebugItemData::OnClickItemNameCharNum() { Show(debugview::ItemNameCharNumLines()); }

std::vector<std::string> UIDialogDebugItemData::Lines() const { return DebugListLinesOf(m_LogContent.Get()); }

// ---- the event override ---------------------------------------------------------------------

void UIDialogDebugVeskEventList::OnStart()
{
    UIDialogNormalYN::OnStart();
    const auto* rows = TrellDatabase::GetVeskEventDataList();
    engine::SceneObject* top = m_ListTop.Get();
    // Without rows or a parent object no switch is made, and m_Choices stays as it was built, from
    // an empty id list.
    if (rows == nullptr || top == nullptr) {
        return;
    }
    std::vector<int> ids;
    for (const auto& row : *rows) {
        ids.push_back(row.ID);
    }
    // The choices are built from the full id list before the first switch exists, because each
    // switch reports its flips to them; building them later would discard what was already
    // flipped.
    m_Choices = DebugVeskEventChoices(ids);
    for (size_t i = 0; i < ids.size(); ++i) {
        const int id = ids[i];
        engine::SceneObject* o = engine::CreateObject("Toggle_" + std::to_string(id), &top->GetTransform());
        // The object stays off while its parts are added, so their creation hooks run only once
        // the image, the toggle and the label are all in place. It is switched on before
        // Initialize, which therefore works on a created part.
        o->SetActive(false);
        QX::ZLUI::parts::Place(*o, {0, -static_cast<float>(i) * kDebugListLineHeight}, {600, kDebugListLineHeight});
        auto* image = o->AddComponent<engine::ui::Image>();
        image->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
        o->AddComponent<engine::ui::Toggle>();
        auto* toggle = o->AddComponent<QX::ZLDebug::QXDebugParts_Toggle>();
        toggle->m_Text = QX::ZLUI::parts::Text(*o, "Label", {0, 0}, {560, kDebugListLineHeight});
        o->SetActive(true);
        // The callback is kept by the switch, so it holds a handle and not the bare pointer: once
        // the dialog is gone Get() gives null and the flip is ignored.
        engine::Handle<UIDialogDebugVeskEventList> self(this);
        toggle->Initialize(std::to_string(id), id, false, [self](int uid, bool isOn) {
            if (UIDialogDebugVeskEventList* dialog = self.Get()) {
                dialog->m_Choices.OnToggle(uid, isOn);
            }
        });
        m_Toggles.emplace_back(toggle);
    }
}

QX::ZLDebug::QXDebugParts_Toggle* UIDialogDebugVeskEventList::ToggleOf(int id) const
{
    // A plain search in creation order. Switches that no longer exist are skipped, and if two rows
    // shared an id the first one made would be returned.
    for (const auto& toggle : m_Toggles) {
        if (toggle && toggle->m_UID == id) {
            return toggle.Get();
        }
    }
    return nullptr;
}

void UIDialogDebugVeskEventList::CallClosedCallback()
{
    // Code run by the base's closing step already finds the override up to date.
    m_Choices.OnClosed(GetResultType());
    UIDialogNormalYN::CallClosedCallback();
}

const std::vector<std::string>& DebugListTemplateNames()
{
    // The order is part of the contract: RegisterDebugListTemplates pairs each name with its
    // dialog class by index, so a name moved or inserted here needs the same change there. The
    // vector is built at the first call and lives until the program ends, so the reference stays
    // valid.
    static const std::vector<std::string> names{"UIDialogDebugRoomItemList", "UIDialogDebugShopList",
                                                "UIDialogDebugCrystalShopList", "UIDialogDebugPlayerLevelList",
                                                "UIDialogDebugInfos"};
    return names;
}

namespace {

// One layout for all the text lists; just the dialog class and the name differ.
template <class Dialog>
void RegisterDebugList(engine::Engine& eng, const std::string& name)
{
    namespace parts = QX::ZLUI::parts;
    const auto window = QX::ZLUI::DialogWindowController();
    const auto press = parts::PressController("TouchButtonPress");
    // The builder is kept by the engine and runs after this function has returned, so it captures
    // copies, the name included. The two controllers are made once per template and shared by each
    // dialog built from it.
    eng.RegisterTemplate(name, [window, press, name](engine::SceneObject& root) {
        auto* d = parts::Window<Dialog>(root, window, {0, 300}, {800, 60});
        d->m_TitleMessageText->SetLabel(name);
        d->m_StatusText = parts::Text(root, "Status", {0, 230}, {1100, 50});
        engine::SceneObject* scroll = parts::Child(root, "ScrollView", {0, 0}, {1150, 400});
        auto* view = scroll->AddComponent<engine::ui::ScrollRect>();
        engine::SceneObject* content = parts::Child(*scroll, "Content", {0, 180}, {1100, 0});
        // The scroll view and the dialog get the same content object, so the rows added through
        // m_Content are the ones that scroll.
        view->m_Content = &engine::ui::RectTransform::Of(*content);
        d->m_ScrollView = view;
        d->m_Content = content;
        engine::SceneObject* ok = parts::Child(root, "ButtonOK", {0, -280}, {300, 70});
        QX::ZLUI::TouchButton* button = parts::MakeButton(*ok, press, "ui_button_base");
        auto* label = parts::Text(*ok, "Label", {0, 0}, {280, 60});
        label->SetLabel("UI_OUTGAME_COMMON_OK_BUTTON");
        button->m_ButtonTexts.emplace_back(label);
        d->m_ButtonInfoOK = {label, button, nullptr};
    });
}

} // namespace

void RegisterDebugListTemplates(engine::Engine& eng)
{
    namespace parts = QX::ZLUI::parts;
    const auto window = QX::ZLUI::DialogWindowController();
    const auto press = parts::PressController("TouchButtonPress");
    // Holds its own copy of the press controller, and the builders below copy this lambda in turn,
    // so nothing they use ends with this function.
    const auto button = [press](engine::SceneObject& root, const char* name, engine::Vector2 at, const char* label) {
        return parts::PlainButton(root, name, at, press, label, {.size = {300, 70}, .labelSize = {280, 60}});
    };
    eng.RegisterTemplate("UIDialogDebugItemData", [window, button](engine::SceneObject& root) {
        auto* d = parts::Window<UIDialogDebugItemData>(root, window, {0, 300}, {800, 60});
        d->m_TitleMessageText->SetLabel("UIDialogDebugItemData");
        engine::SceneObject* input = parts::Child(root, "ItemNo", {-400, 220}, {300, 60});
        d->m_InputItemNo = input->AddComponent<engine::ui::InputField>();
        // The inspector's own buttons keep just the touch button out of the returned set, as that
        // is all the hooks need; the OK button below keeps the whole set for the base dialog.
        d->m_ViewItemNoButton = button(root, "ViewItemNo", {-80, 220}, "View").m_TouchButton;
        d->m_ButtonPieceIntoRoom = button(root, "PieceIntoRoom", {240, 220}, "Piece -> Room").m_TouchButton;
        d->m_ButtonRoomIntoPiece = button(root, "RoomIntoPiece", {-160, 140}, "Room -> Piece").m_TouchButton;
        d->m_ButtonItemNameCharNum = button(root, "ItemNameCharNum", {160, 140}, "Name length").m_TouchButton;
        engine::SceneObject* log = parts::Child(root, "Log", {0, -60}, {1150, 320});
        log->AddComponent<engine::ui::ScrollRect>();
        d->m_LogContent = parts::Child(*log, "Content", {0, 140}, {1100, 0});
        d->m_ButtonInfoOK = button(root, "ButtonOK", {0, -280}, "UI_OUTGAME_COMMON_OK_BUTTON");
    });
    eng.RegisterTemplate("UIDialogDebugVeskEventList", [window, button](engine::SceneObject& root) {
        auto* d = parts::Window<UIDialogDebugVeskEventList>(root, window, {0, 300}, {800, 60});
        d->m_TitleMessageText->SetLabel("UIDialogDebugVeskEventList");
        d->m_ListTop = parts::Child(root, "List", {0, 200}, {600, 0});
        // Slot 0 is Yes and slot 1 is No.
        d->m_ButtonInfos[0] = button(root, "ButtonYes", {-200, -280}, "UI_OUTGAME_COMMON_YES_BUTTON");
        d->m_ButtonInfos[1] = button(root, "ButtonNo", {200, -280}, "UI_OUTGAME_COMMON_NO_BUTTON");
    });
    // The indexes follow the order in DebugListTemplateNames.
    const auto& names = DebugListTemplateNames();
    RegisterDebugList<UIDialogDebugRoomItemList>(eng, names[0]);
    RegisterDebugList<UIDialogDebugShopList>(eng, names[1]);
    RegisterDebugList<UIDialogDebugCrystalShopList>(eng, names[2]);
    RegisterDebugList<UIDialogDebugPlayerLevelList>(eng, names[3]);
    RegisterDebugList<UIDialogDebugInfos>(eng, names[4]);
}
