// The output containers, checked by outside readers: a zip holding the document, a zip whose
// entry is AES-256 encrypted, and our enciphered form read back by the cipher layer.

#include "export_run.h"
#include "platform/crypto/enciphered.h"

#include <gtest/gtest.h>

using namespace ipc2581_test;
namespace crypto = platform::crypto;

namespace {

// The 7-Zip program under whichever name the system gives it, or "" when there is none.
std::string sevenZip() {
    // The first program found wins. An empty result makes the callers skip the rest of their test,
    // so they run their other checks beforehand.
    for (const char* name : {"7z", "7zz", "7za"})
        if (tsn::test::haveTool(name))
            return name;
    return "";
}

ExportResult exportWithOptions(const tsn::test::TempDir& dir, TestBoardOptions options,
                               RecordingHandler& handler) {
    TestBoard board(std::move(options));
    // The path given is board.xml even for a zip; the tests then look for board.zip next to it and
    // for board.xml as the entry inside.
    return exportBoard(board, handler, dir / "board.xml", board.contentInfo());
}

} // namespace

TEST(ContainersTest, AZipHoldsTheDocumentAsBoardXml) {
    tsn::test::TempDir dir;
    RecordingHandler handler;
    ExportResult result = exportWithOptions(dir, {.zip = true}, handler);
    EXPECT_TRUE(result.answer) << result.thrownText;
    EXPECT_FALSE(result.file) << "the document goes to board.zip";
    const auto zip = dir / "board.zip";
    ASSERT_TRUE(std::filesystem::exists(zip));

    TSN_REQUIRE_TOOL("unzip");
    auto tested = tsn::test::runTool({"unzip", "-t", zip.string()});
    EXPECT_EQ(tested.exitCode, 0) << tested.output;
    auto entry = tsn::test::runTool({"unzip", "-p", zip.string(), "board.xml"});
    ASSERT_EQ(entry.exitCode, 0) << entry.output;
    // The entry came back as a string, but the schema check reads a file, so it is saved under
    // another name beside the zip.
    tsn::test::writeFile(dir / "entry.xml", entry.output);
    if (tsn::test::haveTool("xmllint")) {
        EXPECT_EQ(lintErrors(dir / "entry.xml", true), "");
    }
    const std::string sevenZipProgram = sevenZip();
    if (sevenZipProgram.empty())
        GTEST_SKIP() << "7-Zip is not installed (scripts/bootstrap installs it)";
    auto sevenTested = tsn::test::runTool({sevenZipProgram, "t", zip.string()});
    EXPECT_EQ(sevenTested.exitCode, 0) << sevenTested.output;
}

TEST(ContainersTest, AZipWithAPasswordHasAnAesEntryOnlyThePasswordOpens) {
    tsn::test::TempDir dir;
    RecordingHandler handler;
    ExportResult result =
        exportWithOptions(dir, {.usePassword = true, .zip = true, .password = "Board-pass 1"}, handler);
    EXPECT_TRUE(result.answer) << result.thrownText;
    const std::string zip = (dir / "board.zip").string();
    ASSERT_TRUE(std::filesystem::exists(zip));
    const std::string bytes = tsn::test::readFile(zip);
    // This searches the raw bytes of the container, not the extracted entry, and needs no 7-Zip,
    // so it runs before the skip below.
    EXPECT_EQ(bytes.find("<IPC-2581"), std::string::npos) << "the text is not in the clear";

    const std::string sevenZipProgram = sevenZip();
    if (sevenZipProgram.empty())
        GTEST_SKIP() << "7-Zip is not installed (scripts/bootstrap installs it)";
    auto tested = tsn::test::runTool({sevenZipProgram, "t", "-pBoard-pass 1", zip});
    EXPECT_EQ(tested.exitCode, 0) << tested.output;
    // The wrong password is the telling half: on an entry that was not encrypted, 7-Zip would
    // ignore the password and the test above would pass all the same.
    EXPECT_NE(tsn::test::runTool({sevenZipProgram, "t", "-pwrong", zip}).exitCode, 0);
    auto extracted = tsn::test::runTool({sevenZipProgram, "x", "-so", "-pBoard-pass 1", zip, "board.xml"});
    EXPECT_EQ(extracted.output.substr(0, 5), "<?xml");
}

TEST(ContainersTest, TheEncipheredFormOpensWithItsPasswordOnly) {
    tsn::test::TempDir dir;
    RecordingHandler handler;
    ExportResult result = exportWithOptions(dir, {.usePassword = true, .password = "s3cret"}, handler);
    EXPECT_TRUE(result.answer) << result.thrownText;
    ASSERT_TRUE(result.file);
    const std::string& bytes = *result.file;
    // sealed is a view into the string held by result, not a copy, so result has to stay alive and
    // unchanged while it is used.
    const crypto::ByteView sealed = crypto::bytesOf(bytes);
    EXPECT_TRUE(crypto::isEnciphered(sealed));
    EXPECT_EQ(bytes.find("IPC-2581"), std::string::npos);

    // The wrong password differs only by a trailing space, so passwords have to be compared
    // exactly, without trimming.
    EXPECT_FALSE(crypto::verifyPassword(sealed, "s3cret "));
    EXPECT_FALSE(crypto::decipher(sealed, "s3cret "));

    EXPECT_TRUE(crypto::verifyPassword(sealed, "s3cret"));
    auto header = crypto::parseEncipheredHeader(sealed);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->entryName, "board.xml");
    std::string error;
    auto plain = crypto::decipher(sealed, "s3cret", nullptr, &error);
    ASSERT_TRUE(plain) << error;
    const std::string text(crypto::textOf(*plain));
    // The closing tag is 11 characters long, so the deciphered text must end right there, with no
    // padding or line break after it.
    EXPECT_EQ(text.substr(text.size() - 11), "</IPC-2581>");
    tsn::test::writeFile(dir / "plain.xml", text);

    std::string damaged = bytes;
    // One bit is flipped in a copy, as the intact bytes are needed again below. Deciphering has to
    // fail outright instead of returning altered text, even though the password is right.
    damaged[damaged.size() / 2] ^= 0x01;
    EXPECT_FALSE(crypto::decipher(crypto::bytesOf(damaged), "s3cret"));
    EXPECT_FALSE(crypto::decipher(sealed.first(sealed.size() - 10), "s3cret"))
        << "a truncated file is refused";

    TSN_REQUIRE_TOOL("xmllint");
    EXPECT_EQ(lintErrors(dir / "plain.xml", true), "");
}

TEST(ContainersTest, WithoutAPasswordNothingIsWrittenInTheClear) {
    // Both forms, plain file and zip, have to fail in the same way when encryption was asked for
    // but cannot be done.
    for (bool zip : {false, true}) {
        tsn::test::TempDir dir;
        RecordingHandler handler;
        ExportResult result =
            exportWithOptions(dir, {.usePassword = true, .zip = zip, .password = ""}, handler);
        EXPECT_FALSE(result.answer);
        EXPECT_EQ(result.thrownCategory, "XML writer critical errors");
        EXPECT_EQ(result.thrownText, "The file encrypting is failed");
        // The directory is new for each round, so finding it empty rules out a partial or
        // temporary file as well as a finished one.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no file, plain or not";
    }
}
