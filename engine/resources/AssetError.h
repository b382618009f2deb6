#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A settings or text asset that cannot be used as it stands: malformed, a field missing, a field of
// the wrong type. The text names the file, the field's path ("m_gears[2].m_power") and what was
// expected; the parts are also kept apart for tools.
class AssetError : public std::runtime_error {
public:
    AssetError(std::string file, std::string field, std::string problem)
        : std::runtime_error(field.empty() ? file + ": " + problem
                                           : file + ": field '" + field + "': " + problem),
          file_(std::move(file)),
          field_(std::move(field)),
          problem_(std::move(problem)) {}

    const std::string& file() const { return file_; }
    const std::string& field() const { return field_; }  // empty when the whole file is at fault
    const std::string& problem() const { return problem_; }

private:
    std::string file_;
    std::string field_;
    std::string problem_;
};

}  // namespace engine
