// The signal summary, the native-mode parasitics file and the layout file readers, each over
// small files written by hand from their formats.
#include "capture/message_log.h"
#include "capture/netlist/netlist_log.h"
#include "capture/signal_integrity/layout_readers.h"
#include "capture/signal_integrity/parasitics_file.h"
#include "capture/signal_integrity/signal_summary.h"

#include "writer_test_design.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

namespace capture::si {
namespace {

namespace fs = std::filesystem;

// Three nets: A and B coupled, B and C coupled (one group), D alone with a via.
const char* const kThreeCoupledNets = "*A\n"
                                      "T1 a1 0 a2 0 len=0.01 r=1 l=2e-7 g=0 c=1e-10\n"
                                      "*B\n"
                                      "T2 b1 0 b2 0 len=0.02 r=1 l=2e-7 g=0 c=1e-10\n"
                                      "*C\n"
                                      "T3 c1 0 c2 0 len=0.03 r=1 l=2e-7 g=0 c=1e-10\n"
                                      "*D\n"
                                      "T4 d1 0 d2 0 len=0.04 r=1 l=2e-7 g=0 c=1e-10\n"
                                      "VIA d1 c=0.5\n"
                                      "K1 T1 T2 lm=2e-8 cm=1e-11\n"
                                      "K2 T2 T3 lm=2e-8 cm=1e-11\n";

// Reads one board under several sort orders, then checks the computed values, the printed row and
// the selection of coupled nets against the numbers in kThreeCoupledNets.
TEST(SignalSummary, RowsSortsLinesAndCoupledSelection) {
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir.path() / "board.tln", kThreeCoupledNets);
    struct sortCase {
        int column, direction;
        const char* first;
    };
    // In column 1, direction 1 puts the last name first and direction 0 the first name, which
    // gives D and A.
    for (const sortCase& c : {sortCase{1, 1, "D"}, sortCase{1, 0, "A"}, sortCase{7, 1, "D"}, sortCase{-1, 0, "D"}}) {
        signalSummary summary(dir.path() / "board.tln", c.column, c.direction);
        ASSERT_EQ(summary.error(), 0);
        // This has to stop the test on failure, because front() on an empty list is undefined.
        ASSERT_EQ(summary.rows().size(), 4u);
        EXPECT_EQ(summary.rows().front().name, c.first) << c.column << " " << c.direction;
    }
    signalSummary summary(dir.path() / "board.tln", 1, 0);
    // Column 1 in direction 0 sorts by name, so row 0 is A and row 3 is D.
    const signalRow& a = summary.rows()[0];
    EXPECT_DOUBLE_EQ(a.length, 0.01);
    // Lm/L = 2e-8*0.01 / 2e-9 = 0.1 and Cm/C = 1e-13 / 1e-12 = 0.1.
    EXPECT_NEAR(a.crosstalk, std::sqrt(0.02), 1e-12);
    EXPECT_DOUBLE_EQ(summary.rows()[3].crosstalk, 0); // D has no coupling
    // The file's c=0.5 on the VIA line is in picofarads and is stored in farads.
    EXPECT_DOUBLE_EQ(summary.rows()[3].viaCapacitance, 0.5e-12);
    const auto lines = summary.lines();
    ASSERT_EQ(lines.size(), 4u);
    // rfind with position 0 tests for a prefix, so the columns after these are left open. 0.141421
    // is the square root of 0.02 checked above.
    EXPECT_EQ(lines[0].rfind("A           0.141421  0.010000  2.00", 0), 0u) << lines[0];

    // The entries carry more text after the name, so the selection has to match on the name alone.
    std::vector<signalEntry> entries = {{"A  0.1"}, {"B  0.2"}, {"C  0.3"}, {"D  0.4"}};
    // A and C share no K line; C is reached through B, which shows that the selection follows the
    // whole group and not just direct neighbours. D has no coupling and stays unselected.
    summary.selectCoupled(entries[0], entries);
    EXPECT_TRUE(entries[0].selected && entries[1].selected && entries[2].selected);
    EXPECT_FALSE(entries[3].selected);

    signalSummary missing(dir.path() / "none.tln", 0, 0);
    EXPECT_EQ(missing.error(), -1);
    EXPECT_TRUE(missing.rows().empty());
}

// Writes a parasitics file for a flattened design and checks three effects: the file's contents,
// the messages about pins that do not fit, and the nets the flat pins hang on afterwards. The last
// part appends such files to a netlist.
TEST(ParasiticsFile, PinsMoveOntoTheNetworkAndBadPinsAreReported) {
    tsn::test::TempDir dir;
    writertest::sampleDesign design{dir.path().string()};
    flatDesign flat;
    ASSERT_EQ(design.flatten(flat), 0);
    messageLog log;
    // The log is a single shared instance that now points at a local messageLog, so the clear() at
    // the end of the test must run before that object goes away.
    netlistLog::instance().begin(&log);
    // OUT runs from U1B's output (U1.6) to R1.1; MID's devices lie on two schematic nets and
    // name a pin that does not exist; EN is not chosen.
    tsn::test::writeFile(fs::path(design.path()).replace_extension(".tln"),
                         "*OUT\n"
                         "TLINE U1.6 b len=0.01 r=1 l=2e-7 g=0 c=1e-10\n"
                         "TLINE b R1.1 len=0.01 r=1 l=2e-7 g=0 c=1e-10\n"
                         "DEVICE U1.6 dpin=U1.6\n"
                         "DEVICE R1.1 dpin=R1.1\n"
                         "*MID\n"
                         "TLINE U1.3 U1.4 len=0.01 r=1 l=2e-7 g=0 c=1e-10\n"
                         "DEVICE U1.3 dpin=U1.3\n"
                         "DEVICE U1.9 dpin=U1.9\n"
                         "DEVICE C1.1 dpin=C1.1\n"
                         "*EN\n"
                         "TLINE U1.2 U1.5 len=0.01 r=1 l=2e-7 g=0 c=1e-10\n"
                         "DEVICE U1.2 dpin=U1.2\n");
    const std::vector<signalEntry> entries = {{"OUT", true}, {"MID", true}, {"EN", false}};
    parasiticsRequest request;
    // The request names no extraction file; it is looked for beside the schematic under the
    // extension .tln, which is why the file above is written there.
    request.schematicPath = design.path();
    request.entries = &entries;
    request.ptpPath = fs::path(design.path()).replace_extension(".ptp");
    siMessages messages;
    // The faulty pin of MID decides the return value, yet the parasitics file is still written, as
    // the checks on its text below show.
    EXPECT_EQ(writeParasiticsFile(request, flat, messages), sicode::ercError) << messages.text();
    EXPECT_NE(messages.text().find("Error: Inconsistent pin \"C1.1\""), std::string::npos) << messages.text();
    // A pin missing from the design is only a warning, whereas a pin lying on another schematic
    // net is an error.
    EXPECT_NE(messages.text().find("Warning: can't find pin \"U1.9\""), std::string::npos) << messages.text();
    const std::string ptp = tsn::test::readFile(request.ptpPath);
    // The driving pin U1.6 comes first and keeps the net's own name; the next device pin, R1.1,
    // gets a generated node.
    EXPECT_NE(ptp.find("** Dummy Resistors **\nR__PD_001 OUT 0 1E9\nR__PD_002 $$P"), std::string::npos) << ptp;
    // EN was not chosen: its pins stay on EN.
    EXPECT_EQ(ptp.find("U1.2"), std::string::npos);
    auto [r1, pin] = findFlatPin("R1", "1", flat, false);
    ASSERT_NE(pin, nullptr);
    // R1.1 has left OUT for a generated node, so the line's resistance and delay now lie between
    // it and the driver. Only the prefix is compared, because the number depends on how many nodes
    // were named before.
    EXPECT_EQ(static_cast<flatNet*>(pin->ref->net)->storedName().rfind("$$P", 0), 0u);
    auto [u1, out] = findFlatPin("U1", "6", flat, false);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(static_cast<flatNet*>(out->ref->net)->storedName(), "OUT");
    auto [en, enPin] = findFlatPin("U1", "2", flat, false);
    ASSERT_NE(enPin, nullptr);
    // The extraction file does describe EN, but its entry is not selected, so the pin keeps its
    // schematic net.
    EXPECT_EQ(static_cast<flatNet*>(enPin->ref->net)->storedName(), "EN");

    std::string netlist;
    // The netlist starts empty, so the heading must be the very first text that is added.
    EXPECT_EQ(appendParasitics(netlist, request.ptpPath), 0);
    EXPECT_EQ(netlist.rfind("\n** Kestrin Parasitics **\n", 0), 0u);
    // A parasitics file written by hand, with CR LF line ends, is copied line by line.
    const fs::path byHand = dir.path() / "hand.ptp";
    tsn::test::writeFile(byHand, "** Vias **\r\nC__PV_001 $$P001 0 5E-13\r\n");
    netlist.clear();
    EXPECT_EQ(appendParasitics(netlist, byHand), 0);
    // The carriage returns are gone and the heading stands in front of the copied lines.
    EXPECT_EQ(netlist, "\n** Kestrin Parasitics **\n** Vias **\nC__PV_001 $$P001 0 5E-13\n");
    EXPECT_EQ(appendParasitics(netlist, dir.path() / "none.ptp"), -1);

    // Without an extraction file: -1 and an empty parasitics file.
    fs::remove(fs::path(design.path()).replace_extension(".tln"));
    // The file from the first call still exists here. Reading it back as empty proves that the
    // failed call emptied it, so old parasitics cannot be appended by mistake.
    EXPECT_EQ(writeParasiticsFile(request, flat, messages), -1);
    EXPECT_EQ(tsn::test::readFile(request.ptpPath), "");
    netlistLog::instance().clear();
}

// Runs each signal reader on a small board file in its own syntax, with the same list of names to
// leave out beside it.
TEST(LayoutReaders, SignalsOfEachFormat) {
    tsn::test::TempDir dir;
    struct signalCase {
        const char* format;
        const char* text;
        std::vector<std::string> expected;
    };
    // The cases carry the odd lines of each format. In PCAD the % line yields no name and the
    // escaped brace before ODD is dropped; in cadstar a name ahead of .CON does not count; in
    // tango a .signal without a name is passed over; in wendaro a repeated name is returned twice.
    const signalCase cases[] = {
        {"pads", "*SIGNAL* CLK 1 0\nU1.1 U2.3 r12\n*SIGNAL* DATA\nU1.2 U2.4 S1\n*SIGNAL* SKIPME\nU1 U2 R1\n",
         {"CLK"}},
        {"PCAD", "{N CLK}\n{n DATA}\n% {N HIDDEN}\n{N \\{ODD}\n{N SKIPME}\n", {"CLK", "ODD"}},
        {"cadstar", "\"EARLY\"\n.CON\n\"CLK\" U1 1\n\"SKIPME\" U2 1\nplain\n", {"CLK"}},
        {"tango", ".signal CLK\n.signal\n.other X\n.signal SKIPME\n", {"CLK"}},
        {"wendaro", ".signal A\n.signal A\n", {"A", "A"}},
    };
    for (const signalCase& c : cases) {
        tsn::test::writeFile(dir.path() / "board.txt", c.text);
        // The list is found by the board file's name with the extension .snf. Its lower-case
        // skipme removes SKIPME, so the names are compared without regard to case.
        tsn::test::writeFile(dir.path() / "board.snf", "signals to leave out\nskipme\n.\nDATA\n");
        // A fresh list for each format keeps the names of one case out of the next.
        std::vector<std::string> names;
        EXPECT_EQ(readLayoutSignals(dir.path() / "board.txt", c.format, names), 0) << c.format;
        EXPECT_EQ(names, c.expected) << c.format;
    }
    std::vector<std::string> none;
    // The board file exists at this point, so -1 comes from the unknown format name.
    EXPECT_EQ(readLayoutSignals(dir.path() / "board.txt", "other", none), -1);

    // A backslash at a line's end does not run into the next line.
    const std::vector<std::string> lines = {"{A \\", "B}"};
    // The expected tokens are an open brace, A, B, a closing brace and the end. The lone backslash
    // produces no token of its own and does not join A to B.
    braceTokenizer tokens(lines);
    std::string text;
    EXPECT_EQ(tokens.next(text), braceTokenizer::open);
    EXPECT_EQ(tokens.next(text), braceTokenizer::word);
    EXPECT_EQ(text, "A");
    EXPECT_EQ(tokens.next(text), braceTokenizer::word);
    EXPECT_EQ(text, "B");
    EXPECT_EQ(tokens.next(text), braceTokenizer::close);
    EXPECT_EQ(tokens.next(text), braceTokenizer::end);
}

// Checks that each reader finds the pin count of a part, which the formats keep in different
// places, and that a format error gives 1 with the line number in the text.
TEST(LayoutReaders, PartsOfEachFormatAndFormatErrors) {
    tsn::test::TempDir dir;
    const fs::path file = dir.path() / "board.txt";
    tsn::test::writeFile(file, "*PARTDECAL*\n"
                               "*REMARK* decals\n"
                               "DIP14 I 0 0 2 0 1 14 1\n"
                               "T1 0 0 0\n"
                               "PAD 0 2\n"
                               "-2 60 R 35\n"
                               "-1 60 R\n"
                               "SOT23 I 0 0 2 0 1 3 0\n"
                               "*PARTTYPE*\n"
                               "7400 DIP14 TTL 1 1 0 0\n"
                               "G 0 3\n"
                               "1 2 3\n"
                               "SIGPIN 14 VCC\n"
                               "BJT SOT23:ALT TTL 0 0 0 0\n"
                               "*PART*\n"
                               "U1 7400\n"
                               "Q1 BJT\n"
                               "*END*\n");
    std::vector<layoutPart> parts;
    std::string error;
    EXPECT_EQ(readLayoutParts(file, "pads", parts, &error), 0) << error;
    // The pads reader goes through two tables. U1 is a 7400, whose decal DIP14 has 14 pins; Q1 is
    // a BJT, whose entry SOT23:ALT is resolved by its first name to SOT23 with 3.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].refdes, "U1");
    EXPECT_EQ(parts[0].pins, 14);
    EXPECT_EQ(parts[1].pins, 3);

    // A part type whose decal is missing makes its parts a format error.
    tsn::test::writeFile(file, "*PARTDECAL*\n*PARTTYPE*\nX NODECAL TTL 0 0 0 0\n*PART*\nU9 X\n");
    // The same vector serves all the readings, so it is emptied before each for the counts to
    // describe one file.
    parts.clear();
    EXPECT_EQ(readLayoutParts(file, "pads", parts, &error), 1);
    EXPECT_NE(error.find(file.string() + ", line 5"), std::string::npos) << error;

    tsn::test::writeFile(file, "{COMP_DEF R\n{PIN_DEF\n{P 1}\n{P 2}\n{I R1 R7}\n{COMP_DEF U\n{PIN_DEF\n{P 1}\n{I X U3}\n");
    parts.clear();
    EXPECT_EQ(readLayoutParts(file, "pcad", parts), 0);
    ASSERT_EQ(parts.size(), 2u);
    // In {I R1 R7} the second name is the reference of the placed part. The pins are the P entries
    // of the component definition it stands in: two for R, and one for U, where counting starts
    // again.
    EXPECT_EQ(parts[0].refdes, "R7");
    EXPECT_EQ(parts[0].pins, 2);
    EXPECT_EQ(parts[1].pins, 1);

    tsn::test::writeFile(file, ".part U1 7400 dip16\n.part U2 7400 SMT8\n.part U3 7400 DIP8\n.part U4 7400 DIP14\n");
    parts.clear();
    EXPECT_EQ(readLayoutParts(file, "tango", parts, &error), 1);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].pins, 16);
    EXPECT_EQ(parts[1].pins, 8);
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}

} // namespace
} // namespace capture::si
