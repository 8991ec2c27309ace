#include <gtest/gtest.h>
TEST(IpcExport, Builds) {}
