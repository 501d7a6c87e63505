#pragma once
// The number display of the result and game-over panels: a whole number held
// in a reactive value and shown as a text. Writing the value it already has
// changes nothing; a value written before the text exists shows once it does.
#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/reactive.h"
#include "ui/localize_text.h"

namespace Trell {

class RunScreenCounter : public engine::Component {
public:
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_Text;

    int32_t Value() const { return m_Value.Value(); }
    void SetValue(int32_t value) { m_Value.SetValue(value); }
    // Every value the display showed, in order (what a player saw tick by).
    const std::vector<int32_t>& Shown() const { return m_Shown; }

protected:
    void OnCreate() override;
    void OnDestroy() override { m_Subscription.Dispose(); }

private:
    engine::ReactiveProperty<int32_t> m_Value{0};
    engine::Subscription m_Subscription;
    std::vector<int32_t> m_Shown;
};

} // namespace Trell
