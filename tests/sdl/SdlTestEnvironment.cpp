// Keeps SDL's video subsystem and its GL library loaded for the whole test
// program. Windows come and go test by test; without this the EGL driver would be
// loaded and unloaded each time, and the leak checker would blame the memory the
// system's GL driver keeps on code it can no longer name.
#include <gtest/gtest.h>

#include <SDL.h>

#include "SdlTestSupport.h"

namespace {

class SdlTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        sdl_testing::useOffscreenDrivers();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_EQ(SDL_GL_LoadLibrary(nullptr), 0) << SDL_GetError();
    }
};

[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new SdlTestEnvironment);

}  // namespace
