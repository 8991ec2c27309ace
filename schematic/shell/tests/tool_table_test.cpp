// The tool table over the configuration file: entries read from "Brevane INTERFACES" in the
// file's order, the built-in formats after them, lookup ignoring case, and at shutdown only
// the changed entries of kinds the configuration keeps written back.
#include "capture/shell/core_startup.h"
#include "capture/shell/tool_table.h"

#include "platform/message_box.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

TEST(ToolTable, ReadsTheConfigurationAndWritesBackWhatChanged) {
    tsn::test::TempDir dir;
    const std::filesystem::path ini = dir.path() / "capture.ini";
    tsn::test::writeFile(ini, "[Brevane INTERFACES]\nMYPCB=EXT:.net ECOEXT:.eco REFPINSEP:2\n"
                              "OTHER=PAREX:x REFPINSEP:9 RDBEXT:.rdb BOGUS:1 EXT:.o\n");
    auto oldSink = platform::setMessageBoxSink(
        [](const platform::MessageBoxRequest& r) { return platform::unattendedAnswer(r); });
    ASSERT_EQ(coreStartup(ini.string()), 1);
    toolDescArray* table = toolTable();
    ASSERT_NE(table, nullptr);
    std::vector<std::string> names;
    for (const auto& e : table->entries())
        names.push_back(*e->name);
    EXPECT_EQ(names, (std::vector<std::string>{"MYPCB", "OTHER", "TORVY", "ZUDUZI", "XILINX", "KESTRIN"}));

    translatorDef* mine = table->find("mypcb");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(*mine->ext, ".net");
    EXPECT_EQ(*mine->ecoExt, ".eco");
    EXPECT_STREQ(mine->refPinSep, "-");
    EXPECT_EQ(mine->kind, 3);
    EXPECT_EQ(mine->changed, 0);
    EXPECT_EQ(table->find("OTHER")->refPinSep, nullptr) << "an index outside the list selects none";
    EXPECT_EQ(table->find("OTHER")->formatText(), "EXT:.o PAREX:x RDBEXT:.rdb ");

    translatorDef* simulator = table->find("zuduzi");
    ASSERT_NE(simulator, nullptr);
    EXPECT_EQ(simulator->kind, 1);
    EXPECT_STREQ(simulator->fileExts[0], ".net");
    EXPECT_EQ(table->find("torvy")->formatText(), "EXT:.asc ECOEXT:.swp ");
    EXPECT_EQ(table->find("nothing"), nullptr);

    mine->setExt(".NET"); // the same ignoring case: unchanged
    EXPECT_EQ(mine->changed, 0);
    mine->setExt(".pcb");
    coreShutdown();
    EXPECT_EQ(toolTable(), nullptr);

    const std::string written = tsn::test::readFile(ini);
    EXPECT_NE(written.find("OTHER=PAREX:x REFPINSEP:9"), std::string::npos)
        << "unchanged entries stay as written";
    for (const char* builtIn : {"ZUDUZI=", "XILINX=", "KESTRIN="})
        EXPECT_EQ(written.find(builtIn), std::string::npos) << builtIn;

    // Read back, the written entries carry the same items, each followed by one blank.
    ASSERT_EQ(coreStartup(ini.string()), 1);
    EXPECT_EQ(toolTable()->find("MYPCB")->formatText(), "EXT:.pcb ECOEXT:.eco REFPINSEP:2 ");
    EXPECT_EQ(toolTable()->find("TORVY")->formatText(), "EXT:.asc ECOEXT:.swp ");
    EXPECT_EQ(toolTable()->entries().size(), 7u) << "TORVY read from the file, then built in again";
    coreShutdown();
    platform::setMessageBoxSink(oldSink);
}

TEST(ToolTable, WithoutASectionOnlyTheBuiltInFormats) {
    tsn::test::TempDir dir;
    const std::filesystem::path ini = dir.path() / "capture.ini";
    tsn::test::writeFile(ini, "[Brevane]\nGRIDON=1\n");
    auto oldSink = platform::setMessageBoxSink(
        [](const platform::MessageBoxRequest& r) { return platform::unattendedAnswer(r); });
    ASSERT_EQ(coreStartup(ini.string()), 1);
    EXPECT_EQ(toolTable()->entries().size(), 4u);
    coreShutdown();
    platform::setMessageBoxSink(oldSink);
}

} // namespace
} // namespace capture
