/*
 * Runs an on-screen panel for trying out bundle, asset and catalogue loading. The first panel
 * created claims the static registration, then builds one button per test action and an anchor
 * object under which loaded models are shown. The actions share that anchor, the text area and the
 * log flags, while the per-frame update redraws the log when its flags ask for it. Work that
 * finishes later holds handles and looks the panel up again, since it may be gone by then. A
 * separate helper slides a short message box across the screen and removes it.
 */
#include "debug/content_bundle_debug_panel.h"

#include <chrono>
#include <ctime>

#include "content/bundles/content_bundle_bucket.h"
#include "debug/sample_components.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace QX::ZLContentBundle {

void ContentBundleDebugPanel::OnCreate()
{
    // A second panel destroys its own object and returns before registering. s_registered still
    // names the first panel, which keeps the duplicate's OnStart and OnDestroy from doing
    // anything.
    if (s_instance) {
        engine::Destroy(&GetSceneObject());
        return;
    }
    s_instance = this;
    // A plain pointer beside the handle: OnDestroy compares it with this at a time when the handle
    // already reads as empty.
    s_registered = this;
    ContentBundleDebugging::SetPanelExists(true);
    if (m_defaultDisable) {
        FlipCanvas();
    } else if (auto* canvas = GetComponent<engine::ui::Canvas>()) {
        canvas->SetEnabled(false);
    }
}

void ContentBundleDebugPanel::OnStart()
{
    if (s_registered != this) {
        return;
    }
    MakeButtons();
    engine::SceneObject* anchor = engine::CreateObject("ContentBundleViewAnchor");
    anchor->AddComponent<SimpleViewer>();
    // Set before ClearViewer, which returns at once while the anchor handle is empty.
    m_viewAnchor = anchor;
    ClearViewer();
}

// The order is a contract with MakeButtons: label i is paired with action i, so an entry added,
// removed or moved here needs the same change in the action table. The list is static, so the
// returned reference stays valid.
const std::vector<std::string>& ContentBundleDebugPanel::ButtonLabels()
{
    static const std::vector<std::string> labels{
        "指定したContentBundleの全Assetを同期でCacheする",
        "指定したContentBundleの全Assetを非同期でCacheする",
        "指定したContentBundleを同期で読み込む",
        "指定したContentBundleを非同期で読み込む",
        "指定したContentBundleを解放する",
        "指定したAssetを同期で読み込んで生成する",
        "指定したAssetを非同期で読み込んで生成する",
        "CacheされたContentBundleをすべて解放する",
        "すべてのCacheされたAssetをクリアする",
        "ContentBundleの読み込みログを表示する",
        "CacheされたContentBundleの依存関係を表示する",
        "CacheされてるAssetリストを表示する",
        "CacheされたAssetのViewerをクリアする",
        "ログを保存する",
        "指定したAddressableアセットを参照からロードする",
        "指定したAddressableアセットをNameからロードする",
        "Addressableアセットから生成したものを削除する",
    };
    return labels;
}

// Returns null, with no button left behind, when the template name is empty, the container is
// missing or the template has no Button. An empty callback is allowed and gives a button that does
// nothing when clicked.
engine::ui::Button* ContentBundleDebugPanel::AddButton(const std::string& name, const std::string& buttonTemplate,
                                                       engine::SceneObject* container, std::function<void()> callback)
{
    if (buttonTemplate.empty() || container == nullptr) {
        return nullptr;
    }
    engine::SceneObject* made = engine::Instantiate(buttonTemplate, &container->GetTransform());
    auto* button = made != nullptr ? made->GetComponent<engine::ui::Button>() : nullptr;
    if (button == nullptr) {
        if (made != nullptr) {
            // The copy was already made under the container, so without this it would stay there
            // as a stray child.
            engine::Destroy(made);
        }
        return nullptr;
    }
    // Shows the copy even if the template itself is kept inactive.
    made->SetActive(true);
    made->SetName(name);
    // The container stacks its buttons from its top edge down, as a
    // vertical layout does.
    auto& rect = engine::ui::RectTransform::Of(*made);
    const engine::Rect area = engine::ui::RectTransform::Of(*container).GetRect();
    const float height = rect.SizeDelta().y;
    // The new button is already a child of the container, hence the minus one: the first button
    // gets index 0.
    const auto index = static_cast<float>(container->GetTransform().ChildCount() - 1);
    // Positions are measured from the container's centre, with a gap of 4 between buttons. In a
    // container 400 high with buttons 30 high, the first sits at 200 - 15 = 185 and the second at
    // 185 - 34 = 151.
    rect.SetAnchoredPosition({0, area.height / 2 - height / 2 - index * (height + 4)});
    if (auto* label = made->GetComponentInChildren<engine::ui::RichTextLabel>(true)) {
        label->SetText(name);
    }
    if (callback) {
        button->onClick.Add(std::move(callback));
    }
    return button;
}

void ContentBundleDebugPanel::MakeButtons()
{
    using Bucket = ContentBundleBucket;
    engine::Handle<ContentBundleDebugPanel> self(this);
    // Each action runs only while the panel lives.
    const auto on = [self](void (*action)(ContentBundleDebugPanel&)) {
        // The action is a plain function pointer, so the lambdas given to it cannot capture; what
        // they need must come through the panel argument.
        return [self, action] {
            if (ContentBundleDebugPanel* panel = self.Get()) {
                action(*panel);
            }
        };
    };
    // Keep this table in step with ButtonLabels, as the two are matched by position.
    const std::vector<std::function<void()>> actions{
        // 1, 2: cache every asset of the listed bundles, blocking or not.
        on([](ContentBundleDebugPanel& p) {
            // The list is read at the click, so changes made to it after the buttons were built
            // take effect.
            for (const std::string& bundle : p.TestCacheAssetsFromContentBundles) {
                // The empty name list asks for the whole bundle; the sixth action passes one asset
                // name in the same place.
                Bucket::AssetLoadWorkerBlock(
                    bundle, Bucket::LoadContentBundleType::LoadFromStream, {},
                    [bundle](std::optional<std::vector<std::shared_ptr<const ContentAsset>>> assets) {
                        // The bucket is looked up when the assets arrive rather than captured. An
                        // empty optional means there is no asset list to store, so the cache is
                        // left as it was.
                        Bucket* bucket = Bucket::Instance();
                        if (assets && bucket != nullptr && bucket->m_assetCaches) {
                            bucket->m_assetCaches->PushAssets(bundle, *assets);
                        }
                    })
                    .Run();
            }
        }),
        on([](ContentBundleDebugPanel& p) {
            for (const std::string& bundle : p.TestCacheAssetsFromContentBundles) {
                Bucket::CacheAllAssetsAsync(bundle);
            }
        }),
        // 3, 4: load the listed bundles from their streams.
        on([](ContentBundleDebugPanel& p) {
            for (const std::string& bundle : p.TestLoadContentBundles) {
                Bucket::LoadFromStream(bundle);
            }
        }),
        on([](ContentBundleDebugPanel& p) {
            for (const std::string& bundle : p.TestLoadContentBundles) {
                Bucket::LoadFromStreamAsync(bundle, {});
            }
        }),
        // 5: walks the list and unloads nothing.
        on([](ContentBundleDebugPanel& p) {
            for ([[maybe_unused]] const std::string& bundle : p.TestUnloadContentBundles) {}
        }),
        // 6, 7: the test assets from their bundles; a model that comes back
        // replaces the viewer's.
        on([](ContentBundleDebugPanel& p) {
            for (const TestLoadInfo& info : p.testLoadAssets) {
                // The callback gets a handle rather than p, so a panel destroyed before the
                // callback runs is simply skipped.
                engine::Handle<ContentBundleDebugPanel> panel(&p);
                Bucket::AssetLoadWorkerBlock(
                    info.contentBundleName, Bucket::LoadContentBundleType::LoadFromStream, {info.assetName},
                    [panel](std::optional<std::vector<std::shared_ptr<const ContentAsset>>> assets) {
                        if (!assets) {
                            return;
                        }
                        for (const auto& asset : *assets) {
                            if (ContentBundleDebugPanel* p = panel.Get();
                                p != nullptr && asset != nullptr && asset->type == kModelType) {
                                // ShowModel clears the viewer first, so when several models come
                                // back the last one stays.
                                p->ShowModel(asset.get());
                            }
                        }
                    })
                    .Run();
            }
        }),
        on([](ContentBundleDebugPanel& p) {
            for (const TestLoadInfo& info : p.testLoadAssets) {
                Bucket::LoadAssetAsync(info.contentBundleName, info.assetName);
            }
        }),
        // 8: unload every loaded bundle, keeping the loaded assets.
        on([](ContentBundleDebugPanel&) { Bucket::UnloadAllLoadedContentBundles(); }),
        // 9: forget every cached asset.
        on([](ContentBundleDebugPanel&) {
            if (Bucket* bucket = Bucket::Instance(); bucket != nullptr && bucket->m_assetCaches) {
                bucket->m_assetCaches->RemoveAllAssets();
            }
        }),
        // 10: the load log.
        on([](ContentBundleDebugPanel& p) {
            p.ClearTextButtons();
            p.ShowTextField(true, std::string());
            // Sets flags and writes no text itself; the field emptied above is filled by the next
            // OnUpdate.
            p.ShowLoadLogs();
        }),
        // 11: the cached bundles' dependencies (none are kept).
        on([](ContentBundleDebugPanel& p) {
            p.ClearTextButtons();
            // Must be off, or OnUpdate would write the log into the field that is being emptied.
            p.m_isDisplayingLoadLogs = false;
            p.ShowTextField(true, std::string());
        }),
        // 12: a button per cached bundle, and under it one per cached asset.
        on([](ContentBundleDebugPanel& p) { p.ShowCachedAssets(); }),
        // 13: the viewer cleared.
        on([](ContentBundleDebugPanel& p) { p.ClearViewer(); }),
        // 14: saving the log does nothing.
        on([](ContentBundleDebugPanel&) {}),
        // 15: catalogue objects by reference, at the origin under the
        // viewer; their handles kept for the release.
        on([](ContentBundleDebugPanel& p) {
            for (const std::string& ref : p.AddressableAssetRefs) {
                engine::SceneObject* anchor = p.m_viewAnchor.Get();
                // These handles stand for instances and go into their own list, because
                // ReleaseAddressables releases them differently from the templates loaded by name.
                // Without an anchor the object is created with no parent.
                p.m_addressableInstances.push_back(engine::catalogue::Templates::InstantiateAsync(
                    ref, engine::Vector3{0, 0, 0}, engine::Quaternion::Euler(0, 0, 0),
                    anchor != nullptr ? &anchor->GetTransform() : nullptr));
            }
        }),
        // 16: catalogue objects by name, placed under the viewer once loaded.
        on([](ContentBundleDebugPanel& p) { p.LoadAddressablesByName(); }),
        // 17: every kept catalogue load released, the viewer's models gone.
        on([](ContentBundleDebugPanel& p) { p.ReleaseAddressables(); }),
    };
    const auto& labels = ButtonLabels();
    // Stops at the shorter list, so a label without an action gets no button instead of reading
    // past the end.
    for (size_t i = 0; i < labels.size() && i < actions.size(); ++i) {
        AddButton(labels[i], m_buttonTemplate, m_buttonContainer.Get(), actions[i]);
    }
}

void ContentBundleDebugPanel::ClearTextButtons()
{
    if (engine::SceneObject* container = m_textContianer.Get()) {
        for (engine::Transform* child : container->GetTransform().Children()) {
            // Children without a Button are left alone, so other content of the container survives
            // the clearing.
            if (child->GetSceneObject().GetComponent<engine::ui::Button>() != nullptr) {
                engine::Destroy(&child->GetSceneObject());
            }
        }
    }
}

void ContentBundleDebugPanel::ShowTextField(bool on, const std::string& text)
{
    if (engine::ui::RichTextLabel* field = m_textField.Get()) {
        field->GetSceneObject().SetActive(on);
        field->SetText(text);
    }
}

void ContentBundleDebugPanel::ShowCachedAssets()
{
    // Switched off before the listing is built, so OnUpdate stops sending log text to the field
    // hidden below.
    m_isDisplayingLoadLogs = false;
    if (engine::ui::RichTextLabel* field = m_textField.Get()) {
        field->GetSceneObject().SetActive(false);
    }
    ClearTextButtons();
    ContentBundleBucket* bucket = ContentBundleBucket::Instance();
    const auto names = bucket != nullptr ? bucket->_GetCachedAssetNames() : std::nullopt;
    // With no bucket or no name list the area stays empty, as the old buttons were already
    // removed.
    if (!names) {
        return;
    }
    engine::Handle<ContentBundleDebugPanel> self(this);
    for (const auto& [bundle, assets] : *names) {
        // The bundle's heading is a button with an empty callback, tinted yellow to set it apart
        // from the asset buttons that follow.
        if (engine::ui::Button* head = AddButton(bundle, m_buttonTemplate, m_textContianer.Get(), {})) {
            if (auto* image = head->GetSceneObject().GetComponent<engine::ui::Image>()) {
                image->SetColor({1, 1, 0, 1});
            }
        }
        for (const std::string& asset : assets) {
            // The bundle and asset names are captured by value because the list they come from
            // ends with this method, while the click comes later.
            AddButton(bundle + "/" + asset, m_buttonTemplate, m_textContianer.Get(), [self, bundle, asset] {
                ContentBundleDebugPanel* panel = self.Get();
                if (panel == nullptr) {
                    return;
                }
                // The cache as it is at the click: the asset may have gone.
                ContentBundleBucket* now = ContentBundleBucket::Instance();
                const auto cached = now != nullptr ? now->GetCachedAsset(asset, bundle) : nullptr;
                // An asset that has gone gives null here, and ShowModel then leaves the viewer
                // empty.
                panel->ShowModel(cached.get());
            });
        }
    }
}

// Also puts the anchor back to its plain pose, so the next model does not inherit a move, turn or
// scale applied while looking at the last one.
void ContentBundleDebugPanel::ClearViewer()
{
    engine::SceneObject* anchor = m_viewAnchor.Get();
    if (anchor == nullptr) {
        return;
    }
    engine::Transform& t = anchor->GetTransform();
    t.SetLocalPosition({0, 0, 0});
    t.SetLocalEulerAngles({0, 0, 0});
    t.SetLocalScale({1, 1, 1});
    for (engine::Transform* child : t.Children()) {
        engine::Destroy(&child->GetSceneObject());
    }
}

// The viewer is cleared before the checks, so a null or unsuitable asset still removes the
// previous model. Null is returned when nothing is shown. The asset pointer is used during the
// call and not kept.
engine::SceneObject* ContentBundleDebugPanel::ShowModel(const ContentAsset* asset)
{
    ClearViewer();
    engine::SceneObject* anchor = m_viewAnchor.Get();
    const engine::Engine* eng = engine::Engine::Current();
    // Besides being a model, the asset must have a template registered under its name, since the
    // instance is made from that name and not from the asset's data.
    if (anchor == nullptr || asset == nullptr || asset->type != kModelType || eng == nullptr ||
        !eng->HasTemplate(asset->name)) {
        return nullptr;
    }
    return engine::Instantiate(asset->name, &anchor->GetTransform());
}

void ContentBundleDebugPanel::LoadAddressablesByName()
{
    engine::Handle<ContentBundleDebugPanel> self(this);
    for (const std::string& name : AddressableAssetNames) {
        engine::catalogue::TemplateHandle handle = engine::catalogue::Templates::LoadTemplateAsync(name);
        // Kept so that ReleaseAddressables can release the load later, whether or not an object
        // was made from it.
        m_addressableHandles.push_back(handle);
        // The lambda is a coroutine and captures nothing on purpose. Captures live in the lambda
        // object, a temporary that is gone when the routine resumes, while parameters are copied
        // into the coroutine's own frame. The address is a string by value for the same reason:
        // the list element may have changed by then.
        StartRoutine([](engine::catalogue::TemplateHandle h, engine::Handle<ContentBundleDebugPanel> panel,
                        std::string address) -> engine::Task<void> {
            co_await h;
            // Looked up after the wait, since the panel or its anchor can disappear while the
            // template loads.
            ContentBundleDebugPanel* p = panel.Get();
            engine::SceneObject* anchor = p != nullptr ? p->m_viewAnchor.Get() : nullptr;
            if (h.Succeeded() && anchor != nullptr) {
                engine::Instantiate(address, &anchor->GetTransform());
            }
        }(handle, self, name));
    }
}

void ContentBundleDebugPanel::ReleaseAddressables()
{
    // Releasing a template does not remove the objects made from it; those go with the anchor's
    // children at the end.
    for (const auto& handle : m_addressableHandles) {
        engine::catalogue::Templates::ReleaseTemplate(handle);
    }
    m_addressableHandles.clear();
    // An instance made is destroyed; one still on its way is never made.
    for (const auto& handle : m_addressableInstances) {
        if (!handle.IsDone()) {
            engine::catalogue::Catalogue::Release(handle);
        } else if (engine::SceneObject* made = handle.Result().Get()) {
            engine::catalogue::Templates::ReleaseInstance(made);
        }
    }
    m_addressableInstances.clear();
    // Objects made by LoadAddressablesByName are in neither list, so they are removed as children
    // of the anchor, together with a model put there by ShowModel. Unlike ClearViewer, this keeps
    // the anchor's pose.
    if (engine::SceneObject* anchor = m_viewAnchor.Get()) {
        for (engine::Transform* child : anchor->GetTransform().Children()) {
            engine::Destroy(&child->GetSceneObject());
        }
    }
}

void ContentBundleDebugPanel::OnDestroy()
{
    // The handle already reads as empty while its object is destroyed.
    if (s_registered == this) {
        // Both are reset together so that a panel created later can register in its turn.
        s_registered = nullptr;
        s_instance = nullptr;
        ContentBundleDebugging::SetPanelExists(false);
    }
}

std::string ContentBundleDebugPanel::LogText()
{
    std::string out = "ContentBundle load log\n\n";
    for (const auto& line : ContentBundleDebugging::Lines()) {
        const auto since = line.time.time_since_epoch();
        const std::time_t seconds = std::chrono::system_clock::to_time_t(line.time);
        std::tm local{};
        // Fills the local tm above instead of the static buffer that localtime shares between
        // calls.
        localtime_r(&seconds, &local);
        // Keeps the part below a full second: 61234 ms leaves 234.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count() % 1000;
        // The numbers are not padded, so five past nine, 3 seconds and 7 ms prints as 9:5:3:7.
        out += "[" + std::to_string(local.tm_hour) + ":" + std::to_string(local.tm_min) + ":" +
            std::to_string(local.tm_sec) + ":" + std::to_string(ms) + "] \t<" + line.bundleName + "> " + line.text +
            "  \n";
    }
    return out;
}

std::string ContentBundleDebugPanel::CounterText() { return "Async loaders running: 0\nBundles loaded: 0"; }

void ContentBundleDebugPanel::ShowLoadLogs()
{
    m_isDisplayingLoadLogs = true;
    // Forces one redraw even if no line has arrived, because OnUpdate otherwise raises this flag
    // just when the line count changes.
    m_needRefreshLogs = true;
}

// Switches the canvas component and not the object, so OnUpdate keeps running while the panel is
// hidden and can still see the toggle key.
void ContentBundleDebugPanel::FlipCanvas()
{
    if (auto* canvas = GetComponent<engine::ui::Canvas>()) {
        canvas->SetEnabled(!canvas->Enabled());
    }
}

void ContentBundleDebugPanel::OnUpdate()
{
    if (engine::Input::GetKeyDown(m_activateToggleKey)) {
        FlipCanvas();
    }
    // A report that came in since the last frame redraws the log view.
    if (ContentBundleDebugging::Lines().size() != m_linesShown) {
        // The count is recorded even while the log is not on show; ShowLoadLogs asks for a redraw
        // itself when the view is opened.
        m_linesShown = ContentBundleDebugging::Lines().size();
        m_needRefreshLogs = m_isDisplayingLoadLogs;
    }
    // If the text field is missing the refresh flag stays set, so the log is written once the
    // field is there.
    if (m_isDisplayingLoadLogs && m_needRefreshLogs && m_textField) {
        m_textField->SetText(LogText());
        m_needRefreshLogs = false;
    }
    if (m_debuggingInfoText) {
        m_debuggingInfoText->SetText(CounterText());
    }
}

} // namespace QX::ZLContentBundle

namespace {

// Moves the box from startPos to endPos in equal steps, holds it for waitTime, then removes the
// toast. Both objects come as handles because they may be destroyed during the waits.
engine::Task<void> ToastRoutine(engine::Handle<engine::SceneObject> canvas,
                                engine::Handle<engine::ui::RectTransform> box)
{
    // The distance is split over moveFrame frames: 300 units in 30 frames is 10 a frame. The slide
    // is counted in frames, so its duration follows the frame rate.
    const engine::Vector2 step{(DebugToastUtil::endPos.x - DebugToastUtil::startPos.x) / DebugToastUtil::moveFrame,
                               (DebugToastUtil::endPos.y - DebugToastUtil::startPos.y) / DebugToastUtil::moveFrame};
    for (int i = 0; i < DebugToastUtil::moveFrame; ++i) {
        // Waiting comes first, so the box stays at its start position until the next frame.
        co_await engine::NextFrame();
        if (box) {
            // The step is added to the current position, so a box moved by other code meanwhile
            // keeps that offset.
            const engine::Vector2 at = box->AnchoredPosition();
            box->SetAnchoredPosition({at.x + step.x, at.y + step.y});
        }
    }
    co_await engine::Delay(DebugToastUtil::waitTime);
    if (engine::SceneObject* node = canvas.Get()) {
        // Destroying the canvas object takes the image and text below it along.
        engine::Destroy(node);
    }
}

} // namespace

// Builds a canvas with a box and a text inside it, then hands the animation to the host. The toast
// removes itself, so the returned pointer is good until ToastRoutine destroys the object; hold it
// in a handle if it is needed for longer.
engine::SceneObject* DebugToastUtil::Toast(engine::Component& host, const std::string& message)
{
    engine::SceneObject* canvasNode = engine::CreateObject("ToastCanbas");
    auto* canvas = canvasNode->AddComponent<engine::ui::Canvas>();
    // A high order draws the toast over canvases with a lower one.
    canvas->SetSortingOrder(1000);
    // Its pointer ray caster: the box takes the touches that land on it.
    canvas->SetRaycasterEnabled(true);
    canvasNode->AddComponent<engine::ui::CanvasScaler>();
    engine::SceneObject* imageNode = engine::CreateObject("Image", &canvasNode->GetTransform());
    auto* image = imageNode->AddComponent<engine::ui::Image>();
    image->SetColor(imgColor);
    auto* box = &engine::ui::RectTransform::Of(*imageNode);
    box->SetAnchoredPosition(startPos);
    engine::SceneObject* textNode = engine::CreateObject("Text", &imageNode->GetTransform());
    auto* text = textNode->AddComponent<engine::ui::RichTextLabel>();
    text->SetDefaultFont();
    text->SetAlignment(engine::ui::TextAlignmentOptions::Center);
    text->SetFontSize(fontSize);
    text->SetColor(textColor);
    text->SetText(message);
    auto* textRect = &engine::ui::RectTransform::Of(*textNode);
    // Measured after the font, size and text are set, since the preferred size depends on them.
    textRect->SetSizeDelta({text->PreferredWidth(), text->PreferredHeight()});
    // The pad is the total added on an axis, not per side: a text of 200 by 40 with a pad of 20
    // gives a box of 220 by 60.
    box->SetSizeDelta({text->PreferredWidth() + pad, text->PreferredHeight() + pad});
    host.StartRoutine(ToastRoutine(canvasNode, box));
    return canvasNode;
}
