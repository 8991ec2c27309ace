// The outside tools' netlists: their name rules, their sections, and what an outside reader makes
// of PADS, Protel and EDIF output.
#include "capture/netlist/netlist_status.h"
#include "capture/netlist_writers/edif_netlist.h"
#include "capture/netlist_writers/outside_netlists.h"
#include "netlist_membership.h"
#include "writer_test_run.h"

namespace capture::writertest {
namespace {

// The name checks of each format, reached from outside.
template <class Writer> struct exposedChecks : Writer {
    using Writer::Writer;
    using Writer::checkNetName;
    using Writer::checkRefdes;
};

// The template argument picks the rules under test, not the format name "x", which only supplies a
// definition for the constructor. Returns the result for the reference designator first, then the
// one for the net name.
template <class Writer> std::pair<int, int> checksOf(const std::string& refdes, const std::string& net) {
    auto def = layoutFormat("x", ".x");
    exposedChecks<Writer> w(*def, "");
    return {w.checkRefdes(refdes), w.checkNetName(net)};
}

// In each pair 0 accepts the name and 1 refuses it. Length limits are tested from both sides:
// Wendaro takes 39 characters and refuses 40, and a PADS net takes 12 and refuses 13.
TEST(OutsideNameRules, EachFormatRefusesWhatItsToolCannotRead) {
    struct {
        const char* what;
        std::pair<int, int> got;
        std::pair<int, int> want;
    } cases[] = {
        {"PADS 6-character reference, 12-character net", checksOf<padsNetlist>("R12345", "ABCDEFGHIJKL"), {0, 0}},
        {"PADS 8-character reference, 13-character net", checksOf<padsNetlist>("R1234567", "ABCDEFGHIJKLM"), {1, 1}},
        {"PADS reference starting with a digit, net with a blank", checksOf<padsNetlist>("1R", "A B"), {1, 1}},
        {"P-CAD net A=B", checksOf<pcadNetlist>("U1", "A=B"), {0, 1}},
        {"P-CAD reference with $", checksOf<pcadNetlist>("U$1", "N%"), {1, 1}},
        {"Protel 12 and 20 characters", checksOf<protelNetlist>("ABCDEFGHIJKL", "ABCDEFGHIJKLMNOPQRST"), {0, 0}},
        {"Tango 13 and 21 characters", checksOf<tangoNetlist>("ABCDEFGHIJKLM", "ABCDEFGHIJKLMNOPQRSTU"), {1, 1}},
        {"CADSTAR net starting with $", checksOf<cadsNetlist>("U1", "$N1"), {0, 1}},
        {"SciCards digits only, and a full stop", checksOf<scicardsNetlist>("123", "A.B"), {1, 1}},
        {"SciCards letters and digits", checksOf<scicardsNetlist>("U123", "N_1"), {0, 0}},
        {"Wendaro 39 characters", checksOf<wendaroNetlist>(std::string(39, 'U'), std::string(39, 'N')), {0, 0}},
        {"Wendaro 40 characters", checksOf<wendaroNetlist>(std::string(40, 'U'), std::string(40, 'N')), {1, 1}},
        {"EDIF accepts everything", checksOf<edifNetlist>("1 2", "A/B"), {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
}

using OutsideFormats = WriterRun;

// Time and folder are fixed so that no output depends on when or where the test runs.
TEST_F(OutsideFormats, SectionsOfEachFormat) {
    layoutWriterSettings fixed;
    fixed.now = 1136214245; // 2006-01-02 15:04:05 UTC
    fixed.currentDirectory = "C:\\work";
    struct {
        const char* format;
        std::vector<std::string> pieces; // in this order
    } cases[] = {
        {"PADS", {"*PADS-PCB*\n*Part*\n", "C1           CAP\n", "U1           7400\n", "*Net*\n",
                  "*Signal*    MID\nU1.3        U1.4        \n", "*End*\n"}},
        {"PCAD", {"BOARD = design.pcb;\n\nPARTS\n\n", "7400 = U1;\n", "\nNETS\n\n", "MID = U1/3 \nU1/4 \n;\n"}},
        {"Protel", {"[\nC1\nCAP\n\n\n\n]\n", "(\nMID\nU1-3\nU1-4\n)\n"}},
        {"Tango", {"[\nC1\nCAP\n\n\n]\n", "(\nMID\nU1-3\nU1-4\n)\n"}},
        {"CADSTAR", {".csp 23\n.ifl\nmyfile.ind\n/.cpi\n", "/U1           7400\n", ".eod\n.pcb\n.com\n",
                     "U1           L 7400\n", ".con\n", "\"MID\"\nU1 3  U1 4\n", ".eod\n"}},
        {"SciCards", {"L1 1 page1 .\n", "P1 7400 U1\nP4 U1 DIP14\nN1 U1 1 IN\nN1 U1 2 EN\nN1 U1 3 MID\n"}},
        {"Wendaro", {"*Wendaro Netlist Version 16.6.0: Format 1.0\n*timestamp: netlist 1700000000\n",
                     "*component 7400 DIP14 U1\n", "*net MID\n+ U1.3\n+ U1.4\n", "*End\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const int status = run(c.format, ".net", fixed);
        // Warnings are let through because the sections are still written; an error or an aborted
        // run fails here.
        EXPECT_TRUE(status == 0 || status == nlcode::warnings) << status << messages();
        size_t at = 0;
        for (const std::string& piece : c.pieces) {
            // Each search starts behind the piece found before, which makes the order count:
            // CADSTAR's last ".eod" must follow the nets and cannot match the one ahead of ".pcb".
            // A missing piece leaves the position alone, so the pieces after it are still checked.
            const size_t found = text.find(piece, at);
            EXPECT_NE(found, std::string::npos) << "missing " << piece << " in\n" << text;
            if (found != std::string::npos)
                at = found + piece.size();
        }
    }
}

// For CADSTAR the component text is split at the colon: 7400 goes to the component list and DIP14
// to the placement line. Both gates get the same text because they share the package U1.
TEST_F(OutsideFormats, CadstarSplitsComponentAndSciCardsOrdersPins) {
    design.u1a->attr("COMPONENT", "7400:DIP14");
    design.u1b->attr("COMPONENT", "7400:DIP14");
    // U1B's first pin moves from 4 to 10 to tell numeric order from text order: SciCards must list
    // 10 after 6, where sorting as text would put it right after 1.
    design.u1b->pinList[0].number = "10";
    run("CADSTAR", ".net");
    EXPECT_NE(text.find("/U1           7400\n"), std::string::npos) << text;
    EXPECT_NE(text.find("U1           L DIP14\n"), std::string::npos) << text;
    run("SciCards", ".net");
    EXPECT_NE(text.find("N1 U1 1 IN\nN1 U1 2 EN\nN1 U1 3 MID\nN1 U1 5 EN\nN1 U1 6 OUT\nN1 U1 10 MID\n"),
              std::string::npos)
        << text;
}

// The expected header shows the time fields as the C library's struct tm holds them: 2006 is 106
// years after 1900, and 15:04 appears as 15.4 without a leading zero.
TEST_F(OutsideFormats, SciCardsHeaderTimeAndPcadDriveLetterPath) {
    layoutWriterSettings s;
    s.now = 1136214245;
    // The expected hour holds only in UTC, so the zone is set before the run; tzset makes the C
    // library take up the change.
    setenv("TZ", "UTC", 1);
    tzset();
    run("SciCards", ".net", s);
    EXPECT_TRUE(text.starts_with("H1 2 -JAN-106 15.4 \n")) << text;
    // The writer is made directly here to give it a design path of its own. The backslash folders
    // must be cut off on any platform and .sch replaced, so C:\work\amp.sch gives amp.pcb.
    auto def = layoutFormat("PCAD", ".net");
    layoutWriterSettings t;
    t.outputPath = dir / "amp.net";
    auto writer = makeLayoutWriter(*def, "C:\\work\\amp.sch", t);
    flatDesign flat;
    design.flatten(flat);
    writer->writeNetlist(flat, 0);
    EXPECT_TRUE(writer->text().starts_with("BOARD = amp.pcb;\n\n")) << writer->text();
}

// Only COMP_Y is set on R1 here, yet a COMP_X=0 line is expected ahead of it; VALUE follows the
// two coordinates.
TEST_F(OutsideFormats, WendaroPlacementAttributesAndLibraryLines) {
    design.r1->attr("COMP_Y", "250").attr("VALUE", "10K");
    layoutWriterSettings s;
    s.libraryLines = {"\"my lib.olb\" [cells, parts.lib] more"};
    s.lastBackAnnotation = 1600000000;
    run("Wendaro", ".net", s);
    EXPECT_NE(text.find("*timestamp: last backannotation 1600000000\n*localLib \"my lib.olbparts.lib]\"\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("*component RES RES400 R1\n@attribute COMP_X=0\n@attribute COMP_Y=250\n"
                        "@attribute VALUE=10K\n"),
              std::string::npos)
        << text;
}

// The formats an outside reader takes, imported by it: the same pins on the same nets as the
// flattened design.
TEST_F(OutsideFormats, OutsideReaderSeesTheFlatNets) {
    // Skipping or failing for want of the tool is settled before any netlist is written.
    TSN_REQUIRE_TOOL("pcb-rnd");
    flatDesign flat;
    design.flatten(flat);
    const netMembership expected = flatMembership(flat);
    // An import that fails also comes back as an empty set, so an empty expectation would let
    // every format pass without a single net being read.
    ASSERT_FALSE(expected.empty());
    struct {
        const char* format;
        const char* action;
    } cases[] = {
        {"PADS", "LoadFrom(Netlist, %s)"},
        {"Protel", "LoadProtelNetFrom(%s)"},
        {"EDIF", "LoadFrom(Netlist, %s)"},
    };
    // Protel files need an import action of their own; PADS and EDIF go through the same general
    // one. Each round overwrites the output and the imported board in the test's folder, so a
    // round has to compare before the next one runs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        run(c.format, ".net");
        ASSERT_TRUE(std::filesystem::exists(output)) << messages();
        // Only pin membership is compared: a net that the format or the reader renames still
        // matches, while a lost, added or moved pin does not.
        EXPECT_EQ(importedMembership(output, c.action, dir.path()), expected) << text;
    }
}

} // namespace
} // namespace capture::writertest
