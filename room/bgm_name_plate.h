#pragma once
// The small widgets of the name plate that shows the playing music on the
// home screen, and the animation hook of the music list:
//   BGMImageChangeHeight  the plate's height by its text's lines (one line:
//                         62; two lines: twice that, the plate moved down
//                         by half of it, the layout's top padding less by
//                         half of it);
//   BGMChangeWidth        each frame, the plate as wide as its text plus a
//                         padding while the text fits the visible area;
//   TextScroll            the marquee: a text wider than the visible area
//                         waits, then runs left and comes back in from the
//                         right;
//   BGMAnimationEvent     plays its effect when an animation calls it.
// Main thread only.
#include "content/audio_scene_components.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/task.h"
#include "platform/ui/rect_transform.h"
#include "ui/localize_text.h"

class BGMImageChangeHeight : public engine::Component {
public:
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_Text;
    float m_OneLineImageSizeHeight = 62.0f;
    // The plate.
    engine::Handle<engine::SceneObject> m_Rect;
    // The top padding of the plate's row layout.
    int m_LayoutPaddingTop = 0;

    // Sizes the plate to its text (after the text is set).
    void Setup();
};

class BGMChangeWidth : public engine::Component {
public:
    // The plate, its text and the visible area.
    engine::Handle<engine::SceneObject> m_ImageRect;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_Text;
    engine::Handle<engine::SceneObject> m_MaskRect;
    float m_ImageWidthPadding = 46.0f;

    // The visible area's width.
    float WidthMax() const;

protected:
    void OnUpdate() override;
};

class TextScroll : public engine::Component {
public:
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_Text;
    engine::Handle<BGMChangeWidth> m_BGMChangeWidth;
    // Units per second, to the left.
    float m_Speed = 1.0f;
    float m_ScrollWidth = 1380.0f;
    float m_ScrollWaitForSeconds = 1.0f;

    bool IsScrolling() const { return m_Routine.IsRunning(); }
    float StartPosX() const { return m_StartPosX; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    engine::Task<void> ScrollRoutine();
    engine::RoutineHandle m_Routine;
    float m_StartPosX = 0.0f;
};

class BGMAnimationEvent : public engine::Component {
public:
    QX::ZLAudio::AudioSetting m_SE;
    // Called by an animation: plays the effect as a menu sound when its cue
    // is playable.
    void PlaySEItemGet();
};
