/*
 * Turns values into text and back, with one file per key. Each SaveFile overload produces the text
 * form of its type and passes it to Write; each typed read fetches the text through Read, gives
 * the default when there is none, and otherwise parses it. Objects take a longer path: object
 * form, then Base64 on saving, and the reverse through a memory stream on loading. No state is
 * kept between calls, so a read reflects what the file holds at that moment.
 */
#include "core/SerializationManager.h"

#include "core/SaveParseError.h"
#include "platform/runtime/Random.h"
#include "platform/storage/Application.h"
#include "platform/storage/Base64.h"
#include "platform/storage/DataFormatError.h"
#include "platform/storage/FileStore.h"
#include "platform/storage/Md5.h"

#include <cctype>
#include <charconv>
#include <iterator>
#include <limits>

namespace {

// The blanks the number and bool forms allow around a value.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// NUL counts as a blank only on request: ParseBool asks for it, ParseInt does not. The result is a
// view into the caller's text, which must outlive it.
std::string_view Trimmed(std::string_view text, bool alsoNul) {
    auto blank = [alsoNul](char c) { return IsBlank(c) || (alsoNul && c == '\0'); };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

void SerializationManager::SaveFile(const std::string& key, const ObjectValue& value) {
    Write(key, SerializeToString(value));
}
void SerializationManager::SaveFile(const std::string& key, const std::string& value) { Write(key, value); }
void SerializationManager::SaveFile(const std::string& key, const char* value) { Write(key, value); }
void SerializationManager::SaveFile(const std::string& key, int value) { Write(key, std::to_string(value)); }
void SerializationManager::SaveFile(const std::string& key, bool value) { Write(key, value ? "True" : "False"); }

// Text that does not parse throws instead of giving the default, so a caller can tell a damaged
// file from a missing one.
int SerializationManager::ReadFileInt(const std::string& key, int defaultValue) {
    auto text = Read(key);
    if (!text) return defaultValue;
    auto value = ParseInt(*text);
    if (!value) throw SaveParseError(key, PathOf(key), "an int", *text);
    return *value;
}

bool SerializationManager::ReadFileBool(const std::string& key, bool defaultValue) {
    auto text = Read(key);
    if (!text) return defaultValue;
    auto value = ParseBool(*text);
    if (!value) throw SaveParseError(key, PathOf(key), "a bool (True or False)", *text);
    return *value;
}

// Any text is a valid string, so unlike the other typed reads this one has no parse step that
// could throw SaveParseError.
std::string SerializationManager::ReadFileString(const std::string& key, const std::string& defaultValue) {
    return Read(key).value_or(defaultValue);
}

ObjectValue SerializationManager::ReadFileObject(const std::string& key, const ObjectValue& defaultValue) {
    auto text = Read(key);
    if (!text) return defaultValue;
    try {
        return DeserializeFromString(*text);
    } catch (const DataFormatError& error) {
        // The format error knows neither key nor file; SaveParseError carries both, and
        // SaveRecovery needs the path to move the file aside.
        throw SaveParseError(key, PathOf(key), std::string("an object (") + error.what() + ")", *text);
    }
}

std::string SerializationManager::SerializeToString(const ObjectValue& value) {
    return Base64::Encode(SerializeToStream(value).str());
}

ObjectValue SerializationManager::DeserializeFromString(const std::string& text) {
    std::stringstream stream(Base64::Decode(text));
    return DeserializeFromStream(stream);
}

std::stringstream SerializationManager::SerializeToStream(const ObjectValue& value) {
    return std::stringstream(ObjectSerializer::Serialize(value));
}

ObjectValue SerializationManager::DeserializeFromStream(std::istream& stream) {
    // Clearing comes first because seekg does nothing on a stream whose fail bit is set, for
    // example after an earlier read ran past the end.
    stream.clear();
    stream.seekg(0);
    // Stream buffer iterators copy raw bytes; formatted extraction would skip whitespace bytes
    // that belong to the binary data.
    std::string bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    return ObjectSerializer::Deserialize(bytes);
}

std::string SerializationManager::Md5Encrypter(const std::string& text) {
    std::string hex = Md5::Hex(text);
    // Pads on the left with zeros up to 32 digits; a digest that already has 32 gets no padding.
    return std::string(hex.size() < 32 ? 32 - hex.size() : 0, '0') + hex;
}

std::string SerializationManager::GenerateRandomWord(int length) {
    static constexpr std::string_view kCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string word;
    for (int i = 0; i < length; ++i) {
        char c = kCharacters[static_cast<std::size_t>(Random::Range(0, int(kCharacters.size())))];
        // Case is drawn for digits too, where lowering changes nothing, so each character takes
        // two draws from the shared generator.
        bool lower = Random::Range(0, 2) == 1;
        word.push_back(lower ? char(std::tolower(static_cast<unsigned char>(c))) : c);
    }
    return word;
}

std::string SerializationManager::PathOf(const std::string& key) {
    return Application::persistentDataPath() + "/" + key + ".dat";
}

// Splits off the sign, reads the digits as a wider magnitude and checks the range last. " -42 "
// becomes "-42", then magnitude 42, then -42.
std::optional<int> SerializationManager::ParseInt(std::string_view text) {
    text = Trimmed(text, false);
    bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    // from_chars accepts a minus sign of its own, so without the digit check "+-5" would pass as
    // -5.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) return std::nullopt;
    // A 64-bit magnitude lets "-2147483648" through, whose digits alone exceed the int range,
    // while "2147483648" is still rejected below.
    long long magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // Stopping before the end means trailing characters, as in "12a"; digits too long even for 64
    // bits set the error instead.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    long long value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

// Numbers are not accepted as bools: "1" gives no value, while " TRUE " gives true.
std::optional<bool> SerializationManager::ParseBool(std::string_view text) {
    text = Trimmed(text, true);
    if (EqualsIgnoringCase(text, "True")) return true;
    if (EqualsIgnoringCase(text, "False")) return false;
    return std::nullopt;
}

void SerializationManager::Write(const std::string& key, std::string_view text) {
    FileStore::WriteAtomic(PathOf(key), text);
}

std::optional<std::string> SerializationManager::Read(const std::string& key) {
    return FileStore::ReadText(PathOf(key));
}
