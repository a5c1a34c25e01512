/*
 * Stateless helpers that cut the dictionary text into lines and a line into columns, and turn
 * break tokens into line feeds. Both splitters use the same scan: find the next separator, keep
 * the piece before it unless it is empty, go on behind it.
 */
#include "ui/DictionaryFormat.h"

#include <algorithm>

std::vector<std::string> DictionaryFormat::SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        // min turns npos into the end of the text. "a\r\nb" gives "a" (0 to 1), an empty piece
        // between CR and LF that is dropped, and "b" (3 to 4); start is then 5, past size 4, and
        // the loop ends.
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        if (end > start) lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> DictionaryFormat::SplitColumns(std::string_view line) {
    std::vector<std::string> columns;
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t end = std::min(line.find('|', start), line.size());
        if (end > start) columns.emplace_back(line.substr(start, end - start));
        start = end + 1;
    }
    return columns;
}

std::string DictionaryFormat::ReplaceLineBreakTokens(std::string_view text) {
    static constexpr std::string_view kToken = "#NL#";
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(kToken, start)) != std::string_view::npos; start = at + kToken.size()) {
        out.append(text.substr(start, at - start));
        out.push_back('\n');
    }
    out.append(text.substr(start));
    return out;
}

int DictionaryFormat::LanguageCount(const std::vector<std::string>& lines) {
    if (lines.empty()) return 0;
    // "label|English|Spanish" has 3 columns, so 2 languages. A line of nothing but "|" has no
    // columns and would give -1, which is held at 0.
    return std::max(0, static_cast<int>(SplitColumns(lines.front()).size()) - 1);
}
