#include <string>

namespace engine {
class SceneObject;
// Replaced by the scene module, which knows object names.
std::string SceneObjectNameForLog(const SceneObject*) { return "object"; }
}  // namespace engine
