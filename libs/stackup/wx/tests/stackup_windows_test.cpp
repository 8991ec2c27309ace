#include <gtest/gtest.h>
TEST(StackupWindows, Placeholder) {}
