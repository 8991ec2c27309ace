// The command line: files, the switches sym, symgen, i and e, and when a named file opens.
#include "capture/shell/cmd_line.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

// Parses each row's arguments with a fresh CVschedCmdLineInfo and compares the result with the
// row, so no switch carries over from one row to the next. The order of the arguments matters as
// much as their content. A row may leave out its file list, and the check then derives the list
// from the row's single file.
struct cmdLineCase {
    std::vector<std::string> args;
    CVschedCmdLineInfo::shellCommand command;
    std::string file, ini, swap;
    int partEditor, maintenance;
    std::vector<std::string> files{};
};

TEST(CommandLine, SwitchesAndFiles) {
    using sc = CVschedCmdLineInfo::shellCommand;
    // In these rows the command is fileOpen exactly when the last argument is a file name: "a.sch
    // -i my.ini" keeps a.sch as the file but stays fileNew, and adding b.sch and c.sch turns it
    // into fileOpen. A value may be joined to its switch, so "-ini" is i with the value "ni".
    const cmdLineCase cases[] = {
        {{}, sc::fileNew, "", "", "", 0, 0},
        {{"a.sch"}, sc::fileOpen, "a.sch", "", "", 0, 0},
        {{"/abs/a.sch"}, sc::fileOpen, "/abs/a.sch", "", "", 0, 0},
        {{"a.sch", "-E", "a.swp"}, sc::fileNew, "a.sch", "", "a.swp", 0, 0},
        {{"-i", "my.ini", "a.sch"}, sc::fileOpen, "a.sch", "my.ini", "", 0, 0},
        {{"-imy.ini", "a.sch"}, sc::fileOpen, "a.sch", "my.ini", "", 0, 0},
        {{"a.sch", "-i", "my.ini"}, sc::fileNew, "a.sch", "my.ini", "", 0, 0},
        {{"-ini"}, sc::fileNew, "", "ni", "", 0, 0},
        {{"-SYM"}, sc::fileNew, "", "", "", 1, 0},
        {{"-symbol"}, sc::fileNew, "", "", "", 0, 0},
        {{"-symgen", "b.sch"}, sc::fileOpen, "b.sch", "", "", 0, 1},
        {{"a.sch", "b.sch"}, sc::fileOpen, "a.sch", "", "", 0, 0, {"a.sch", "b.sch"}},
        {{"a.sch", "-i", "my.ini", "b.sch", "c.sch"},
         sc::fileOpen,
         "a.sch",
         "my.ini",
         "",
         0,
         0,
         {"a.sch", "b.sch", "c.sch"}},
        {{"a.sch", "-e", "a.swp", "b.sch"}, sc::fileOpen, "a.sch", "", "a.swp", 0, 0, {"a.sch", "b.sch"}},
    };
    for (const cmdLineCase& c : cases) {
        CVschedCmdLineInfo info;
        info.parse(c.args);
        std::string line;
        for (const std::string& a : c.args)
            line += a + " ";
        // The rows share these checks, so the joined arguments tell which row failed.
        SCOPED_TRACE(line);
        EXPECT_EQ(info.command, c.command);
        EXPECT_EQ(info.fileName, c.file);
        EXPECT_EQ(info.iniFile, c.ini);
        EXPECT_EQ(info.swapFile, c.swap);
        EXPECT_EQ(info.partEditor, c.partEditor);
        EXPECT_EQ(info.maintenance, c.maintenance);
        // An omitted list means no files when file is empty, else that one file.
        if (!c.files.empty())
            EXPECT_EQ(info.fileNames, c.files);
        else
            EXPECT_EQ(info.fileNames,
                      info.fileName.empty() ? std::vector<std::string>{} : std::vector{info.fileName});
    }
}

} // namespace
} // namespace capture
