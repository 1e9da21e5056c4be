// SPDX-License-Identifier: MIT
// The entry of the test binaries that need windows (the platform's and the
// shell's): one platform Application for the whole run, on Qt's offscreen platform
// unless the environment chose another, so the tests need no display.
#include "test_application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {
platform::Application* running_application = nullptr;
}

platform::HINSTANCE test_instance()
{
    return running_application ? running_application->instance() : nullptr;
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (as the build's test discovery does) needs no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    auto application = std::make_unique<platform::Application>(argc, argv);
    running_application = application.get();
    int result = RUN_ALL_TESTS();
    running_application = nullptr;
    return result;
}
