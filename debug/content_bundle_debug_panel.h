#pragma once
// Two developer aids of the content bundles:
// - the load-log panel: while one exists the bundle bucket's reports of each
//   bundle load are kept (ContentBundleDebugging::PushString, which the game
//   without the panel answers by keeping nothing); the panel shows them with
//   their times and two counter lines;
// - DebugToastUtil::Toast: a short text in a box that slides up from the
//   lower part of the screen, stays 2.5 s and goes; no game code calls it.
//
// Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "content/bundles/content_bundle_bucket.h"
#include "platform/catalogue/templates.h"
#include "platform/ui/button.h"

#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/task.h"
#include "platform/ui/rich_text.h"

namespace QX::ZLContentBundle {

class ContentBundleDebugPanel : public engine::Component {
public:
    // The first panel; later ones destroy themselves.
    static ContentBundleDebugPanel* Instance() { return s_instance.Get(); }
    struct TestLoadInfo {
        std::string assetName;
        std::string contentBundleName;
    };
    // Test data: names that only match a development content set.
    std::vector<std::string> TestLoadContentBundles{"test_assets", "scene_assets"};
    std::vector<std::string> TestUnloadContentBundles{"test_assets"};
    std::vector<TestLoadInfo> testLoadAssets{{"TestModel", "test_assets"}};
    std::vector<std::string> AddressableAssetRefs;
    std::vector<std::string> AddressableAssetNames{"RoomFurnitureTable", "RoomFornitureSofa"};
    std::vector<std::string> TestCacheAssetsFromContentBundles{"test_assets", "test_assets_2"};

    // Set on the node: the buttons' template (an engine template with a
    // button and a child label) and the two containers.
    std::string m_buttonTemplate;
    engine::Handle<engine::SceneObject> m_buttonContainer;
    engine::Handle<engine::SceneObject> m_textContianer;
    engine::Handle<engine::ui::RichTextLabel> m_textField;
    engine::Handle<engine::ui::RichTextLabel> m_debuggingInfoText;
    // At creation a canvas on the panel's object is flipped (so one that
    // starts shown ends hidden), or hidden when this is off; the key flips
    // it each time it goes down.
    bool m_defaultDisable = true;
    engine::KeyCode m_activateToggleKey = engine::KeyCode::RightCurlyBracket;
    void FlipCanvas();
    bool m_isDisplayingLoadLogs = false;
    bool m_needRefreshLogs = false;

    // The log view's text: a heading, an empty line, then one line per
    // report "[h:m:s:ms] \t<bundle> text  \n".
    static std::string LogText();
    // The counter label's two lines (both numbers always 0).
    static std::string CounterText();
    // Switches to the log view and redraws it.
    void ShowLoadLogs();

    // An active copy of the template under the container, its label and
    // node named `name`, the callback on its click; null without template or
    // container.
    static engine::ui::Button* AddButton(const std::string& name, const std::string& buttonTemplate,
                                         engine::SceneObject* container, std::function<void()> callback);
    // The buttons' labels, in the order they are made.
    static const std::vector<std::string>& ButtonLabels();
    // The node the loaded models go under (made at start, at the origin).
    engine::SceneObject* ViewAnchor() const { return m_viewAnchor.Get(); }
    // Puts the viewer's node back at the origin and destroys its models.
    void ClearViewer();
    // A bundle's model: an asset of this type names the scene template it
    // is a copy of.
    static constexpr const char* kModelType = "Template";
    // The viewer cleared and a copy of the model under the view anchor; a
    // non-model asset (or none) only clears it. The copy, or null.
    engine::SceneObject* ShowModel(const ContentAsset* asset);
    // Catalogue loads and instantiations started by the panel and not yet
    // released.
    size_t KeptHandleCount() const { return m_addressableHandles.size() + m_addressableInstances.size(); }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    static inline engine::Handle<ContentBundleDebugPanel> s_instance;
    static inline const ContentBundleDebugPanel* s_registered = nullptr;
    size_t m_linesShown = 0;
    engine::Handle<engine::SceneObject> m_viewAnchor;
    std::vector<engine::catalogue::TemplateHandle> m_addressableHandles;
    std::vector<engine::catalogue::InstanceHandle> m_addressableInstances;
    void MakeButtons();
    void ClearTextButtons();
    void ShowTextField(bool on, const std::string& text);
    void ShowCachedAssets();
    void LoadAddressablesByName();
    void ReleaseAddressables();
};

} // namespace QX::ZLContentBundle

class DebugToastUtil {
public:
    static inline engine::Color imgColor{0.2f, 0.1f, 0.1f, 0.7f};
    static inline engine::Color textColor{1, 1, 1, 1};
    static inline engine::Vector2 startPos{0, -500};
    static inline engine::Vector2 endPos{0, -300};
    static inline float fontSize = 60;
    static inline int moveFrame = 30;
    static inline float waitTime = 2.5f;
    static inline float pad = 100;

    // Shows the text; `host` runs the routine. The node "ToastCanbas" it
    // makes is returned (it destroys itself when done).
    static engine::SceneObject* Toast(engine::Component& host, const std::string& message);
};
