// The window's size and fullscreen state kept in the device store between runs.
#include "apps/dragrace/WindowMemory.h"

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/support/TempDir.h"

namespace dragrace {
namespace {

TEST(WindowMemory, WhatIsSavedComesBackAfterAFlush) {
    engine::testing::TempDir dir;
    {
        // The inner scope closes this store before a second one opens the same file, so the values
        // read later come from disk and not from this object.
        engine::PreferenceStore store(dir.path() / "prefs.sqlite");
        // The fallback differs from the saved state in both size and fullscreen, so it cannot pass
        // for a stored value further down.
        EXPECT_EQ(LoadWindowState(store, {{1280, 720}, false}).size, (WindowSize{1280, 720}))
            << "nothing stored";
        SaveWindowState(store, {{900, 500}, true});
        ASSERT_TRUE(store.Flush());
    }
    engine::PreferenceStore store(dir.path() / "prefs.sqlite");
    const WindowState state = LoadWindowState(store, {{1280, 720}, false});
    EXPECT_EQ(state.size, (WindowSize{900, 500}));
    EXPECT_TRUE(state.fullscreen);
}

TEST(WindowMemory, AStoredSizeBeyondReasonOpensAtTheFallbackWithAWarning) {
    engine::testing::TempDir dir;
    engine::PreferenceStore store(dir.path() / "prefs.sqlite");
    for (const WindowSize bad : {WindowSize{0, 720}, WindowSize{1280, -5}, WindowSize{100000, 720}}) {
        engine::CaptureLogSink log;
        // The keys are written directly, past SaveWindowState, so the load itself has to reject
        // them.
        store.SetInt(kWindowWidthKey, bad.width);
        store.SetInt(kWindowHeightKey, bad.height);
        EXPECT_EQ(LoadWindowState(store, {{1280, 720}, false}).size, (WindowSize{1280, 720}));
        // One warning covers the pair and carries the width key, even for 1280 by -5, where only
        // the height is bad.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Window#width"), 1);
    }
}

}  // namespace
}  // namespace dragrace
