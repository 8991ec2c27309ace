#include <gtest/gtest.h>
TEST(ShapeGeometry, Placeholder) {}
