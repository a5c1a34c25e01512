/*
 * Checks which language is taken from a POSIX locale name.
 */
#include "platform/services/SystemLanguage.h"

#include <gtest/gtest.h>

namespace {
using Language = SystemLanguage::Language;

TEST(SystemLanguage, LocaleNamesGiveTheirLanguage) {
    // Letter case, region, encoding and modifier must not matter. A real language outside the
    // supported ones gives Other, while names that carry no language, such as "C" or an empty one,
    // give Unknown.
    const std::pair<const char*, Language> cases[] = {
        {"es_ES.UTF-8", Language::Spanish}, {"es", Language::Spanish},     {"ES_ar", Language::Spanish},
        {"ca_ES@valencia", Language::Catalan}, {"ca", Language::Catalan},  {"en_US.UTF-8", Language::English},
        {"fr_FR", Language::French},         {"nl_NL.UTF-8", Language::Other}, {"C", Language::Unknown},
        {"C.UTF-8", Language::Unknown},      {"POSIX", Language::Unknown}, {"", Language::Unknown},
    };
    for (const auto& [locale, language] : cases)
        EXPECT_EQ(SystemLanguage::FromLocale(locale), language) << locale;
}
}  // namespace
