#pragma once

#include "platform/storage/AssetError.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// What a data-asset loader needs while it reads one file: typed field reads over the
/// loader's defaults, each failure an AssetError naming the file and the field.
class AssetContext {
public:
    explicit AssetContext(std::string file) : file_(std::move(file)) {}

    /// The asset file being read (for messages).
    const std::string& file() const { return file_; }

    /// Reads `field` into `out` when present; leaves the default otherwise.
    template <typename T>
    void Optional(const nlohmann::json& object, const char* field, T& out) const {
        auto found = object.find(field);
        if (found != object.end()) Convert(*found, field, out);
    }
    /// Reads `field` into `out`; refuses the asset when it is missing.
    template <typename T>
    void Required(const nlohmann::json& object, const char* field, T& out) const {
        if (!object.contains(field)) Fail(field, "missing (this field is required)");
        Convert(object.at(field), field, out);
    }
    /// Reads an enum given by member name; `names[i]` is the name of value i.
    template <typename E>
    void OptionalEnum(const nlohmann::json& object, const char* field, E& out,
                      std::span<const std::string_view> names) const {
        auto found = object.find(field);
        if (found != object.end()) out = static_cast<E>(EnumIndex(*found, field, names));
    }
    /// Reads a list of enum member names.
    template <typename E>
    void OptionalEnumList(const nlohmann::json& object, const char* field, std::vector<E>& out,
                          std::span<const std::string_view> names) const {
        auto found = object.find(field);
        if (found == object.end()) return;
        if (!found->is_array()) Fail(field, "expected a list, got " + std::string(found->type_name()));
        out.clear();
        for (std::size_t i = 0; i < found->size(); ++i)
            out.push_back(static_cast<E>(EnumIndex((*found)[i], ElementName(field, i), names)));
    }

    /// Logs a warning for each field not in `known` (a likely typo in the asset).
    void WarnUnknownFields(const nlohmann::json& object, std::initializer_list<std::string_view> known) const;
    /// Refuses the asset.
    [[noreturn]] void Fail(const std::string& field, const std::string& reason) const {
        throw AssetError(file_, field, reason);
    }

private:
    void Convert(const nlohmann::json& value, const std::string& field, bool& out) const;
    void Convert(const nlohmann::json& value, const std::string& field, int& out) const;
    void Convert(const nlohmann::json& value, const std::string& field, float& out) const;
    void Convert(const nlohmann::json& value, const std::string& field, std::string& out) const;
    template <typename T>
    void Convert(const nlohmann::json& value, const std::string& field, std::vector<T>& out) const {
        if (!value.is_array()) Fail(field, "expected a list, got " + std::string(value.type_name()));
        std::vector<T> result(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) Convert(value[i], ElementName(field, i), result[i]);
        out = std::move(result);
    }
    std::size_t EnumIndex(const nlohmann::json& value, const std::string& field,
                          std::span<const std::string_view> names) const;
    static std::string ElementName(const std::string& field, std::size_t index);

    std::string file_;
};
