// The page's electrical rule checks: one page per finding, each reporting exactly that finding
// with its kind (error or warning) and the check's result; clean pages and the bundled examples
// report nothing, and so does a new design.

#include "capture/attr_list.h"
#include "capture/cfg_keys.h"
#include "capture/page_strings.h"
#include "capture/string_table.h"

#include "capture/marker.h"

#include "copper_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace capture {
namespace {

namespace fs = std::filesystem;
using test::addSymbol;
using test::copperFixture;

// A fresh page with the symbols the cases draw with.
struct ercPage : copperFixture {
    // A bracketed range in a pin name makes one pin carry several signals: Q[0-1] is the two
    // signals Q[0] and Q[1]. The cases set this pin against ONEPIN, whose pin X carries one.
    symdef* offPage = addSymbol(symbols, "OFFPAGE", 'o', {"P"}, {});
    symdef* interfacePort = addSymbol(symbols, "IF", 'h', {"P"}, {});
    symdef* twoSignalPin = addSymbol(symbols, "BUSPIN", 's', {"Q[0-1]"}, {});
    symdef* onePin = addSymbol(symbols, "ONEPIN", 's', {"X"}, {});

    ercPage() { registerPageStrings(); }

    // Draws a bus and returns the copper that owns the segment, read after the labelling. A null
    // label leaves the bus unlabeled, which is not the same as an empty label.
    copper* bus(zpoint a, zpoint b, const char* label) {
        busseg* s = drawBus(a, b);
        if (label)
            s->labelWith(label, pg, &sch);
        return s->owner;
    }
    copper* wire(zpoint a, zpoint b, const char* label) {
        wireseg* s = drawWire(a, b);
        if (label)
            s->labelWith(label, pg, &sch);
        return s->owner;
    }
    // Changes a copper's label where the editor's label checks would refuse it.
    static void forceLabel(copper* c, const char* label) {
        // The attribute found is used without a check, so the copper must already have a label.
        // The cases therefore draw with a valid one such as D[0-3] and then overwrite it.
        c->attrs->findByKind(akLABEL)->setValue(label);
    }
    // One line for each record, such as "2917 W Bus with no connections  D[0-3]", with W for a
    // warning and E for an error. It serves the failure messages.
    std::string logDump() {
        std::string out;
        for (const logRecord& r : sch.getMessageLog()->records)
            out += std::to_string(r.code) + (r.warning ? " W " : " E ") + r.text + "\n";
        return out;
    }
};

// One row of the table. The warning flag is used twice: it is compared with the record's own flag,
// and it selects the overall result expected from the check.
struct ercCase {
    const char* what;
    std::function<void(ercPage&)> draw;
    int code;
    bool warning;
    const char* text; // the whole text of the report
};

// Each drawing must provoke its own finding and no other, so a case often needs extra items, or
// has to leave some out, to keep the remaining checks quiet. When adding a row, make sure that a
// second rule does not fire on the same drawing.
TEST(PageErc, EachFindingIsReportedAloneWithItsKind) {
    const ercCase cases[] = {
        {"a labeled bus and nothing else", [](ercPage& f) { f.bus({0, 0}, {100, 0}, "D[0-3]"); }, 2917, true,
         "Bus with no connections  D[0-3]"},
        {"an unlabeled bus with a wire on it",
         [](ercPage& f) {
             // The wire gives the bus a connection, so the finding is the missing label and not
             // 2917. The wire is unlabeled too, yet 2915 is not expected beside the bus's own
             // error.
             f.bus({0, 0}, {100, 0}, nullptr);
             f.wire({50, 0}, {50, 50}, nullptr);
         },
         2913, false, "Unlabeled bus"},
        {"a bus label of no signal",
         [](ercPage& f) { ercPage::forceLabel(f.bus({0, 0}, {100, 0}, "D[0-3]"), "D[3-]"); }, 2835, false,
         "Acceptable bus labels must be A[0-5] or CLK,CLKA,CLKD D[3-]"},
        {"a bus of four signals on a pin of two",
         [](ercPage& f) {
             // The part's pin and the start of the bus share the point 0,0, which joins them. Four
             // signals, D[0-3], then meet the two of Q[0-1].
             f.placePart(f.twoSignalPin, 0, 0);
             f.bus({0, 0}, {0, 100}, "D[0-3]");
         },
         2836, false, "Bus is different width than connected pin or port D[0-3]"},
        {"a wire whose label the bus does not carry",
         [](ercPage& f) {
             // D1 is one of the bus's signals, so the wire can be labeled normally first. Changing
             // it to CLK afterwards leaves a wire that names none of D0 to D3.
             f.bus({0, 0}, {100, 0}, "D[0-3]");
             ercPage::forceLabel(f.wire({50, 0}, {50, 50}, "D1"), "CLK");
         },
         2834, false, "Wire not in bus's list of signals CLK"},
        {"an unlabeled wire on a bus",
         [](ercPage& f) {
             f.bus({0, 0}, {100, 0}, "D[0-3]");
             f.wire({50, 0}, {50, 50}, nullptr);
         },
         2915, false, "Unlabeled wire connected to a bus"},
        {"two buses of different signals joined",
         [](ercPage& f) {
             // The two buses meet end to end at 100,0. The report names them by the part of the
             // label before the bracket, D and E.
             f.bus({0, 0}, {100, 0}, "D[0-1]");
             f.bus({100, 0}, {200, 0}, "E[0-1]");
         },
         2934, true,
         "Directly connecting two different buses is not supported. Ignoring connection between 'D' and 'E'"},
        {"a port without label", [](ercPage& f) { f.placePort(f.offPage, 0, 0, nullptr); }, 2908, false,
         "Unlabeled port."},
        {"a port label of no signal", [](ercPage& f) { f.placePort(f.interfacePort, 0, 0, "D[3-]"); }, 2914, false,
         "Port label format D[3-]"},
        {"a port on nothing", [](ercPage& f) { f.placePort(f.interfacePort, 0, 0, "IN"); }, 2918, true,
         "Port IN is not connected to anything"},
        {"a port whose bus carries its signals in another order",
         [](ercPage& f) {
             // Port and bus carry the same four signals, so the width agrees and only the order
             // differs: 0 to 3 against 3 to 0.
             f.placePort(f.interfacePort, 0, 0, "A[0-3]");
             f.bus({0, 0}, {100, 0}, "A[3-0]");
         },
         2939, true, "Bus signal order is different than port signal order.  Shorts may unexpectedly occur. A[3-0]"},
        {"two equal parts on one place",
         [](ercPage& f) {
             f.placePart(f.resistor, 0, 0);
             f.placePart(f.resistor, 0, 0);
         },
         2916, true, "Parts possibly overlying each other"},
        {"a single-signal pin on a pin of two signals",
         [](ercPage& f) {
             f.placePart(f.twoSignalPin, 0, 0);
             f.placePart(f.onePin, 0, 0);
         },
         2933, true, "Single signal pin is connected to multi-signal pin of another part"},
        {"a wire on a pin of two signals",
         [](ercPage& f) {
             f.placePart(f.twoSignalPin, 0, 0);
             f.wire({0, 0}, {0, 100}, nullptr);
         },
         2927, false, "Wire is connected to multi-signal pin of a port or part"},
        {"a wire labeled with two signals joined to both signals of a pin",
         [](ercPage& f) {
             // This join is read from text instead of being drawn, with a wire already labeled
             // Q[0-1] and already joined to the pin at 0,0. A failed ASSERT here leaves only the
             // lambda, so the checks in the loop below still run for this case.
             ASSERT_EQ(f.readText("part 1 BUSPIN 0 0 h\nw 2\na 0 sr 0:3 0 0 0 hln 100 LABEL=Q[0-1]\n"
                                  "s 0 0 0 100 3\nj 0 0\n+ P 1 Q[0-1]\n Q[0]\n Q[1]\n+ w 2\n",
                                  *f.pg),
                       0);
         },
         2825, false, "This label specifies more than one signal for a wire Q[0-1]"},
        {"a hidden pin that names no net",
         [](ercPage& f) {
             // The symbol gives its hidden pin VDD the net VCC. U1 carries an empty ipin(VDD),
             // which takes precedence over the symbol's net and leaves the pin without one. U2 has
             // no such attribute and keeps VCC, so the single report names U1.
             symdef* chip = addSymbol(f.symbols, "CHIP", 'p', {"A", "VDD"}, {});
             chip->setPinAttribute("VDD", "VCC", false);
             part* unassigned = f.placePart(chip, 0, 0);
             unassigned->attrs->append(new attribute("REFDES", "U1"));
             unassigned->attrs->append(new attribute("ipin(VDD)", ""));
             f.placePart(chip, 200, 0)->attrs->append(new attribute("REFDES", "U2")); // the symbol's net
         },
         2937, false, "Part 'U1' has a hidden pin 'VDD' that is not assigned to any net"},
    };
    for (const ercCase& c : cases) {
        // A new fixture for each case starts with an empty page and log, so the count of one
        // record covers this case alone.
        ercPage f;
        c.draw(f);
        int result = f.pg->checkElectricalRules();
        const auto& records = f.sch.getMessageLog()->records;
        // Must stop the test on failure, because the lines below read records[0].
        ASSERT_EQ(records.size(), 1u) << c.what << "\n" << f.logDump() << f.pageText();
        EXPECT_EQ(records[0].code, c.code) << c.what;
        EXPECT_EQ(records[0].warning, c.warning) << c.what;
        EXPECT_EQ(records[0].text, c.text) << c.what;
        EXPECT_EQ(records[0].page, 1) << c.what;
        // The check returns 2911 when it found an error and 2912 when it found only warnings; 0
        // means clean.
        EXPECT_EQ(result, c.warning ? 2912 : 2911) << c.what;
    }
}

TEST(PageErc, CleanJoinsPassAndAnErrorOutranksAnEarlierWarning) {
    {
        // A page of joins that are allowed: a narrower bus on a wider one, a marker on a bus, a
        // wire naming a signal of its bus, and a part whose pins touch nothing.
        ercPage f;
        symdef* probe = addSymbol(f.symbols, "PROBE", 'e', {"1"}, {});
        f.bus({0, 0}, {100, 0}, "D[0-3]");
        f.bus({100, 0}, {200, 0}, "D[0-1]"); // all its signals are the first bus's
        f.placePart(f.resistor, 300, 300);
        auto* m = new marker("PROBE", mtNode, probe);
        m->id = f.pg->newItemId();
        m->position = {50, 0};
        // The pin points follow the marker's position, so this comes after the position is set and
        // before the marker joins the page.
        m->updatePinPoints();
        m->addToPage(f.pg, nullptr);
        // Proves that the marker really sits on the bus at 50,0. Without that, the clean result
        // would say nothing about markers on buses.
        ASSERT_EQ(m->junctionList().size(), 1u);
        // Starts on the second bus, which carries only D0 and D1, so D1 is in its list.
        f.wire({150, 0}, {150, 50}, "D1");
        EXPECT_EQ(f.pg->checkElectricalRules(), 0) << f.logDump() << f.pageText();
    }
    {
        ercPage f;
        f.placePort(f.interfacePort, 500, 500, "LONELY"); // a warning of the port check
        f.bus({0, 0}, {100, 0}, "D[0-3]");
        f.wire({50, 0}, {50, 50}, nullptr); // an error of the bus check
        // Run singly, the two checks give 2911 and 2912. The combined result has to be the error,
        // although its number is the smaller one; taking the larger of the two would report 2912.
        EXPECT_EQ(f.pg->checkBuses(), 2911);
        EXPECT_EQ(f.pg->checkPorts(), 2912);
        EXPECT_EQ(f.pg->checkElectricalRules(), 2911);
    }
}

// What the consistency-check report holds, taken from it.
std::string civReportText() {
    std::string out;
    for (const civReport::entry& e : civReport::take())
        out += e.message + "; ";
    return out;
}

TEST(PageErc, TheBundledExamplesReportNothing) {
    const fs::path examples = tsn::test::projectDir() / "examples";
    // The examples are loaded from a temporary copy, so nothing here can change the bundled files.
    // Both folders go into one flat directory, and copy_file fails on a name that already exists,
    // so their file names must differ.
    tsn::test::TempDir work("capture-erc-");
    for (const char* folder : {"preamp", "twolevel"})
        for (const auto& e : fs::directory_iterator(examples / folder))
            fs::copy_file(e.path(), work.path() / e.path().filename());
    registerPageStrings();
    for (const char* file : {"preamp.sch", "top.sch", "amp.sch"}) {
        schematic design;
        ASSERT_EQ(design.load((work / file).string().c_str()), 0) << file;
        ASSERT_GT(design.pageCount(), 0) << file;
        // Pages are numbered from 1, so the last one is pageCount() itself.
        for (int n = 1; n <= design.pageCount(); ++n) {
            page* pg = nullptr;
            ASSERT_EQ(design.loadPage(n, &pg, 0), 0) << file << " page " << n;
            EXPECT_EQ(pg->checkElectricalRules(), 0) << file << " page " << n;
            // The two checks report success differently: checkElectricalRules gives 0 and validate
            // gives 1. The report text is gathered only if the expectation fails.
            EXPECT_EQ(pg->validate(nullptr), 1) << file << " page " << n << ": " << civReportText();
        }
        // Read after all pages are done, so a message logged while loading the design or a page
        // fails the test as well.
        for (const logRecord& r : design.getMessageLog()->records)
            ADD_FAILURE() << file << ": " << r.code << " " << r.text;
    }

    // A new design as File > New makes it: its first page checks clean.
    schematic fresh;
    (void)fresh.createNew(nullptr);
    ASSERT_NE(fresh.insertPage(1, nullptr), nullptr);
    page* first = nullptr;
    ASSERT_EQ(fresh.getPage(1, &first), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->checkElectricalRules(), 0);
    EXPECT_EQ(first->validate(nullptr), 1) << civReportText();
    for (const logRecord& r : fresh.getMessageLog()->records)
        ADD_FAILURE() << "new design: " << r.code << " " << r.text;
}

} // namespace
} // namespace capture
