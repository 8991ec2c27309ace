/*
 * Runs the configuration items and their process-wide registry against a private copy of a
 * settings file. The fixture copies the file, keeps its text and loads it into the registry; tests
 * then read typed values, change some, save, and compare the file with the kept text. Values and
 * modified marks live in global objects that outlast a test, so the load in the fixture is what
 * gives each file test its starting state. The item tests at the end work without a file, on local
 * items that join the registry while they exist.
 */
#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/profile_access.h"

#include "platform/paths.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

using namespace capture;

namespace {

class CfgFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be set before the load: the stored LIBPATH begins with $FOUNDATION_TEST_LIBS\sym,
        // which expands to one folder for each entry here, C:\a\sym and D:\b\sym.
        setenv("FOUNDATION_TEST_LIBS", "C:\\a;D:\\b", 1);
        std::filesystem::copy_file(tsn::test::sourceDir() / "fixtures/capture_settings.ini",
                                   dir / "NimbCapture.ini");
        original = tsn::test::readFile(dir / "NimbCapture.ini");
        cfgRegistry::global().load(platform::toStoredPath(dir / "NimbCapture.ini").c_str(), "Brevane");
    }
    // Built before SetUp and destroyed after the test, so no test sees a file that another one
    // wrote.
    tsn::test::TempDir dir{"foundation-test-", true};
    std::string original;
};

} // namespace

TEST_F(CfgFile, LoadsKeysAndKeepsDefaultsForMissingOnes) {
    EXPECT_EQ(cfg::GRIDSIZE.value, 25);
    EXPECT_EQ(cfg::FORCEMONO.value, 1);
    EXPECT_EQ(cfg::AUTOSAVE.value, 10); // present but empty
    EXPECT_STREQ(cfg::BASEFONTNAME.value, "Courier New");
    EXPECT_EQ(cfg::TEXTGRIDSIZE.value, 5);
    EXPECT_STREQ(cfg::partBrowserDefaultPlaceButton.value, "Place & Close");
    // The value is three characters long, quote, space, quote: the quotes belong to the value and
    // survive loading.
    EXPECT_STREQ(cfg::edifindent.value, "\" \"");
    EXPECT_EQ(cfg::border[2].BORDERHZONES.value, 6);
    EXPECT_EQ(cfg::border[3].BORDERHZONES.value, 8);
    EXPECT_EQ(cfg::SHOW_DERIVATIVES.value, 1);
    EXPECT_EQ(cfg::TABSIZE.value, 4);
    EXPECT_EQ(cfg::WINDOWSZUDUZI.value, 0);
    EXPECT_EQ(cfg::NUMTRACECOLORS.value, 7);
    EXPECT_EQ(cfg::MaxMRPListSize.value, 10);
    EXPECT_STREQ(cfg::LIBPATH.value, "C:\\a\\sym;D:\\b\\sym;E:\\c");
    // A load must leave nothing marked, since a marked item would be written by the next save even
    // if nobody changed it.
    for (int i = 0; i < cfgRegistry::global().itemCount; ++i)
        EXPECT_EQ(cfgRegistry::global().items[i]->modified, 0) << cfgRegistry::global().items[i]->key;
}

// Loading once opened and parsed the whole file for each of several hundred items.
TEST_F(CfgFile, LoadingReadsTheFileOnce) {
    // Non-blocking, so that reading an empty queue fails and ends the loop below instead of
    // waiting forever.
    const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watcher, 0);
    // Closes are watched too: inotify merges an event into an identical one still queued, so
    // opens are only counted apart when something else stands between them.
    ASSERT_GE(inotify_add_watch(watcher, (dir / "NimbCapture.ini").c_str(), IN_OPEN | IN_CLOSE), 0);
    // The load done by the fixture came before the watch and is not counted; this second one is.
    cfgRegistry::global().load(platform::toStoredPath(dir / "NimbCapture.ini").c_str(), "Brevane");
    int opens = 0;
    // The bytes are read as inotify_event structures, so the buffer needs their alignment.
    alignas(inotify_event) char events[4096];
    // One read may return several events of different lengths. Each step moves on by the header
    // size plus the event's own len, and the outer loop ends when read gives 0 or -1.
    for (ssize_t got; (got = ::read(watcher, events, sizeof events)) > 0;)
        for (ssize_t at = 0; at < got; at += static_cast<ssize_t>(sizeof(inotify_event)) +
                                             reinterpret_cast<inotify_event*>(events + at)->len)
            opens += (reinterpret_cast<inotify_event*>(events + at)->mask & IN_OPEN) ? 1 : 0;
    ::close(watcher);
    // Makes the single open meaningful: it served more than 300 items.
    EXPECT_GT(cfgRegistry::global().itemCount, 300);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(cfg::GRIDSIZE.value, 25);
    EXPECT_STREQ(cfg::LIBPATH.value, "C:\\a\\sym;D:\\b\\sym;E:\\c");
}

TEST_F(CfgFile, SavingWithNothingChangedWritesNothing) {
    // Comparing the text alone would miss a rewrite with identical content; the unchanged time
    // shows there was no write at all.
    auto before = std::filesystem::last_write_time(dir / "NimbCapture.ini");
    EXPECT_EQ(cfgRegistry::global().save(), 0);
    EXPECT_EQ(tsn::test::readFile(dir / "NimbCapture.ini"), original);
    EXPECT_EQ(std::filesystem::last_write_time(dir / "NimbCapture.ini"), before);
}

TEST_F(CfgFile, OneChangeWritesOnlyThatKey) {
    cfg::TEXTHEIGHT.setValue(12);
    cfg::GRIDSIZE.setValue(25); // unchanged value: not marked
    EXPECT_EQ(cfgRegistry::global().save(), 0);
    std::string expected = original;
    // "THICKLINESIZE=5\n" is 16 characters long, so the replacement puts the same line back and
    // adds the new key right after it. If the fixture lost that line, find would give npos and
    // replace would throw.
    expected.replace(expected.find("THICKLINESIZE=5\n"), 16, "THICKLINESIZE=5\nTEXTHEIGHT=12\n");
    EXPECT_EQ(tsn::test::readFile(dir / "NimbCapture.ini"), expected);
    // A successful save clears the mark, so the next one does not write this key again.
    EXPECT_EQ(cfg::TEXTHEIGHT.modified, 0);
}

TEST_F(CfgFile, ListValueFoldsBackIntoItsReference) {
    // The first two folders are exactly what the stored reference expands to, so the save puts the
    // reference back in their place and appends only F:\d as new text.
    cfg::LIBPATH.set("C:\\a\\sym;D:\\b\\sym;E:\\c;F:\\d");
    EXPECT_EQ(cfgRegistry::global().save(), 0);
    char buffer[200];
    EXPECT_NE(
        tsn::test::readFile(dir / "NimbCapture.ini").find("LIBPATH=$FOUNDATION_TEST_LIBS\\sym;E:\\c;F:\\d\n"),
        std::string::npos);
    // Reading expands the reference again, so the caller gets back the list that was set. The last
    // argument 0 takes the section name as given.
    EXPECT_NE(cfgRegistry::global().readKey("ZUDUZI", "LIBPATH", buffer, sizeof buffer, 0), nullptr);
    EXPECT_STREQ(buffer, "C:\\a\\sym;D:\\b\\sym;E:\\c;F:\\d");
}

TEST_F(CfgFile, SharedKeyItemsReadTheKeyButNeverOverwriteIt) {
    EXPECT_EQ(cfg::THICKLINESIZE.value, 5);
    EXPECT_EQ(cfg::VERYTHICKLINESIZE.value, 5);
    EXPECT_EQ(cfg::symViewfitpercent.value, 95);
    // The item takes its 5 from the key of THICKLINESIZE. Its new value 9 stays in memory: the
    // save reports success and the file keeps every byte.
    cfg::VERYTHICKLINESIZE.setValue(9);
    EXPECT_EQ(cfgRegistry::global().save(), 0);
    EXPECT_EQ(tsn::test::readFile(dir / "NimbCapture.ini"), original);
}

TEST_F(CfgFile, KeyAccessComposesSectionsUnderTheDefault) {
    char buffer[100];
    // With a last argument of 1 the section is looked up under the default one, as "Brevane
    // PACKAGE DEFINITION". With 0 the bare name is used, which has no such key, and the result is
    // null.
    EXPECT_STREQ(
        cfgRegistry::global().readKey("PACKAGE DEFINITION", "SHOW_DERIVATIVES", buffer, sizeof buffer, 1),
        "ON");
    EXPECT_EQ(
        cfgRegistry::global().readKey("PACKAGE DEFINITION", "SHOW_DERIVATIVES", buffer, sizeof buffer, 0),
        nullptr);
    // AUTOSAVE is in the file without a value; readKey reports that as null, just like a missing
    // key.
    EXPECT_EQ(cfgRegistry::global().readKey("Brevane", "AUTOSAVE", buffer, sizeof buffer, 0), nullptr);
    EXPECT_EQ(cfgRegistry::global().writeKey("MRP LIST", "Part1", "R1", 0, 1), 1);
    EXPECT_EQ(cfgRegistry::global().readSectionKeys("MRP LIST", buffer, sizeof buffer, 1), 1);
    EXPECT_STREQ(buffer, "Part1");
    cfgRegistry::global().deleteSection("MRP LIST", 1);
    EXPECT_EQ(tsn::test::readFile(dir / "NimbCapture.ini").find("MRP LIST"), std::string::npos);
    // With "Brevane " in front the section name would be 128 characters long; writeKey refuses it
    // with 0.
    std::string longName(120, 'x');
    EXPECT_EQ(cfgRegistry::global().writeKey(longName.c_str(), "k", "v", 0, 1), 0);
}

TEST_F(CfgFile, FailedWriteIsReportedAndKeepsTheItemModified) {
    // A configuration file in a folder that does not exist cannot be written, even by root.
    cfgRegistry::global().load(platform::toStoredPath(dir / "missing/NimbCapture.ini").c_str(), "Brevane");
    cfg::TEXTHEIGHT.setValue(14);
    EXPECT_EQ(cfgRegistry::global().save(), 1);
    // The mark stays after a failure, so the change is not lost and a later save can still write
    // it.
    EXPECT_EQ(cfg::TEXTHEIGHT.modified, 1);
    // The result has the opposite sense to save(): here 1 is success and 0 failure, while save()
    // gives 0 when all went well.
    EXPECT_EQ(writeProfileString("Brevane", "X", "1",
                                 platform::toStoredPath(dir / "missing/NimbCapture.ini").c_str()),
              0);
    EXPECT_EQ(
        writeProfileString("Brevane", "X", "1", platform::toStoredPath(dir / "NimbCapture.ini").c_str()), 1);
}

TEST(CfgItems, ParseAndFormat) {
    // Constructing an item also enters it in the global registry, and its destructor takes it out
    // again. Parsing takes the leading number and gives 0 when there is none.
    cfgint i("testInt", 0, "TEST", 0);
    i.parse("12abc");
    EXPECT_EQ(i.value, 12);
    i.parse("abc");
    EXPECT_EQ(i.value, 0);
    i.parse("-5");
    EXPECT_EQ(i.value, -5);

    cfgbool b("testBool", 0, "TEST", 0);
    for (const char* on : {"on", "Yes", "TRUE", "1"}) {
        // Starts from the opposite value, so that a parse which did nothing would be noticed.
        b.value = 0;
        b.parse(on);
        EXPECT_EQ(b.value, 1) << on;
    }
    // Only a whole-word match switches on: "01" and "1 " contain a 1 but count as off, and so does
    // empty text.
    for (const char* off : {"01", "1 ", "ONE", "", "2"}) {
        b.value = 1;
        b.parse(off);
        EXPECT_EQ(b.value, 0) << off;
    }
    EXPECT_EQ(b.modified, 0);
    // The mark flips with each change: 0 to 1 sets it, and going back to 0 clears it, because
    // nothing is then left to save.
    b.setAndFlipModified(1);
    EXPECT_EQ(b.modified, 1);
    b.setAndFlipModified(0);
    EXPECT_EQ(b.modified, 0);

    cfgstr s("testStr", "", "TEST", 0);
    std::string big(2000, 'z');
    s.parse(big.c_str());
    // 2000 characters are cut to 1023, leaving room for the terminator in 1024 bytes.
    EXPECT_EQ(std::strlen(s.value), 1023u);
    char out[1024];
    s.modified = 1;
    s.format(out, sizeof out);
    // Formatting into 1024 bytes yields 1021 characters, two fewer than the item holds, and clears
    // the modified mark by itself.
    EXPECT_EQ(std::strlen(out), 1021u);
    EXPECT_EQ(s.modified, 0);

    // The entry with the null name ends the table; no length is passed.
    static const cfgenumEntry table[] = {{"alpha", 0}, {"beta", 1}, {nullptr, -1}};
    cfgenum e("testEnum", 0, table, "TEST", 0);
    EXPECT_EQ(e.parse("BETA"), 1);
    EXPECT_EQ(e.format(out, sizeof out), 1);
    EXPECT_STREQ(out, "BETA");
    // An unknown name does not bring a different result from "BETA", but it does leave the item
    // marked for saving.
    EXPECT_EQ(e.parse("gamma"), 1);
    EXPECT_EQ(e.modified, 1);
}

TEST(CfgItems, SectionNames) {
    char buffer[100];
    // Three forms: an item without a section of its own uses the default name, one below the
    // default gets both names joined by a space, and TABSIZE names its section outright.
    EXPECT_STREQ(cfg::GRIDSIZE.sectionName("Brevane", buffer), "Brevane");
    EXPECT_STREQ(cfg::SHOW_DERIVATIVES.sectionName("Brevane", buffer), "Brevane PACKAGE DEFINITION");
    EXPECT_STREQ(cfg::TABSIZE.sectionName("Brevane", buffer), "ZUDUZI");
}

// The registry holds at most its fixed number of items; one more is silently left out (it is
// then neither loaded nor saved), and nothing is written past the table.
TEST(CfgItems, RegistryIgnoresItemsBeyondItsTable) {
    cfgRegistry& registry = cfgRegistry::global();
    const int before = registry.itemCount;
    // The registry keeps the addresses of its items, so they are allocated one by one; stored
    // directly in the vector they would move when it grows.
    std::vector<std::unique_ptr<cfgint>> extra;
    for (int i = before; i < cfgRegistry::maxItems; ++i)
        extra.push_back(std::make_unique<cfgint>("testFill", 0, "TEST", 0));
    ASSERT_EQ(registry.itemCount, cfgRegistry::maxItems);
    cfgint overflow("testOverflow", 0, "TEST", 0);
    EXPECT_EQ(registry.itemCount, cfgRegistry::maxItems);
    EXPECT_NE(registry.items[cfgRegistry::maxItems - 1], &overflow);
    // Destroying the extra items removes them from the table and brings the count back, while the
    // item that was left out is still alive.
    extra.clear();
    EXPECT_EQ(registry.itemCount, before);
}
