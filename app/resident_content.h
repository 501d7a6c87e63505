#pragma once
// The content of the resident scene: the standard fade panels and the
// loading icon (templates), the toolkit's dialog templates, and the
// managers the scene holds (with the message manager, font loader and dialog
// manager).
#include <optional>

#include "core/language_code.h"
#include "platform/engine/engine.h"

// The language the message manager loads: set by `vesk --lang`, else the
// system language (the option file's language entry is not read).
void SetResidentLanguage(std::optional<QX::ZLMess::LanguageCode> language);
struct ResidentLanguageChoice {
    QX::ZLMess::LanguageCode language;
    const char* source;
};
ResidentLanguageChoice ResidentLanguage();

// Registers the standard panel and icon templates: "FadeOutPanel",
// "FadeInPanel" and "LoadingIcon".
void RegisterResidentTemplates(engine::Engine& eng);
// Builds the resident scene "GlobalReference".
void BuildGlobalReference(engine::Scene& scene);
