/*
 * Ties a canvas's registration to its lifetime: injection registers it when the container holds a
 * UiSystem, and destruction unregisters it while system_ is set.
 */
#include "engine/ui/Canvas.h"

#include "engine/di/Container.h"
#include "engine/ui/UiSystem.h"

namespace engine {

Canvas::~Canvas() {
    if (system_ != nullptr) {
        system_->Unregister(*this);
    }
}

void Canvas::Inject(di::Container& container) {
    if (auto* ui = container.TryResolve<UiSystem>()) {
        ui->Register(*this);
    }
}

void Canvas::OnDestroy() {
    if (system_ != nullptr) {
        system_->Unregister(*this);
    }
}

}  // namespace engine
