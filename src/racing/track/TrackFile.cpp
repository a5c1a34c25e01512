/*
 * Turns the JSON text of a track file into a TrackData, stopping at the first field that is
 * missing, of the wrong type or out of range. Load reads the text, hands it to Parse and then
 * compares the track's name with the file name; PathOf only builds a path. Parse wraps the root
 * object in a Fields reader and passes it to the Read functions, which fill one TrackData and make
 * further readers for nested objects. Optional fields fall back to defaults.
 */
#include "racing/track/TrackFile.h"

#include "racing/track/TrackFileError.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Tarvik {
namespace {

using nlohmann::json;

// Reads fields of one JSON object, throwing a message that says which field is wrong.
class Fields {
public:
    // Keeps a reference to `object`, so the JSON tree must outlive the reader; Parse holds it in
    // `root` until it returns. `where` is the prefix put before keys in messages, such as
    // "checkpoints[2].".
    Fields(const json& object, std::string file, std::string where)
        : object_(object), file_(std::move(file)), where_(std::move(where)) {}

    // True for a key whose value is null as well, so a null does not count as left out: Number
    // then refuses it instead of using the fallback.
    bool Has(const char* key) const { return object_.contains(key); }

    const json& Get(const char* key) const {
        if (!object_.contains(key)) Fail(Name(key) + " is missing");
        return object_.at(key);
    }
    float Number(const char* key) const {
        const json& value = Get(key);
        if (!value.is_number()) Fail(Name(key) + " must be a number");
        return value.get<float>();
    }
    float Number(const char* key, float fallback) const { return Has(key) ? Number(key) : fallback; }
    float Fraction(const char* key) const {
        const float value = Number(key);
        // The negated range would refuse NaN too. 1 is refused because on a closed lap it is the
        // same place as 0.
        if (!(value >= 0.0f && value < 1.0f))
            Fail(Name(key) + " is " + std::to_string(value) + ", outside the lap (0 to 1)");
        return value;
    }
    // The fallback goes through the same check, so a fallback of 0 makes the field required: a
    // nitro zone without a length is refused.
    float Positive(const char* key, float fallback) const {
        const float value = Number(key, fallback);
        if (!(value > 0.0f)) Fail(Name(key) + " must be above 0");
        return value;
    }
    std::string Text(const char* key) const {
        const json& value = Get(key);
        if (!value.is_string() || value.get<std::string>().empty()) Fail(Name(key) + " must be a non-empty text");
        return value.get<std::string>();
    }
    std::string OneOf(const char* key, std::initializer_list<const char*> allowed) const {
        const std::string value = Text(key);
        std::string list;
        for (const char* option : allowed) {
            if (value == option) return value;
            list += std::string(list.empty() ? "" : ", ") + "\"" + option + "\"";
        }
        // Fail is marked noreturn, so no return value is needed when no option matched.
        Fail(Name(key) + " is \"" + value + "\"; use one of " + list);
    }
    const json& List(const char* key) const {
        // Static because a reference is returned: a missing list reads as an empty one that stays
        // valid after the call.
        static const json empty = json::array();
        if (!Has(key)) return empty;
        const json& value = object_.at(key);
        if (!value.is_array()) Fail(Name(key) + " must be a list");
        return value;
    }
    [[noreturn]] void Fail(const std::string& problem) const { throw TrackFileError(file_, problem); }
    std::string Name(const char* key) const { return "field \"" + where_ + key + "\""; }

private:
    const json& object_;
    std::string file_;
    std::string where_;
};

// Calls `read` with a reader for each entry, in list order. The reader is a temporary, so `read`
// must take what it needs before it returns. A missing list means no calls.
template <typename F>
void EachObject(const Fields& top, const char* key, const std::string& file, F read) {
    const json& list = top.List(key);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = std::string(key) + "[" + std::to_string(i) + "].";
        if (!list[i].is_object()) top.Fail("entry " + std::string(key) + "[" + std::to_string(i) + "] must be an object");
        read(Fields(list[i], file, where));
    }
}

std::vector<Vector3> ReadPoints(const Fields& top) {
    const json& list = top.Get("points");
    if (!list.is_array()) top.Fail("field \"points\" must be a list of [x, height, z]");
    std::vector<Vector3> points;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& p = list[i];
        bool ok = p.is_array() && p.size() == 3;
        // `ok` is tested first, so p[k] is touched only when p is an array of three.
        for (std::size_t k = 0; ok && k < 3; ++k) ok = p[k].is_number();
        if (!ok) top.Fail("points[" + std::to_string(i) + "] must be [x, height, z] in metres");
        points.push_back({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
    }
    if (points.size() < 4)
        top.Fail("a closed circuit needs at least 4 control points, found " + std::to_string(points.size()));
    return points;
}

void ReadSurfaces(const Fields& top, TrackData& track, const std::string& file) {
    const json& surfaces = top.Get("surfaces");
    if (!surfaces.is_object()) top.Fail("field \"surfaces\" must be an object");
    Fields fields(surfaces, file, "surfaces.");
    track.roadSurface = fields.OneOf("road", {"asphalt", "concrete"});
    track.shoulderSurface = fields.OneOf("shoulder", {"grass", "sand"});
}

// Checkpoints go in before speed traps, so `gates` is ordered by kind and then as listed, not by
// place on the lap.
void ReadGates(const Fields& top, TrackData& track, const std::string& file) {
    EachObject(top, "checkpoints", file, [&](const Fields& f) {
        track.gates.push_back({f.Fraction("at"), TrackGateType::TimeCheckpoint, f.Positive("timeToAdd", 10.0f)});
    });
    EachObject(top, "speedTraps", file, [&](const Fields& f) {
        track.gates.push_back({f.Fraction("at"), TrackGateType::Speedtrap, 0.0f});
    });
}

void ReadZones(const Fields& top, TrackData& track, const std::string& file) {
    EachObject(top, "nitroZones", file, [&](const Fields& f) {
        track.nitroZones.push_back({f.Fraction("at"), f.Positive("length", 0.0f)});
    });
    EachObject(top, "brakeZones", file, [&](const Fields& f) {
        // A length left out stays 0, which asks for an approach chosen from the corner's
        // sharpness; a 0 written in the file is refused.
        const float length = f.Has("length") ? f.Positive("length", 0.0f) : 0.0f;
        track.brakeCorners.push_back({f.Fraction("corner"), f.Positive("targetSpeed", 0.0f), length});
    });
}

void ReadTrees(const Fields& top, TrackData& track, const std::string& file) {
    EachObject(top, "trees", file, [&](const Fields& f) {
        // `to` is read as a plain number because a row may end at exactly 1, which Fraction
        // refuses. It must exceed `from`, so a row across the first control point, say 0.9 to 0.1,
        // has to be written as two.
        TrackTreeRow row{f.Fraction("from"), f.Number("to"), TrackSide::Both, f.Positive("spacing", 15.0f)};
        if (!(row.to > row.from && row.to <= 1.0f)) f.Fail(f.Name("to") + " must lie after \"from\" and at most 1");
        if (row.spacing < 3.0f) f.Fail(f.Name("spacing") + " must be at least 3 metres");
        if (f.Has("side")) {
            const std::string side = f.OneOf("side", {"left", "right", "both"});
            row.side = side == "left" ? TrackSide::Left : side == "right" ? TrackSide::Right : TrackSide::Both;
        }
        track.treeRows.push_back(row);
    });
}

}  // namespace

TrackData TrackFile::Parse(const std::string& text, const std::string& file) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        // The library's exception becomes a TrackFileError, so callers meet bad syntax and bad
        // fields as one type.
        throw TrackFileError(file, std::string("not valid JSON (") + e.what() + ")");
    }
    if (!root.is_object()) throw TrackFileError(file, "the file must hold one JSON object");
    const Fields top(root, file, "");
    TrackData track;
    track.file = file;
    track.name = top.Text("name");
    track.displayName = top.Text("displayName");
    track.character = top.Text("character");
    track.roadWidth = top.Number("roadWidth");
    if (!(track.roadWidth >= 6.0f && track.roadWidth <= 30.0f)) top.Fail("field \"roadWidth\" must be 6 to 30 metres");
    track.shoulderWidth = top.Number("shoulderWidth", 6.0f);
    if (!(track.shoulderWidth >= 1.0f && track.shoulderWidth <= 30.0f)) top.Fail("field \"shoulderWidth\" must be 1 to 30 metres");
    ReadSurfaces(top, track, file);
    track.points = ReadPoints(top);
    track.startLine = top.Fraction("startLine");
    ReadGates(top, track, file);
    ReadZones(top, track, file);
    ReadTrees(top, track, file);
    return track;
}

TrackData TrackFile::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw TrackFileError(path, "cannot be opened");
    std::ostringstream text;
    text << in.rdbuf();
    TrackData track = Parse(text.str(), path);
    const std::string stem = std::filesystem::path(path).stem().string();
    // PathOf makes the file name from the track's name, so the two must agree exactly, case
    // included: a track named "coast" in bay.json is refused.
    if (track.name != stem)
        throw TrackFileError(path, "field \"name\" is \"" + track.name + "\" but the file is named " + stem);
    return track;
}

// Builds the path without looking at the disk; a file that does not exist shows only in Load. A
// name such as "../x" fails on '.' and '/', and an empty name or one over 64 characters gets the
// same message.
std::string TrackFile::PathOf(const std::string& assetsRoot, const std::string& name) {
    // The name comes from stored preferences: never let it walk out of the folder.
    const bool plain = !name.empty() && name.size() <= 64 &&
        std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
    if (!plain) throw TrackFileError("track \"" + name + "\"", "a track name may hold only letters, digits, '_' and '-'");
    return assetsRoot + "/Tracks/" + name + ".json";
}

}  // namespace Tarvik
