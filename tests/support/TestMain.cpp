// The main function of every test binary: message boxes are recorded, never shown.
#include "tests/support/MessageBoxRecorder.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    zentrel_test::installQuietMessageBoxes();
    return RUN_ALL_TESTS();
}
