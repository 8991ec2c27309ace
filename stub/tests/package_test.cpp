#include "archivestub/package_cipher.h"
#include "archivestub/symmetric_key.h"
#include "platform/atomic_file.h"
#include "stub_fixture.h"

#include <gtest/gtest.h>

using namespace archivestub;
using namespace stub_test;

TEST(Package, LayoutOfAPlainPackage) {
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir / "archive.zip", std::string(1000, 'z'));
    tsn::test::writeFile(dir / "stub", std::string(50000, 's'));
    fs::path package = buildPackage(dir.path(), dir / "archive.zip", dir / "stub");
    std::string bytes = tsn::test::readFile(package);
    ASSERT_EQ(bytes.size(), 118116u);
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x10\x0A\x01\x00", 4));
    EXPECT_EQ(bytes.substr(50000, 11), "archive.zip");
    EXPECT_EQ(bytes.substr(50000 + 67112, 1000), std::string(1000, 'z'));
    EXPECT_NE(fs::status(package).permissions() & fs::perms::owner_exec, fs::perms::none)
        << "a package is a program";

    TSelfExtractorSettings read;
    ASSERT_TRUE(TSelfExtractor::ReadSettings(package, read));
    EXPECT_EQ(read.archiveName, "archive.zip");
    EXPECT_EQ(read.passwordMode, 0u);
    EXPECT_EQ(read.payloadStart, 50000u + 67112u);
    EXPECT_EQ(read.payloadEnd, 118112u);
    EXPECT_EQ(read.packagePath, package);
}

TEST(Package, BuildingRefusesAnExistingDestinationAndBadArguments) {
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir / "archive.zip", "zip");
    tsn::test::writeFile(dir / "stub", "stub");
    tsn::test::writeFile(dir / "package.exe", "keep me");
    TSelfExtractor builder;
    EXPECT_FALSE(builder.BuildPackage((dir / "archive.zip").c_str(), (dir / "stub").c_str(),
                                      (dir / "package.zip").c_str(), ""))
        << "package.zip becomes package.exe, which exists";
    EXPECT_EQ(tsn::test::readFile(dir / "package.exe"), "keep me");
    EXPECT_FALSE(builder.BuildPackage((dir / "archive.zip").c_str(), (dir / "no-stub").c_str(), "", ""));
    EXPECT_FALSE(builder.BuildPackage(nullptr, (dir / "stub").c_str(), "", ""));
    ASSERT_TRUE(builder.BuildPackage((dir / "archive.zip").c_str(), (dir / "stub").c_str(), "", ""));
    EXPECT_TRUE(fs::exists(dir / "archive.exe")) << "named after the source when no destination is given";
}

TEST(Package, SetRunAfterNeedsAFile) {
    TSelfExtractor builder;
    builder.settings().runVerb = "open";
    EXPECT_FALSE(builder.SetRunAfter("print", "", nullptr, nullptr, 5));
    EXPECT_EQ(builder.settings().runVerb, "open");
    EXPECT_EQ(builder.settings().showCommand, 1u);
    EXPECT_TRUE(builder.SetRunAfter(nullptr, "setup.sh", "-q", nullptr, 3));
    EXPECT_EQ(builder.settings().runVerb, "open") << "a null verb leaves it";
    EXPECT_EQ(builder.settings().runParameters, "-q");
    EXPECT_EQ(builder.settings().showCommand, 3u);
}

TEST(Package, TrailersThatDescribeNoPackageAreRefused) {
    tsn::test::TempDir dir;
    struct Case {
        const char* name;
        std::uint32_t trailer;
        std::size_t size;
    };
    const Case cases[] = {
        {"zero", 0, 80000},
        {"negative", 0xFFFFFF00u, 80000},
        {"not below the size", 80000, 80000},
        {"shorter than a record", 1000, 80000},
        {"record before the file", 79998, 80000},
    };
    for (const Case& c : cases) {
        std::string bytes(c.size - 4, 'x');
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>(c.trailer >> (8 * i));
        tsn::test::writeFile(dir / "bad.exe", bytes);
        MessageBoxes boxes;
        TSelfExtractorSettings read;
        EXPECT_FALSE(TSelfExtractor::ReadSettings(dir / "bad.exe", read)) << c.name;
        ASSERT_EQ(boxes.shown.size(), 1u) << c.name;
        EXPECT_EQ(boxes.shown[0].text, "Wrong file format. This is a not self decrypting archive ! ");
        EXPECT_EQ(boxes.shown[0].caption, "Self decrypting archive");
    }
    MessageBoxes boxes;
    TSelfExtractorSettings read;
    EXPECT_FALSE(TSelfExtractor::ReadSettings(dir / "missing.exe", read));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Invalide handle !");
}

TEST(Package, UnpackToArchiveDeletesThePackageOnlyWhenItWorked) {
    tsn::test::TempDir dir;
    makeZip(dir / "release.zip", sampleEntries());
    tsn::test::writeFile(dir / "stub", "stub");
    fs::create_directories(dir / "out");
    fs::path package = buildPackage(dir / "out", dir / "release.zip", dir / "stub", {}, "s3cret");
    TSelfExtractorSettings read;
    ASSERT_TRUE(TSelfExtractor::ReadSettings(package, read));
    EXPECT_EQ(read.passwordMode, layout::kAesGcm) << "new packages are sealed in the authenticated mode";

    EXPECT_FALSE(TSelfExtractor::UnpackToArchive(package, "wrong"));
    EXPECT_TRUE(fs::exists(package));
    EXPECT_FALSE(TSelfExtractor::UnpackToArchive(package, ""));
    EXPECT_TRUE(fs::exists(package));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 1)
        << "no leftovers beside the package";
    ASSERT_TRUE(TSelfExtractor::UnpackToArchive(package, "s3cret"));
    EXPECT_FALSE(fs::exists(package));
    EXPECT_EQ(tsn::test::readFile(dir / "out/release.zip"), tsn::test::readFile(dir / "release.zip"));

    fs::path plain = buildPackage(dir / "out", dir / "release.zip", dir / "stub");
    fs::remove(dir / "out/release.zip");
    ASSERT_TRUE(TSelfExtractor::UnpackToArchive(plain, ""));
    EXPECT_EQ(tsn::test::readFile(dir / "out/release.zip"), tsn::test::readFile(dir / "release.zip"));
}

TEST(Package, UnpackToArchiveNeverWritesOverThePackageItself) {
    // The archive's name is the package's own: writing it would replace the package, and
    // deleting the package afterwards would lose both.
    struct Case {
        const char* source;
        const char* password;
        const char* packageName;
    };
    const Case cases[] = {{"setup.exe", "", "setup.exe"}, {"setup.zip", "s3cret", "setup.zip"}};
    for (const Case& c : cases) {
        tsn::test::TempDir dir;
        fs::create_directories(dir / "src");
        fs::create_directories(dir / "out");
        makeZip(dir / "src" / c.source, sampleEntries());
        tsn::test::writeFile(dir / "stub", "stub");
        fs::path built = buildPackage(dir / "out", dir / "src" / c.source, dir / "stub", {}, c.password);
        fs::path package = dir / "out" / c.packageName;
        fs::rename(built, package);
        const std::string before = tsn::test::readFile(package);
        EXPECT_FALSE(TSelfExtractor::UnpackToArchive(package, c.password)) << c.source;
        ASSERT_TRUE(fs::exists(package)) << c.source;
        EXPECT_EQ(tsn::test::readFile(package), before) << c.source;
    }
}

TEST(Package, PayloadCipherModes) {
    tsn::test::TempDir dir;
    makeZip(dir / "r.zip", sampleEntries());
    const std::string zip = tsn::test::readFile(dir / "r.zip");
    for (std::uint32_t mode : {1u, 2u}) {
        auto key = CreateKey("legacy pass", mode, false);
        ASSERT_EQ(key->EncryptFile((dir / "r.zip").string(), (dir / "sealed").string()), 1);
        EXPECT_EQ(decipherPayload(mode, "legacy pass", dir / "sealed", dir / "back.zip"), DecipherResult::Ok);
        EXPECT_EQ(tsn::test::readFile(dir / "back.zip"), zip) << mode;
        EXPECT_EQ(decipherPayload(mode, "", dir / "sealed", dir / "back.zip"), DecipherResult::NoKey);
    }
    ASSERT_TRUE(encipherPayload("new pass", dir / "r.zip", dir / "sealed", 1000));
    EXPECT_EQ(decipherPayload(3, "other", dir / "sealed", dir / "x"), DecipherResult::WrongPassword);
    std::string sealed = tsn::test::readFile(dir / "sealed");
    sealed[sealed.size() / 2] ^= 1;
    tsn::test::writeFile(dir / "damaged", sealed);
    EXPECT_EQ(decipherPayload(3, "new pass", dir / "damaged", dir / "x"), DecipherResult::Failed);
    EXPECT_FALSE(fs::exists(dir / "x"));
}

TEST(Package, FailedWritesLeaveNoHalfPackageAndKeepThePackage) {
    tsn::test::TempDir dir;
    makeZip(dir / "release.zip", sampleEntries());
    tsn::test::writeFile(dir / "stub", "stub");
    for (auto step : {platform::AtomicWriteStep::Write, platform::AtomicWriteStep::Rename}) {
        platform::AtomicWriteFault fault(step);
        TSelfExtractor builder;
        EXPECT_FALSE(builder.BuildPackage((dir / "release.zip").c_str(), (dir / "stub").c_str(),
                                          (dir / "p.exe").c_str(), ""));
        EXPECT_FALSE(fs::exists(dir / "p.exe"));
    }
    fs::create_directories(dir / "out");
    fs::path package = buildPackage(dir / "out", dir / "release.zip", dir / "stub");
    {
        platform::AtomicWriteFault fault(platform::AtomicWriteStep::Flush);
        EXPECT_FALSE(TSelfExtractor::UnpackToArchive(package, ""));
    }
    EXPECT_TRUE(fs::exists(package)) << "the package stays when its archive could not be written";
    EXPECT_FALSE(fs::exists(dir / "out/release.zip"));
}
