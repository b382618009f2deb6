/*
 * Holds the one device in a function-local static, built on first use, which Device reads and
 * ResetDevice replaces.
 */
#include "engine/services/Device.h"

#include <memory>

namespace engine {

namespace {

std::unique_ptr<DeviceServices>& Instance() {
    static std::unique_ptr<DeviceServices> device = std::make_unique<DeviceServices>();
    return device;
}

}  // namespace

DeviceServices& Device() {
    return *Instance();
}

void ResetDevice() {
    Instance() = std::make_unique<DeviceServices>();
}

}  // namespace engine
