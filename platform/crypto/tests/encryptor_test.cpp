/*
 * Streams a generated XML text through the encryptor and checks that the joined output opens
 * again. runEncryptor calls beginEntry, encryptBlock and finishEntry in that order and
 * concatenates the pieces; the tests then open the result with decipher, unzip or 7-Zip. The two
 * protected kinds are also opened with a wrong password, and creating them with an empty one must
 * fail.
 */
#include "crypto_test_support.h"

#include "platform/crypto/encryptor.h"

#include <gtest/gtest.h>

using namespace platform::crypto;

namespace {

// A text of several 32 KB blocks, as an XML writer hands it over.
std::string documentText() {
    std::string text = "<?xml version = \"1.0\" encoding = \"UTF-8\"?>\n<IPC-2581 revision=\"A\">\n";
    // The size is tested before a line is added, so the text ends a little above 100000 bytes:
    // three full blocks of 32768 and a short fourth.
    for (int i = 0; text.size() < 100000; ++i)
        text += "<Layer name=\"L" + std::to_string(i) + "\" layerFunction=\"CONDUCTOR\"/>\n";
    return text + "</IPC-2581>";
}

// Runs the encryptor the way the writer does: header, blocks of 32768 bytes (the last one
// marked, twice when the footer straddles a block), tail.
std::string runEncryptor(Encryptor& encryptor, const std::string& entryName, const std::string& text) {
    std::string output;
    // One buffer serves all the calls and is appended after each, so a call must leave only its
    // own new bytes in it; leftovers would appear twice in the output.
    Bytes piece;
    EXPECT_TRUE(encryptor.beginEntry(entryName, piece)) << encryptor.error();
    output.append(textOf(piece));
    for (std::size_t at = 0; at < text.size(); at += 32768) {
        std::size_t count = std::min<std::size_t>(32768, text.size() - at);
        // With a text just over 100000 bytes, the block at 0 gives 72768 and is unmarked, while
        // those at 32768, 65536 and 98304 pass the size and are marked. The encryptor must
        // therefore still accept data after a marked block; only finishEntry ends the entry.
        bool last = at + count + 40000 > text.size();
        EXPECT_TRUE(encryptor.encryptBlock(bytesOf(std::string_view(text).substr(at, count)), last, piece));
        output.append(textOf(piece));
    }
    EXPECT_TRUE(encryptor.finishEntry(piece)) << encryptor.error();
    output.append(textOf(piece));
    return output;
}

} // namespace

TEST(Encryptor, EncipheredOutputOpensWithThePasswordOnly) {
    EncipherOptions quick;
    quick.iterations = 1000;
    auto encryptor = Encryptor::create(OutputType::Enciphered, "pw", nullptr, quick);
    ASSERT_TRUE(encryptor);
    const std::string text = documentText();
    std::string output = runEncryptor(*encryptor, "board.xml", text);
    EXPECT_TRUE(isEnciphered(bytesOf(output)));
    EXPECT_EQ(output.find("CONDUCTOR"), std::string::npos);
    auto plain = decipher(bytesOf(output), "pw");
    ASSERT_TRUE(plain);
    EXPECT_EQ(textOf(*plain), text);
    DecipherError why = DecipherError::None;
    // The password differs in case alone, and `why` starts as None, so the next check proves that
    // decipher set the reason.
    EXPECT_FALSE(decipher(bytesOf(output), "Pw", &why));
    EXPECT_EQ(why, DecipherError::WrongPassword);
}

TEST(Encryptor, ZipOutputPassesUnzipAnd7z) {
    TSN_REQUIRE_TOOL("unzip");
    CRYPTO_REQUIRE_7Z();
    auto encryptor = Encryptor::create(OutputType::Zip, "");
    ASSERT_TRUE(encryptor);
    const std::string text = documentText();
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir / "board.zip", runEncryptor(*encryptor, "board.xml", text));

    auto tested = tsn::test::runTool({"unzip", "-t", (dir / "board.zip").string()});
    EXPECT_EQ(tested.exitCode, 0) << tested.output;
    EXPECT_NE(tested.output.find("board.xml"), std::string::npos);
    EXPECT_EQ(
        tsn::test::runTool({crypto_test::sevenZipProgram(), "t", (dir / "board.zip").string()}).exitCode, 0);
    auto extracted = tsn::test::runTool({"unzip", "-p", (dir / "board.zip").string(), "board.xml"});
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two texts of 100 KB.
    EXPECT_TRUE(extracted.output == text) << "unzip gives back the text byte for byte";
}

TEST(Encryptor, EncipheredZipPasses7zWithItsPasswordOnly) {
    CRYPTO_REQUIRE_7Z();
    const std::string sevenZip = crypto_test::sevenZipProgram();
    auto encryptor = Encryptor::create(OutputType::EncipheredZip, "Zip-pass 1");
    ASSERT_TRUE(encryptor);
    const std::string text = documentText();
    tsn::test::TempDir dir;
    const std::string zip = (dir / "board.zip").string();
    tsn::test::writeFile(zip, runEncryptor(*encryptor, "board.xml", text));
    EXPECT_EQ(tsn::test::readFile(zip).find("CONDUCTOR"), std::string::npos);

    // The password contains a space and travels as part of a single argument, so it needs no
    // quoting.
    auto tested = tsn::test::runTool({sevenZip, "t", "-pZip-pass 1", zip});
    EXPECT_EQ(tested.exitCode, 0) << tested.output;
    auto listed = tsn::test::runTool({sevenZip, "l", "-slt", "-pZip-pass 1", zip});
    // Compression alone could hide the word searched for above; the listed method shows that the
    // entry is really encrypted.
    EXPECT_NE(listed.output.find("AES-256"), std::string::npos) << listed.output;
    EXPECT_NE(tsn::test::runTool({sevenZip, "t", "-pwrong", zip}).exitCode, 0);
    auto extracted = tsn::test::runTool({sevenZip, "x", "-so", "-pZip-pass 1", zip});
    EXPECT_TRUE(extracted.output.find(text) != std::string::npos);
}

TEST(Encryptor, ProtectedKindsRefuseAnEmptyPassword) {
    for (OutputType type : {OutputType::Enciphered, OutputType::EncipheredZip}) {
        // Declared inside the loop, so a message from the first kind cannot satisfy the check for
        // the second.
        std::string error;
        EXPECT_FALSE(Encryptor::create(type, "", &error));
        EXPECT_FALSE(error.empty());
    }
}
