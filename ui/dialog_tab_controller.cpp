/*
 * Switches a dialog between pages by touch button, with m_SelectIndex as the shared record of the
 * page on show. InitTabInfo puts buttons and pages into a resting state and notes which pages
 * already exist. After Setup, OnUpdate polls the buttons and passes a click to SelectTab, which
 * updates pages and buttons and then calls the change callback. The destroy methods use that note
 * to decide which pages may go.
 */
#include "ui/dialog_tab_controller.h"

#include "platform/engine/engine.h"

using QX::ZLUI::TouchButtonAction;

void DialogTabController::InitTabInfo()
{
    if (m_IsInit) {
        return;
    }
    for (TabInfo& tab : m_TabInfoTbl) {
        if (auto* button = tab.m_ButtonInfo.m_TouchButton.Get()) {
            button->m_CheckPlayerInput = false;
            button->m_CheckDialogInput = false;
            button->ClearTouchFlag();
        }
        // A page found here counts as placed beforehand; one that SelectTab makes later leaves
        // m_DontDestroy false.
        if (tab.m_ContentObject) {
            tab.m_ContentObject->SetActive(false);
            tab.m_DontDestroy = true;
        } else {
            tab.m_DontDestroy = false;
        }
    }
    m_SelectIndex = -1;
    m_IsInit = true;
}

void DialogTabController::Setup(int firsetSelectIndex, std::function<void(int)> func)
{
    m_Mode = Mode::Normal;
    m_ChangeFunc = std::move(func);
    // Forced, because a repeated Setup may name the tab already selected and the new callback must
    // still hear of it.
    SelectTab(firsetSelectIndex, true);
}

void DialogTabController::OnUpdate()
{
    if (m_Mode != Mode::Normal) {
        return;
    }
    for (size_t i = 0; i < m_TabInfoTbl.size(); ++i) {
        const auto* button = m_TabInfoTbl[i].m_ButtonInfo.m_TouchButton.Get();
        if (button != nullptr && button->DidTouchClicked()) {
            SelectTab(static_cast<int>(i), false);
            return;
        }
    }
}

void DialogTabController::SelectTab(int index, bool force)
{
    if (index == m_SelectIndex && !force) {
        return;
    }
    // Stored before the callback, which therefore sees the new SelectIndex(). An index matching no
    // tab, such as -1, hides every page and is still reported.
    m_SelectIndex = index;
    engine::Engine* eng = engine::Engine::Current();
    for (size_t i = 0; i < m_TabInfoTbl.size(); ++i) {
        TabInfo& tab = m_TabInfoTbl[i];
        auto* button = tab.m_ButtonInfo.m_TouchButton.Get();
        if (static_cast<int>(i) == index) {
            if (tab.m_ContentObject) {
                tab.m_ContentObject->SetActive(true);
            } else if (!m_ContentTemplate.empty() && m_Top && eng != nullptr && eng->HasTemplate(m_ContentTemplate)) {
                tab.m_ContentObject = engine::Instantiate(m_ContentTemplate, &m_Top->GetTransform());
            }
            if (button != nullptr) {
                button->SetButtonState(TouchButtonAction::State::Select, false);
            }
        } else {
            if (tab.m_ContentObject) {
                tab.m_ContentObject->SetActive(false);
            }
            if (button != nullptr) {
                button->SetButtonState(TouchButtonAction::State::Idle, false);
            }
        }
    }
    if (m_ChangeFunc) {
        m_ChangeFunc(index);
    }
}

engine::SceneObject* DialogTabController::GetTabObject(int index) const
{
    return InRange(index) ? m_TabInfoTbl[static_cast<size_t>(index)].m_ContentObject.Get() : nullptr;
}

void DialogTabController::DestroyTabContent(int index, bool force)
{
    if (!InRange(index)) {
        return;
    }
    TabInfo& tab = m_TabInfoTbl[static_cast<size_t>(index)];
    if ((tab.m_DontDestroy && !force) || !tab.m_ContentObject) {
        return;
    }
    engine::Destroy(tab.m_ContentObject.Get());
    tab.m_ContentObject.Reset();
    // The flag belonged to the destroyed page. A replacement made from the template can then be
    // removed without force.
    tab.m_DontDestroy = false;
}

void DialogTabController::DestroyAllTabContent(bool force)
{
    for (size_t i = 0; i < m_TabInfoTbl.size(); ++i) {
        DestroyTabContent(static_cast<int>(i), force);
    }
}
