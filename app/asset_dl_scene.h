#pragma once
// The content download scene "AssetDL" and its pieces:
//   1. AssetDLCharacter: the character riding the front of the bar's fill,
//      then running off the right edge once the download is done
//   2. AssetDLBar: registers the progress bar with the manager when it wakes
//   3. AssetDL: the scene's marker component (no behaviour)
//   4. UIDialogUpdateAvaliable: the Yes/No confirmation showing the size
//   5. the templates built by code and the scene's registration
//   6. ContentCheckBeforeMain: the check the way to "Main" asks first
#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/task.h"
#include "platform/ui/rect_transform.h"
#include "ui/dialog_standard.h"

class AssetDLCharacter : public engine::Component {
public:
    float m_CharacterOutRunSpeed = 390.0f;  // canvas units a second
    float m_CharacterWaitforScecond = 0.5f; // scaled seconds after a full bar
    engine::Handle<engine::ui::RectTransform> m_CanvasRectTransform;
    engine::SceneObject* m_CharacterImageSceneObject = nullptr;

    // Rides the bar until it is full, then leaves once the download is done;
    // `end` runs once, when the character is past the right edge.
    void StartCharacterRun(engine::SceneObject* bar, std::function<void()> end);

private:
    engine::Task<void> CharacterRun(engine::SceneObject* bar, std::function<void()> end);
};

class AssetDLBar : public engine::Component {
protected:
    void OnCreate() override;
    void OnDestroy() override;
};

class AssetDL : public engine::Component {};

class UIDialogUpdateAvaliable : public QX::ZLDialog::UIDialogNormalYN {
public:
    enum class SelectMode {
        None = 0,
        Normal = 1,
        End = 2
    };
    static constexpr const char* DOWNLOAD_TEXT_FORMAT = "F2";
    static constexpr int IDX_SRC_DOWNLOADSIZE = 0;

    SelectMode m_SelectMode = SelectMode::None;
    float m_DownloadSize = 0.0f;

    void SetParams(std::shared_ptr<DialogParams> params) override;
    void Show() override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void UpdateSelect() override;
};

// Registers the dialog templates "UIDialogSmallOKDateChange" and
// "UIDialogTrellNormalYNUpdateAvailable" and the scene "AssetDL".
void RegisterAssetDLScene(engine::Engine& eng);
// Adds (or, with false, removes) the content dialogs to the dialog manager's
// templates; counted, so every add needs its own remove.
void AddContentDialogTemplates(bool add);

// Asks for new content before the way to "Main" goes on: once the title is
// up and the scene controller idle, the check runs (with the guidance
// dialog); nothing pending changes to "Main"; a found update leads into
// "AssetDL"; a check that could not reach the content shows the download
// error dialog, whose OK returns to "Title". Lives in the resident scene.
class ContentCheckBeforeMain : public engine::Component {
public:
    enum class Outcome {
        Waiting,
        ToMain,
        ToTitle, // nothing new; the title's tap goes on (the first tutorial)
        ToDownload,
        Failed
    };
    Outcome GetOutcome() const { return m_outcome; }

protected:
    void OnStart() override { AddContentDialogTemplates(true); }
    void OnUpdate() override;

private:
    bool m_checked = false;
    Outcome m_outcome = Outcome::Waiting;
};
