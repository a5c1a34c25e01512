#pragma once

#include "platform/runtime/Component.h"

/// Makes the interface follow the system language each time the dictionary loads: Spanish
/// for Spanish and Catalan systems, `defaultLanguage` for every other.
class LanguageSetter : public Component {
public:
    int defaultLanguage = 1;

    void OnEnable() override;
    void OnDisable() override;

    /// Applies the language for the system's language.
    void SetLanguage();
    /// The dictionary language for the system's language.
    int LanguageForSystem() const;
};
