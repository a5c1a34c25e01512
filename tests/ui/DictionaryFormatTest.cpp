/*
 * Pins down how DictionaryFormat splits raw text into lines and columns, replaces its line-break
 * token and counts languages.
 */
#include "ui/DictionaryFormat.h"

#include <gtest/gtest.h>

namespace {
using Lines = std::vector<std::string>;

TEST(DictionaryFormat, LinesSplitAtCrLfOrBothAndEmptyOnesDoNotCount) {
    const std::pair<std::string, Lines> cases[] = {
        {"a\nb", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"\n\na\n\r\n\rb\n\n", {"a", "b"}},
        {"", {}},
        {"only", {"only"}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(DictionaryFormat::SplitLines(text), expected) << text;
}

// A column's index is its place among the non-empty ones: in "L|Hello||Hola" the gap vanishes and
// Hola moves from index 3 to 2.
TEST(DictionaryFormat, EmptyColumnsAreDroppedAndLaterOnesShiftLeft) {
    const std::pair<std::string, Lines> cases[] = {
        {"L|Hello|Hola", {"L", "Hello", "Hola"}},
        {"L|Hello||Hola", {"L", "Hello", "Hola"}},
        {"|L|Hello|", {"L", "Hello"}},
        {"L||", {"L"}},
        {"|||", {}},
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(DictionaryFormat::SplitColumns(line), expected) << line;
}

TEST(DictionaryFormat, LineBreakTokenBecomesALineFeed) {
    EXPECT_EQ(DictionaryFormat::ReplaceLineBreakTokens("one#NL#two#NL##NL#"), "one\ntwo\n\n");
    EXPECT_EQ(DictionaryFormat::ReplaceLineBreakTokens("#NL"), "#NL");
}

TEST(DictionaryFormat, LanguageCountComesFromLineZero) {
    // The first column is a label, so three columns give 2 languages; the longer second line has
    // no say.
    EXPECT_EQ(DictionaryFormat::LanguageCount({"L|en|es", "L|en|es|fr"}), 2);
    EXPECT_EQ(DictionaryFormat::LanguageCount({"L"}), 0);
    EXPECT_EQ(DictionaryFormat::LanguageCount({}), 0);
}
}  // namespace
