#pragma once

#include <memory>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
struct Material;
}

namespace game {

// A cheap shadow: a copy of the car's model (m_carMesh's tree) under this object, every surface in
// m_shadowMaterial, and this object scaled by m_shadowScale (by default squashed to 5 % of the height),
// so the copy lies flat under the car. Every frame, after the model has animated, the copy takes the
// model's local placements node by node (children paired by index, as far as both have children), so
// the shadow squats and nods with the car; parts added to the model later stay unmirrored.
//
// The copy keeps the model's nodes and mesh renderers only: the model's animation controller and any
// other behaviour are left out, the copy being moved by the model alone.
class CarShadow : public engine::Component {
public:
    // --- designer-set ---
    engine::Ref<engine::SceneObject> m_carMesh;
    std::shared_ptr<engine::Material> m_shadowMaterial;
    engine::Vector3 m_shadowScale{1.0f, 0.05f, 1.0f};

    void CreateShadow();
    // Every material slot of every renderer on shadowObj and its descendants becomes m_shadowMaterial.
    void SetAllMaterials(engine::SceneObject& shadowObj);
    // True makes a further copy; false destroys the current one.
    void SetEnabledShadow(bool enable);
    // Copies local placements from targetObj's tree onto shadowObj's.
    static void FillShadows(const engine::Transform& targetObj, engine::Transform& shadowObj);

    engine::SceneObject* m_shadow() const { return _shadow.get(); }

protected:
    void Awake() override;
    // After the animators (which animate in Update) and before anything is drawn.
    void LateUpdate() override;

private:
    engine::Ref<engine::SceneObject> _shadow;
};

}  // namespace game
