/*
 * Plants damaged save files and compares what the typed readers do with verdicts worked out
 * separately from the same bytes. The test mutates a seed text, RunFile writes it under one key,
 * reads it as int, bool, string and object, and then puts one of those types through SaveRecovery.
 * The plain reads have to come first, because recovery moves a refused file away. Faults and
 * counts gather in one FuzzTally, which is reported after the last file.
 */
#include "robustness/FileBytes.h"
#include "robustness/FuzzTally.h"
#include "robustness/Mutator.h"

#include "core/SaveParseError.h"
#include "core/SaveRecovery.h"
#include "core/SerializationManager.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fmt/format.h>
#include <optional>
#include <string_view>

namespace {
constexpr unsigned kSeed = 5150;
constexpr int kFiles = 2500;
constexpr const char* kKey = "fuzzKey";

// What a careful reader of the text forms makes of a file: a value, a refusal, or (for the
// few bytes the forms leave open: a vertical tab, form feed or NUL as padding) either.
template <typename T>
struct Verdict {
    std::optional<T> value;  // must read as this
    // A default Verdict has no value and so demands a refusal. With a value, this flag also lets a
    // refusal pass; mayAccept counts only when there is no value.
    bool mayRefuse = true;
    bool mayAccept = false;  // any value will do
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsOddBlank(char c) { return c == '\v' || c == '\f' || c == '\0'; }

// Removes one mark at most; a second one stays in the text and is judged as content. Text shorter
// than three bytes simply fails the comparison.
std::string_view WithoutBom(std::string_view text) {
    return text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text;
}

// Trims white space; `odd` is set when a vertical tab or form feed took part.
std::string_view Trim(std::string_view text, bool& odd) {
    // Sees only characters at the ends, so an odd blank in the middle does not set `odd`; it stays
    // in the text for the caller to judge.
    auto blank = [&](char c) {
        odd |= IsOddBlank(c);
        return IsBlank(c) || IsOddBlank(c);
    };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

Verdict<int> JudgeInt(std::string_view text) {
    bool odd = false;
    text = Trim(WithoutBom(text), odd);
    bool negative = !text.empty() && text.front() == '-';
    // Only one sign is taken off. "--5" leaves "-5", which the digit loop refuses, and a lone "-"
    // leaves nothing, which the next check refuses.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    if (text.empty()) return {};
    long long magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return {};
        // The cap keeps a long run of digits from overflowing while staying far outside the int
        // range: 99999999999999999999 ends as 2^40 and is refused below.
        magnitude = std::min(magnitude * 10 + (c - '0'), 1LL << 40);
    }
    // The sign goes on before the range check, so -2147483648 passes and 2147483648 does not.
    long long value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return {};
    // `odd` becomes mayRefuse: " 42 " must read as 42, while 42 followed by a form feed may read
    // as 42 or be refused.
    return {int(value), odd, false};
}

Verdict<bool> JudgeBool(std::string_view text) {
    bool odd = false;
    text = Trim(WithoutBom(text), odd);
    auto same = [&](std::string_view word) {
        // The sizes are compared first, so std::equal cannot run past the end of `word`.
        return text.size() == word.size() &&
               std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) { return std::tolower(a) == b; });
    };
    if (same("true")) return {true, odd, false};
    if (same("false")) return {false, odd, false};
    return {};
}

// Base64 text of a valid object must load; text outside the alphabet must not.
Verdict<ObjectValue> JudgeObject(std::string_view text,
                                 const std::vector<std::pair<std::string, ObjectValue>>& valid) {
    // The match is exact apart from a byte-order mark. Encoded text with a blank added falls
    // through to the looser rule below.
    for (const auto& [encoded, value] : valid)
        if (WithoutBom(text) == encoded) return {value, false, false};
    auto base64 = [](char c) {
        return std::isalnum((unsigned char)c) || c == '+' || c == '/' || c == '=' || IsBlank(c);
    };
    std::string_view body = WithoutBom(text);
    // Text made only of these characters may or may not decode to an object, so both outcomes
    // pass. One other character makes a refusal compulsory. Empty text counts as all Base64, so it
    // too may go either way.
    return {std::nullopt, true, std::all_of(body.begin(), body.end(), base64)};
}
}  // namespace

namespace {
using ValidObjects = std::vector<std::pair<std::string, ObjectValue>>;

// Shows at most 24 bytes, so that a flooded input does not swamp the report. The casts matter
// because std::isprint is undefined for negative char values.
std::string Show(const std::string& bytes) {
    std::string shown;
    for (char c : bytes.substr(0, 24))
        shown += std::isprint((unsigned char)c) ? std::string(1, c) : fmt::format("\\x{:02x}", (unsigned char)c);
    return "\"" + shown + (bytes.size() > 24 ? fmt::format("...\" ({} bytes)", bytes.size()) : "\"");
}

/// One typed read of the planted file against its verdict. True when it was refused.
template <typename T, typename Read>
bool CheckRead(const char* type, const std::string& content, const Verdict<T>& verdict, Read read,
               int index, FuzzTally& tally) {
    try {
        T value = read();
        if (verdict.value && value != *verdict.value)
            tally.Fault(index, fmt::format("{} read of {} gave a wrong value", type, Show(content)));
        else if (!verdict.value && !verdict.mayAccept)
            tally.Fault(index, fmt::format("{} read accepted {}", type, Show(content)));
        // The return value tells whether the read refused, not whether it was right: a wrong value
        // is recorded as a fault and still counts as accepted.
        return false;
    } catch (const SaveParseError& error) {
        if (!verdict.mayRefuse) tally.Fault(index, fmt::format("{} read refused {}", type, Show(content)));
        if (std::string(error.what()).find(SerializationManager::PathOf(kKey)) == std::string::npos)
            tally.Fault(index, fmt::format("{} read refusal does not name the file: {}", type, error.what()));
        return true;
    } catch (const std::exception& error) {
        // Any other exception is a fault, yet it counts as refused, so the recovery check then
        // expects the file to be moved aside.
        tally.Fault(index, fmt::format("{} read of {} threw another error: {}", type, Show(content), error.what()));
        return true;
    }
}

/// The callers' policy on the same file: a refused file is moved aside whole (a second
/// copy too), logged, and the default used; an accepted one stays where it is.
template <typename T, typename Recover>
void CheckRecovery(const std::string& content, bool refused, const T& fallback, Recover recover,
                   int index, FuzzTally& tally, platform::testing::Sandbox& sandbox) {
    std::string path = SerializationManager::PathOf(kKey);
    // The first round must leave ".corrupt". The damage is then planted again, and the second must
    // leave ".corrupt.1" beside it.
    for (const char* copy : {".corrupt", ".corrupt.1"}) {
        T value = recover();
        if (!refused) {
            // For an accepted file only its bytes and place are checked, once; the value was
            // already judged by CheckRead.
            if (FileBytes::Read(path) != content) tally.Fault(index, "recovery moved a file that reads fine");
            return;
        }
        if (value != fallback) tally.Fault(index, "recovery did not give the default for " + Show(content));
        if (FileBytes::Read(path + copy) != content) tally.Fault(index, std::string("no intact ") + copy + " copy");
        if (FileBytes::Read(path)) tally.Fault(index, "the refused file is still in place");
        if (!sandbox.Logged(LogType::Error, path)) tally.Fault(index, "recovery logged no error naming the file");
        FileBytes::Write(path, content);  // the same damage again: a second copy beside the first
    }
}

/// All four typed reads of a planted file, then one recovery; each counts as a case.
void RunFile(const std::string& content, const ValidObjects& objects, int index, FuzzTally& tally) {
    using S = SerializationManager;
    platform::testing::Sandbox sandbox;
    FileBytes::Write(S::PathOf(kKey), content);
    // Every byte sequence is a valid string, so this read may never refuse and must return the
    // content without its byte-order mark.
    Verdict<std::string> text{std::string(WithoutBom(content)), false, false};
    // The braces run the reads from left to right, and their order must match the cases of the
    // switch below, since index % 4 selects from both.
    std::array refused{
        CheckRead("int", content, JudgeInt(content), [] { return S::ReadFileInt(kKey, -1); }, index, tally),
        CheckRead("bool", content, JudgeBool(content), [] { return S::ReadFileBool(kKey, false); }, index, tally),
        CheckRead("string", content, text, [] { return S::ReadFileString(kKey, ""); }, index, tally),
        CheckRead("object", content, JudgeObject(content, objects),
                  [] { return S::ReadFileObject(kKey, ObjectValue{}); }, index, tally)};
    // Recovery is held to what the plain read of the same type did: file 6 gives 6 % 4 = 2, the
    // string read.
    bool recovered = refused[std::size_t(index % 4)];
    auto check = [&](const auto& fallback, auto recover) {
        CheckRecovery(content, recovered, fallback, recover, index, tally, sandbox);
    };
    // The fallbacks differ from the defaults given to the plain reads, such as -7 against -1, so
    // the two cannot be confused.
    switch (index % 4) {
        case 0: check(-7, [] { return SaveRecovery::ReadInt(kKey, -7); }); break;
        case 1: check(true, [] { return SaveRecovery::ReadBool(kKey, true); }); break;
        case 2: check(std::string("dflt"), [] { return SaveRecovery::ReadString(kKey, "dflt"); }); break;
        default: check(ObjectValue{2.5f}, [] { return SaveRecovery::ReadObject(kKey, ObjectValue{2.5f}); });
    }
    for (bool no : {refused[0], refused[1], refused[2], refused[3], recovered})
        (no ? tally.refused : tally.accepted)++;
    // Four reads and one recovery, so 2500 files give 12500 cases. This must match the number of
    // results counted in the loop above.
    tally.cases += 5;
}
}  // namespace

TEST(SaveFileFuzz, DamagedSaveFilesAreRefusedWithANamedErrorAndMovedAsideWhole) {
    ValidObjects objects;
    for (ObjectValue value : {ObjectValue{0.5f}, ObjectValue{-3.25e-5f}, ObjectValue{std::int32_t{7}},
                              ObjectValue{true}, ObjectValue{std::string("Storm")}})
        objects.emplace_back(SerializationManager::SerializeToString(value), value);
    // The byte-order mark and the "7" are separate literals because a hex escape would otherwise
    // swallow the digit. These 15 texts and the 5 encoded objects are used in turn, giving 125
    // mutants of each, and they also serve as splice donors.
    std::vector<std::string> seeds{"0", "1250", "-3", " 42 ", "2147483647", "-2147483648", "+15",
                                   "\xEF\xBB\xBF" "7", "True", "False", " true\n", "FALSE", "", "Storm",
                                   "\xC3\xBCn\xC3\xAF\xC2\xA9ode"};
    for (const auto& [encoded, value] : objects) seeds.push_back(encoded);
    Mutator mutator(kSeed);
    FuzzTally tally{"save files"};
    for (int index = 0; index < kFiles; ++index) {
        std::string content = mutator.Mutate(seeds[std::size_t(index) % seeds.size()], seeds);
        // Remembers the count before the run, so an input that raises several faults is kept once.
        std::size_t faults = tally.faults.size();
        RunFile(content, objects, index, tally);
        if (tally.faults.size() > faults) tally.Keep(index, content);
    }
    tally.Report(kSeed);
}
