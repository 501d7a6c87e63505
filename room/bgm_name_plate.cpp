/*
 * Fits the music name plate to its text and scrolls names too long for it. The width component's
 * mask is the shared measure: it decides whether the plate follows the text and whether the
 * marquee starts, and it sets where the marquee begins and re-enters. Height is adjusted only when
 * Setup() is called, while width and scrolling run each frame.
 */
#include "room/bgm_name_plate.h"

#include <cmath>

#include "content/global_audio_player.h"
#include "content/sound_type.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"

namespace {

using NamePlateRect = engine::ui::RectTransform;

NamePlateRect* NamePlateRectOf(const engine::Handle<engine::SceneObject>& o)
{
    return o ? &NamePlateRect::Of(*o.Get()) : nullptr;
}

NamePlateRect* NamePlateRectOf(const engine::Handle<QX::ZLMess::LocalizeRichTextUI>& text)
{
    return text ? &NamePlateRect::Of(text->GetSceneObject()) : nullptr;
}

} // namespace

// ---- BGMImageChangeHeight ------------------------------------------------------------------

void BGMImageChangeHeight::Setup()
{
    NamePlateRect* plate = NamePlateRectOf(m_Rect);
    if (plate == nullptr || !m_Text) {
        return;
    }
    engine::Vector2 size = plate->SizeDelta();
    if (m_Text->Text().find('\n') == std::string::npos) {
        size.y = m_OneLineImageSizeHeight;
        plate->SetSizeDelta(size);
        return;
    }
    // Two lines: twice as high, grown downwards.
    size.y = 2.0f * m_OneLineImageSizeHeight;
    // With the default 62 the height becomes 124, the plate moves down 31 and a top padding of 40
    // becomes 9. Further line breaks add no more height. The height is set outright, but position
    // and padding change relative to their current values.
    plate->SetSizeDelta(size);
    engine::Vector2 at = plate->AnchoredPosition();
    at.y -= m_OneLineImageSizeHeight / 2.0f;
    plate->SetAnchoredPosition(at);
    m_LayoutPaddingTop = static_cast<int>(static_cast<float>(m_LayoutPaddingTop) - m_OneLineImageSizeHeight / 2.0f);
}

// ---- BGMChangeWidth ------------------------------------------------------------------------

float BGMChangeWidth::WidthMax() const
{
    const NamePlateRect* mask = NamePlateRectOf(m_MaskRect);
    return mask != nullptr ? mask->SizeDelta().x : 0.0f;
}

void BGMChangeWidth::OnUpdate()
{
    NamePlateRect* plate = NamePlateRectOf(m_ImageRect);
    if (plate == nullptr || !m_Text) {
        return;
    }
    const float width = m_Text->PreferredWidth();
    // The padding is not part of the test: with a mask of 300 and a padding of 46, a text of 300
    // gives a plate of 346. A wider text leaves the plate at its last width.
    if (width <= WidthMax()) {
        plate->SetSizeDelta({width + m_ImageWidthPadding, plate->SizeDelta().y});
    }
}

// ---- TextScroll ----------------------------------------------------------------------------

void TextScroll::OnStart()
{
    NamePlateRect* area = NamePlateRectOf(m_Text);
    if (area == nullptr) {
        return;
    }
    area->SetSizeDelta({m_ScrollWidth, area->SizeDelta().y});
    const float mask = m_BGMChangeWidth ? m_BGMChangeWidth->WidthMax() : 0.0f;
    // A text exactly as wide as the mask scrolls too. Without a width component the mask counts as
    // 0, so any text scrolls.
    if (m_Text->PreferredWidth() < mask) {
        return;
    }
    // With the pivot on the left edge, the anchored x is where the text begins, which the start
    // position and the wrap test in ScrollRoutine() rely on.
    area->SetPivot({0.0f, 0.5f});
    m_Text->SetAlignment(engine::ui::TextAlignmentOptions::Left);
    m_StartPosX = -mask / 2.0f;
    area->SetAnchoredPosition({m_StartPosX, area->AnchoredPosition().y});
    m_Routine = StartRoutine(ScrollRoutine());
}

void TextScroll::OnDestroy() { StopRoutine(m_Routine); }

engine::Task<void> TextScroll::ScrollRoutine()
{
    // Waits once, before the first run; later re-entries follow without a pause.
    co_await engine::Delay(m_ScrollWaitForSeconds);
    for (;;) {
        // Looked up again each frame, because the text may have gone since the last one; the
        // routine then ends.
        NamePlateRect* area = NamePlateRectOf(m_Text);
        if (area == nullptr) {
            co_return;
        }
        const float mask = m_BGMChangeWidth ? m_BGMChangeWidth->WidthMax() : 0.0f;
        engine::Vector2 at = area->AnchoredPosition();
        // For a mask of 300 and a text of 400 the start is -150; once x falls below -550 the text
        // jumps to 150 and runs left again.
        if (at.x < m_StartPosX - m_Text->PreferredWidth()) {
            // Run out on the left: in again from the right edge.
            at.x = mask / 2.0f;
        } else {
            at.x -= m_Speed * engine::Time::DeltaTime();
        }
        area->SetAnchoredPosition(at);
        co_await engine::NextFrame();
    }
}

// ---- BGMAnimationEvent ---------------------------------------------------------------------

void BGMAnimationEvent::PlaySEItemGet()
{
    if (!m_SE.EnablePlay()) {
        return;
    }
    // A cue without a bundle name uses its own audio name as the bundle.
    QX::ZLAudio::GlobalAudioPlayer::PlaySound(QX::ZLAudio::SoundType::MenuSE, m_SE.AudioName, false, 0.0f, -1.0f, 0.0f,
                                              0, m_SE.AudioBundle.empty() ? m_SE.AudioName : m_SE.AudioBundle);
}
