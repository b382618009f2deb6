/*
 * Divides the screen among cameras that announce themselves. A SplitScreenCamera registers when
 * enabled and deregisters when disabled; both calls run UpdateScreens, where the layout sorts the
 * living cameras, computes one common share and hands each camera its rectangle through SetRect.
 */
#include "game/presentation/SplitScreen.h"

#include <algorithm>

#include "engine/render/Camera.h"

namespace game {

void SplitScreen::RegisterCamera(SplitScreenCamera& screen) {
    m_screens.emplace_back(screen);
    UpdateScreens();
}

void SplitScreen::DeregisterCamera(SplitScreenCamera& screen) {
    std::erase_if(m_screens, [&](const engine::Ref<SplitScreenCamera>& entry) {
        // Entries whose camera no longer exists are dropped in the same pass.
        return entry.get() == &screen || entry.get() == nullptr;
    });
    UpdateScreens();
}

float SplitScreen::ShareOf(int count, float padding) {
    // Two views with a gap of 0.01 get 0.495 each: the second starts at 0.505 and ends exactly at
    // 1. A count of zero returns the full screen instead of dividing by zero.
    return count > 0 ? (1.0f - padding * static_cast<float>(count - 1)) / static_cast<float>(count) : 1.0f;
}

std::vector<SplitScreenCamera*> SplitScreen::SortedScreens() {
    std::vector<SplitScreenCamera*> screens;
    for (const auto& entry : m_screens) {
        if (SplitScreenCamera* screen = entry.get()) {
            screens.push_back(screen);
        }
    }
    // The stable sort keeps cameras of equal priority in the order they registered.
    std::stable_sort(
        screens.begin(), screens.end(),
        [](const SplitScreenCamera* a, const SplitScreenCamera* b) { return a->m_priority < b->m_priority; });
    return screens;
}

void SplitScreenHorizontal::UpdateScreens() {
    const std::vector<SplitScreenCamera*> screens = SortedScreens();
    const float share = ShareOf(static_cast<int>(screens.size()), m_padding);
    float offset = 0.0f;
    for (SplitScreenCamera* screen : screens) {
        screen->SetRect({0.0f, offset, 1.0f, share});
        offset += share + m_padding;
    }
}

void SplitScreenVertical::UpdateScreens() {
    const std::vector<SplitScreenCamera*> screens = SortedScreens();
    const float share = ShareOf(static_cast<int>(screens.size()), m_padding);
    float offset = 0.0f;
    for (SplitScreenCamera* screen : screens) {
        screen->SetRect({offset, 0.0f, share, 1.0f});
        offset += share + m_padding;
    }
}

void SplitScreenCamera::Awake() {
    // Must be found before OnEnable, since registering calls SetRect at once and SetRect does
    // nothing without a camera.
    m_camera = GetComponent<engine::Camera>();
}

void SplitScreenCamera::OnEnable() {
    if (SplitScreen* layout = SplitScreen::m_Instance()) {
        // Remembers the layout so that OnDisable leaves the one it joined, whatever m_Instance
        // returns by then. If there is no layout now, the camera keeps its own viewport and tries
        // again at the next enable.
        _registeredWith = layout;
        layout->RegisterCamera(*this);
    }
}

void SplitScreenCamera::OnDisable() {
    if (SplitScreen* layout = _registeredWith.get()) {
        _registeredWith.reset();
        layout->DeregisterCamera(*this);
    }
}

void SplitScreenCamera::SetRect(engine::Rect rect) {
    if (engine::Camera* camera = m_camera.get()) {
        camera->rect(rect);
    }
}

}  // namespace game
