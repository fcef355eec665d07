// Points the game's settings store at a fresh file for each test, so that tests
// see a first start and never touch a player's real settings.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/SettingsStore.h"
#include "engine/TempDir.h"

namespace supporttest {

class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        settingsPath = dir.file("settings.json");
        engine::SettingsStore::getInstance()->setPath(settingsPath);
    }
    void TearDown() override {
        // Leave the store in memory only before the directory goes away.
        (void)store()->flush();
        store()->setPath({});
    }
    static engine::SettingsStore* store() { return engine::SettingsStore::getInstance(); }
    // What a fresh start of the game would read back from the file.
    engine::SettingsStore reopen() const { return engine::SettingsStore(settingsPath); }

    enginetest::TempDir dir;
    std::string settingsPath;
};

}  // namespace supporttest
