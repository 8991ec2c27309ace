/*
 * Creates a symbol library without loading anything and expects an empty index.
 */
#include "capture/symlib.h"

#include <gtest/gtest.h>

TEST(LibrarySmoke, Builds) {
    capture::symlib lib;
    EXPECT_EQ(lib.index().count(), 0);
}
