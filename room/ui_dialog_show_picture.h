#pragma once
// The picture dialog ("UIDialogShowPicture"): a picture template loaded by
// its content address (argument 0; the room character passes the item's
// display address) and shown full-screen, with an optional message band the
// player's first touch hides; OK closes it. An address the catalogue does
// not know opens an empty dialog that still closes normally.
//
// Main thread only. The dialog releases its catalogue handles when it is
// destroyed.
#include <functional>
#include <memory>
#include <string>

#include "platform/catalogue/catalogue.h"
#include "platform/catalogue/templates.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "ui/dialog_standard.h"
#include "ui/localize_text.h"
#include "ui/touch_button.h"

// On the root of every picture template.
class DialogShowPictureData : public engine::Component {
public:
    engine::Handle<engine::SceneObject> m_Image;
    engine::Handle<engine::SceneObject> m_MessageTop;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_MessageText;
};

class UIDialogShowPicture : public QX::ZLDialog::UIDialogNormalOK {
public:
    static constexpr const char* TemplateName = "UIDialogShowPicture";
    static constexpr int IDX_ADDRESS_ID = 0;
    enum class SelectMode {
        None = 0,
        Load = 1,
        WaitLoadedAndOpenWindow = 2,
        Normal = 3,
        End = 4
    };
    struct DialogParamsExtra {
        // Called once the picture shows.
        std::function<void()> m_ShowFunc;
        // Keep the picture's message band.
        bool m_IsShowMesasge = true;
    };

    engine::Handle<engine::SceneObject> m_Top;
    engine::Handle<QX::ZLUI::TouchButton> m_TouchButtonAnyTouch;

    void SetParams(std::shared_ptr<DialogParams> params) override;
    void SetParamsExtra(std::shared_ptr<DialogParamsExtra> extra) { m_DialogParamsExtra = std::move(extra); }
    // Hides the message band (and the any-touch button) when the picture
    // has one.
    void DisableMessage();
    SelectMode CurrentSelectMode() const { return m_SelectMode; }
    DialogShowPictureData* Picture() const { return m_DialogShowPictureData.Get(); }
    bool IsMessageOff() const { return m_IsMessageOff; }
    const std::string& Address() const { return m_Address; }

protected:
    void OnStart() override;
    void OnDestroy() override;
    void UpdateSelect() override;

private:
    void ReleaseHandles();

    engine::Handle<DialogShowPictureData> m_DialogShowPictureData;
    bool m_IsMessageOff = false;
    bool m_IsLoaded = false;
    bool m_AnyTouch = false;
    SelectMode m_SelectMode = SelectMode::None;
    std::shared_ptr<DialogParamsExtra> m_DialogParamsExtra;
    std::string m_Address;
    engine::catalogue::LocationListHandle m_LookupHandle;
    engine::catalogue::InstanceHandle m_TemplateHandle;
    bool m_Instantiating = false;
};

namespace engine {
class Engine;
}
void RegisterRoomPictureTemplates(engine::Engine& eng);
