// The swap-file translator and the format table on a design held in memory: which lines act,
// what each change records in the design's target attributes, what is reported, and the run
// around the cross-reference.

#include "capture/backannotate/back_annotation.h"
#include "capture/backannotate/eco_translator.h"
#include "capture/design_document.h"
#include "capture/document_strings.h"
#include "capture/part.h"
#include "capture/pin_inst.h"
#include "capture/target_attr.h"
#include "capture/zfile.h"
#include "item_fixture.h"
#include "tsn_test/support.h"
#include "xref_fixture.h"

#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <strings.h>

namespace capture {
namespace {

using SwapFileTranslator = test::translatorTest;

// Feeds swap-file text to the TORVY translator and reads back what the run leaves on the design.
// The fixture's run() writes the text to a temporary file and runs the format's holder on it;
// targets(), logTexts() and entryKey() then show the recorded attributes, the messages and the
// renamed cross-reference entries. Runs inside one test share one design, so targets pile up from
// run to run, while logTexts() empties the log at each call. The last test builds its own design,
// because it needs a cross-reference without the fixture's entries. This constant leaves the swap
// section open, so lines appended to it fall inside that section.
const char* const kHead = ".Section1 Flags\nView=Physical\n.End\n\n.Section2 GateAndPinSwap\n";

TEST_F(SwapFileTranslator, LinesThatDoNotActChangeNothing) {
    struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"only the first section", ".Section1 Flags\nView=Physical\n"},
        {"an empty file", ""},
        {"a section header in other case", ".Section2 gateandpinswap\nChangeRef\tR1\tR7\n"},
        {"a header without a second word", ".Section2\nChangeRef\tR1\tR7\n"},
        {"changes before the section", "ChangeRef\tR1\tR7\n.Section2 GateAndPinSwap\n"},
        {"a keyword in lower case", std::string(kHead) + "changeref U1 U2\nchangepin U1.A \"1\" \"2\"\n"},
        {"one gate empty", std::string(kHead) + "ChangeRef\tU1.A\tU2\n"},
        {"short and garbage lines", std::string(kHead) +
                                        "ChangeRef\nChangeRef\tR1\nChangePin\tU1.A\nChangePin\tU1.A\t\"1\"\n"
                                        "\x01\x02\xff garbage\n# ChangeRef R1 R7\n\x1a\n   \t\n.End\n"},
        {"a file cut in a line", std::string(kHead) + "ChangeR"},
    };
    // The design is not reset between cases, so the checks are cumulative: one recorded target or
    // one set modified flag would also fail the cases after it.
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.text), 0) << c.what;
        EXPECT_TRUE(targets().empty()) << c.what;
        EXPECT_TRUE(logTexts().empty()) << c.what;
        EXPECT_FALSE(fx.sch.isModified()) << c.what;
    }
}

// Keys 1;1: and 1;3: are gate A of U1 and of U2, so the first two lines trade their designators
// while both gates stay A. R1 has no gate and gets a PKGREF alone. The words may be parted by tabs
// or spaces, and the third section adds nothing.
TEST_F(SwapFileTranslator, RenamesExchangesAndPinSwapsAreRecordedTogether) {
    const std::string text = std::string(kHead) +
                             "ChangeRef\tU1.A\tU2.A\n"
                             "ChangeRef\tU2.A\tU1.A\n"
                             "ChangeRef R1 R7\n"
                             "ChangePin\tU1.B\t\"A\"\t\"B\"\n"
                             "ChangePin\tU1.B\t\"b\"\t\"a\"\n" // the same exchange seen from the other pin
                             ".End\n\n.Section3 UpdateProperties Parts\n\"{Reference}\"\n\"U1\"\n.End\n";
    EXPECT_EQ(run(text), 0);
    EXPECT_TRUE(logTexts().empty());
    // Both sides of the gate exchange were found before either entry changed.
    EXPECT_EQ(targets(), (std::vector<std::string>{"1;1:|PKGREF=U2", "1;1:|GATE=A", "1;3:|PKGREF=U1",
                                                   "1;3:|GATE=A", "1;4:|PKGREF=R7", "1;2:|SWAPPIN(A, B)=B A",
                                                   "1;2:|SWAPPIN(B, A)=A B"}));
    // findKey takes designator and gate joined without a dot. The run renames the cross-reference
    // entries as well as recording targets, so U2A now leads to the key that began as U1A.
    EXPECT_EQ(entryKey("U2A"), "1;1:");
    EXPECT_EQ(entryKey("U1A"), "1;3:");
    EXPECT_TRUE(fx.sch.isModified());
}

TEST_F(SwapFileTranslator, ARenameAfterAGateExchangeAndADottedNewName) {
    // The third word is cut only when the second has a '.': R1 becomes "U2.B".
    EXPECT_EQ(run(std::string(kHead) + "ChangeRef\tU1.A\tU2.A\nChangeRef\tR1\tU2.B\n"), 0);
    const auto t = targets();
    // Only the entry for R1 is looked up, so this test leaves open what the one-sided gate line
    // before it records.
    EXPECT_NE(std::find(t.begin(), t.end(), "1;4:|PKGREF=U2.B"), t.end());
}

TEST_F(SwapFileTranslator, APartRenamedInTheFileTakesPartInAGateExchange) {
    // The board names U2 by its new designator U5 in the exchange written after the rename.
    EXPECT_EQ(run(std::string(kHead) + "ChangeRef\tU2\tU5\nChangeRef\tU5.A\tU1.B\nChangeRef\tU1.B\tU5.A\n"),
              0);
    EXPECT_TRUE(logTexts().empty());
    // Key 1;3: starts as U2.A, is renamed to U5 and then becomes U1.B, while 1;2: goes from U1.B
    // to U5.A. Only the final designator of 1;3: is listed; the U5 in between leaves no target of
    // its own.
    EXPECT_EQ(targets(),
              (std::vector<std::string>{"1;3:|PKGREF=U1", "1;3:|GATE=B", "1;2:|PKGREF=U5", "1;2:|GATE=A"}));
    EXPECT_EQ(entryKey("U1B"), "1;3:");
    EXPECT_EQ(entryKey("U5A"), "1;2:");
    EXPECT_EQ(entryKey("U1A"), "1;1:");
    // No entry carries the old name any more: the rename took U2 away and the exchange handed U5
    // to another key.
    EXPECT_EQ(entryKey("U2A"), "-");
}

TEST_F(SwapFileTranslator, PinsRotatedOnTheBoardTakeTheBoardsNumbers) {
    // Gate A of U1 (A=1 B=2 Y=3) and gate B (A=4 B=5 Y=6) on the page.
    std::vector<part*> gates;
    for (const char* gate : {"A", "B"}) {
        part* p = test::placePartWith(fx.pg, "7400", fx.nand, {{"PKGREF", "U1"}});
        // The ids 1 and 2 match the second number in the keys 1;1: and 1;2:, which the
        // cross-reference gives to gates A and B of U1. Recorded changes have to reach these
        // placed parts for the pin numbers to move.
        p->id = static_cast<uint32_t>(gates.size() + 1);
        p->bindPackage(&fx.sch.packageLibraries, "DIP14");
        p->setGate(gate);
        gates.push_back(p);
    }
    auto pinNumbers = [](const part* p) {
        std::string text;
        // A pin may have no number; it is then printed as an empty text, since a null pointer
        // cannot be appended to the string.
        for (const auto& pin : p->pins)
            text += std::string(pin->pinName()) + "=" + (pin->pinNumber() ? pin->pinNumber() : "") + " ";
        return text;
    };
    // The expected rotation is worked out from these starting numbers, so the test stops here if
    // the package or gate did not supply them.
    ASSERT_EQ(pinNumbers(gates[0]), "A=1 B=2 Y=3 ");
    // On the board pad 1 took what pad 2 had, pad 2 what pad 3 had and pad 3 what pad 1 had: the
    // board writes one line per pad, the pin that held the third word's number takes the
    // fourth's. Gate B's inputs are exchanged, written from both pins.
    const std::string swap = std::string(kHead) +
                             "ChangePin\tU1.A\t\"B\"\t\"A\"\n"
                             "ChangePin\tU1.A\t\"Y\"\t\"B\"\n"
                             "ChangePin\tU1.B\t\"B\"\t\"A\"\n"
                             "ChangePin\tU1.A\t\"A\"\t\"Y\"\n"
                             "ChangePin\tU1.B\t\"A\"\t\"B\"\n"
                             "ChangePin\tu1.a\t\"y\"\t\"b\"\n"; // a step written twice is applied once
    const auto path = dir.path() / "rotate.SWP";
    tsn::test::writeFile(path, swap);
    // Answers the run's request to save with success and writes nothing, so the test needs no
    // design file on disk.
    struct quietHost : backAnnotationHost {
        int saveSchematic(schematic&) override { return 0; }
    } host;
    // Replaces the fixture's Ok answer with Yes for this run, so shownBoxes collects nothing from
    // here on. TearDown still puts back the sink that was saved in SetUp.
    platform::setMessageBoxSink([](const platform::MessageBoxRequest&) { return platform::MbResult::Yes; });
    // Unlike run(), this takes the format and a path and carries the changes through to the parts
    // on the page, which is why the pins themselves can be checked afterwards.
    EXPECT_EQ(applyBackAnnotation(&fx.sch, "TORVY", path.string(), host), 0);
    EXPECT_TRUE(logTexts().empty());
    // Each line refers to the numbers held before the run: B takes A's 1, Y takes B's 2 and A
    // takes Y's 3. Applying the same lines as successive exchanges between the named pins would
    // give A=1 B=3 Y=2 instead.
    EXPECT_EQ(pinNumbers(gates[0]), "A=3 B=1 Y=2 ");
    EXPECT_EQ(pinNumbers(gates[1]), "A=5 B=4 Y=6 ");
    const auto t = targets();
    // The name lists the line's fourth word first: the line with "B" then "A" is recorded as
    // SWAPPIN(A, B) with the value B A.
    for (const char* rotated : {"1;1:|SWAPPIN(A, B)=B A", "1;1:|SWAPPIN(B, Y)=Y B", "1;1:|SWAPPIN(Y, A)=A Y"})
        EXPECT_NE(std::find(t.begin(), t.end(), rotated), t.end()) << rotated;
    // Six lines give three targets for gate A and two for gate B. The repeated step adds none,
    // although it is written in lower case.
    EXPECT_EQ(t.size(), 5u);
}

// The result code depends on the kind and order of the failures. After a failed pin swap has set
// syntaxError, a failed rename leaves that code alone, but a failed gate exchange replaces it with
// annotationError. The messages are kept in file order in either case.
TEST_F(SwapFileTranslator, FailuresAreReportedAndTheOtherLinesApplied) {
    struct {
        const char* what;
        const char* lines;
        int result;
        std::vector<std::string> log;
    } cases[] = {
        {"an unknown designator",
         "ChangeRef\tQ9\tQ10\nChangeRef\tR1\tR7\n",
         ecomsg::annotationError,
         {"Back Annotation Error:  Renaming part Q9 to Q10"}},
        {"a gate the package does not have",
         "ChangeRef\tU1.Z\tU2.A\n",
         ecomsg::annotationError,
         {"Back Annotation Error:  Swapping gate on part U1 with pin# Z with gate on part U2 with pin# A"}},
        {"a pin swap on an unknown part",
         "ChangePin\tX9.A\t\"1\"\t\"2\"\n",
         ecomsg::syntaxError,
         {"No entry in XRF file", "Back Annotation Error:  Pins 2 and 1 on part X9 not swapped"}},
        {"a failed rename keeps the pin swap's code",
         "ChangePin\tX9.A\t\"1\"\t\"2\"\nChangeRef\tQ9\tQ10\n",
         ecomsg::syntaxError,
         {"No entry in XRF file", "Back Annotation Error:  Pins 2 and 1 on part X9 not swapped",
          "Back Annotation Error:  Renaming part Q9 to Q10"}},
        {"a later gate failure replaces it",
         "ChangePin\tX9.A\t\"1\"\t\"2\"\nChangeRef\tU1.Z\tU2.A\n",
         ecomsg::annotationError,
         {"No entry in XRF file", "Back Annotation Error:  Pins 2 and 1 on part X9 not swapped",
          "Back Annotation Error:  Swapping gate on part U1 with pin# Z with gate on part U2 with pin# A"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(std::string(kHead) + c.lines), c.result) << c.what;
        // Reading the log also empties it, so each case is compared with its own messages only.
        EXPECT_EQ(logTexts(), c.log) << c.what;
    }
    const auto t = targets();
    // This target comes from the first case and is still there after the later ones, because the
    // targets are never cleared.
    EXPECT_NE(std::find(t.begin(), t.end(), "1;4:|PKGREF=R7"), t.end())
        << "the good line after a bad one applies";
}

TEST_F(SwapFileTranslator, ALineTooLongIsReportedNotAppliedCut) {
    // The name must stay longer than the translator's line limit, or the line would be applied as
    // an ordinary rename.
    const std::string longName(1100, 'N');
    EXPECT_EQ(run(std::string(kHead) + "ChangeRef\tR1\t" + longName + "\n"), ecomsg::syntaxError);
    EXPECT_TRUE(targets().empty());
    const auto log = logTexts();
    ASSERT_EQ(log.size(), 1u);
    // Searching from position 0 only makes this a test of how the message starts; the text after
    // the keyword is left open.
    EXPECT_EQ(log[0].rfind("ECO File Syntax Error:  line too long, not applied: ChangeRef", 0), 0u) << log[0];
}

TEST_F(SwapFileTranslator, TheFormatTablePicksTheTranslator) {
    const std::string text = std::string(kHead) + "ChangeRef\tR1\tR7\n";
    struct {
        const char* format;
        int result;
        const char* log;
    } cases[] = {
        {"torvy", 0, nullptr},
        {"Pcad", ecomsg::undefinedFormat, "Undefined layout format chosen:  P-CAD: no ECO available"},
        {"NOSUCH", ecomsg::undefinedFormat, "Undefined layout format chosen:  Unknown format"},
        {"", ecomsg::undefinedFormat, "Undefined layout format chosen:  Unknown format"},
    };
    for (const auto& c : cases) {
        // The count is taken before each run because the target added by the accepted format
        // remains for the later cases.
        const size_t before = targets().size();
        EXPECT_EQ(run(text, c.format), c.result) << c.format;
        const auto log = logTexts();
        if (!c.log) {
            EXPECT_TRUE(log.empty()) << c.format;
            EXPECT_EQ(targets().size(), before + 1);
            continue;
        }
        ASSERT_EQ(log.size(), 1u) << c.format;
        EXPECT_NE(log[0].find(c.log), std::string::npos) << log[0];
        EXPECT_EQ(targets().size(), before) << c.format << ": nothing was read";
    }
    // A null file is enough here, since the holder is only asked about its translator and never
    // run.
    ecoTranslatorHolder zelvo(fx.sch, nullptr, "zelvo");
    EXPECT_EQ(zelvo.translator().usesCrossReference(), 0);
    EXPECT_EQ(ecoTranslatorHolder(fx.sch, nullptr, "Tango").translator().usesCrossReference(), 1);
}

TEST(SwapFileRun, WithoutACrossReferenceNothingIsTranslated) {
    tsn::test::TempDir dir("capture-torvy-noxrf-");
    std::vector<std::string> boxes;
    const auto old = platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return platform::MbResult::Ok;
    });
    schematic design;
    design.filePath = (dir.path() / "top.sch").string();
    // The cross-reference object exists but has no entries, so the refusals below come from
    // missing content and not from a missing object.
    ASSERT_NE(designData(design).xref, nullptr);
    tsn::test::writeFile(dir.path() / "board.SWP", std::string(kHead) + "ChangeRef\tR1\tR7\n");
    for (const char* xrefText : {"", "1;4:\tR1:\tR\t\nlonely\n"}) {
        // An entry without text writes no top.xrf. It has to come before the entry that writes
        // one, because both passes use the same directory and the file would still be there.
        if (*xrefText)
            tsn::test::writeFile(dir.path() / "top.xrf", xrefText);
        boxes.clear();
        design.getMessageLog()->records.clear();
        zfile file((dir.path() / "board.SWP").string(), "r");
        // Starts at 1 so that the 0 checked below must have been written by the refused run.
        int regenerate = 1;
        EXPECT_EQ(ecoTranslatorHolder(design, &file, "TORVY").run(&regenerate), ecomsg::cannotStart);
        EXPECT_EQ(regenerate, 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind("Could not preview/start back annotation.", 0), 0u);
        ASSERT_EQ(design.getMessageLog()->records.size(), 1u);
        EXPECT_EQ(design.getMessageLog()->records[0].text,
                  "Could not start back annotation, check cross reference file (start)");
        EXPECT_EQ(design.targets.count(), 0);
        EXPECT_FALSE(design.isModified());
    }
    // The sink refers to the local list of box texts, so it must be replaced before that list goes
    // out of scope.
    platform::setMessageBoxSink(old);
}

} // namespace
} // namespace capture
