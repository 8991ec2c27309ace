// The bracketed text emitter and the start of the older host program.
#include "boarddb/emitter.h"
#include "platform/atomic_file.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Opens a file in a temporary folder, runs the body and returns what was written. The file is read
// before `dir` goes out of scope and takes the folder with it. The body is a plain function
// pointer, so its lambdas can't capture anything.
std::string emit(void (*body)()) {
    tsn::test::TempDir dir("tsn-emit-");
    const std::string path = (dir.path() / "out.txt").string();
    EXPECT_EQ(EmitOpenFile(path.c_str(), 0), 1);
    body();
    EXPECT_EQ(EmitCloseFile(), 1);
    return tsn::test::readFile(path);
}

TEST(FrameEmitter, ItemsBracketsAndNumbersAsTheFileWantsThem) {
    const std::string text = emit([] {
        EmitOpen("board");
        EmitReal(1.5);
        EmitReal(2.0);
        EmitReal(-0.25);
        EmitLong(-42);
        EmitBool(1);
        EmitBool(0);
        EmitQuote("say \"hi\"");
        EmitCoord(10, -20);
        EmitClose(1);
        EmitComment("end");
    });
    // Reals end in one zero after their last significant decimal, and a quote inside a quoted text
    // is doubled.
    EXPECT_EQ(text, "(board 1.50 2.0 -0.250 -42 On Off \"say \"\"hi\"\"\" (10 -20))\n!end\n");
}

TEST(FrameEmitter, AnItemThatWouldReachColumn80StartsAnIndentedLine) {
    const std::string text = emit([] {
        EmitOpen("outer");
        EmitOpen("inner");
        // "(outer (inner" takes 13 columns and each word 7 with its blank, so nine words end at 76
        // and the tenth would reach 83.
        for (int i = 0; i < 12; ++i)
            EmitStr("word12");
        EmitClose(0);
        EmitClose(0);
    });
    const size_t firstEnd = text.find('\n');
    ASSERT_NE(firstEnd, std::string::npos);
    EXPECT_LT(firstEnd, 80u);
    EXPECT_EQ(text.substr(firstEnd + 1, 4), "    ") << "two blanks per open level";
    EXPECT_EQ(text.substr(firstEnd + 5, 6), "word12");
}

TEST(FrameEmitter, AFailedWriteLeavesTheOldFile) {
    tsn::test::TempDir dir("tsn-emit-");
    const std::string path = (dir.path() / "out.txt").string();
    tsn::test::writeFile(path, "old");
    ASSERT_EQ(EmitOpenFile(path.c_str(), 0), 1);
    EmitStr("new");
    {
        // Makes the final rename fail inside this block only. EmitCloseFile then returns 0, and
        // the old content is still under the name.
        const platform::AtomicWriteFault fault(platform::AtomicWriteStep::Rename);
        EXPECT_EQ(EmitCloseFile(), 0);
    }
    EXPECT_EQ(tsn::test::readFile(path), "old");
}

TEST(FrameEmitter, ChainFindsNoHostHere) {
    EXPECT_EQ(Chain(), 0);
}

} // namespace
