#include "archivestub/unzip_engine.h"
#include "stub_fixture.h"

#include <gtest/gtest.h>

using namespace archivestub;
using namespace stub_test;

TEST(UnzipEngine, ArgumentsAndExitCodes) {
    tsn::test::TempDir dir;
    makeZip(dir / "a.zip", sampleEntries());
    platform::crypto::ZipWriteOptions secret;
    secret.password = "pw";
    ASSERT_TRUE(platform::crypto::writeZipFile(dir / "secret.zip", sampleEntries(), secret));
    std::string zip = tsn::test::readFile(dir / "a.zip");
    tsn::test::writeFile(dir / "cut.zip", zip.substr(0, zip.size() / 2));
    tsn::test::writeFile(dir / "text.zip", "not a zip archive at all, only text");
    const std::string out = (dir / "out").string();
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        int expected;
    };
    const Case cases[] = {
        {"plain", {"stub", "-o", (dir / "a.zip").string(), "-d", out}, kUnzipOk},
        {"right password", {"stub", "-o", "-P", "pw", (dir / "secret.zip").string(), "-d", out}, kUnzipOk},
        {"wrong password",
         {"stub", "-P", "nope", (dir / "secret.zip").string(), "-d", out + "2"},
         kUnzipBadPassword},
        {"missing archive", {"stub", (dir / "missing.zip").string(), "-d", out}, kUnzipNoZipfile},
        {"unknown option", {"stub", "-x", (dir / "a.zip").string()}, kUnzipBadOptions},
        {"no archive", {"stub", "-d", out}, kUnzipBadOptions},
        {"damaged archive", {"stub", (dir / "text.zip").string(), "-d", out}, kUnzipSevereError},
        {"cut archive", {"stub", (dir / "cut.zip").string(), "-d", out + "3"}, kUnzipEarlyEnd},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unzipMain(c.argv), c.expected) << c.name;
    EXPECT_EQ(tsn::test::readFile(dir / "out/readme.txt"), "Thank you for installing.\n");

    int extracted = 0;
    UnzipNotifications counting;
    counting.fileExtracted = [&] { ++extracted; };
    EXPECT_EQ(unzipMain({"stub", "-o", (dir / "a.zip").string(), "-d", out}, counting), kUnzipOk);
    EXPECT_EQ(extracted, 3);
    UnzipNotifications stopping;
    stopping.askStop = [] { return 1; };
    EXPECT_EQ(unzipMain({"stub", "-o", (dir / "a.zip").string(), "-d", out}, stopping), kUnzipAborted);
}

TEST(UnzipEngine, MessagesCarryTheCodesTexts) {
    EXPECT_EQ(unzipErrorMessage(82),
              "Error occured while extracting archive:  \n"
              "no files were found due to bad decryption password(s)..\nDecryption not supported.  ");
    EXPECT_EQ(unzipErrorMessage(6),
              "Error occured while extracting archive:  \nunable to allocate memory.  ");
    EXPECT_EQ(
        unzipErrorMessage(51),
        "Error occured while extracting archive:  \nthe end of the ZIP archive encountered prematurely.  ");
    EXPECT_EQ(unzipErrorMessage(12), "Error occured while extracting archive.  ");
}
