#pragma once
// A full-screen touch blocker: a canvas with one image covering the whole
// canvas, catching every touch while the canvas object is active. Callers
// (an unlock animation that must not be interrupted, ...) activate and
// deactivate CanvasObj().
#include "core/singleton.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

class ScreenRaycast : public QX::SimpleSingletonComponent<ScreenRaycast> {
public:
    engine::Handle<engine::SceneObject> m_CanvasObj;
    engine::Handle<engine::ui::RectTransform> m_CanvasRect;
    engine::Handle<engine::SceneObject> m_RaycastImageObj;

    engine::SceneObject* CanvasObj() const { return m_CanvasObj.Get(); }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void Cover();

    engine::Handle<engine::ui::Image> m_Image;
    engine::Handle<engine::ui::RectTransform> m_RaycastImageLayoutRect;
};
