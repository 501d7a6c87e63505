/*
 * Builds the identity language filter, relying on the language codes running from 0 without gaps.
 */
#include "core/global_settings.h"

LanguageFillterInfo::LanguageFillterInfo()
{
    m_ConvertLangList.reserve(QX::ZLMess::kLanguageCodeCount);
    for (int code = 0; code < QX::ZLMess::kLanguageCodeCount; ++code) {
        m_ConvertLangList.push_back(static_cast<QX::ZLMess::LanguageCode>(code));
    }
}
