/*
 * Drives the start-up screen as a machine that OnUpdate steps once a frame. SetNextInfo loads a
 * record: it makes the logo, covers it with the plate and sets the fade speed that the update then
 * counts with. m_FadeRate is the plate's opacity in both fades, and m_ShowRate is the fraction of
 * the show time that has passed. After the last record the machine may run the permission prompts,
 * then polls the cloud state until it can change scene or must show the error dialog.
 * BuildLogoScene wires the objects and fills the fields before the component wakes, because
 * OnCreate and OnStart read them.
 */
#include "app/logo.h"

#include <algorithm>
#include <limits>

#include "app/cloud_dialogs.h"
#include "app/permission_sequence.h"
#include "cloud/cloud_service_utility.h"
#include "cloud/connection.h"
#include "core/device_screen.h"
#include "core/input_touch_manager.h"
#include "core/scene_controller.h"
#include "core/scene_name_list.h"
#include "device/permission_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "ui/dialog_manager.h"
#include "ui/template_parts.h"

namespace {

using QX::ZLScene::SceneController;
using QX::ZLScene::SceneNameList;
using LogoCloudState = CloudServiceUtility::InitializeState;

void LogoSay(const std::string& line)
{
    // The line is put together only when a listener is set, so an unset Report is never called.
    if (Logo::Report) {
        Logo::Report("logo: " + line);
    }
}

const char* LogoModeName(Logo::Mode mode)
{
    switch (mode) {
    case Logo::Mode::None: return "None";
    case Logo::Mode::Wait: return "Wait";
    case Logo::Mode::FadeIn: return "FadeIn";
    case Logo::Mode::Show: return "Show";
    case Logo::Mode::FadeOut: return "FadeOut";
    case Logo::Mode::Permission: return "Permission";
    case Logo::Mode::ChangeScene: return "ChangeScene";
    case Logo::Mode::End: return "End";
    }
    return "?";
}

// 1 / seconds; a duration of 0 gives a speed that ends its phase in one
// frame (a finite one: a first frame of no time must not make it NaN).
float LogoSpeedOf(float seconds) { return seconds > 0.0f ? 1.0f / seconds : 1.0e9f; }

} // namespace

// ---- 2. the machine ------------------------------------------------------------------------

void Logo::OnCreate()
{
    // The two components are looked up once here. A plate that lacks either leaves an empty
    // handle, which the colour and alpha code tests before use, so the phases still run to time.
    if (m_FadePlateObject) {
        m_FadePlateImage = m_FadePlateObject->GetComponent<engine::ui::Image>();
        m_FadePlateCanvasGroup = m_FadePlateObject->GetComponent<engine::ui::CanvasGroup>();
        // 1.2 times the over-long screen in each direction covers any aspect.
        if (auto* rect = m_FadePlateObject->GetComponent<engine::ui::RectTransform>()) {
            rect->SetSizeDelta({1.2f * static_cast<float>(QX::ZLDevice::DeviceScreen::OverLongSideWidth()),
                                1.2f * static_cast<float>(QX::ZLDevice::DeviceScreen::OverLongSideHeight())});
        }
    }
    // The canvas group alone drives the plate's opacity, so both colours are made opaque whatever
    // alpha the record carried. Negative durations become 0.
    for (Info& info : m_InfoList) {
        info.m_FadeInColor.a = 1.0f;
        info.m_FadeOutColor.a = 1.0f;
        info.m_FadeInSec = std::max(info.m_FadeInSec, 0.0f);
        info.m_FadeOutSec = std::max(info.m_FadeOutSec, 0.0f);
        info.m_ShowSec = std::max(info.m_ShowSec, 0.0f);
    }
}

void Logo::OnStart()
{
    // m_InfoIndex holds the record to load next, not the one on screen, so it becomes 1 once
    // record 0 is loaded. With an empty list the machine goes straight to the scene change.
    m_InfoIndex = 0;
    if (SetNextInfo(0)) {
        m_InfoIndex = 1;
        SetMode(Mode::Wait);
    } else {
        SetMode(Mode::ChangeScene);
    }
}

// Takes the connecting plate down if the scene goes away while the cloud start-up is still
// awaited. When the plate is not up, SetPlate returns at once.
void Logo::OnDestroy() { SetPlate(false); }

bool Logo::SetNextInfo(int index)
{
    // An index past the end is the normal sign that the logos are finished. Nothing has been
    // changed at this point, so the last logo and its record stay current.
    if (index < 0 || index >= static_cast<int>(m_InfoList.size())) {
        return false;
    }
    const Info& info = m_InfoList[static_cast<size_t>(index)];
    // The fade-in counts down from 1. A 0.25 second fade has speed 4, so with frames of 0.125
    // seconds the plate is drawn at 1.0 and 0.5, and the third frame finds 0 and ends the phase.
    m_FadeRate = 1.0f;
    m_FadeSpeed = LogoSpeedOf(info.m_FadeInSec);
    if (m_FadePlateImage) {
        m_FadePlateImage->SetColor(info.m_FadeInColor);
    }
    SetPlateAlpha(1.0f);
    // This overwrites the handle to the logo before it without destroying that object, so the
    // caller has to keep the old pointer and destroy it.
    m_LogoObject = m_LogoTop ? engine::Instantiate(info.m_Template, &m_LogoTop->GetTransform()) : nullptr;
    // The pointer goes into m_InfoList itself, so the list must not be resized or replaced while
    // the logos play.
    m_CurrentInfo = &info;
    LogoSay("logo " + std::to_string(index + 1) + " of " + std::to_string(m_InfoList.size()) + " (" + info.m_Template +
            ")");
    return true;
}

bool Logo::IsSkipOnFadeIn(bool isTouch) const { return isTouch && m_CurrentInfo && m_CurrentInfo->m_IsSkipOnFading; }

bool Logo::IsSkipOnShowing(bool isTouch) const
{
    // The threshold is compared with the fraction shown, not with seconds. With a show time of 0.5
    // seconds and a threshold of 0.5, a touch counts from 0.25 seconds on.
    return isTouch && m_CurrentInfo && m_CurrentInfo->m_IsSkipOnShowing &&
        m_ShowRate >= m_CurrentInfo->m_SkipIgnoreSecOnShowing;
}

// Both fades share the one m_IsSkipOnFading flag.
bool Logo::IsSkipOnFadeOut(bool isTouch) const { return IsSkipOnFadeIn(isTouch); }

float Logo::PlateAlpha() const { return m_FadePlateCanvasGroup ? m_FadePlateCanvasGroup->Alpha() : 0.0f; }

engine::Color Logo::PlateColor() const { return m_FadePlateImage ? m_FadePlateImage->GetColor() : engine::Color{}; }

void Logo::SetPlateAlpha(float alpha)
{
    if (m_FadePlateCanvasGroup) {
        m_FadePlateCanvasGroup->SetAlpha(alpha);
    }
}

void Logo::SetMode(Mode mode)
{
    if (mode != m_Mode) {
        m_Mode = mode;
        LogoSay(std::string("mode ") + LogoModeName(mode));
    }
}

void Logo::SetPlate(bool shown)
{
    // ChangeScene asks for the plate on every frame it waits, so without this test
    // Connection::ShowPlate would be called each frame. The test also keeps each hide matched to
    // one earlier show.
    if (shown == m_PlateShown) {
        return;
    }
    m_PlateShown = shown;
    if (shown) {
        Connection::ShowPlate();
        LogoSay("connecting plate shown");
    } else {
        Connection::HidePlate();
        LogoSay("connecting plate hidden");
    }
}

void Logo::OnUpdate()
{
    auto* touchManager = QX::ZLInput::InputTouchManager::Instance();
    const bool touch = touchManager != nullptr && touchManager->IsAnyTouchDown();
    const float dt = engine::Time::DeltaTime();
    switch (m_Mode) {
    case Mode::Wait:
        // The first fade-in is held back until the scene controller is idle, so none of its time
        // passes during a running scene change.
        if (!SceneController::IsBusy()) {
            SetMode(Mode::FadeIn);
        }
        break;
    case Mode::FadeIn:
        if (m_FadeRate <= 0.0f || IsSkipOnFadeIn(touch)) {
            m_FadeRate = 0.0f;
            m_ShowRate = 0.0f;
            m_ShowSpeed = LogoSpeedOf(m_CurrentInfo ? m_CurrentInfo->m_ShowSec : 0.0f);
            // A touch can end the fade half way, so the plate is set fully clear here and not left
            // at its last drawn value.
            SetPlateAlpha(0.0f);
            SetMode(Mode::Show);
        } else {
            SetPlateAlpha(m_FadeRate);
            m_FadeRate -= dt * m_FadeSpeed;
        }
        break;
    case Mode::Show:
        if (m_ShowRate >= 1.0f || IsSkipOnShowing(touch)) {
            m_FadeRate = 0.0f;
            m_FadeSpeed = LogoSpeedOf(m_CurrentInfo ? m_CurrentInfo->m_FadeOutSec : 0.0f);
            // The fade-out colour is put on while the plate is clear, so the change of colour is
            // not seen.
            if (m_FadePlateImage && m_CurrentInfo) {
                m_FadePlateImage->SetColor(m_CurrentInfo->m_FadeOutColor);
            }
            SetPlateAlpha(0.0f);
            SetMode(Mode::FadeOut);
        }
        // This also runs on the frame that leaves Show. The extra step has no effect, since the
        // end of the next fade-in sets m_ShowRate back to 0.
        m_ShowRate += dt * m_ShowSpeed;
        break;
    case Mode::FadeOut:
        if (m_FadeRate >= 1.0f || IsSkipOnFadeOut(touch)) {
            // The old logo has to be fetched before SetNextInfo replaces the handle. SetNextInfo
            // also makes the plate opaque, so the exchange of the two logos happens out of sight.
            engine::SceneObject* previous = m_LogoObject.Get();
            if (SetNextInfo(m_InfoIndex)) {
                if (previous != nullptr) {
                    engine::Destroy(previous);
                }
                ++m_InfoIndex;
                SetMode(Mode::FadeIn);
            } else if (m_PermissionSequence && PermissionSequence::NeedsPermissions()) {
                // The last logo stays under the plate.
                m_PermissionSequence->StartPrermissions();
                SetMode(Mode::Permission);
            } else {
                SetMode(Mode::ChangeScene);
            }
        } else {
            SetPlateAlpha(m_FadeRate);
            m_FadeRate += dt * m_FadeSpeed;
        }
        break;
    case Mode::Permission:
        // A sequence that no longer exists counts as done, so the machine cannot wait on it for
        // ever.
        if (!m_PermissionSequence || m_PermissionSequence->IsDone()) {
            SetMode(Mode::ChangeScene);
        }
        break;
    case Mode::ChangeScene:
        // The state is polled each frame. While it is NotInitialize the mode stays as it is; the
        // other two cases move to End, so the scene change or the error dialog is requested once
        // and not every frame.
        switch (CloudServiceUtility::GetInitializeState()) {
        case LogoCloudState::NotInitialize: SetPlate(true); break;
        case LogoCloudState::Success:
            SetPlate(false);
            SceneController::ChangeScene(m_NextSceneName, std::string(SceneNameList::LOGO), m_FadeTag, m_FadeTag,
                                         m_LoadingIconTag);
            SetMode(Mode::End);
            break;
        case LogoCloudState::Error:
            SetPlate(false);
            ShowErrorDialog();
            SetMode(Mode::End);
            break;
        }
        break;
    case Mode::End:
    case Mode::None: break;
    }
}

void Logo::ShowErrorDialog()
{
    LogoSay("cloud start-up failed");
    // The dialog may close after the logo is gone, so the callback holds a handle and tests it.
    // The dialogs are removed in either case, but only a living logo retries.
    engine::Handle<Logo> self(this);
    auto presenter = Trell::NewDialogManagerPresenter();
    presenter->Show({"UINetworkErrorOK", "", "UI_DATADOWNLOAD_ERROR_HEADER", {}}, [self, presenter] {
        presenter->RemoveForceBackDialogs();
        // A start-up error is not the end: the start-up runs again and the
        // logo waits for it behind the connecting plate.
        if (self) {
            LogoSay("cloud start-up retried");
            // The retry comes before the mode goes back, so the next poll in ChangeScene reads the
            // state as the retry left it.
            CloudServiceUtility::Retry();
            self->SetMode(Mode::ChangeScene);
        }
    });
}

// ---- 3. the scene --------------------------------------------------------------------------

void RegisterLogoTemplates(engine::Engine& eng)
{
    // The name must match m_Template of the record in BuildLogoScene, and it has to be registered
    // before the logo starts and instantiates it.
    eng.RegisterTemplate("Logo/Studio", [](engine::SceneObject& root) {
        QX::ZLUI::parts::Root(root, {800, 400});
        root.AddComponent<engine::ui::Image>()->SetSprite("ui_logo_studio");
    });
}

void BuildLogoScene(engine::Scene&)
{
    namespace parts = QX::ZLUI::parts;
    engine::SceneObject* canvas = engine::CreateObject("LogoCanvas");
    parts::Root(*canvas, {1920, 1080});
    canvas->AddComponent<engine::ui::Canvas>();
    // Logos are made under LogoTop and not beside the plate, so a new logo does not alter the
    // order of these two children.
    engine::SceneObject* top = parts::Child(*canvas, "LogoTop", {0, 0}, {1920, 1080});
    engine::SceneObject* plate = parts::Child(*canvas, "FadePlate", {0, 0}, {1920, 1080});
    plate->AddComponent<engine::ui::Image>()->SetColor({0, 0, 0, 1});
    plate->AddComponent<engine::ui::CanvasGroup>();

    // The permission sequence's dialogs are known to the dialog stack while
    // the logo scene is up.
    engine::SceneObject* dialogs = engine::CreateObject("LogoDialogs");
    // The object is inactive while the component is added, so the template list is filled before
    // the component wakes.
    dialogs->SetActive(false);
    dialogs->AddComponent<QX::ZLDialog::DialogAutoAdder>()->m_AddTemplates = {
        "UIDialogLicenseAgreement", "UIDialogTrellPermissionOK", "UIDialogTrellPermissionYN"};
    dialogs->SetActive(true);

    engine::SceneObject* o = engine::CreateObject("Logo");
    // The fields are set before the logo wakes, as the scene sets them.
    o->SetActive(false);
    auto* logo = o->AddComponent<Logo>();
    logo->m_FadePlateObject = plate;
    logo->m_LogoTop = top;
    const engine::Color white{1, 1, 1, 1};
    logo->m_InfoList = {{.m_Template = "Logo/Studio",
                         .m_FadeInSec = 0.25f,
                         .m_FadeInColor = white,
                         .m_ShowSec = 0.5f,
                         .m_FadeOutSec = 0.25f,
                         .m_FadeOutColor = white,
                         .m_IsSkipOnFading = false,
                         .m_IsSkipOnShowing = true,
                         .m_SkipIgnoreSecOnShowing = 0.5f}};
    // A device without runtime permissions (a desktop) has nothing to ask.
    if (PermissionManager::HasRuntimePermissions()) {
        // Where this is skipped the handle stays empty, and the last fade-out leads straight to
        // the scene change.
        logo->m_PermissionSequence = o->AddComponent<PermissionSequence>();
    }
    o->SetActive(true);
}
