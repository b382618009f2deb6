/*
 * Turns a JSON file of the data folder into an immutable shared record and finds values in it by
 * field path. TryLoad asks Resources for the file, Parse builds the record, and the result is kept
 * by resource path until the data folder's generation changes. Find and Require both go through
 * Walk, which follows a path with ForEachStep. Problems at that level travel as FieldErrors, which
 * name no file; Find and Require catch them and throw AssetErrors that do. A malformed field path
 * is a std::invalid_argument instead and passes through both.
 */
#include "engine/resources/SettingsAsset.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>

#include "engine/resources/AssetRead.h"
#include "engine/resources/Resources.h"
#include "engine/util/StreamBytes.h"

namespace engine {

namespace asset {

// An index attaches without a dot: "m_gears" and "[2]" give "m_gears[2]", and joining "m_power" to
// that gives "m_gears[2].m_power". An empty side adds no separator.
std::string JoinPath(std::string_view prefix, std::string_view rest) {
    if (prefix.empty()) {
        return std::string(rest);
    }
    if (rest.empty()) {
        return std::string(prefix);
    }
    return fmt::format("{}{}{}", prefix, rest.front() == '[' ? "" : ".", rest);
}

// Cuts after the first "] ", and only when the text starts with the library's tag, so other
// messages pass unchanged. The result is a view into `what` and must not outlive it.
std::string_view WithoutLibraryTag(std::string_view what) {
    if (const auto tag = what.find("] ");
        what.starts_with("[json.exception") && tag != std::string_view::npos) {
        what.remove_prefix(tag + 2);
    }
    return what;
}

// The error leaves with an empty path, since the node does not know where it sits; Walk catches it
// and fills the path in. A 5 where an object is wanted reads "expected an object, found a number
// (5)".
void ThrowWrongType(const nlohmann::json& node, std::string_view expected) {
    std::string found;
    switch (node.type()) {
        case nlohmann::json::value_t::object:
            found = "an object";
            break;
        case nlohmann::json::value_t::array:
            found = fmt::format("an array of {} elements", node.size());
            break;
        case nlohmann::json::value_t::null:
            found = "null";
            break;
        default: {
            std::string value = node.dump();
            // Keeps a long string from flooding the message: 37 bytes and the three dots make 40.
            if (value.size() > 40) {
                value = value.substr(0, 37) + "...";
            }
            const std::string_view type = node.type_name();
            found = fmt::format("{} {} ({})", type == "array" || type == "object" ? "an" : "a", type, value);
            break;
        }
    }
    throw FieldError("", fmt::format("expected {}, found {}", expected, found));
}

}  // namespace asset

namespace {

// One step of a field path: a member name, or an index when the name is empty.
struct Step {
    // A view into the path being walked, valid only as long as that text.
    std::string_view name;
    std::size_t index = 0;
};

// Calls visit(step) for each step of "m_gears[2].m_power" (m_gears, [2], m_power) until it returns
// false. A malformed path is the caller's bug: std::invalid_argument, before any step is visited.
template <class F>
void ForEachStep(std::string_view path, F&& visit) {
    const auto malformed = [path] {
        return std::invalid_argument(fmt::format("malformed field path '{}'", path));
    };
    // Two rounds: the first only checks the path, so a bad one fails the same wherever the walk would stop.
    for (const bool checking : {true, false}) {
        std::size_t i = 0;
        bool first = true;
        while (i < path.size()) {
            Step step;
            if (path[i] == '[') {
                const auto close = path.find(']', i);
                const auto digits = path.substr(i + 1, close == std::string_view::npos ? 0 : close - i - 1);
                // from_chars stops at the first character that is not a digit, so the comparison
                // with `end` is what rejects "[2x]"; `error` catches an index too large for
                // size_t. An unclosed bracket leaves `digits` empty.
                const auto [end, error] =
                    std::from_chars(digits.data(), digits.data() + digits.size(), step.index);
                if (close == std::string_view::npos || digits.empty() || error != std::errc() ||
                    end != digits.data() + digits.size()) {
                    throw malformed();
                }
                i = close + 1;
            } else {
                // A dot needs a step before it and a name after it: ".a", "a..b" and "a.[0]" are
                // all malformed.
                if (path[i] == '.') {
                    if (first) {
                        throw malformed();
                    }
                    ++i;
                }
                const auto end = path.find_first_of(".[", i);
                step.name = path.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
                if (step.name.empty()) {
                    throw malformed();
                }
                i += step.name.size();
            }
            first = false;
            if (!checking && !visit(step)) {
                return;
            }
        }
    }
}

// The first `count` steps of a path written out as errors show them: "m_gears[2]".
std::string Walked(std::string_view path, std::size_t count) {
    std::string walked;
    ForEachStep(path, [&](const Step& step) {
        if (count == 0) {
            return false;
        }
        --count;
        walked = asset::JoinPath(
            walked, step.name.empty() ? fmt::format("[{}]", step.index) : std::string(step.name));
        return true;
    });
    return walked;
}

// The node at a path, or nullptr with what is missing in `missing`. Stepping into a value of the wrong
// kind throws a FieldError naming the path walked so far. Texts are made only for those outcomes.
const nlohmann::json* Walk(const nlohmann::json& root, std::string_view path, std::string& missing) {
    // An empty path visits no step, so the root itself is returned.
    const nlohmann::json* node = &root;
    std::size_t steps = 0;
    ForEachStep(path, [&](const Step& step) {
        try {
            if (!step.name.empty()) {
                if (!node->is_object()) {
                    asset::ThrowWrongType(*node, "an object");
                }
                const auto it = node->find(step.name);
                if (it == node->end()) {
                    // `steps` counts the steps already taken: for "m_gears[2].m_power" without the
                    // last member it is 2, and the text is "missing ('m_gears[2]' has no
                    // 'm_power')".
                    missing = steps == 0
                                  ? "missing"
                                  : fmt::format("missing ('{}' has no '{}')", Walked(path, steps), step.name);
                    node = nullptr;
                    return false;
                }
                node = &*it;
            } else {
                if (!node->is_array()) {
                    asset::ThrowWrongType(*node, "an array");
                }
                if (step.index >= node->size()) {
                    // The text needs the array's size, so it is made before `node` is cleared.
                    missing =
                        fmt::format("missing ('{}' has {} elements)", Walked(path, steps), node->size());
                    node = nullptr;
                    return false;
                }
                node = &(*node)[step.index];
            }
        } catch (const asset::FieldError& error) {
            // Keeps the problem and adds the place. With "m_gears.m_power" and an array in
            // m_gears, `steps` is 1, so the error names "m_gears" and says an object was expected.
            throw asset::FieldError(Walked(path, steps), error.problem());
        }
        ++steps;
        return true;
    });
    return node;
}

// Read as binary so the parser gets the file's bytes unchanged. A file that cannot be opened and
// one that fails during the read both give nullopt.
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text;
    return ReadAll(in, text) ? std::optional(std::move(text)) : std::nullopt;
}

constexpr std::array<std::string_view, 1> kJsonExtension = {".json"};

}  // namespace

// Defined here because it holds a whole JSON value, while the header only forward-declares that
// type.
struct SettingsAsset::Record {
    std::string file;
    nlohmann::json root;
};

namespace {
// The assets read from the current data folder, by resource path.
struct LoadedAssets {
    // Resources::generation counts its first resolve, so it returns at least 1 and the first
    // TryLoad always differs from this 0.
    std::uint64_t generation = 0;
    std::map<std::string, SettingsAsset, std::less<>> assets;
};
LoadedAssets& Loaded() {
    static LoadedAssets loaded;
    return loaded;
}
}  // namespace

SettingsAsset::SettingsAsset(std::shared_ptr<const Record> record) : record_(std::move(record)) {}

const std::string& SettingsAsset::file() const {
    return record_->file;
}

// The reference lasts as long as some copy of this asset does, even after the cache has been
// cleared.
const nlohmann::json& SettingsAsset::json() const {
    return record_->root;
}

// Works without the cache: each call builds a new record, and only TryLoad stores one.
SettingsAsset SettingsAsset::Parse(std::string_view text, std::string file) {
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        // A parse error, or a number beyond the double range ("1e400", an out_of_range error); the
        // library's "[json.exception.parse_error.101] " tag is dropped, the rest says where and what.
        throw AssetError(std::move(file), "",
                         fmt::format("malformed JSON: {}", asset::WithoutLibraryTag(error.what())));
    }
    return SettingsAsset(std::make_shared<const Record>(Record{std::move(file), std::move(root)}));
}

std::optional<SettingsAsset> SettingsAsset::TryLoad(std::string_view resourcePath) {
    LoadedAssets& loaded = Loaded();
    // Must come before the lookup, or a record from an earlier folder could be returned. Clearing
    // drops only the cache's own copies; assets that callers hold keep their records.
    if (const std::uint64_t generation = Resources::generation(); generation != loaded.generation) {
        loaded.assets.clear();
        loaded.generation = generation;
    }
    if (const auto known = loaded.assets.find(resourcePath); known != loaded.assets.end()) {
        return known->second;
    }
    const auto file = Resources::Find(resourcePath, kJsonExtension);
    if (!file) {
        return std::nullopt;
    }
    const auto text = ReadFile(*file);
    if (!text) {
        throw AssetError(file->string(), "", "cannot be read");
    }
    SettingsAsset asset = Parse(*text, file->string());
    // Reached only after a successful parse, so a malformed file is read and reported again at
    // each load. The key is the path as given: "a" and "a.json" get separate records.
    loaded.assets.emplace(std::string(resourcePath), asset);
    return asset;
}

SettingsAsset SettingsAsset::Load(std::string_view resourcePath) {
    if (auto asset = TryLoad(resourcePath)) {
        return std::move(*asset);
    }
    throw AssetError((Resources::DataFolder() / resourcePath).string() + ".json", "",
                     "missing settings asset");
}

const nlohmann::json* SettingsAsset::Find(std::string_view path) const {
    std::string missing;
    try {
        const nlohmann::json* node = Walk(record_->root, path, missing);
        // A null value counts as absent, so Has is false for it too.
        return node && !node->is_null() ? node : nullptr;
    } catch (const asset::FieldError& error) {
        throw AssetError(file(), error.path(), error.problem());
    }
}

bool SettingsAsset::Has(std::string_view path) const {
    return Find(path) != nullptr;
}

// Unlike Find, this hands back a null value as a present node; only a missing member or element is
// an error here.
const nlohmann::json& SettingsAsset::Require(std::string_view path, std::string (*expected)()) const {
    std::string missing;
    const nlohmann::json* node = nullptr;
    try {
        node = Walk(record_->root, path, missing);
    } catch (const asset::FieldError& error) {
        throw AssetError(file(), error.path(), error.problem());
    }
    if (!node) {
        throw AssetError(file(), std::string(path), fmt::format("{}, expected {}", missing, expected()));
    }
    return *node;
}

// The common types, so that reading them needs no JSON header.
#define ENGINE_SETTINGS_ASSET_GET(T)                               \
    template T SettingsAsset::Get<T>(std::string_view path) const; \
    template T SettingsAsset::Get<T>(std::string_view path, T defaultValue) const;
ENGINE_SETTINGS_ASSET_GET(int)
ENGINE_SETTINGS_ASSET_GET(float)
ENGINE_SETTINGS_ASSET_GET(double)
ENGINE_SETTINGS_ASSET_GET(bool)
ENGINE_SETTINGS_ASSET_GET(std::string)
ENGINE_SETTINGS_ASSET_GET(std::vector<int>)
ENGINE_SETTINGS_ASSET_GET(std::vector<float>)
ENGINE_SETTINGS_ASSET_GET(std::vector<std::string>)
#undef ENGINE_SETTINGS_ASSET_GET
template int SettingsAsset::GetInRange<int>(std::string_view path, int min, int max) const;
// GetInRange is instantiated here for int and float only, fewer types than Get.
template float SettingsAsset::GetInRange<float>(std::string_view path, float min, float max) const;

}  // namespace engine
