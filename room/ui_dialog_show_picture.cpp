/*
 * Looks up a picture template by its content address, instantiates it under the dialog's top
 * object and then runs the ordinary OK dialog. SetParams stores the address and arms the load;
 * after that UpdateSelect moves the work on step by step, from lookup through instantiation to
 * normal input. The touch callback only raises a flag, which UpdateSelect consumes. A picture that
 * can't be found or made still leads to normal input, with the picture data left null.
 */
#include "room/ui_dialog_show_picture.h"

#include <string>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

namespace pictureparts = QX::ZLUI::parts;

// The load is armed even when the argument list is too short. The address then keeps its former
// value, and the lookup runs with that.
void UIDialogShowPicture::SetParams(std::shared_ptr<DialogParams> params)
{
    UIDialogNormalOK::SetParams(params);
    if (params != nullptr && params->m_StringArgs.size() > IDX_ADDRESS_ID) {
        m_Address = params->m_StringArgs[IDX_ADDRESS_ID];
    }
    m_SelectMode = SelectMode::Load;
}

void UIDialogShowPicture::OnStart()
{
    UIDialogNormalOK::OnStart();
    if (QX::ZLUI::TouchButton* any = m_TouchButtonAnyTouch.Get()) {
        any->m_CheckPlayerInput = false;
        any->m_CheckDialogInput = false;
        any->ClearTouchFlag();
        // The callback holds a handle instead of `this`, so a click that arrives after the dialog
        // is gone finds null and does nothing.
        engine::Handle<UIDialogShowPicture> self(this);
        any->onClicked.Add([self](engine::SceneObject*, const engine::ui::PointerEventData*) {
            if (UIDialogShowPicture* dialog = self.Get()) {
                dialog->m_AnyTouch = true;
            }
        });
    }
}

void UIDialogShowPicture::OnDestroy()
{
    ReleaseHandles();
    UIDialogNormalOK::OnDestroy();
}

// Frees the instance before the handle it is read from, because the object is reachable only
// through the handle's result. Both handles are reset afterwards, so a second call finds nothing
// to release.
void UIDialogShowPicture::ReleaseHandles()
{
    if (m_LookupHandle.IsValid()) {
        engine::catalogue::Catalogue::Release(m_LookupHandle);
    }
    m_LookupHandle = {};
    if (m_TemplateHandle.IsValid()) {
        if (engine::SceneObject* o = m_TemplateHandle.IsDone() ? m_TemplateHandle.Result().Get() : nullptr) {
            engine::catalogue::Templates::ReleaseInstance(o);
        }
        engine::catalogue::Catalogue::Release(m_TemplateHandle);
    }
    m_TemplateHandle = {};
}

// Without a picture or a message band this returns early and leaves m_IsMessageOff false. Once the
// band is hidden the touch button goes too, since it has no further use.
void UIDialogShowPicture::DisableMessage()
{
    DialogShowPictureData* picture = m_DialogShowPictureData.Get();
    if (picture == nullptr || !picture->m_MessageTop) {
        return;
    }
    picture->m_MessageTop->SetActive(false);
    m_IsMessageOff = true;
    if (m_TouchButtonAnyTouch) {
        m_TouchButtonAnyTouch->GetSceneObject().SetActive(false);
    }
}

void UIDialogShowPicture::UpdateSelect()
{
    // The flag is taken on every call whatever the step, so a touch made during the load is
    // dropped and doesn't hide the band as soon as the picture appears.
    const bool anyTouch = std::exchange(m_AnyTouch, false);
    switch (m_SelectMode) {
    case SelectMode::None:
    case SelectMode::End: return;
    case SelectMode::Load:
        m_IsLoaded = false;
        m_LookupHandle = engine::catalogue::Catalogue::LoadResourceLocations({m_Address});
        m_SelectMode = SelectMode::WaitLoadedAndOpenWindow;
        return;
    case SelectMode::WaitLoadedAndOpenWindow: {
        // This step is entered repeatedly: first until the lookup answers, then, with
        // m_Instantiating set, until the instance is done.
        if (!m_Instantiating) {
            if (!m_LookupHandle.IsDone()) {
                return;
            }
            bool found = false;
            if (m_LookupHandle.Succeeded()) {
                for (const auto& location : m_LookupHandle.Result()) {
                    found = found || location.primaryKey == m_Address;
                }
            }
            if (found && m_Top) {
                m_TemplateHandle = engine::catalogue::Templates::InstantiateAsync(m_Address, &m_Top->GetTransform(),
                                                                                  false);
                m_Instantiating = true;
                return;
            }
            // An unknown address or a missing parent counts as loaded, so the dialog goes on and
            // can be closed.
            m_IsLoaded = true;
        } else if (m_TemplateHandle.IsDone()) {
            m_Instantiating = false;
            m_IsLoaded = true;
            if (engine::SceneObject* o = m_TemplateHandle.Succeeded() ? m_TemplateHandle.Result().Get() : nullptr) {
                m_DialogShowPictureData = o->GetComponent<DialogShowPictureData>();
                if (m_DialogParamsExtra && !m_DialogParamsExtra->m_IsShowMesasge) {
                    DisableMessage();
                }
            }
        }
        if (!m_IsLoaded) {
            return;
        }
        // Runs once, on the change to Normal, and also when no picture could be made.
        if (m_DialogParamsExtra && m_DialogParamsExtra->m_ShowFunc) {
            m_DialogParamsExtra->m_ShowFunc();
        }
        m_SelectMode = SelectMode::Normal;
        return;
    }
    case SelectMode::Normal:
        // The base class handles OK first. If that ends the selection, a touch from the same frame
        // is ignored.
        UIDialogNormalOK::UpdateSelect();
        if (GetMode() != Mode::Select) {
            m_SelectMode = SelectMode::End;
            return;
        }
        if (anyTouch && !m_IsMessageOff) {
            DisableMessage();
        }
        return;
    }
}

void RegisterRoomPictureTemplates(engine::Engine& eng)
{
    // Both controllers are made once and captured by value, so every dialog built from the
    // template uses the same ones.
    const auto window = QX::ZLUI::DialogWindowController();
    const auto press = pictureparts::PressController("RoomPicturePress");
    eng.RegisterTemplate(UIDialogShowPicture::TemplateName, [window, press](engine::SceneObject& root) {
        auto* d = pictureparts::Window<UIDialogShowPicture>(root, window, {0, 300}, {1000, 60});
        engine::SceneObject* any = pictureparts::Child(root, "TouchButtonAnyTouch", {0, 0}, {1280, 720});
        d->m_TouchButtonAnyTouch = pictureparts::MakeButton(*any, press, "ui_clear");
        d->m_Top = pictureparts::Child(root, "Top", {0, 40}, {1000, 560});
        engine::SceneObject* frame = pictureparts::Child(root, "Frame", {0, 0}, {1280, 720});
        engine::SceneObject* layout = pictureparts::Child(*frame, "Layout", {0, 0}, {1280, 720});
        engine::SceneObject* ok = pictureparts::Child(*layout, "UIDialogButtonOK", {0, -300}, {300, 100});
        auto* label = pictureparts::Text(*ok, "Label", {0, 0}, {280, 80});
        label->SetLabel(std::string("UI_OUTGAME_COMMON_OK_BUTTON"));
        d->m_ButtonInfoOK = {label, pictureparts::MakeButton(*ok, press, "ui_button_base"), nullptr};
    });
}
