#include "archivestub/settings.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

using namespace archivestub;

TEST(Settings, RecordHasTheDocumentedLayout) {
    TSelfExtractorSettings s;
    s.archiveName = "release.zip";
    s.defaultFolder = "Glenmarra";
    s.overwrite = 0;
    s.showDialog = 1;
    s.fileCount = 42;
    s.readMe = "readme.txt";
    s.passwordMode = layout::kAesGcm;
    s.runVerb = "open";
    s.runFile = "setup.sh";
    s.runParameters = "-q";
    s.runDirectory = "bin";
    s.showCommand = 3;
    std::vector<std::uint8_t> r = s.toBytes();
    ASSERT_EQ(r.size(), 67112u);
    auto text = [&](std::size_t offset) {
        return std::string(reinterpret_cast<const char*>(r.data() + offset));
    };
    EXPECT_EQ(text(0), "release.zip");
    EXPECT_EQ(text(260), "Glenmarra");
    EXPECT_EQ(r[520], 0);
    EXPECT_EQ(r[521], 1);
    EXPECT_EQ(tsn::test::getU32(r.data(), 524), 42u);
    EXPECT_EQ(text(528), "readme.txt");
    EXPECT_EQ(tsn::test::getU32(r.data(), 66064), 3u);
    EXPECT_EQ(text(66068), "open");
    EXPECT_EQ(text(66328), "setup.sh");
    EXPECT_EQ(text(66588), "-q");
    EXPECT_EQ(text(66848), "bin");
    EXPECT_EQ(tsn::test::getU32(r.data(), 67108), 3u);

    auto back = TSelfExtractorSettings::fromBytes(r);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->readMe, "readme.txt");
    EXPECT_EQ(back->showCommand, 3u);
    EXPECT_FALSE(TSelfExtractorSettings::fromBytes(std::vector<std::uint8_t>(67111)));
}

TEST(Settings, DefaultsAndOverlongTexts) {
    TSelfExtractorSettings s;
    s.defaultFolder = std::string(300, 'f');
    std::vector<std::uint8_t> r = s.toBytes();
    EXPECT_EQ(r[520], 1) << "overwrite by default";
    EXPECT_EQ(r[521], 1) << "with the dialog by default";
    EXPECT_EQ(tsn::test::getU32(r.data(), 67108), 1u);
    auto back = TSelfExtractorSettings::fromBytes(r);
    EXPECT_EQ(back->defaultFolder.size(), 259u) << "cut to leave the NUL";
}

TEST(Settings, TheArchiveNameIsAFileNameOnly) {
    struct Case {
        const char* stored;
        const char* name; // nullptr: refused
    };
    const Case cases[] = {{"release.zip", "release.zip"},
                          {"..\\..\\evil.zip", "evil.zip"},
                          {"/etc/cron.d/x", "x"},
                          {"C:evil.zip", "evil.zip"},
                          {"..", nullptr},
                          {"dir/", nullptr},
                          {"", nullptr}};
    for (const Case& c : cases) {
        TSelfExtractorSettings s;
        s.archiveName = c.stored;
        auto name = s.archiveFileName();
        if (c.name)
            EXPECT_EQ(name, std::optional<std::string>(c.name)) << c.stored;
        else
            EXPECT_FALSE(name) << c.stored;
    }
}
