#pragma once
// A preference store of its own in a fresh folder, and a quiet log, for each test.

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/storage/preferences.h"
#include "support/temp_dir.h"

namespace test {

class SaveFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Preferences::Install(engine::Preferences::Open(folder.str()));
        engine::Log::SetEcho(false);
        engine::Log::Clear();
    }
    void TearDown() override {
        engine::Preferences::Uninstall();
        engine::Log::SetEcho(true);
        engine::Log::Clear();
    }
    engine::Preferences& store() { return engine::Preferences::Current(); }

    TempDir folder;
};

}  // namespace test
