#pragma once

#include <string>
#include <string_view>
#include <vector>

/// The message dictionary's text form: one phrase a line, one language a "|" column after
/// the label column, "#NL#" for a line break inside a phrase.
class DictionaryFormat {
public:
    /// Lines split at CR, LF or CRLF; empty lines dropped (they do not count as ids).
    static std::vector<std::string> SplitLines(std::string_view text);
    /// Columns split at "|"; empty columns dropped, so later ones move left.
    static std::vector<std::string> SplitColumns(std::string_view line);
    /// `text` with every "#NL#" replaced by a line feed.
    static std::string ReplaceLineBreakTokens(std::string_view text);
    /// Languages the dictionary offers: the columns of line 0 minus the label; 0 when empty.
    static int LanguageCount(const std::vector<std::string>& lines);
};
