#pragma once
// The gacha scene with the toolkit's dialogs: a controller opened over a
// drawn hand-over, stepped in scaled time, the front dialog answered, the
// result screen reached by Skip and Next.
#include <gtest/gtest.h>

#include <string>

#include "tests/run_entry/gacha_fixture.h"
#include "ui/dialog_manager.h"
#include "ui/dialog_standard.h"
#include "ui/ui_templates.h"

namespace gachatest {

using Mode = GachaRoot::Mode;
constexpr float kDt = 1.0f / 60.0f;

class GachaSceneFixture : public GachaFixture {
protected:
    GachaRoot* root = nullptr;

    void Open(int notes)
    {
        Begin();
        QX::ZLUI::RegisterUiTemplates(eng);
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        RegisterGachaTemplates(eng);
        Frame(kDt);
        HandOver(notes);
        root = engine::CreateObject("GachaRoot")->AddComponent<GachaRoot>();
    }
    // The front dialog once it takes a decision; null when none comes.
    template <class D>
    D* FrontDialog(const std::string& name)
    {
        for (int i = 0; i < 120; ++i) {
            auto* manager = QX::ZLDialog::UIDialogManager::Instance();
            engine::SceneObject* front = manager ? manager->FrontDialog() : nullptr;
            D* d = front && front->Name() == name + "(Clone)" ? front->GetComponent<D>() : nullptr;
            if (d && d->GetMode() == QX::ZLDialog::UIDialogBase::Mode::Select)
                return d;
            Frame(kDt);
        }
        return nullptr;
    }
    // Answers the Yes/No dialog in front and waits for it to close.
    void Answer(const std::string& name, bool yes)
    {
        auto* d = FrontDialog<QX::ZLDialog::UIDialogNormalYN>(name);
        ASSERT_NE(d, nullptr) << name;
        if (yes)
            d->SelectYes();
        else
            d->SelectNo();
        d->SelectDecide();
        for (int i = 0; i < 120 && QX::ZLDialog::UIDialogManager::Instance()->FrontDialog(); ++i)
            Frame(kDt);
    }
    // Steps until the controller is in `mode`; the scaled seconds it took.
    float StepUntil(Mode mode, float limit = 60.0f, bool skip = false, bool next = false)
    {
        float t = 0.0f;
        while (root->GetMode() != mode && t < limit) {
            if (skip)
                root->RequestSkip();
            if (next)
                root->RequestNext();
            Frame(kDt);
            t += kDt;
        }
        EXPECT_EQ(root->GetMode(), mode);
        return t;
    }
    template <class T>
    T* Screen()
    {
        auto* obj = root->CurrentScreen();
        return obj ? obj->GetComponent<T>() : nullptr;
    }
    // Skips and presses Next until the result screen shows.
    void ToResult()
    {
        float t = 0.0f;
        while (root->GetMode() != Mode::GachaResult && t < 120.0f) {
            root->RequestSkip();
            if (root->GetMode() == Mode::GachaList || root->GetMode() == Mode::GachaPieceGet)
                root->RequestNext();
            Frame(kDt);
            t += kDt;
        }
        ASSERT_EQ(root->GetMode(), Mode::GachaResult);
    }
};

} // namespace gachatest
