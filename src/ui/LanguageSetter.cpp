/*
 * Chooses a dictionary language from the system language and applies it through SentencesReader.
 * It waits for OnLoadDictionary because ChangeDefaultLanguage refuses any language before the
 * dictionary is loaded, so this component must be enabled before that event is raised.
 */
#include "ui/LanguageSetter.h"

#include "platform/services/SystemLanguage.h"
#include "ui/SentencesReader.h"

void LanguageSetter::OnEnable() { SentencesReader::OnLoadDictionary.Subscribe(this, &LanguageSetter::SetLanguage); }

void LanguageSetter::OnDisable() {
    SentencesReader::OnLoadDictionary.Unsubscribe(this, &LanguageSetter::SetLanguage);
}

int LanguageSetter::LanguageForSystem() const {
    const auto language = SystemLanguage::Current();
    const bool spanish = language == SystemLanguage::Language::Spanish ||
                         language == SystemLanguage::Language::Catalan;
    // The result is a column index: 2 is Spanish, and column 0 holds the label.
    return spanish ? 2 : defaultLanguage;
}

void LanguageSetter::SetLanguage() {
    if (SentencesReader::instance) SentencesReader::instance->ChangeDefaultLanguage(LanguageForSystem());
}
