#pragma once
// A strip of tab buttons inside a dialog, each tab showing its own page.
// Inert until Setup; then the first tab whose button reports a click in a
// frame is selected. A tab without a page gets one made from
// m_ContentTemplate under m_Top the first time it is chosen; made pages stay,
// hidden, while another tab is chosen and are reused. Pages placed on the
// template survive DestroyTabContent unless forced.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "ui/dialog_base.h"

class DialogTabController : public engine::Component {
public:
    enum class Mode {
        None = 0,
        Normal = 1,
        End = 2
    };

    struct TabInfo {
        QX::ZLDialog::UIDialogBase::ButtonInfo m_ButtonInfo;
        engine::Handle<engine::SceneObject> m_ContentObject;
        bool m_DontDestroy = false;
    };

    engine::Handle<engine::SceneObject> m_Top;
    // Page template for a tab without its own page ("" for none).
    std::string m_ContentTemplate;
    std::vector<TabInfo> m_TabInfoTbl;

    // Enters Normal, keeps `func` as the change callback and selects the tab by force.
    void Setup(int firsetSelectIndex, std::function<void(int)> func);
    void SelectTab(int index, bool force);
    // Runs when created; later calls do nothing.
    void InitTabInfo();
    engine::SceneObject* GetTabObject(int index) const;
    void DestroyTabContent(int index, bool force);
    void DestroyAllTabContent(bool force);

    const std::vector<TabInfo>& TabInfoTbl() const { return m_TabInfoTbl; }
    int SelectIndex() const { return m_SelectIndex; }
    Mode GetMode() const { return m_Mode; }

protected:
    void OnCreate() override { InitTabInfo(); }
    void OnStart() override {}
    void OnDestroy() override {}
    void OnUpdate() override;

private:
    bool InRange(int index) const { return index >= 0 && index < static_cast<int>(m_TabInfoTbl.size()); }

    Mode m_Mode = Mode::None;
    std::function<void(int)> m_ChangeFunc;
    int m_SelectIndex = -1;
    bool m_IsInit = false;
};
