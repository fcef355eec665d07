// Test entry point shared by every test program.
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Ref.h"

namespace {

// Objects made outside a frame wait in the release pool; free them before the
// leak checker looks, so that only real leaks are reported.
class DrainPoolAtExit : public ::testing::Environment {
public:
    void TearDown() override {
        engine::Director::getInstance()->reset();
        engine::ReleasePool::getInstance()->clear();
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new DrainPoolAtExit);
    return RUN_ALL_TESTS();
}
