/*
 * Keeps a history of the values the subscription delivers and labels the text once one is linked.
 */
#include "run/run_screen_counter.h"

#include <string>

namespace Trell {

void RunScreenCounter::OnCreate()
{
    m_Subscription = m_Value.Subscribe([this](const int32_t& value) {
        m_Shown.push_back(value);
        if (m_Text) {
            m_Text->SetLabel("{0}", {std::to_string(value)});
        }
    });
}

} // namespace Trell
