#include <gtest/gtest.h>

#include "platform/log.hpp"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read the log through LogCapture; the console copy only adds noise.
    engine::Log::setConsoleEnabled(false);
    return RUN_ALL_TESTS();
}
