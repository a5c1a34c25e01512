/*
 * Checks the text assets themselves: each dictionary line must hold a label and two languages, and
 * the racer names must be numerous, distinct and not blank.
 */
#include "platform/storage/Resources.h"
#include "ui/DictionaryFormat.h"

#include <gtest/gtest.h>

namespace {
TEST(GameMessages, EveryPhraseTheCodeUsesHasEnglishAndSpanish) {
    Resources::setRoot(REDLINE_ASSETS_DIR);
    const auto text = Resources::LoadText("Languages/GameMessages");
    ASSERT_TRUE(text);
    const auto lines = DictionaryFormat::SplitLines(*text);
    EXPECT_EQ(DictionaryFormat::LanguageCount(lines), 2);
    // These ids are positions among the non-blank lines, so adding or removing a phrase line
    // shifts the ids after it.
    std::vector<int> used = {0, 1, 2, 3, 19, 20, 21, 22, 23, 24, 25, 104, 105, 106, 107};
    for (std::size_t id = 0; id < lines.size(); ++id) {
        const auto columns = DictionaryFormat::SplitColumns(lines[id]);
        EXPECT_EQ(columns.size(), 3u) << "phrase " << id << ": " << lines[id];
    }
    for (int id : used) {
        ASSERT_LT(static_cast<std::size_t>(id), lines.size());
        EXPECT_EQ(DictionaryFormat::SplitColumns(lines[id]).size(), 3u) << "phrase " << id;
    }
    const auto upgrade = DictionaryFormat::SplitColumns(lines[19]);
    EXPECT_NE(upgrade[1].find("VAR"), std::string::npos);
    EXPECT_NE(upgrade[2].find("VAR"), std::string::npos);
    Resources::setRoot("assets");
}

TEST(RacerNames, AtLeastThirtyDistinctNamesWithoutBlankLines) {
    Resources::setRoot(REDLINE_ASSETS_DIR);
    const auto text = Resources::LoadText("RacerNames");
    ASSERT_TRUE(text);
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= text->size()) {
        // On the last line find returns npos, which min turns into the text size; start then
        // passes the size and ends the loop. A trailing newline therefore yields one empty last
        // name, which the check below rejects.
        const auto end = std::min(text->find('\n', start), text->size());
        names.push_back(text->substr(start, end - start));
        start = end + 1;
    }
    EXPECT_GE(names.size(), 30u);
    for (const auto& name : names) EXPECT_FALSE(name.empty() || name.find('\r') != std::string::npos);
    // Sorting puts equal names side by side, the only place adjacent_find looks for them.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    Resources::setRoot("assets");
}
}  // namespace
