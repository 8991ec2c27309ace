// Text helpers: formatted appends to a log buffer that grows in whole steps.
#include "platform/text.h"

#include <gtest/gtest.h>

namespace {

// The attribute has the compiler check the arguments from the third on against the format, the
// second parameter.
std::optional<int> appendTo(std::string& buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::optional<int> appendTo(std::string& buffer, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const auto n = platform::appendFormattedV(buffer, 1024, format, args);
    va_end(args);
    return n;
}

TEST(AppendFormatted, AppendsAndGrowsInWholeSteps) {
    std::string log;
    EXPECT_EQ(appendTo(log, "%s %d\n", "first", 1), 8);
    EXPECT_EQ(log, "first 1\n");
    const std::string longText(3000, 'x');
    // The result counts the bytes this call appended, not the total of 3008.
    EXPECT_EQ(appendTo(log, "%s", longText.c_str()), 3000);
    EXPECT_EQ(log.size(), 3008u);
    EXPECT_EQ(log.substr(0, 8), "first 1\n");
    // 3008 bytes need three steps of 1024, so at least 3072 are reserved.
    EXPECT_GE(log.capacity(), 3072u);
    EXPECT_EQ(appendTo(log, "%s", ""), 0);
    EXPECT_EQ(log.size(), 3008u);
}

} // namespace
