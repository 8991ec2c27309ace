// File > New > From DXF (and From IDF) with a placed board open: the drawing (written by ezdxf) becomes a
// new, untitled design through the import dialog and the shipped mapping and technology files; Ctrl+S asks
// for a name, and closing asks to save it, whatever is answered the open board's file stays byte for byte as
// it was. The saved drawing is read by the editing tests' reader.
#include "program_hand.h"
#include "saved_board.h"

#include "idf_import.h"
#include "translator_runtime.h"

#include "pcb/shell/frame.h"

#include "platform/paths.h"

#include <wx/textctrl.h>

namespace pcb::wxui {
namespace {

// A 3000 x 2000 rectangle of four lines on the DXF layer the shipped mapping file gives the board
// outline, and a line on the drawing's layer 0, which no mapping names.
void writeDrawing(const fs::path& dxf) {
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(), "-c",
         "import ezdxf, sys\nd = ezdxf.new('R12')\nm = d.modelspace()\n"
         "p = [(0, 0), (3000, 0), (3000, 2000), (0, 2000), (0, 0)]\n"
         "for a, b in zip(p, p[1:]):\n    m.add_line(a, b, dxfattribs={'layer': 'OUTLINE'})\n"
         "m.add_line((100, 1900), (900, 1900))\nd.saveas(sys.argv[1])\n",
         dxf.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
}

// Runs File > New > From DXF: the import dialog gets the drawing (the mapping and technology
// fields as the program filled them) and Import; the run's log is read and closed.
void importDrawing(ProgramFixture& f, const fs::path& dxf, std::string& mapping, std::string& technology,
                   std::string& runLog) {
    std::optional<win::DialogAnswer> log;
    win::DialogAnswer dialog([&](wxDialog& d) {
        ASSERT_EQ(d.GetTitle(), "DXF  to  QEL");
        // Its fields from the top: the drawing, the mapping file, the technology file.
        std::vector<wxTextCtrl*> fields;
        for (wxWindow* c : d.GetChildren())
            if (auto* t = dynamic_cast<wxTextCtrl*>(c))
                fields.push_back(t);
        ASSERT_EQ(fields.size(), 3u);
        mapping = fields[1]->GetValue().utf8_string();
        technology = fields[2]->GetValue().utf8_string();
        fields[0]->SetValue(wxString::FromUTF8(dxf.string()));
        log.emplace([&runLog](wxDialog& l) {
            for (wxWindow* c : l.GetChildren())
                if (auto* t = dynamic_cast<wxTextCtrl*>(c))
                    runLog = t->GetValue().utf8_string();
        });
        pressControl(d.FindWindow(wxID_OK));
    });
    ASSERT_TRUE(f.window().runMenuCommand(33264)) << "From DXF";
    ASSERT_TRUE(dialog.waitUntilAnswered()) << "the import dialog";
    ASSERT_TRUE(log && log->waitUntilAnswered()) << "the run's log";
    settleWindows();
}

// The imported design is untitled, and Ctrl+S asks for a name (cancelled here: nothing is written).
void expectUntitledAndNothingWritten(ProgramFixture& f, const std::string& board, const std::string& bytes) {
    const std::string title = f.window().GetTitle().utf8_string();
    EXPECT_NE(title.find("Untitled"), std::string::npos) << title;
    EXPECT_TRUE(f.frame().document().pathName().empty());
    std::vector<std::string> prompts;
    f.host->answerPrompt = [&](const FilePrompt& p) {
        prompts.push_back(p.title);
        return std::string();
    };
    saveWithCtrlS(f);
    f.host->answerPrompt = nullptr;
    EXPECT_EQ(prompts, std::vector<std::string>{"Save As"});
    EXPECT_TRUE(tsn::test::readFile(board) == bytes) << "the open board's file was written by Ctrl+S";
}

TEST(DxfImportWalk, ADrawingBecomesAnUntitledDesignAndTheOpenBoardIsNeverWritten) {
    TSN_REQUIRE_PYTHON("ezdxf", "struct");
    for (const platform::MbResult answer : {platform::MbResult::Yes, platform::MbResult::No}) {
        ProgramFixture f;
        ASSERT_TRUE(f.session.ok()) << "no display";
        const std::string board = boardCopy(f.dir, "b.qel");
        const fs::path drawings = f.dir / "drawings";
        fs::create_directories(drawings);
        writeDrawing(drawings / "panel.dxf");
        const std::string bytes = tsn::test::readFile(board);
        ASSERT_TRUE(f.start({board}));
        std::string mapping, technology, runLog;
        importDrawing(f, drawings / "panel.dxf", mapping, technology, runLog);
        EXPECT_EQ(fs::path(mapping).filename(), "qeldxf.ini") << "the shipped mapping file is found";
        EXPECT_EQ(fs::path(technology).filename(), "default.tch") << "and the shipped technology";
        EXPECT_NE(runLog.find("QELDXF"), std::string::npos);
        EXPECT_EQ(runLog.find("WARNING"), std::string::npos) << runLog;
        EXPECT_EQ(runLog.find("ERROR"), std::string::npos) << runLog;
        expectUntitledAndNothingWritten(f, board, bytes);

        // Closing asks to save the drawing's design; Yes asks for its name.
        const fs::path saved = drawings / "panel.qel";
        f.host->answerPrompt = [&](const FilePrompt&) { return saved.string(); };
        f.answer = answer;
        f.boxes.clear();
        ASSERT_TRUE(f.window().Close());
        settleWindows();
        ASSERT_FALSE(f.boxes.empty()) << "closing asks about the changed design";
        EXPECT_EQ(f.boxes.front(), "untitled.qel has changed. Save the changes?");
        EXPECT_TRUE(tsn::test::readFile(board) == bytes) << "the open board's file was written by the close";
        EXPECT_EQ(fs::exists(saved), answer == platform::MbResult::Yes);
        if (answer == platform::MbResult::Yes) {
            const std::string shapes =
                "len(b['comps']), [(o['kind'], len(o['corners'])) for o in b['obs'] if o['kind'] == 4]";
            EXPECT_EQ(savedBoard(saved.string(), shapes), "0 [(4, 5)]\n")
                << "the drawing's outline, none of the board's parts";
        }
    }
}

// File > New > From IDF: cancelled, the open board stays; with a technology file it builds a new
// design as the DXF import does: untitled, Ctrl+S asks for a name, the open board's file unwritten.
TEST(DxfImportWalk, AnIdfBoardWithATechnologyBecomesAnUntitledDesign) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    const std::string board = boardCopy(f.dir, "b.qel");
    const fs::path emn = f.dir / "panel.emn";
    tsn::test::writeFile(emn, ".HEADER\nboard_file 2.0 \"Other\" 2026/12/19.12:00:00 1\n\"panel\" THOU\n"
                              ".END_HEADER\n.BOARD_OUTLINE\n62.0\n0 0.0 0.0 0.0\n0 3000.0 0.0 0.0\n"
                              "0 3000.0 2000.0 0.0\n0 0.0 2000.0 0.0\n0 0.0 0.0 0.0\n.END_BOARD_OUTLINE\n");
    const std::string bytes = tsn::test::readFile(board);
    ASSERT_TRUE(f.start({board}));
    // Cancelled, the open board stays open under its name and nothing is asked.
    f.host->answerIdf = [](bool) { return 0; };
    ASSERT_TRUE(f.window().runMenuCommand(33265)) << "From IDF";
    settleWindows();
    EXPECT_EQ(f.frame().document().pathName(), board);
    EXPECT_TRUE(f.boxes.empty()) << f.boxes.front();
    f.host->answerIdf = [&](bool import) {
        EXPECT_TRUE(import);
        TrBeginSession();
        IdfImportOptions& o = idfImportOptions();
        o = IdfImportOptions{};
        o.technologyFile = (platform::installRoot() / "Tessarine/1.1/default.tch").string();
        o.boardFile = emn.string();
        IdfToQel();
        return 1;
    };
    ASSERT_TRUE(f.window().runMenuCommand(33265)) << "From IDF";
    settleWindows();
    expectUntitledAndNothingWritten(f, board, bytes);
}

} // namespace
} // namespace pcb::wxui
