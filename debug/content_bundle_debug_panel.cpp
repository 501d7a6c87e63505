#include "debug/content_bundle_debug_panel.h"

#include <chrono>
#include <ctime>

#include "content/bundles/content_bundle_bucket.h"
#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace QX::ZLContentBundle {

void ContentBundleDebugPanel::OnCreate()
{
    if (s_instance) {
        engine::Destroy(&GetSceneObject());
        return;
    }
    s_instance = this;
    s_registered = this;
    ContentBundleDebugging::SetPanelExists(true);
}

void ContentBundleDebugPanel::OnDestroy()
{
    // The handle already reads as empty while its object is destroyed.
    if (s_registered == this) {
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
        localtime_r(&seconds, &local);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count() % 1000;
        out += "[" + std::to_string(local.tm_hour) + ":" + std::to_string(local.tm_min) + ":" +
            std::to_string(local.tm_sec) + ":" + std::to_string(ms) + "] \t<" + line.bundleName + "> " + line.text +
            "  \n";
    }
    return out;
}

std::string ContentBundleDebugPanel::CounterText()
{
    return "Async loaders running: 0\nBundles loaded: 0";
}

void ContentBundleDebugPanel::ShowLoadLogs()
{
    m_isDisplayingLoadLogs = true;
    m_needRefreshLogs = true;
}

void ContentBundleDebugPanel::OnUpdate()
{
    // A report that came in since the last frame redraws the log view.
    if (ContentBundleDebugging::Lines().size() != m_linesShown) {
        m_linesShown = ContentBundleDebugging::Lines().size();
        m_needRefreshLogs = m_isDisplayingLoadLogs;
    }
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

engine::Task<void> ToastRoutine(engine::Handle<engine::SceneObject> canvas, engine::Handle<engine::ui::RectTransform> box)
{
    const engine::Vector2 step{(DebugToastUtil::endPos.x - DebugToastUtil::startPos.x) / DebugToastUtil::moveFrame,
                               (DebugToastUtil::endPos.y - DebugToastUtil::startPos.y) / DebugToastUtil::moveFrame};
    for (int i = 0; i < DebugToastUtil::moveFrame; ++i) {
        co_await engine::NextFrame();
        if (box) {
            const engine::Vector2 at = box->AnchoredPosition();
            box->SetAnchoredPosition({at.x + step.x, at.y + step.y});
        }
    }
    co_await engine::Delay(DebugToastUtil::waitTime);
    if (engine::SceneObject* node = canvas.Get()) {
        engine::Destroy(node);
    }
}

} // namespace

engine::SceneObject* DebugToastUtil::Toast(engine::Component& host, const std::string& message)
{
    engine::SceneObject* canvasNode = engine::CreateObject("ToastCanbas");
    auto* canvas = canvasNode->AddComponent<engine::ui::Canvas>();
    canvas->SetSortingOrder(1000);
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
    textRect->SetSizeDelta({text->PreferredWidth(), text->PreferredHeight()});
    box->SetSizeDelta({text->PreferredWidth() + pad, text->PreferredHeight() + pad});
    host.StartRoutine(ToastRoutine(canvasNode, box));
    return canvasNode;
}
