// The change files of the outside layout tools on the fixture design (U1 gates A and B, U2 gate
// A, R1): a hand-written file of every line kind per format, applied and checked in the target
// attributes and the log; then the damaged and failing inputs of each.

#include "capture/backannotate/outside_translators.h"
#include "xref_fixture.h"

#include <algorithm>

namespace capture {
namespace {

using OutsideTranslator = test::translatorTest;

// Empties a root's target list between the cases of a table; the root owns what it holds.
void dropTargets(schematic& root) {
    // Deleting the attribute leaves its list node intact, so n->next can still be read. Until
    // clear() has run, the nodes hold pointers to deleted attributes, so nothing may look at the
    // list between the two steps.
    for (list2pNode* n = root.targets.head; n; n = n->next)
        delete static_cast<attribute*>(n->item);
    root.targets.clear();
}

// These three helpers put the log's prefix before a message. The prefixes end in two spaces, and
// the tests compare whole strings, so the spacing counts.
std::string unsupported(const std::string& text) {
    return "Unsupported Back Annotation function:  " + text;
}
std::string syntax(const std::string& text) {
    return "ECO File Syntax Error:  " + text;
}
std::string failed(const std::string& text) {
    return "Back Annotation Error:  " + text;
}

// The expected targets name an instance by the key before the bar: 1;1: starts as U1 gate A, 1;2:
// as U1 gate B, 1;3: as U2 gate A and 1;4: as R1. The part rename, the gate swap and the pin swap
// write such targets; the file's other edits end up as log records.
TEST_F(OutsideTranslator, ThePadsFileOfEveryLineKind) {
    const std::string text = "*PADS-ECO* V9.0 MILS\n"
                             "*REMARK* changes made on the board\n"
                             "*NET*\n"
                             "*SIGNAL* N1 12\n"
                             "U1.1 R1.2\n"
                             "*SIGNAL* N2 0\n"
                             "U2.3\n"
                             "*JOINNETS*\n"
                             "N1 N2\n"
                             "*DELPIN*\n"
                             "U1.3 N4\n"
                             "*SPLITNET*\n"
                             "*SIGNAL* N5\n"
                             "U1.4 U1.5\n"
                             "*SIGNAL* N6\n"
                             "U2.6\n"
                             "*RENNET*\n"
                             "N7 N8\n"
                             "*REMARK* a comment between two pairs\n"
                             "N9 N10\n"
                             "*PART*\n"
                             "ITEMS\n"
                             "7400 U9\n"
                             "*DELPART*\n"
                             "U5 U6\n"
                             "U7\n"
                             "*renpart*\n" // keywords match in any case
                             "R1 R7\n"
                             "*SWPGATES*\n"
                             "U1.A U2.A\n"
                             "*SWPPINS*\n"
                             "U1 1.2\n"
                             "*CHGPART*\n"
                             "U2 7400 74LS00\n"
                             "*END*\n";
    // This answer says that some lines were merely reported. It does not mean that nothing was
    // applied, as the targets checked below show.
    EXPECT_EQ(run(text, "PADS"), ecomsg::unsupported);
    // The records follow the order of the file, but the pins of a split's subnet come out last
    // first: U1.4 U1.5 is listed as U1.5, U1.4. The first subnet's name, N5, also serves as the
    // name of the net being split. The ITEMS line under *PART* gives no record.
    EXPECT_EQ(logTexts(), (std::vector<std::string>{
                              unsupported("Add pin U1.1 to net N1"),
                              unsupported("Add pin R1.2 to net N1"),
                              unsupported("Add pin U2.3 to net N2"),
                              unsupported("Short nets N1 and N2"),
                              unsupported("Delete pin U1.3 from net N4"),
                              unsupported("Splitting net N5: "),
                              unsupported("Pin list for new subnet N5:\nU1.5\nU1.4\n"),
                              unsupported("Pin list for new subnet N6:\nU2.6\n"),
                              unsupported("Rename net N7 to N8"),
                              unsupported("Rename net N9 to N10"),
                              unsupported("Add part type 7400 reference designator U9"),
                              unsupported("Delete part U5"), // U6 on the same line is not reported
                              unsupported("Delete part U7"),
                              unsupported("Change part U2 from type 7400 to type 74LS00"),
                          }));
    // The gate exchange applies at once: the pin swap that follows finds U1's gate A in the
    // instance that was U2's.
    EXPECT_EQ(targets(),
              (std::vector<std::string>{"1;4:|PKGREF=R7", "1;1:|PKGREF=U2", "1;1:|GATE=A", "1;3:|PKGREF=U1",
                                        "1;3:|GATE=A", "1;3:|SWAPPIN(B, A)=A B", "1;3:|SWAPPIN(A, B)=B A"}));
    // The cross reference follows the changes too: R1's entry is found under R7, and U1A leads to
    // 1;3:, which was U2's gate A before the swap. Later lines of a file are therefore resolved
    // against the new names.
    EXPECT_EQ(entryKey("R7"), "1;4:");
    EXPECT_EQ(entryKey("U1A"), "1;3:");
}

// Most cases put a valid rename of R1 to R7 behind the fault as a probe: if it is applied, the
// reader has found its way to the next keyword or pair. The file cut in the middle of a pair has
// nothing left to apply, so it expects no rename.
TEST_F(OutsideTranslator, PadsErrorsEndTheirSectionAndTheFileGoesOn) {
    // 300 characters exceed the 255 a name may have; the message quotes the first 60 of them.
    const std::string longName(300, 'N');
    struct {
        const char* what;
        std::string text;
        // A run with several records still gives a single answer: the split case logs unsupported
        // records and a syntax error, and answers syntaxError. A failed pin swap answers
        // syntaxError as well, although its record carries the Back Annotation Error prefix.
        int result;
        // An empty first string stands for a record that must be there but whose text is not
        // compared.
        std::vector<std::string> log;
        bool renamed; // the *RENPART* R1 R7 after the fault applied
    } cases[] = {
        {"a net without its *SIGNAL* line",
         "*NET*\n*signal* N1\n*RENPART* R1 R7\n",
         ecomsg::syntaxError,
         {syntax("line 2, A *SIGNAL* header line follows a *NET* statment")},
         true},
        {"an empty section",
         "*RENNET*\n*RENPART* R1 R7\n",
         ecomsg::syntaxError,
         {syntax("line 2: Encountered keyword, expecting identifier")},
         true},
        {"a keyword in place of a pair's second name",
         "*JOINNETS* N1\n*RENPART* R1 R7\n",
         ecomsg::syntaxError,
         {syntax("line 2: Encountered keyword, expecting identifier")},
         true},
        {"a third *SIGNAL* in a split",
         "*SPLITNET*\n*SIGNAL* A\n*SIGNAL* B\n*SIGNAL* C\n*RENPART* R1 R7\n",
         ecomsg::syntaxError,
         {unsupported("Splitting net A: "), unsupported("Pin list for new subnet A:\n"),
          unsupported("Pin list for new subnet B:\n"),
          syntax("line 4: Too many *SIGNAL* statements in *SPLITNET*")},
         true},
        {"a file cut in a pair",
         "*RENPART*\nR1",
         ecomsg::syntaxError,
         {syntax("line 2: the file ends, expecting identifier")},
         false},
        {"a file ending in a keyword", "*RENPART* R1 R7\n*DELPART*", 0, {}, true},
        {"a comment to the end of the file", "*RENPART* R1 R7 *REMARK* done", 0, {}, true},
        {"unknown words", "*BOGUS* R1 R9 \x01\xff\n*RENPART* R1 R7\n", 0, {}, true},
        {"an unknown designator",
         "*RENPART*\nQ9 Q10\nR1 R7\n",
         ecomsg::annotationError,
         {failed("Renaming part Q9 to Q10")},
         true},
        {"a name over the word length",
         "*RENPART*\nR1 " + longName + "\nR1 R7\n",
         ecomsg::syntaxError,
         {syntax("line 2: a name longer than 255 characters, not applied: " + longName.substr(0, 60))},
         true},
        {"an unknown gate",
         "*SWPGATES* U1.Z U2.A\n*RENPART* R1 R7\n",
         ecomsg::annotationError,
         {failed("Swapping gate on part U1 with pin# Z with gate on part U2 with pin# A")},
         true},
        {"a pin that does not exist",
         "*SWPPINS* U1 1.9\n*RENPART* R1 R7\n",
         ecomsg::syntaxError,
         {"", failed("Pins 1 and 9 on part U1 not swapped")},
         true},
        {"a keyword after the first part of a pin swap",
         "*SWPPINS* U1\n*RENPART* R1 R7\n",
         ecomsg::syntaxError,
         {syntax("line 2: Encountered keyword, expecting identifier")},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both resets are needed. The previous case may have renamed R1, so its target could pass
        // for one of this case, and the cross reference would know the part as R7 when this case
        // asks for R1.
        dropTargets(fx.sch);
        addFixtureXrefAgain();
        EXPECT_EQ(run(c.text, "pads"), c.result);
        // logTexts() also empties the log, so a case sees its own records alone.
        auto log = logTexts();
        // A refusal of the schematic's own comes first with its own text.
        if (!c.log.empty() && c.log[0].empty() && !log.empty())
            log[0].clear();
        EXPECT_EQ(log, c.log);
        const auto t = targets();
        EXPECT_EQ(std::find(t.begin(), t.end(), "1;4:|PKGREF=R7") != t.end(), c.renamed);
        // A good pin swap writes two SWAPPIN attributes; a failed one must not leave even the
        // first behind.
        EXPECT_EQ(
            std::count_if(t.begin(), t.end(), [](const std::string& s) { return s.find("SWAP") != s.npos; }),
            0);
    }
}

// .SWA_GAT names a gate by one of its pins: pin 1 lies in U1's gate A and pin 4 in gate B, so "1
// 4" exchanges A and B. Both stay in U1, so GATE changes and no PKGREF is written. The words of a
// rename line are taken in pairs, and the odd U9 is dropped without an error.
TEST_F(OutsideTranslator, TheCadstarFileOfEveryLineKind) {
    const std::string text = "# changes of the board\n"
                             ".SWA_GAT U1 U1\n"
                             "1 4\n"
                             "3 6\n" // read, not applied: only a section's first pair acts
                             ".swa_pin U2 1 2\n"
                             ".REN_COM\n"
                             "R1 R7 U9\n"
                             "R7 R9\n"; // a second line of pairs keeps its designators
    EXPECT_EQ(run(text, "CADSTAR"), 0);
    EXPECT_TRUE(logTexts().empty());
    // The SWAPPIN targets stand last although .swa_pin comes before .REN_COM in the file, so this
    // list does not simply follow the lines.
    EXPECT_EQ(targets(), (std::vector<std::string>{"1;1:|GATE=B", "1;2:|GATE=A", "1;4:|PKGREF=R7",
                                                   "1;3:|SWAPPIN(B, A)=A B", "1;3:|SWAPPIN(A, B)=B A"}));
    // After the exchange U1B is found at 1;1:, which started as gate A. R7 still being found below
    // shows that the line "R7 R9" renamed nothing.
    EXPECT_EQ(entryKey("U1B"), "1;1:");
    EXPECT_EQ(entryKey("R7"), "1;4:");
}

// A rename that fails takes the rest of its line with it: R1 R7 after Q9 Q10 is not applied. A
// later section still runs, as after the refused swap of pins 1 and 2, which lie in the same gate.
TEST_F(OutsideTranslator, CadstarFaultsAreReportedAndTheOtherLinesApplied) {
    struct {
        const char* what;
        std::string lines;
        // An answer of 0 does not mean that the whole line was used: in "R1 R7 .SWA_PIN U1 1 2"
        // the dot word ends the pairs, and no pin swap starts there.
        int result;
        std::vector<std::string> log;
        std::vector<std::string> targets;
    } cases[] = {
        {"a gate swap naming one part",
         ".SWA_GAT U1\n1 4\n",
         ecomsg::syntaxError,
         {syntax("Bad .SWA_GAT line: U1")},
         {}},
        {"a gate swap between parts",
         ".SWA_GAT U1 U2\n1 1\n",
         0,
         {},
         {"1;1:|PKGREF=U2", "1;1:|GATE=A", "1;3:|PKGREF=U1", "1;3:|GATE=A"}},
        {"pins of one gate",
         ".SWA_GAT U1 U1\n1 2\n.REN_COM\nR1 R7\n",
         ecomsg::annotationError,
         {failed("Swapping gates 1 and 2 on part U1")},
         {"1;4:|PKGREF=R7"}},
        {"a pin swap short of a pin",
         ".SWA_PIN U1 1\n",
         ecomsg::syntaxError,
         {syntax("Bad .SWA_PIN line: U1 1")},
         {}},
        {"a pin swap on an unknown part",
         ".SWA_PIN X9 1 2\n",
         ecomsg::syntaxError,
         {failed("Pins 1 and 2 on part X9 not swapped")},
         {}},
        {"a rename failing stops its line",
         ".REN_COM\nQ9 Q10 R1 R7\n",
         ecomsg::annotationError,
         {failed("Renaming part Q9 to Q10")},
         {}},
        {"a rename line ending at a dot word",
         ".REN_COM\nR1 R7 .SWA_PIN U1 1 2\n",
         0,
         {},
         {"1;4:|PKGREF=R7"}},
        {"a line too long",
         ".REN_COM\nR1 " + std::string(1100, 'R') + "\n.REN_COM\nR1 R7\n",
         ecomsg::syntaxError,
         {syntax("line too long, not applied: R1 " + std::string(57, 'R'))},
         {"1;4:|PKGREF=R7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dropTargets(fx.sch);
        addFixtureXrefAgain();
        EXPECT_EQ(run(c.lines, "Cadstar"), c.result);
        EXPECT_EQ(logTexts(), c.log);
        // The whole list is compared, so a stray target fails the case as surely as a missing one.
        EXPECT_EQ(targets(), c.targets);
    }
}

// A SCICARDS line starts with a record code, so "R1 R1 R7" renames R1 to R7. An unsupported code
// is reported once, whatever its case: X1 and x1 give one record. The short "R1 Q9" and the code
// Z1 pass without one. TANGO and PROTEL lines start with the old name itself; in the TANGO text
// extra words, a single word, an empty line and a # line are ignored.
TEST_F(OutsideTranslator, TangoProtelAndScicardsRenameAndReport) {
    struct {
        const char* format;
        std::string text;
        int result;
        std::vector<std::string> log;
    } cases[] = {
        {"TANGO", "R1 R7 ignored words\nU2\n\n# comment\n", 0, {}},
        {"protel", "Q9 Q10\nR1 R7\n", ecomsg::annotationError, {failed("Renaming part Q9 to Q10")}},
        {"SCICARDS",
         "R1 R1 R7\nX1 a\nx1 b\nC3 c\nS1\nR1 Q9\nr1 Q9 Q10\nZ1\n",
         ecomsg::annotationError,
         {unsupported("X1"), unsupported("C3"), unsupported("S1"), failed("Renaming part Q9 to Q10")}},
        {"Tango",
         "R1 " + std::string(1100, 'R') + "\nR1 R7\n",
         ecomsg::syntaxError,
         {syntax("line too long, not applied: R1 " + std::string(57, 'R'))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        dropTargets(fx.sch);
        addFixtureXrefAgain();
        EXPECT_EQ(run(c.text, c.format), c.result);
        EXPECT_EQ(logTexts(), c.log);
        // Each text holds exactly one rename that works, R1 to R7, so one expectation fits the
        // table. It also shows that a failed or overlong line does not stop the lines after it.
        EXPECT_EQ(targets(), (std::vector<std::string>{"1;4:|PKGREF=R7"}));
    }
}

TEST_F(OutsideTranslator, EveryFormatUsesTheCrossReference) {
    for (const char* format : {"PADS", "CADSTAR", "TANGO", "PROTEL", "SCICARDS"}) {
        // The format name selects the translator; a null change file must then answer 0 and not an
        // error.
        ecoTranslatorHolder holder(fx.sch, nullptr, format);
        EXPECT_EQ(holder.translator().usesCrossReference(), 1) << format;
        EXPECT_EQ(holder.run(nullptr), 0) << format << ": no change file, nothing to do";
    }
}

} // namespace
} // namespace capture
