#pragma once

#include "platform/storage/ObjectSerializer.h"

#include <iosfwd>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

/// The save store: one small file per key, `<data folder>/<key>.dat`, holding the value's
/// text (int decimal, bool "True"/"False", string as is, object as Base64 of the object
/// form). Nothing is cached. Reads of a missing file give the caller's default and create
/// nothing; content that does not parse throws SaveParseError; a file that cannot be read
/// or written throws StorageError. Writes replace the file atomically.
class SerializationManager {
public:
    /// Saves an object in its Base64 object form.
    static void SaveFile(const std::string& key, const ObjectValue& value);
    /// Saves a string as it is.
    static void SaveFile(const std::string& key, const std::string& value);
    /// Saves a string as it is (keeps a literal from turning into a bool).
    static void SaveFile(const std::string& key, const char* value);
    /// Saves an int in decimal.
    static void SaveFile(const std::string& key, int value);
    /// Saves a bool as "True" or "False".
    static void SaveFile(const std::string& key, bool value);

    /// The stored int, or `defaultValue` when the file does not exist.
    static int ReadFileInt(const std::string& key, int defaultValue);
    /// The stored bool, or `defaultValue` when the file does not exist.
    static bool ReadFileBool(const std::string& key, bool defaultValue);
    /// The stored string, or `defaultValue` when the file does not exist.
    static std::string ReadFileString(const std::string& key, const std::string& defaultValue);
    /// The stored object, or `defaultValue` when the file does not exist.
    static ObjectValue ReadFileObject(const std::string& key, const ObjectValue& defaultValue);

    /// The Base64 text of the object form of `value`.
    static std::string SerializeToString(const ObjectValue& value);
    /// The object behind Base64 text; throws DataFormatError when it is not one.
    static ObjectValue DeserializeFromString(const std::string& text);
    /// The object form of `value` in a fresh memory stream.
    static std::stringstream SerializeToStream(const ObjectValue& value);
    /// Rewinds `stream` to its start and reads the object from it; throws DataFormatError.
    static ObjectValue DeserializeFromStream(std::istream& stream);

    /// The MD5 digest of the text's UTF-8 bytes, 32 lowercase hexadecimal digits.
    static std::string Md5Encrypter(const std::string& text);
    /// `length` letters and digits drawn from the shared random generator (empty for <= 0).
    static std::string GenerateRandomWord(int length);

    /// The file of `key`: the data folder, "/", the key, ".dat" (the key is not altered).
    static std::string PathOf(const std::string& key);
    /// The int text form read back: blanks, optional sign, digits, blanks; 32-bit range.
    static std::optional<int> ParseInt(std::string_view text);
    /// The bool text form read back: blanks trimmed, "True"/"False" in any case.
    static std::optional<bool> ParseBool(std::string_view text);

private:
    static void Write(const std::string& key, std::string_view text);
    static std::optional<std::string> Read(const std::string& key);
};
