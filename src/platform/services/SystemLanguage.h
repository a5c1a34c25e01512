#pragma once

#include <string>
#include <string_view>

/// The language the player's system is set to, from the POSIX locale variables.
class SystemLanguage {
public:
    enum class Language { Unknown, English, Spanish, Catalan, French, German, Italian, Portuguese, Other };

    /// The language of the first non-empty of LC_ALL, LC_MESSAGES and LANG.
    static Language Current();
    /// The language of a locale name: "es_ES.UTF-8" and "es" are Spanish, "ca_ES@valencia"
    /// Catalan; "C", "POSIX" and "" are Unknown; any other known code is its language.
    static Language FromLocale(std::string_view locale);
    /// The English name of a language, for logs.
    static std::string Name(Language language);
};
