/*
 * Turns the POSIX locale settings into one of a few languages. Current picks the variable, and
 * FromLocale cuts out its language part, lowers the case and looks it up in kCodes.
 */
#include "platform/services/SystemLanguage.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

using Language = SystemLanguage::Language;

namespace {
// A further language needs an entry here, a larger array size, an enum member and a case in Name.
constexpr std::array<std::pair<std::string_view, Language>, 7> kCodes{{
    {"en", Language::English}, {"es", Language::Spanish}, {"ca", Language::Catalan}, {"fr", Language::French},
    {"de", Language::German}, {"it", Language::Italian}, {"pt", Language::Portuguese},
}};
}  // namespace

Language SystemLanguage::Current() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable with a value decides alone: with LC_ALL=C and LANG=es_ES.UTF-8 the
        // answer is Unknown, and LANG is not looked at.
        if (value && *value) return FromLocale(value);
    }
    return Language::Unknown;
}

Language SystemLanguage::FromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    const auto end = locale.find_first_of("_.@-");
    // Without a separator `end` is npos and the whole text is taken; "pt_BR.UTF-8" is cut at 2 and
    // gives "pt".
    std::string code(locale.substr(0, end));
    // The cast to unsigned char matters because tolower is undefined for negative values other
    // than EOF.
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (code.empty() || code == "c" || code == "posix") return Language::Unknown;
    for (const auto& [known, language] : kCodes)
        if (code == known) return language;
    return Language::Other;
}

std::string SystemLanguage::Name(Language language) {
    switch (language) {
        case Language::English: return "English";
        case Language::Spanish: return "Spanish";
        case Language::Catalan: return "Catalan";
        case Language::French: return "French";
        case Language::German: return "German";
        case Language::Italian: return "Italian";
        case Language::Portuguese: return "Portuguese";
        case Language::Other: return "other";
        default: return "unknown";
    }
}
