/*
 * Builds and runs the debug menu on top of the standard OK dialog. DebugDialog makes commands from
 * its template names and gives each descriptor a click function, and the descriptor's touch button
 * calls it with the clicked object so that the dialog can find the command in its list. That list
 * is shared by creation, reset, decision by number and click handling, and its index is the
 * command number. Listeners reach their owner through weak handles. A scene-dependent menu button
 * and a labelled toggle follow the same pattern.
 */
#include "debug/debug_dialog.h"

#include "core/scene_controller.h"
#include "platform/engine/engine.h"

namespace QX::ZLDebug {

// ---- 1. DebugButtonParam --------------------------------------------------------------------

void DebugButtonParam::OnCreate()
{
    // The first component with the interface wins. The plain pointer is kept without ownership, so
    // the action component has to stay on this object as long as the descriptor uses it.
    for (const auto& component : GetSceneObject().Components()) {
        if (auto* action = dynamic_cast<IDebugDialogButton*>(component.get())) {
            m_IUIDialogDebugButton = action;
            break;
        }
    }
    if (engine::SceneObject* top = m_TouchButtonGO.Get()) {
        m_TouchButton = top->GetComponent<QX::ZLUI::TouchButton>();
    }
    if (m_TouchButton) {
        engine::Handle<DebugButtonParam> self(this);
        m_ClickListener = m_TouchButton->onClicked.Add(
            [self](engine::SceneObject* clicked, const engine::ui::PointerEventData*) {
                // The click function is looked up at click time, so it may be set after the
                // listener is added, as CreateButtons does; until then a click does nothing.
                DebugButtonParam* param = self.Get();
                if (param != nullptr && param->m_OnClickFunc) {
                    param->m_OnClickFunc(clicked);
                }
            });
    }
}

void DebugButtonParam::OnDestroy()
{
    // The button may sit on another object and be gone first, so the handle is tested before the
    // listener is taken off.
    if (m_TouchButton) {
        m_TouchButton->onClicked.Remove(m_ClickListener);
    }
}

void DebugButtonParam::OnDecide()
{
    if (m_IUIDialogDebugButton != nullptr) {
        m_IUIDialogDebugButton->OnDecide();
    }
}

// ---- 2. DebugDialog -------------------------------------------------------------------------

void DebugDialog::OnCreate()
{
    UIDialogNormalOK::OnCreate();
    CreateButtons();
}

void DebugDialog::OnStart()
{
    UIDialogNormalOK::OnStart();
    if (QX::ZLUI::TouchButton* ok = m_ButtonInfoOK.m_TouchButton.Get()) {
        ok->m_CheckPlayerInput = false;
        ok->m_CheckDialogInput = false;
        // Drops a touch noted before the start, which UpdateSelect could otherwise take for a
        // press of OK.
        ok->ClearTouchFlag();
    }
}

void DebugDialog::CreateButtons()
{
    engine::SceneObject* grid = m_GridContent.Get();
    if (m_ButtonTemplates.empty() || grid == nullptr) {
        return;
    }
    engine::Handle<DebugDialog> self(this);
    for (const std::string& name : m_ButtonTemplates) {
        // An empty name takes no slot, so command numbers can differ from template positions:
        // {"A", "", "B"} gives A number 0 and B number 1.
        if (name.empty()) {
            continue;
        }
        engine::SceneObject* command = engine::Instantiate(name, &grid->GetTransform());
        if (command == nullptr) {
            continue;
        }
        auto* param = command->GetComponent<DebugButtonParam>();
        if (param != nullptr) {
            param->SetOnClickFunc([self](engine::SceneObject* pressed) {
                if (DebugDialog* dialog = self.Get()) {
                    dialog->OnButtonClick(pressed);
                }
            });
        }
        // A command without a descriptor is recorded too: DebugReset must still destroy it, and
        // deciding it just closes the menu.
        m_InfoList.push_back({command, param});
    }
}

void DebugDialog::Show()
{
    UIDialogNormalOK::Show();
    m_SelectNo = 0;
    m_Mode = Mode::Wait;
}

void DebugDialog::DebugCreate()
{
    // This appends to the list, so call DebugReset first when the commands should be replaced
    // rather than added to.
    CreateButtons();
    m_SelectNo = 0;
}

void DebugDialog::DebugReset()
{
    for (Info& info : m_InfoList) {
        if (engine::SceneObject* o = info.m_Object.Get()) {
            engine::Destroy(o);
        }
    }
    m_InfoList.clear();
}

void DebugDialog::SelectItem(int no, bool force)
{
    // Selecting the current number again leaves the mode alone unless forced.
    if (no != m_SelectNo || force) {
        m_SelectNo = no;
        m_Mode = Mode::Wait;
    }
}

void DebugDialog::SelectDecide(int no)
{
    m_SelectNo = no;
    // The range is tested before the cast to size_t. With three commands, -1 and 3 both give no
    // descriptor, and the dialog then closes without an action.
    DebugButtonParam* param = no >= 0 && no < static_cast<int>(m_InfoList.size())
        ? m_InfoList[static_cast<size_t>(no)].m_UIDialogDebugButtonParam.Get()
        : nullptr;
    if (param != nullptr) {
        param->OnDecide();
    }
    // The flag is read after the action has run, so an action can still change whether the menu
    // stays open.
    if (param == nullptr || !param->DontCloseOnDecide()) {
        CloseWindow();
    }
}

void DebugDialog::SelectCancel()
{
    Hide();
    // The result is set before the callback so that the callback can read it. The mode is set
    // last, so WaitEnd stands whatever the callback did to it.
    m_ResultType = ResultType::No;
    CallDecidedCallback();
    m_Mode = Mode::WaitEnd;
}

void DebugDialog::CallbackNo()
{
    m_ResultType = ResultType::No;
    CallDecidedCallback();
}

void DebugDialog::CallbackItem() { CallDecidedCallback(); }

void DebugDialog::OnButtonClick(engine::SceneObject* pressed)
{
    // Only the closing is decided here; the command's IDebugDialogButton is run through
    // SelectDecide.
    for (const Info& info : m_InfoList) {
        DebugButtonParam* param = info.m_UIDialogDebugButtonParam.Get();
        if (param != nullptr && param->Top() == pressed) {
            if (!param->DontCloseOnDecide()) {
                CloseWindow();
            }
            return;
        }
    }
    CloseWindow();
}

void DebugDialog::UpdateSelect()
{
    auto* manager = QX::ZLDialog::UIDialogManager::Instance();
    // A back plate click is handled first and ends the update, so one call cannot both cancel and
    // confirm.
    if (m_IsOutsideClickCancel && manager != nullptr && manager->DidClickedBackPlate()) {
        SelectCancel();
        return;
    }
    QX::ZLUI::TouchButton* ok = m_ButtonInfoOK.m_TouchButton.Get();
    if (ok != nullptr && ok->DidTouchEvent() && ok->DidTouchClicked()) {
        // Clearing the flag keeps the next update from handling the same click again.
        ok->ClearTouchFlag();
        CloseWindow();
    }
}

// ---- 3. CallDebugDialog ---------------------------------------------------------------------

void CallDebugDialog::OnCreate()
{
    engine::Handle<CallDebugDialog> self(this);
    m_LoadedListener = QX::ZLScene::SceneController::loadedSceneEvent.Add(
        [self](const std::string& scene, const std::string&) {
            if (CallDebugDialog* button = self.Get()) {
                button->OnSceneLoaded(scene);
            }
        });
}

void CallDebugDialog::OnDestroy() { QX::ZLScene::SceneController::loadedSceneEvent.Remove(m_LoadedListener); }

void CallDebugDialog::OnSceneUnload() { GetSceneObject().SetActive(false); }

void CallDebugDialog::OnSceneLoaded(const std::string& scene)
{
    // Without a touch area the object's visibility stays as it was.
    if (!m_TouchArea) {
        return;
    }
    bool shown = false;
    for (const std::string& name : m_EnableScene) {
        shown = shown || name == scene;
    }
    GetSceneObject().SetActive(shown);
}

// ---- 4. QXDebugParts_Toggle -----------------------------------------------------------------

void QXDebugParts_Toggle::OnCreate()
{
    // This replaces any toggle set in the field beforehand with the one on this object, or with
    // none.
    m_Toggle = GetComponent<engine::ui::Toggle>();
    if (m_Toggle) {
        engine::Handle<QXDebugParts_Toggle> self(this);
        m_ToggleListener = m_Toggle->onValueChanged.Add([self](bool isOn) {
            if (QXDebugParts_Toggle* toggle = self.Get()) {
                toggle->OnValueChanged(isOn);
            }
        });
    }
}

void QXDebugParts_Toggle::OnDestroy()
{
    if (m_Toggle) {
        m_Toggle->onValueChanged.Remove(m_ToggleListener);
    }
}

void QXDebugParts_Toggle::Initialize(const std::string& text, int uid, bool isOn,
                                     std::function<void(int uid, bool isOn)> callback)
{
    if (m_Text) {
        m_Text->SetLabel(text);
    }
    m_UID = uid;
    if (m_Toggle) {
        // Set silently, because a notification here would reach the callback of an earlier
        // Initialize with the new uid.
        m_Toggle->SetIsOnWithoutNotify(isOn);
    }
    m_valueChangedCallback = std::move(callback);
}

bool QXDebugParts_Toggle::IsOn() const { return m_Toggle ? m_Toggle->IsOn() : false; }

void QXDebugParts_Toggle::SetColor(engine::Color color)
{
    if (QX::ZLMess::LocalizeRichTextUI* text = m_Text.Get()) {
        text->SetColor(color);
    }
}

void QXDebugParts_Toggle::OnValueChanged(bool isOn)
{
    // Passing the uid lets one callback serve a whole list of toggles.
    if (m_valueChangedCallback) {
        m_valueChangedCallback(m_UID, isOn);
    }
}

} // namespace QX::ZLDebug
