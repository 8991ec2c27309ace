// The translator runtime: file names, the tokenizer, numbers and keywords, the message buffer.
#include "translator_runtime.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

namespace {

using namespace pcb;

TEST(TranslatorNames, NewFileNameAndReplaceExtension) {
    EXPECT_EQ(TrNewFileName("emn", "board"), "board.emn");
    EXPECT_EQ(TrNewFileName("emn", "board.brd"), "board.brd");
    // The last dot or slash here is the backslash before "board", so the dot in the folder name
    // does not count as an extension and ".emn" is added.
    EXPECT_EQ(TrNewFileName("emn", "C:\\rev.2\\board"), "C:\\rev.2\\board.emn");
    EXPECT_EQ(TrNewFileName("emn", "/tmp/rev.2/board"), "/tmp/rev.2/board.emn");
    EXPECT_EQ(TrNewFileName("", "board"), "board.new");
    EXPECT_EQ(TrReplaceExtension("C:\\x\\board.emn", "err"), "C:\\x\\board.err");
    EXPECT_EQ(TrReplaceExtension("C:\\x\\board.emn", ".err"), "C:\\x\\board.err");
    EXPECT_EQ(TrReplaceExtension("C:\\rev.2\\board", "err"), "C:\\rev.err");
    EXPECT_EQ(TrReplaceExtension("", "err"), ".err");
}

class TranslatorInput : public ::testing::Test {
protected:
    tsn::test::TempDir dir;
    std::unique_ptr<TrFile> file;
    // The state is one static for the process, so each test starts a session to drop what an
    // earlier test left in it.
    void open(const std::string& text) {
        TrBeginSession();
        tsn::test::writeFile(dir / "in.txt", text);
        file = TrOpenFile("r", (dir / "in.txt").string());
        ASSERT_TRUE(file);
        TrSetInput(file.get());
    }
    // TrReadLine has already fetched the first token, so the loop takes the current one before it
    // asks for more. Length 0 marks the end of the line or a ';'.
    std::vector<std::string> tokens() {
        std::vector<std::string> out;
        for (size_t n = trState().tokenLen; n; n = TrNextToken(TrIdfDelimiters))
            out.emplace_back(TrToken());
        return out;
    }
    // The state holds a bare pointer to the file and outlives the fixture, so it must let go
    // before the file is destroyed.
    void TearDown() override { TrSetInput(nullptr); }
};

TEST_F(TranslatorInput, TokensSkipCommentsAndCountEveryLine) {
    open("\n; a comment\nHeight > 0.5\nx A=B ; rest\n");
    ASSERT_TRUE(TrReadLine());
    EXPECT_EQ(trState().lineNumber, 3);
    EXPECT_EQ(tokens(), (std::vector<std::string>{"Height", ">", "0.5"}));
    ASSERT_TRUE(TrReadLine());
    EXPECT_EQ(tokens(), (std::vector<std::string>{"x", "A", "=", "B"}));
    EXPECT_FALSE(TrReadLine());
}

TEST_F(TranslatorInput, NumbersAndKeywords) {
    open("1e3 1.5mm .B nan\n");
    ASSERT_TRUE(TrReadLine());
    EXPECT_DOUBLE_EQ(TrReadFloat(), 1000.0);
    TrNextToken(TrIdfDelimiters);
    // Parsing stops at "mm", so the token is not used up and is reported. No run is active, so the
    // report returns instead of throwing.
    TrReadFloat();
    EXPECT_NE(TrMessageBuffer().find("Floating point number"), std::string::npos);
    TrNextToken(TrIdfDelimiters);
    // ".B" is a shortened ".Board_Outline", which has index 1.
    EXPECT_EQ(TrLookupKeyword({".Other", ".Board_Outline"}), 1);
    TrNextToken(TrIdfDelimiters);
    // The message for "1.5mm" is already in the buffer, so only its growth proves a second report.
    const size_t before = TrMessageBuffer().size();
    TrReadFloat();
    EXPECT_GT(TrMessageBuffer().size(), before) << "nan is not a number of a file";
}

TEST_F(TranslatorInput, OverLongLineIsReportedWithItsPlace) {
    open("first\n" + std::string(10000, 'x') + "\nlast\n");
    ASSERT_TRUE(TrReadLine());
    EXPECT_FALSE(TrReadLine());
    const std::string messages(TrMessageBuffer());
    EXPECT_NE(messages.find("Line longer than"), std::string::npos) << messages;
    EXPECT_NE(messages.find("Line: 2"), std::string::npos) << messages;
}

TEST(TranslatorRun, ReportEndsTheRunAndCleanupStillRuns) {
    TrBeginSession();
    bool cleaned = false, after = false;
    TrRun(
        "IdfToQel",
        [&] {
            TrError("Decimal number");
            after = true;
        },
        [&] { cleaned = true; });
    EXPECT_TRUE(cleaned);
    EXPECT_FALSE(after);
    EXPECT_EQ(trState().resultCode, TrResultFailed);
    const std::string messages(TrMessageBuffer());
    // Searching backwards from position 0 tests for a prefix: the banner must come first in the
    // buffer.
    EXPECT_EQ(messages.rfind("IdfToQel   Version 16.2.0", 0), 0u) << messages;
    EXPECT_NE(messages.find("ERROR (IdfToQel), Decimal number"), std::string::npos);
    // A new session starts with an empty buffer and cleared flags.
    trState().interrupt = true;
    TrBeginSession();
    EXPECT_TRUE(TrMessageBuffer().empty());
    EXPECT_FALSE(trState().interrupt.load());
}

TEST(TranslatorRun, ExistingOutputIsConfirmedOnce) {
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir / "a.emn", "old");
    tsn::test::writeFile(dir / "b.emn", "old");
    TrBeginSession();
    int asked = 0;
    // An answer of 0 is neither of the two overwrite codes, so the open is refused.
    trState().confirm = [&](const std::string&) {
        ++asked;
        return 0;
    };
    EXPECT_FALSE(TrOpenFile("w", (dir / "a.emn").string()));
    EXPECT_NE(TrMessageBuffer().find("User abort on filename conflict"), std::string::npos);
    trState().confirm = [&](const std::string&) {
        ++asked;
        return TrConfirmOverwriteAll;
    };
    auto a = TrOpenFile("w", (dir / "a.emn").string());
    auto b = TrOpenFile("w", (dir / "b.emn").string());
    EXPECT_TRUE(a && b);
    // One refusal and one "overwrite all" make two questions; b.emn is opened without a third.
    EXPECT_EQ(asked, 2);
    // The callback refers to the local counter, and starting a session does not clear it.
    trState().confirm = nullptr;
}

} // namespace
