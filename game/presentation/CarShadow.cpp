/*
 * Builds a flattened double of the car's model and keeps its pose in step with the original.
 * CreateShadow copies the node tree recursively, scales this object and then replaces the
 * materials; LateUpdate walks both trees together and copies the local placements. Pairing is by
 * child index, so both trees must keep their child order.
 */
#include "game/presentation/CarShadow.h"

#include <algorithm>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "game/core/Log.h"

namespace game {

namespace {

// The node tree below (and including) source as new objects under parent, with their mesh renderers.
engine::SceneObject& CopyModel(const engine::SceneObject& source, engine::Transform& parent) {
    // The parent is given at creation, so the local placement copied below is relative to the new
    // parent, as the source's is to its own.
    engine::SceneObject& copy = parent.gameObject().scene().CreateObject(source.name(), &parent);
    copy.layer(source.layer());
    engine::Transform& node = copy.transform();
    const engine::Transform& from = source.transform();
    node.SetLocalPositionAndRotation(from.localPosition(), from.localRotation());
    node.localScale(from.localScale());
    if (const auto* renderer = source.GetComponent<engine::MeshRenderer>()) {
        auto& drawn = copy.AddComponent<engine::MeshRenderer>();
        drawn.mesh(renderer->mesh());
        drawn.materials(renderer->materials());
        drawn.sortingOrder(renderer->sortingOrder());
        drawn.enabled(renderer->enabled());
    }
    for (int i = 0; i < from.childCount(); ++i) {
        CopyModel(from.GetChild(i).gameObject(), node);
    }
    // Copies the node's own flag, so a part hidden in the model is hidden in the shadow too.
    // FillShadows does not carry this flag, so later switches in the model do not reach the copy.
    copy.SetActive(source.activeSelf());
    return copy;
}

}  // namespace

void CarShadow::Awake() {
    CreateShadow();
}

void CarShadow::CreateShadow() {
    const engine::SceneObject* model = m_carMesh.get();
    if (model == nullptr) {
        Log::Error("CarShadow: m_carMesh is not set", &gameObject());
        return;
    }
    engine::SceneObject& copy = CopyModel(*model, transform());
    // The squash sits on this object and not on the copy, because FillShadows overwrites the
    // copy's own scale with the model's. With the default scale a point 1.4 high in the copy ends
    // up at 0.07.
    transform().localScale(m_shadowScale);
    SetAllMaterials(copy);
    _shadow = copy;
}

void CarShadow::SetAllMaterials(engine::SceneObject& shadowObj) {
    if (auto* renderer = shadowObj.GetComponent<engine::MeshRenderer>()) {
        // At least one slot is filled, so a renderer without materials still gets the shadow
        // material; one with three slots gets it three times.
        std::vector<std::shared_ptr<engine::Material>> materials(
            std::max<std::size_t>(renderer->materials().size(), 1), m_shadowMaterial);
        renderer->materials(std::move(materials));
    }
    engine::Transform& node = shadowObj.transform();
    for (int i = 0; i < node.childCount(); ++i) {
        SetAllMaterials(node.GetChild(i).gameObject());
    }
}

void CarShadow::SetEnabledShadow(bool enable) {
    if (enable) {
        CreateShadow();
    } else if (engine::SceneObject* shadow = _shadow.get()) {
        engine::Destroy(*shadow);
        _shadow.reset();
    }
}

void CarShadow::FillShadows(const engine::Transform& targetObj, engine::Transform& shadowObj) {
    // Most of a model stands still under its animated parts; a node already equal to its target is
    // left alone rather than renormalised and marked moved every frame.
    if (shadowObj.localPosition() != targetObj.localPosition() ||
        shadowObj.localRotation() != targetObj.localRotation()) {
        shadowObj.SetLocalPositionAndRotation(targetObj.localPosition(), targetObj.localRotation());
    }
    if (shadowObj.localScale() != targetObj.localScale()) {
        shadowObj.localScale(targetObj.localScale());
    }
    // The smaller count keeps both GetChild calls in range: with 5 children on the model and 4 on
    // the copy, the first 4 are paired.
    const int count = std::min(targetObj.childCount(), shadowObj.childCount());
    for (int i = 0; i < count; ++i) {
        FillShadows(targetObj.GetChild(i), shadowObj.GetChild(i));
    }
}

void CarShadow::LateUpdate() {
    const engine::SceneObject* model = m_carMesh.get();
    engine::SceneObject* shadow = _shadow.get();
    if (model != nullptr && shadow != nullptr) {
        FillShadows(model->transform(), shadow->transform());
    }
}

}  // namespace game
