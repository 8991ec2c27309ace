/*
 * Pins the conversion between single-byte ANSI text and UTF-8 in both directions.
 */
#include "platform/encoding.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Encoding, AnsiAndUtf8ConvertBothWays) {
    // The literals are split because a hex escape takes in every hex digit that follows it.
    const std::string ansi = "R\xb5" "F 10\x80 \xe9t\xe9";            // µ, €, é
    const std::string utf8 = "R\xc2\xb5" "F 10\xe2\x82\xac \xc3\xa9t\xc3\xa9";
    EXPECT_EQ(ansiToUtf8(ansi), utf8);
    EXPECT_EQ(utf8ToAnsi(utf8), ansi);
}

TEST(Encoding, UnrepresentableAndBrokenInputBecomesQuestionMarks) {
    EXPECT_EQ(utf8ToAnsi("\xe2\x88\x9e"), "?");   // infinity sign
    EXPECT_EQ(utf8ToAnsi("a\xc3"), "a?");         // cut sequence
    EXPECT_EQ(utf8ToAnsi("\xff" "b"), "?b");
}
