// Start-up and the program's services: the vendor settings (plain and enciphered, damaged or
// incomplete), the command line (DebugExport, BoardDb's switches, names taken whole), the recent
// files, the application's start without the vendor file and its idle protocol, the crash
// reporter, the cursor and help managers, and the program itself run headless: with -b, with
// names other programs would split, with a damaged file, and killed in the middle of a save.
#include "shell_fixture.h"

#include "pcb/shell/companion_receiver.h"

#include "pcb/shell/app.h"
#include "pcb/shell/crash_handler.h"
#include "pcb/shell/cursors.h"
#include "pcb/shell/help_manager.h"
#include "pcb/shell/splash.h"
#include "pcb/shell/status_bar.h"
#include "pcb/shell/technology.h"
#include "pcb/shell/vendor_settings.h"

#include "pcb/draw/canvas.h"
#include "pcb/draw/colour_tables.h"
#include "pcb/draw/zoom.h"
#include "pcb/messages.h"
#include "pcb/selection.h"

#include "platform/crash_report.h"
#include "platform/crypto/enciphered.h"
#include "platform/held_file_lock.h"
#include "platform/paths.h"
#include "platform/registry.h"

#include "board_generator.h"

#include "boarddb/colour_rules.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/design_files.h"
#include "boarddb/errors.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/union_access.h"
#include "companion/link.h"

#include <atomic>
#include <csignal>
#include <mutex>
#include <regex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace pcbshell {
namespace {

const std::string completeVendorFile = R"([GENERAL]
INI_Installation=id
Installation_Applications=NimbPCB;NimbCapture
Vendor_Name=Test Fab
Vendor_Name_ID=TF
Vendor_Comp_IDs=TF-1;TF-2
Dash_Board_URL=https://dash.invalid/
Dashboard_Style=Full
Pricing_Board_Standard_Type=Std
Pricing_Board_Full_Feature_Type=Full
FTPFolder=up
FTP_Host_Name=host.invalid
HTTP_URL_Start=https://quote.invalid/
Update_Source_URL=https://update.invalid/
[TECHNOLOGIES]
Standard_Technology_2Layer_File=t.tch
Standard_Technology_2Layer_Name=2 Layer PCB INCHES
Standard_Technology_4Layer_File=t.tch
Standard_Technology_4Layer_Name=4 Layer PCB INCHES
Standard_Technology_6Layer_File=t.tch
Standard_Technology_6Layer_Name=6 Layer PCB INCHES
Full_Feature_Technology_File=t.tch
Full_Feature_Technology_Name=Quenby Full Feature
)";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

struct VendorFixture : ::testing::Test {
    tsn::test::TempDir dir{"pcb-vendor-"};
    void SetUp() override {
        pcb::resetVendorSettings();
        pcb::setVendorFilePath(dir / "Tessarine.efi");
        tsn::test::writeFile(dir / "t.tch", "template");
        tsn::test::writeFile(dir / "NimbPCB.ini", "[VENDOR]\nKEY=fab key\n");
        pcb::setProgramIniPath(dir / "NimbPCB.ini");
    }
    void TearDown() override {
        pcb::resetVendorSettings();
        pcb::setProgramIniPath({});
    }
};

// The technologies are checked by the new-board wizard on the installation's own file
// (libs/vendorsettings' tests); here the rest of the file.
TEST_F(VendorFixture, TheStartUpCheckPassesOnlyACompleteFile) {
    struct Case {
        const char* id;
        std::string text;
        bool passes;
    };
    const Case cases[] = {
        {"complete", completeVendorFile, true},
        {"style in lower case", replaced(completeVendorFile, "Dashboard_Style=Full", "Dashboard_Style=half"),
         true},
        {"another style", replaced(completeVendorFile, "Dashboard_Style=Full", "Dashboard_Style=Wide"),
         false},
        {"no vendor", replaced(completeVendorFile, "Vendor_Name=Test Fab", "Vendor_Name="), false},
        {"no company identifiers", replaced(completeVendorFile, "Vendor_Comp_IDs=TF-1;TF-2", "Vendor_Comp_IDs="),
         false},
        {"no file", {}, false},
        {"not an INI file", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        pcb::resetVendorSettings();
        pcb::setVendorFilePath(dir / "Tessarine.efi");
        std::filesystem::remove(dir / "Tessarine.efi");
        if (!c.text.empty())
            tsn::test::writeFile(dir / "Tessarine.efi", c.text);
        EXPECT_EQ(pcb::checkVendorSettings(), c.passes ? 1 : 0);
        EXPECT_EQ(pcb::vendorSettingsProblem().empty(), c.passes) << pcb::vendorSettingsProblem();
    }
}

TEST_F(VendorFixture, LookupsAnswerFromTheTablesAndKeepTheCallersValueOtherwise) {
    tsn::test::writeFile(
        dir / "Tessarine.efi",
        replaced(completeVendorFile, "Full_Feature_Technology_Name=Quenby Full Feature\n", ""));
    EXPECT_FALSE(pcb::loadVendorSettings()) << "a missing key fails the load";
    EXPECT_EQ(pcb::vendorSettingsProblem(),
              "The vendor settings file lacks the value of Full_Feature_Technology_Name in section TECHNOLOGIES.");
    std::string value = "preset";
    EXPECT_EQ(pcb::VendorSetting(value, "GENERAL", "Vendor_Name"), 1) << "nothing half read answers";
    EXPECT_EQ(value, "preset");
    tsn::test::writeFile(dir / "Tessarine.efi", completeVendorFile);
    EXPECT_TRUE(pcb::loadVendorSettings()) << pcb::vendorSettingsProblem();
    EXPECT_EQ(pcb::VendorSetting(value, "GENERAL", "Vendor_Name"), 1);
    EXPECT_EQ(value, "Test Fab");
    value = "mine";
    EXPECT_EQ(pcb::VendorSetting(value, "OTHER", "Vendor_Name"), 1);
    EXPECT_EQ(value, "mine") << "another section leaves the caller's value";
    EXPECT_EQ(pcb::VendorSetting(value, "GENERAL", "No_Such_Key"), 0);
    EXPECT_EQ(value, "");

    pcb::resetVendorSettings();
    pcb::setVendorFilePath(dir / "none.efi");
    value = "preset";
    EXPECT_EQ(pcb::VendorSetting(value, "GENERAL", "FTPFolder"), 1) << "nothing loaded: the preset stays";
    EXPECT_EQ(value, "preset");
    EXPECT_EQ(pcb::pricingBoardType(1), "");
}

TEST_F(VendorFixture, AnEncipheredFileIsReadWithTheKeyOfTheSettingsAndNoOtherWay) {
    const std::string plain = completeVendorFile;
    const auto sealed = platform::crypto::encipher(
        platform::crypto::ByteView(reinterpret_cast<const uint8_t*>(plain.data()), plain.size()), "fab key",
        "Tessarine.efi");
    ASSERT_TRUE(sealed);
    tsn::test::writeFile(dir / "Tessarine.efi", std::string(sealed->begin(), sealed->end()));
    EXPECT_EQ(pcb::checkVendorSettings(), 1) << pcb::vendorSettingsProblem();
    EXPECT_EQ(pcb::pricingBoardType(0), "Full");
    for (const auto& [id, ini, problem] : {std::tuple{"wrong key", "[VENDOR]\nKEY=other\n", "does not fit"},
                                           std::tuple{"no key", "[OTHER]\n", "no key is set"}}) {
        SCOPED_TRACE(id);
        tsn::test::writeFile(dir / "NimbPCB.ini", ini);
        pcb::resetVendorSettings();
        pcb::setVendorFilePath(dir / "Tessarine.efi");
        EXPECT_EQ(pcb::checkVendorSettings(), 0);
        EXPECT_NE(pcb::vendorSettingsProblem().find(problem), std::string::npos)
            << pcb::vendorSettingsProblem();
    }
    // A cut-short file is refused whatever the key.
    tsn::test::writeFile(dir / "NimbPCB.ini", "[VENDOR]\nKEY=fab key\n");
    tsn::test::writeFile(dir / "Tessarine.efi",
                         std::string(sealed->begin(), sealed->begin() + sealed->size() / 2));
    pcb::resetVendorSettings();
    pcb::setVendorFilePath(dir / "Tessarine.efi");
    EXPECT_EQ(pcb::checkVendorSettings(), 0);
    EXPECT_NE(pcb::vendorSettingsProblem().find("damaged"), std::string::npos)
        << pcb::vendorSettingsProblem();
    // No plain copy of the settings was left anywhere in the folder.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_TRUE(e.path().filename() == "Tessarine.efi" || e.path().filename() == "t.tch" ||
                    e.path().filename() == "NimbPCB.ini")
            << e.path();
}

TEST_F(VendorFixture, TheSplashNamesTheVersionAndTheVendorWhenThereIsOne) {
    tsn::test::writeFile(dir / "Tessarine.efi", completeVendorFile);
    const std::vector<pcb::SplashText> with = pcb::CSplash::texts(500);
    ASSERT_EQ(with.size(), 3u);
    EXPECT_EQ(with[0].text, "Version 1.1.0.56");
    EXPECT_EQ(with[0].y, 316);
    EXPECT_EQ(with[2].text, "Castomized Exclusively For Test Fab");
    EXPECT_EQ(with[2].right, 440);
    pcb::resetVendorSettings();
    pcb::setVendorFilePath(dir / "none.efi");
    EXPECT_EQ(pcb::CSplash::texts(500).size(), 2u) << "no vendor line without a vendor";
}

TEST(CommandLine, SwitchesNamesAndDebugExportAsTheProgramReadsThem) {
    struct Case {
        std::vector<std::string> args;
        bool debugExport;
        std::string load, save;
        const char* switches; // letters set
    };
    const Case cases[] = {
        {{"-DebugExport", "board.qel"}, true, "board.qel", "", ""},
        {{"-debugexport", "board.qel"}, false, "board.qel", "", ""},
        {{"-b", "-K", "/abs/my board.qel", "out \"x\".qel"},
         false,
         "/abs/my board.qel",
         "out \"x\".qel",
         "bk"},
        {{"платa.qel", "-l"}, false, "платa.qel", "", "l"},
        // The shared rules: '/' and a letter is a switch, enclosing quotes are not the name's.
        {{"/k", "\"my board.qel\""}, false, "my board.qel", "", "k"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(pcb::parseCommandLine(c.args).m_bDebugExport, c.debugExport);
        std::string error;
        ASSERT_TRUE(pcb::parseBoardArguments(c.args, error)) << error;
        EXPECT_EQ(std::string(LoadFilename), c.load);
        EXPECT_EQ(std::string(SaveFilename), c.save);
        std::string set;
        for (int i = 0; i < 26; ++i)
            if (Flags[i])
                set += char('a' + i);
        EXPECT_EQ(set, c.switches);
    }
    std::string error;
    EXPECT_FALSE(pcb::parseBoardArguments({std::string(600, 'n') + ".qel"}, error));
    EXPECT_NE(error.find("too long"), std::string::npos);
}

TEST(RecentFiles, TheNewestComesFirstAndTheListKeepsTwentyFive) {
    tsn::test::TempDir config("pcb-recent-");
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    platform::Registry profile = pcb::programProfile();
    pcb::RecentFileList list;
    for (int i = 0; i < 30; ++i)
        list.add("/boards/b" + std::to_string(i) + ".qel");
    list.add("/boards/b3.qel");
    ASSERT_EQ(list.files().size(), 25u);
    EXPECT_EQ(list.files().front(), "/boards/b3.qel");
    EXPECT_EQ(list.files()[1], "/boards/b29.qel");
    ASSERT_TRUE(list.save(profile));
    EXPECT_TRUE(std::filesystem::exists(config.path() / "Tessarine" / "1.1" / "NimbPCB.ini"));
    pcb::RecentFileList read;
    read.load(profile);
    EXPECT_EQ(read.files(), list.files());
}

TEST(CursorsAndHelp, TheManagersHandOutWhatTheirTablesSay) {
    struct Maker : pcb::CursorMaker {
        int made = 0;
        std::vector<int> destroyed;
        int makeFromIcon(int iconId, int hotX, int hotY) override {
            EXPECT_EQ(hotX, 10);
            EXPECT_EQ(hotY, 10);
            return iconId == 905 ? 0 : ++made;
        }
        void destroy(int cursor) override { destroyed.push_back(cursor); }
    } maker;
    pcb::CCursorsManager cursors;
    EXPECT_EQ(cursors.getCursor(836), 0) << "an empty table hands out nothing";
    cursors.loadCursors(maker);
    EXPECT_NE(cursors.getCursor(836), 0);
    EXPECT_EQ(cursors.getCursor(836), cursors.getCursor(845));
    EXPECT_EQ(cursors.getCursor(4711), cursors.getCursor(503)) << "an unknown id gets 503's";
    EXPECT_EQ(cursors.getCursor(833), cursors.getCursor(503)) << "a missing icon leaves its id out";
    cursors.clear();
    EXPECT_EQ(int(maker.destroyed.size()), maker.made) << "each cursor made is destroyed once";
    EXPECT_EQ(cursors.getCursor(503), 0);

    pcb::CHelpManager help;
    pcb::ScriptedShellHost host;
    EXPECT_TRUE(help.openDocument(2711, host));
    EXPECT_TRUE(help.openDocument(57670, host));
    ASSERT_EQ(host.opened.size(), 2u);
    EXPECT_EQ(host.opened[0].filename(), "NimbPCB Design Getting Started Tutorial.pdf");
    EXPECT_EQ(host.opened[1].filename(), "NimbPCB Users Guide.pdf");
    EXPECT_EQ(host.opened[0].parent_path().filename(), "Help");
    help.initDocuments();
    EXPECT_EQ(help.documents().size(), 2u);
}

// Each tool of the layout views shows the picture of its own icon: the status line's command id
// picks the table's cursor, and ids the table leaves out get the plain tool's.
TEST(CursorsAndHelp, EachToolGetsTheCursorOfItsIcon) {
    struct IconMaker : pcb::CursorMaker {
        int makeFromIcon(int iconId, int, int) override { return iconId; }
        void destroy(int) override {}
    } maker;
    pcb::CCursorsManager cursors;
    cursors.loadCursors(maker);
    struct Case {
        const char* tool;
        int id, kinds;
        bool autoRip, autoSeg;
        int shapeKind, icon;
    };
    const Case cases[] = {
        {"no tool", 0, 0, false, false, 0, 894},
        {"Select Part", 34346, 0, false, false, 0, 903},
        {"Select Free Via", 34346, 1, false, false, 0, 899},
        {"Select Pin", 34348, 0, false, false, 0, 899},
        {"Select Gate (not in the table)", 34358, 0, false, false, 0, 894},
        {"Move Datum", 30218, 0, false, false, 0, 895},
        {"Move Drill Chart", 30236, 0, false, false, 0, 896},
        {"Follow Route", 30422, 0, true, false, 0, 898},
        {"Edit Route", 30422, 0, false, true, 0, 897},
        {"Heads Up with Vias", 30426, 0, false, false, 0, 901},
        {"Heads Up without Vias", 30424, 0, false, false, 0, 901},
        {"Shove Route", 30430, 0, false, false, 0, 905},
        {"Modify Net", 34404, 0, false, false, 0, 900},
        {"Select Text", 34386, 0, false, false, 0, 906},
        {"Select Shape", 34398, 0, false, false, 0, 1183},
        {"Add/Edit Board Outline", 34398, 0, false, false, 1, 1183},
        {"Add/Edit Free Trace (not in the table)", 34398, 0, false, false, 11, 894},
        {"Select Measurement", 34498, 0, false, false, 0, 902},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        const pcb::ActiveCommandText a =
            pcb::activeCommandText(c.id, c.kinds, c.autoRip, c.autoSeg, c.shapeKind);
        EXPECT_EQ(cursors.getCursor(unsigned(a.stringId)), c.icon);
    }
}

TEST(CrashReporter, AFaultWritesTheLogWithTheSignalBacktraceAndModulesAndEndsTheProcess) {
    tsn::test::TempDir state("pcb-crash-");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("XDG_STATE_HOME", state.path().c_str(), 1);
        pcb::installCrashHandler();
        ::raise(SIGSEGV);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << "the process ends by the signal";
    std::vector<std::filesystem::path> logs;
    for (const auto& e : std::filesystem::directory_iterator(state.path() / "Tessarine" / "crash"))
        logs.push_back(e.path());
    ASSERT_EQ(logs.size(), 1u);
    const std::string log = tsn::test::readFile(logs[0]);
    EXPECT_EQ(log.rfind("NimbPCB caused an Access Violation", 0), 0u) << log;
    EXPECT_NE(log.find("signal 11"), std::string::npos);
    EXPECT_NE(log.find("\nStack:\n"), std::string::npos);
    EXPECT_NE(log.find("\nModules:\n"), std::string::npos);
    EXPECT_NE(log.find("pcb_shell_tests"), std::string::npos) << "the program's own mapping is listed";
    EXPECT_NE(log.find("===== [end of"), std::string::npos);
}

TEST_F(VendorFixture, TheWindowTitleNamesTheVendorWhenTheSettingsNameOne) {
    const platform::MessageBoxSink previous = platform::setMessageBoxSink(&platform::unattendedAnswer);
    const struct {
        const char* what;
        std::string file;
        const char* titleStart;
    } cases[] = {
        {"a vendor", completeVendorFile, "NimbPCB For Test Fab -- "},
        {"an empty name", replaced(completeVendorFile, "Vendor_Name=Test Fab", "Vendor_Name="),
         "NimbPCB -- "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pcb::resetVendorSettings();
        pcb::setVendorFilePath(dir / "Tessarine.efi");
        tsn::test::writeFile(dir / "Tessarine.efi", c.file);
        {
            pcb::ScriptedShellHost host;
            pcb::CPCBEditorApp app(host, nullptr);
            ASSERT_TRUE(app.InitInstance({}));
            EXPECT_EQ(host.title.rfind(c.titleStart, 0), 0u) << host.title;
        }
        DeleteActiveDatabase();
    }
    platform::setMessageBoxSink(previous);
}

TEST(AppStart, AMissingVendorFileOrDesignIsAMessageAndTheProgramStartsWithANewDesign) {
    tsn::test::TempDir dir("pcb-start-");
    std::vector<std::string> boxes;
    const platform::MessageBoxSink previous =
        platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
    pcb::resetVendorSettings();
    pcb::setVendorFilePath(dir / "none.efi");
    {
        pcb::ScriptedShellHost host;
        pcb::CPCBEditorApp app(host, nullptr);
        ASSERT_TRUE(app.InitInstance({(dir / "gone.qel").string()}));
        ASSERT_GE(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].rfind("INI file is missing or its format is incorrect", 0), 0u) << boxes[0];
        EXPECT_NE(app.vendorProblem().find("was not found"), std::string::npos);
        EXPECT_NE(boxes[1].find("gone.qel"), std::string::npos) << boxes[1];
        EXPECT_TRUE(app.mainFrame()->document().pathName().empty());
        EXPECT_TRUE(pcb::designOpen()) << "a new design is open";
        EXPECT_EQ(app.mainFrame()->tabView().activeViewIndex(), 0);
    }
    DeleteActiveDatabase();
    pcb::resetVendorSettings();
    platform::setMessageBoxSink(previous);
}

using AppTest = ShellFixture;

// File New on a fresh installation starts from the shipped default board, found through the
// program's file search: its layers, no parts, no outline, and no message.
TEST_F(AppTest, FileNewStartsFromTheShippedDefaultBoardWithoutAMessage) {
    TSN_REQUIRE_PYTHON();
    const fs::path shipped = platform::installRoot() / "Tessarine/1.1/DEFAULT.QEL";
    ASSERT_TRUE(fs::exists(shipped)) << shipped;
    const auto r =
        tsn::test::runTool({tsn::test::pythonProgram(),
                            (tsn::test::projectDir() / "boarddb/files/tests/record_fixture.py").string(),
                            "decode", shipped.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Lev TOP|TOP|TOP"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Lev BOTTOM|BOT|BOT"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("\nComp"), std::string::npos) << "no parts";
    ASSERT_EQ(doc().fileNew(), 1);
    EXPECT_EQ(boxes, std::vector<std::string>{}) << "no message";
    const DbRec h = header();
    EXPECT_GE(h.layerCount, 4);
    EXPECT_EQ(h.compCount, 0);
    EXPECT_EQ(h.modified, 0);
    EXPECT_TRUE(doc().pathName().empty()) << "untitled: Save asks for a name";
}

TEST_F(AppTest, AFatalErrorOfTheDatabaseWritesTheCustomErrorReport) {
    tsn::test::TempDir state("pcb-fatal-");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("XDG_STATE_HOME", state.path().c_str(), 1);
        pcb::installCrashHandler();
        ComErrInt(31833, 9);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a fatal error never ends as a success";
    std::vector<std::filesystem::path> logs;
    for (const auto& e : std::filesystem::directory_iterator(state.path() / "Tessarine" / "crash"))
        logs.push_back(e.path());
    ASSERT_EQ(logs.size(), 1u);
    const std::string log = tsn::test::readFile(logs[0]);
    EXPECT_EQ(log.rfind("NimbPCB caused custom error with code", 0), 0u) << log;
    EXPECT_NE(log.find("ExceptionAttacher - ErrorHandler"), std::string::npos);
}

TEST_F(AppTest, EcoEditorsNoticeBringsItsRecentSessionsToTheHeadOfTheRecentFiles) {
    tsn::test::writeFile(
        dir / "DATA" / "LSESSION.INI",
        "[Other]\nFile1=/x/not.qel\n[recent file list]\nFile1=/b/new.qel\nfile2 = /b/old.qel\n"
        "Zoom=2\n");
    EXPECT_EQ(pcb::recentSessions(dir.path()), (std::vector<std::string>{"/b/new.qel", "/b/old.qel"}));
    EXPECT_TRUE(pcb::recentSessions(dir / "nowhere").empty());
    pcb::CPCBEditorApp app(host, nullptr);
    app.recentFiles().add("/b/old.qel");
    app.recentFiles().add("/b/mine.qel");
    pcb::setSessionListReload([&] { app.reloadRecentSessions(dir.path()); });
    EXPECT_EQ(pcb::handleCompanionRequest(companion::kReloadSessions).code, 0);
    pcb::setSessionListReload(nullptr);
    EXPECT_EQ(app.recentFiles().files(),
              (std::vector<std::string>{"/b/new.qel", "/b/old.qel", "/b/mine.qel"}));
}

// A part picked on the board is named to the schematic program when it runs; a part the
// schematic program named is not sent back to it.
TEST_F(AppTest, APartPickedOnTheBoardIsNamedToTheSchematicProgramAndNotEchoed) {
    tsn::test::TempDir run("pcb-probe-run-");
    ::chmod(run.path().c_str(), 0700);
    tsn::test::ScopedEnv runtime("XDG_RUNTIME_DIR", run.path().string());
    ASSERT_EQ(open(board()), 1);
    uint8_t comp[boarddb::CompRec::size] = {};
    CompGet(1, comp);
    const std::string name = NameStr(boarddb::getField(comp, boarddb::CompRec::name));

    // Nothing is sent while the schematic program does not run.
    pcb::setCrossProbeSending(true);
    EXPECT_FALSE(pcb::crossProbeToSchematic(boarddb::DbKind::Comp, 1));

    std::string error;
    std::unique_ptr<companion::companionServer> schematic =
        companion::companionServer::listen("Brevane", error);
    ASSERT_NE(schematic, nullptr) << error;
    std::mutex lock;
    std::vector<std::string> heard;
    std::atomic<bool> stop{false};
    std::thread listening([&] {
        while (!stop)
            schematic->pump(
                [&](const std::string& request) {
                    std::lock_guard<std::mutex> hold(lock);
                    heard.push_back(request);
                    return companion::handlerResult{0, "1"};
                },
                false, std::chrono::milliseconds(20));
    });
    EXPECT_TRUE(pcb::crossProbeToSchematic(boarddb::DbKind::Comp, 1));
    EXPECT_FALSE(pcb::crossProbeToSchematic(boarddb::DbKind::Error, 1)) << "markers are not the schematic's";
    EXPECT_EQ(pcb::handleCompanionRequest("Select \"x.sch\" \"COMPONENT " + name + "\" OK").code, 0);
    // A net is named with a pin of a part it joins, by which the schematic finds its wires.
    int32_t net = 1;
    DbRec h;
    DbGet(&h);
    while (net <= h.netCount && ConnNetFirst(net) == 0)
        ++net;
    ASSERT_LE(net, h.netCount) << "a net with connections";
    uint8_t netRecord[boarddb::NetRec::size] = {};
    NetGet(net, netRecord);
    const std::string netName = NameStr(boarddb::getField(netRecord, boarddb::NetRec::name));
    EXPECT_TRUE(pcb::crossProbeToSchematic(boarddb::DbKind::Net, net));
    pcb::setCrossProbeSending(false);
    stop = true;
    listening.join();
    char path[1024] = {};
    GetActiveDatabaseName(path);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], "Select \"" + std::string(path) + "\" \"COMPONENT " + name + "\" OK");
    const std::string head = "Select \"" + std::string(path) + "\" \"NET " + netName + "\" \"PIN ";
    ASSERT_EQ(heard[1].rfind(head, 0), 0u) << heard[1];
    const std::string pin = heard[1].substr(head.size(), heard[1].size() - head.size() - 4);
    EXPECT_EQ(heard[1].substr(heard[1].size() - 4), "\" OK");
    const size_t dot = pin.rfind('.');
    ASSERT_NE(dot, std::string::npos) << pin;
    EXPECT_GT(CompFind(pin.substr(0, dot).c_str()), 0) << "a part of the board: " << pin;
}

// Parts probed from the schematic one after another: each is drawn highlighted (with the pads
// its connections end on), and the one before is drawn off again, so that the view shows in the
// highlight colour exactly what it shows when only the last was ever highlighted.
TEST_F(AppTest, APartProbedFromTheSchematicTakesTheHighlightOffThePartBefore) {
    ASSERT_EQ(open(board()), 1);
    // A highlight colour of the board's own, which no other object of it shows.
    DbColorSort();
    uint8_t rule[boarddb::ColorRec::size] = {};
    boarddb::setField(rule, boarddb::ColorRec::objectClass, boarddb::ColorClassHighlight);
    boarddb::setField(rule, boarddb::ColorRec::layer, boarddb::ColorRec::everyLayer);
    boarddb::setField(rule, boarddb::ColorRec::value, 0x00FF00u);
    DbColorPut(DbColorCreate(), rule);
    {
        // The resistors large.
        const pcb::EngineCommand zoom(design());
        pcb::ZoomTo(231000, 186000, 80000, 53000);
    }
    design().paint();
    pcb::ImageDevice& device = windows[0]->device();
    const uint32_t green = pcb::paletteRgb(windows[0]->engineView().canvas.highlight[1].colour);
    // The pixels of the view in the highlight colour.
    const auto lit = [&] {
        std::vector<int> at;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 600; ++x)
                if (device.image().pixel(x, y) == green)
                    at.push_back(y * 600 + x);
        return at;
    };
    ASSERT_TRUE(lit().empty());
    {
        // The program takes the requests in the design view's bracket, as it runs its commands.
        const pcb::EngineCommand bracket(design());
        EXPECT_EQ(pcb::handleCompanionRequest("Select \"x.sch\" \"COMPONENT R1\" OK").code, 0);
        EXPECT_GT(lit().size(), 100u) << "R1 highlighted";
        EXPECT_EQ(pcb::handleCompanionRequest("Select \"x.sch\" \"COMPONENT R2\" OK").code, 0);
    }
    const std::vector<int> probed = lit();
    EXPECT_EQ(pcb::highlightedObject().id, CompFind("R2"));
    // R2 alone highlighted on the view drawn afresh.
    design().paint();
    {
        const pcb::EngineCommand bracket(design());
        pcb::SelectionHighlightSet(boarddb::DbKind::Comp, int16_t(CompFind("R2")), 0);
    }
    EXPECT_GT(lit().size(), 100u) << "R2 highlighted";
    EXPECT_EQ(probed, lit()) << "R1's highlight is drawn off";
}

TEST_F(AppTest, IdleTimePostsOneStepWhileABatchRunsAndClearsTheInterrupt) {
    pcb::CPCBEditorApp app(host, nullptr);
    pcb::interruptFlag = 1;
    app.OnIdle(0);
    EXPECT_TRUE(host.posted.empty());
    EXPECT_EQ(pcb::interruptFlag, 0);
    pcb::engine().idleStep = [] { return 0; };
    app.OnIdle(0);
    EXPECT_EQ(host.posted, (std::vector<int>{pcb::cmd::IdleStep}));
    pcb::engine().idleStep = nullptr;
}

// The program run as a process without a window.
tsn::test::ToolResult nimbpcb(const std::vector<std::string>& args) {
    std::vector<std::string> argv{NIMBPCB_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    return tsn::test::runTool(argv);
}

TEST(NimbPCBProgram, RunsHeadlessOnNamesOtherProgramsWouldSplitAndRefusesBadFiles) {
    tsn::test::TempDir dir("pcb-program-");
    for (const char* name : {"my board.qel", "it's \"quoted\".qel", "платa 板.qel"}) {
        SCOPED_TRACE(name);
        std::filesystem::copy_file(TSN_FLOW_BOARD, dir / name);
        const auto r = nimbpcb({"-b", (dir / name).string()});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find(name), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("8 components"), std::string::npos) << r.output;
    }
    tsn::test::writeFile(dir / "damaged.qel", std::string(3000, '\x11'));
    const auto damaged = nimbpcb({"-b", (dir / "damaged.qel").string()});
    EXPECT_EQ(damaged.exitCode, 2) << damaged.output;
    EXPECT_NE(damaged.output.find("damaged.qel"), std::string::npos);
    EXPECT_EQ(tsn::test::readFile(dir / "damaged.qel"), std::string(3000, '\x11'));
}

// Switches p, i and k without a window: the batch autoplacement of the board's strategy places
// the parts EcoEditor left beside the outline and saves under the second name, as the saved file
// read with nothing of the suite shows.
TEST(NimbPCBProgram, SwitchesPIAndKPlaceTheBoardAndSaveItUnderTheSecondName) {
    tsn::test::TempDir dir("pcb-program-");
    std::filesystem::copy_file(TSN_FLOW_BOARD, dir / "board.qel");
    const std::string placed = (dir / "placed.qel").string();
    const auto r = nimbpcb({"-b", "-p", "-i", "-k", (dir / "board.qel").string(), placed});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Automatic placement took"), std::string::npos) << r.output;
    const auto check = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "layout/placement/tests/placed_board_check.py").string(), placed});
    EXPECT_EQ(check.output.substr(0, check.output.find(" connections")), "components 8 outside 0")
        << check.output;
}

// Switches i and k without a window and without p: route mode's start routes the placed board by
// its strategy's sweeps and saves it under the second name, as the saved file read with nothing
// of the suite shows; the board opened stays as it was. A second name in a folder that cannot be
// written ends with status 1, the name in the message, and no file there.
TEST(NimbPCBProgram, SwitchesIAndKRouteTheBoardAndSaveItUnderTheSecondNameOrFailWhenItCannot) {
    tsn::test::TempDir dir("pcb-program-");
    const std::filesystem::path board = dir / "board.qel";
    std::filesystem::copy_file(TSN_FLOW_BOARD_PLACED, board);
    const std::string opened = tsn::test::readFile(board);
    const auto boardState = [](const std::filesystem::path& path) {
        const auto check = tsn::test::runTool(
            {tsn::test::pythonProgram(),
             (tsn::test::projectDir() / "layout/placement/tests/placed_board_check.py").string(),
             path.string()});
        return check.output;
    };
    ASSERT_NE(boardState(board).find("unrouted 10"), std::string::npos) << boardState(board);

    const std::filesystem::path routed = dir / "routed.qel";
    const auto r = nimbpcb({"-b", "-i", "-k", board.string(), routed.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(boardState(routed), "components 8 outside 0 connections 10 unrouted 0\n");
    EXPECT_EQ(tsn::test::readFile(board), opened) << "the board opened is not written over";
    const std::string log = tsn::test::readFile(dir / "layout.log");
    EXPECT_NE(log.find("10 of 10 connections routed (100%)"), std::string::npos) << log;

    // A file stands where the second name's folder should be: nothing can be written there.
    tsn::test::writeFile(dir / "blocked", "a file, not a folder");
    const std::filesystem::path unwritable = dir / "blocked" / "routed.qel";
    const auto refused = nimbpcb({"-b", "-i", "-k", board.string(), unwritable.string()});
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_NE(refused.output.find("the routed design was not saved as " + unwritable.string()),
              std::string::npos)
        << refused.output;
    EXPECT_FALSE(std::filesystem::exists(unwritable));
    EXPECT_EQ(tsn::test::readFile(board), opened);
}

// Switch v beside a marker script: the program fills the board's pours and lists them, or checks
// them, instead of stopping for want of a pour engine. A finished run ends with status 0 (also
// when no script is there: nothing to do); one that cannot write its files says why and ends
// with 1.
TEST_F(AppTest, SwitchVBesideAMarkerScriptListsAndChecksTheBoardsPours) {
    ASSERT_EQ(DbLoad(TSN_FLOW_BOARD, DbLoadDesign), 1);
    DbRec h{};
    DbGet(&h);
    const int32_t corners[5][2] = {
        {h.minX, h.minY}, {h.minX, h.maxY}, {h.maxX, h.maxY}, {h.maxX, h.minY}, {h.minX, h.minY}};
    std::vector<uint8_t> o(size_t{boarddb::ObsRec::bufferSize});
    const int32_t id = UnionCreate(boarddb::DbKind::Obs);
    DbDefault(boarddb::DbKind::Obs, o.data(), id);
    boarddb::setField(o.data(), boarddb::ObsRec::obsKind, boarddb::ObsKindCopperPour);
    boarddb::setField(o.data(), boarddb::ObsRec::layer, uint8_t(1));
    boarddb::setField(o.data(), boarddb::ObsRec::net, int16_t(boarddb::ObsRec::noNet));
    boarddb::setField(o.data(), boarddb::ObsRec::width, int32_t(600));
    boarddb::setField(o.data(), boarddb::ObsRec::clearance, int32_t(720));
    boarddb::setField(o.data(), boarddb::ObsRec::fillStyle, uint8_t(4));
    boarddb::setField(o.data(), boarddb::ObsRec::cornerCount, int16_t(5));
    for (int k = 0; k < 5; ++k) {
        boarddb::setField(boarddb::element(o.data(), boarddb::ObsRec::corners, k), boarddb::ObsCorner::x,
                          corners[k][0]);
        boarddb::setField(boarddb::element(o.data(), boarddb::ObsRec::corners, k), boarddb::ObsCorner::y,
                          corners[k][1]);
    }
    UnionPut(boarddb::DbKind::Obs, id, o.data());
    const std::string board = (dir / "poured.qel").string();
    ASSERT_EQ(DbSave(board.c_str(), DbSaveDesign), 1);
    DeleteActiveDatabase();

    auto r = nimbpcb({"-b", "-v", board});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("no regression script"), std::string::npos) << r.output;

    tsn::test::writeFile(dir / "poursort.bat", "rem\n");
    r = nimbpcb({"-b", "-v", board});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("not available"), std::string::npos) << r.output;
    const std::string listing = tsn::test::readFile(dir / "allpours.txt");
    EXPECT_EQ(listing.rfind("pour1.txt uid(", 0), 0u) << listing << r.output;
    const std::string strokes = tsn::test::readFile(dir / "pour1.txt");
    EXPECT_TRUE(std::regex_search(strokes,
                                  std::regex(R"(^\(-?\d{2,},-?\d{2,}\) - \(-?\d{2,},-?\d{2,}\) w\(\d+\)\n)")))
        << strokes.substr(0, 200);

    std::filesystem::remove(dir / "poursort.bat");
    tsn::test::writeFile(dir / "pourdrc.bat", "rem\n");
    r = nimbpcb({"-b", "-v", board});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("not available"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "pourdiff.out")) << "the refilled pour keeps its clearances";

    // The ratsnest dumps cannot be written where a folder stands in the dump's place.
    std::filesystem::remove(dir / "pourdrc.bat");
    tsn::test::writeFile(dir / "domincon.bat", "rem\n");
    std::filesystem::create_directory(dir / "before.txt");
    r = nimbpcb({"-b", "-v", board});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("could not write before.txt"), std::string::npos) << r.output;
}

// `NimbPCB -b` in an empty working folder starts a new design from the shipped default board and
// says so by the name its window gives it; it holds no file and reports none in use, not even a
// file named as a new design is ("untitled.qel") that another program holds there. A board
// another program holds is still reported in use, and read. Before, the run reported the new
// design's name, a file that did not exist, in use by another application.
TEST(NimbPCBProgram, InAnEmptyFolderTheBatchStartsANewDesignAndNamesNoFileInUse) {
    tsn::test::TempDir dir("pcb-empty-");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const auto fresh = nimbpcb({"-b"});
    EXPECT_EQ(fresh.exitCode, 0) << fresh.output;
    EXPECT_EQ(fresh.output.rfind("Untitled: 0 components, 0 nets, 0 connections, ", 0), 0u) << fresh.output;
    EXPECT_EQ(fresh.output.find("in use"), std::string::npos) << fresh.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "untitled.qel"));

    // Another program holds a board named as the new design is, and one of its own name.
    std::filesystem::copy_file(TSN_FLOW_BOARD, dir / "untitled.qel");
    std::filesystem::copy_file(TSN_FLOW_BOARD, dir / "held.qel");
    platform::HeldFileLock untitled, held;
    ASSERT_TRUE(untitled.lock((dir / "untitled.qel").string(), false));
    ASSERT_TRUE(held.lock((dir / "held.qel").string(), false));
    const auto beside = nimbpcb({"-b"});
    EXPECT_EQ(beside.exitCode, 0) << beside.output;
    EXPECT_EQ(beside.output, fresh.output);
    const auto named = nimbpcb({"-b", (dir / "held.qel").string()});
    EXPECT_EQ(named.exitCode, 0) << named.output;
    EXPECT_NE(named.output.find("held.qel is in use by another application: it is read, not written"),
              std::string::npos)
        << named.output;
    EXPECT_NE(named.output.find("8 components"), std::string::npos) << named.output;
    std::filesystem::current_path(before);
}

TEST(NimbPCBProgram, AtStartUndoFilesOfEndedProcessesGoAndThoseOfRunningOnesStay) {
    tsn::test::TempDir dir("pcb-undo-");
    std::filesystem::copy_file(TSN_FLOW_BOARD, dir / "board.qel");
    // A process that has ended (reaped), and two that run while the program starts: this test
    // and the one that started it stand in for other NimbPCBs working in the folder.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string ended = std::to_string(child), self = std::to_string(::getpid()),
                      parent = std::to_string(::getppid());
    const struct {
        std::string name;
        bool stays;
    } files[] = {
        {"~undo." + ended + ".qel", false},
        {"~undo2." + ended + ".qel", false},
        {"~undo." + self + ".qel", true},
        {"~undo2." + self + ".qel", true},
        {"~undo." + parent + ".qel", true},
        {"board.recover." + ended + ".qel", true},
        {"~undo." + ended + ".qel.bak", true},
        {"~undo.x" + ended + ".qel", true},
        {"~undo..qel", true},
        {"~undo.0.qel", true},
    };
    for (const auto& f : files)
        tsn::test::writeFile(dir / f.name, "undo");
    const auto r = nimbpcb({"-b", (dir / "board.qel").string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    for (const auto& f : files)
        EXPECT_EQ(std::filesystem::exists(dir / f.name), f.stays) << f.name;
}

TEST_F(AppTest, AKillDuringASaveLeavesAWholeDesignFile) {
    // A board large enough that a save takes a while, saved again and again by the document in
    // a child process that is killed at a different moment each round.
    pcbgen::newGeneratedBoard({.components = 3000, .seed = 7});
    const std::string path = (dir / "large board.qel").string();
    ASSERT_EQ(DbSave(path.c_str(), DbSaveDesign), 1);
    DeleteActiveDatabase();
    for (int round = 0; round < 6; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (doc().OnOpenDocument(path) != 1)
                ::_exit(3);
            for (;;)
                doc().fileSave();
        }
        ::usleep(useconds_t(250000 + round * 43000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child was still saving when it was killed";
        EXPECT_TRUE(independentlyReadable(path)) << "round " << round;
    }
    ASSERT_EQ(open(path), 1) << lastBox();
    EXPECT_EQ(header().compCount, 3000);
}

} // namespace
} // namespace pcbshell
