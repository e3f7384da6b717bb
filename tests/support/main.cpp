#include "platform/log.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read the log through LogCapture; the console copy only adds noise.
    engine::Log::setConsoleEnabled(false);
    // No test may touch the player's real profile.
    kex::test::isolateProfileStore();
    return RUN_ALL_TESTS();
}
