#pragma once

#include "engine/services/FramePacing.h"
#include "engine/services/Gyroscope.h"
#include "engine/services/NativePlatform.h"
#include "engine/services/RewardedAds.h"
#include "engine/services/UrlOpener.h"

namespace engine {

// The device the game runs on, process-wide like the device itself: its advertising SDK, browser,
// native dialogs, gyroscope and frame pacing. Headless by default (the browser only logs); the
// desktop app switches the browser to launching and drives the ads from its main loop.
struct DeviceServices {
    ads::AdService ads;
    UrlOpener browser{UrlOpener::Mode::LogOnly};
    NativePlatform native;
    Gyroscope gyroscope;
    FramePacing framePacing;
};

DeviceServices& Device();

// Replaces the device with a fresh default one (tests; every reference taken before dangles).
void ResetDevice();

}  // namespace engine
