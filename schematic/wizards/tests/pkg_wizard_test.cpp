// The package wizard: a designer's walk from an empty package library to a stored multi-gate
// package (read back by the outside reader and asked as packaging asks), the checks of each
// page with their messages, and edits the package refuses taken back from the table and the
// package alike.
#include "capture/footprint_lib.h"
#include "capture/pkgdef.h"
#include "capture/wizards/pkg_wiz_pages.h"
#include "capture/zpath.h"
#include "wizard_session.h"

#include "platform/message_box.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

namespace fs = std::filesystem;
using wiztest::session;

// Records every box's text and answers the questions from a list (then with their default).
struct boxes {
    // Taken from the front, one for each question, so a test lists them in the order the questions
    // come. Boxes that offer only OK use none of them.
    std::vector<platform::MbResult> answers;
    std::vector<std::string> texts;
    // Creating the struct installs the sink and keeps the previous one for the destructor. The
    // lambda holds this, so a boxes object must stay where it was made. It stands last because
    // members are initialised in order: both lists exist before the first box can arrive.
    platform::MessageBoxSink old = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
        texts.push_back(r.text);
        // An OK-only box, or a question after the list has run out, gets the unattended answer, so
        // no test waits for a person.
        if (r.buttons == platform::MbButtons::Ok || answers.empty())
            return platform::unattendedAnswer(r);
        const platform::MbResult a = answers.front();
        answers.erase(answers.begin());
        return a;
    });
    ~boxes() { platform::setMessageBoxSink(old); }
    // Joins the texts seen since the last call, each closed by "|", and forgets them. An empty
    // result therefore proves that no box came up in between, and two boxes can't pass for one.
    std::string take() {
        std::string all;
        for (const std::string& t : texts)
            all += t + "|";
        texts.clear();
        return all;
    }
};

// Four gates, so each gate pin carries four numbers in the order A,B,C,D: IN1 is pin 9 on gate C.
// VCC and GND are shared by the gates and have one number each.
const char* const kQuad = "*package QUAD\n@types 4\ng NAND A,B,C,D\n@pinout\nt DIP14\ng NAND\n"
                          "p IN1 1,4,9,12\np IN2 2,5,10,13\np OUT 3,6,8,11\ns VCC 14\ns GND 7\n";
// The single-gate counterpart: no gate names follow AMP, and each pin has one number.
const char* const kSingle = "*package ONE\n@types 1\ng AMP \n@pinout\nt SO8\ng AMP\np IN 1\np OUT 2\n";

// Writes a package library in memory from name and body pairs. The index gives each body's offset
// within the joined bodies, not within the file, so the header and the index can grow without
// changing it.
std::string library(const std::vector<std::pair<std::string, std::string>>& defs) {
    std::string index, area;
    for (const auto& [name, body] : defs) {
        // The area's size is read before the body is appended, which makes it this body's own
        // offset: 0 for the first definition, the length of the first body for the second.
        index += "symloc " + name + " " + std::to_string(area.size()) + " " + std::to_string(body.size()) + "\n";
        area += body;
    }
    return "*version 16.6 0\n@index\n" + index + area;
}

// A library of three packages, written and loaded afresh for each fixture, so edits made through
// one fixture don't reach the packages of another. The folder is declared before the library and
// so outlives it.
struct packageFixture {
    tsn::test::TempDir dir;
    pkglib lib;
    packageFixture() {
        // QUAD2 has no pinout of its own and only refers to QUAD, which makes it the AKO case.
        tsn::test::writeFile(dir / "p.plb", library({{"QUAD", kQuad}, {"ONE", kSingle}, {"QUAD2", "*package QUAD2 ako QUAD\n"}}));
        zpath p;
        p.constructFromString((dir / "p.plb").string());
        EXPECT_EQ(lib.load(p), 0);
    }
    pkgdef* get(const char* name) {
        pkgdef* def = nullptr;
        EXPECT_EQ(lib.getPackage(name, &def), 0);
        return def;
    }
};

template <class Page>
Page& as(dialog& d) {
    // The cast is to a reference, so a script that meets a page of another type throws
    // std::bad_cast instead of reading the wrong object.
    return dynamic_cast<Page&>(d);
}

// Fills the name and number fields of a pin page and presses a button: in these tests 104 adds a
// new row and 103 changes the selected one.
void typeRow(dialog& d, const std::string& name, const std::string& numbers, int button) {
    d.setItemText(302, name);
    d.setItemText(304, numbers);
    d.command(button);
}

// The scripts are queued before the wizard runs and each dialog takes the next one, so their order
// must be the order of the pages. A page added to or dropped from the walk shifts every later
// script onto the wrong dialog.
TEST(PackageWizardPages, ADesignerMakesAMultiGatePackageThatPackagingFinds) {
    session s;
    boxes b;
    tsn::test::TempDir dir;
    const fs::path plb = dir / "parts.plb";
    s.host.push([](dialog& d) { // set-up with the name
        EXPECT_EQ(d.getTemplate().name, "DLGWIZPACKSETUPFULL");
        d.setItemText(301, "DUALINV");
        d.command(201);
        d.command(203);
        d.command(1);
    });
    s.host.push([](dialog& d) { // two gates of two pins, numbered, with shared pins
        EXPECT_EQ(d.getItemText(301), "2");
        // 301 holds the number of gates and 302 the pins per gate, which decides how many numbers
        // each gate pin needs later on.
        d.setItemText(301, "2");
        d.setItemText(302, "2");
        d.command(203);
        d.command(1);
    });
    s.host.push([](dialog& d) { // footprint nobody knows: the question, answered Yes
        d.setItemText(301, "DIP16,SO8");
        d.command(1);
    });
    s.host.push([](dialog& d) { // shared pins
        EXPECT_EQ(d.getTemplate().name, "DLGWIZPACKASSIGNSHARED");
        typeRow(d, "VCC", "8", 104);
        typeRow(d, "GND", "4", 104);
        d.command(1);
    });
    s.host.push([](dialog& d) { // gate pins, one number per gate
        auto& page = as<mgrWizPinAssignment>(d);
        // The gate names give the order of the numbers: "1,3" for IN puts pin 1 on gate A and pin
        // 3 on gate B.
        EXPECT_EQ(d.getItemText(1201), "A,B");
        d.checkButton(201, 0); // the first row shown is a shared one
        typeRow(d, "IN", "1,3", 104);
        d.checkButton(201, 0);
        typeRow(d, "OUT", "2,5", 104);
        // Two shared pins from the page before and the two gate pins just added. The gate pins
        // stand first, which is why IN is row 0 below although VCC was entered earlier.
        EXPECT_EQ(page.rows().size(), 4u);
        // The table's cells: shared mark, name, numbers.
        ASSERT_NE(page.pinTable().cellText(0, 1), nullptr);
        EXPECT_EQ(*page.pinTable().cellText(0, 1), "IN");
        EXPECT_EQ(*page.pinTable().cellText(0, 2), "1,3");
        EXPECT_EQ(d.listText(401, 0), "\t\t\tIN\t\t1,3\t");
        d.command(1);
    });
    s.host.push([](dialog& d) { // swaps: the two pins of a gate
        EXPECT_FALSE(d.isItemEnabled(103));
        // Selecting a row in the list doesn't notify the page by itself. The command with code 1
        // reports the change, and the page then decides whether 103 is enabled.
        d.listSetSelected(401, 0, true);
        d.command(401, 1);
        EXPECT_FALSE(d.isItemEnabled(103)) << "one name cannot swap";
        d.listSetSelected(401, 1, true);
        d.command(401, 1);
        d.command(103);
        // The group becomes one entry in the second list and both of its names leave the first.
        EXPECT_EQ(d.listCount(402), 1);
        EXPECT_EQ(d.listCount(401), 0);
        d.command(1);
    });
    s.host.push([](dialog& d) {
        EXPECT_EQ(d.getTemplate().name, "DLGWIZPACKFINISHED");
        d.command(102);
    });
    // A Yes for each of the two names in "DIP16,SO8", since unknown footprints are asked about one
    // at a time.
    b.answers = {platform::MbResult::Yes, platform::MbResult::Yes};
    std::string message;
    // The name typed on the first page wins over the "INV2" passed in, and on success the message
    // carries the name of the stored package.
    ASSERT_EQ(runPackageWizardFor("INV2", {}, plb.string(), &message), 0) << message << b.take();
    EXPECT_EQ(message, "DUALINV");
    EXPECT_NE(b.take().find("Footprint, DIP16, does not exist"), std::string::npos);

    // A separate Python script reads the file, so a mistake shared by this program's writer and
    // reader doesn't go unnoticed.
    const auto r = tsn::test::runTool({tsn::test::pythonProgram(),
                                       (tsn::test::projectDir() / "schematic/library/tests/check_library_file.py").string(),
                                       plb.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const std::string text = tsn::test::readFile(plb);
    EXPECT_NE(text.find("*package DUALINV"), std::string::npos) << text;

    // A fresh library object loads the file from disk, so the answers below come from what was
    // stored and not from the wizard's state.
    pkglib lib;
    zpath p;
    p.constructFromString(plb.string());
    ASSERT_EQ(lib.load(p), 0);
    pkgdef* def = nullptr;
    ASSERT_EQ(lib.getPackage("DUALINV", &def), 0);
    std::string number, types;
    // OUT was entered as "2,5", and gate B is the second gate, hence 5. Asking once under SO8 and
    // once under DIP16 shows that both footprints got the numbering.
    EXPECT_EQ(def->findPkgPin("SO8", "B", "OUT", number, "1"), 0);
    EXPECT_EQ(number, "5");
    EXPECT_EQ(def->findPkgPin("DIP16", "A", "IN", number, "1"), 0);
    EXPECT_EQ(number, "1");
    int32_t shared = 0, groups = 0;
    def->sharedCount(&shared, nullptr);
    def->swapGroupCount(&groups, "1");
    EXPECT_EQ(shared, 2);
    EXPECT_EQ(groups, 1);
    EXPECT_EQ(def->typeNames(types), 2);
}

TEST(PackageWizardPages, CancelWritesNothingAndAnAkoPackageIsRefusedBeforeAnyPage) {
    session s;
    boxes b;
    packageFixture f;
    // The whole text is kept, so that Cancel is held to leaving the file byte for byte as it was.
    const std::string before = tsn::test::readFile(f.dir / "p.plb");
    s.host.push([](dialog& d) { d.command(2); });
    EXPECT_EQ(runPackageWizardFor("ONE", {"IN", "OUT"}, (f.dir / "p.plb").string()), -1);
    EXPECT_EQ(tsn::test::readFile(f.dir / "p.plb"), before);

    // No script is queued for this run, because the refusal must come before a dialog opens. The
    // one dialog counted below is that of the cancelled run above.
    pkgWizState ako(f.get("QUAD2"), &f.lib);
    pkgCreateWiz wizard(&ako);
    EXPECT_EQ(wizard.run(), wizout::cancel);
    EXPECT_EQ(s.host.shown.size(), 1u) << "no page for an AKO package";
    EXPECT_EQ(b.take(), "The packaging can not be used to edit AKO packages.|");
}

TEST(PackageWizardPages, MultiGateAndFootprintChecks) {
    session s;
    boxes b;
    packageFixture f;
    // One state serves all the rows. Each refused row must leave its 4 gates alone for the next,
    // and the only passing row comes last because it changes the count to 300.
    pkgWizState state(f.get("QUAD"), &f.lib);
    // The fixture never writes this file, so no footprint libraries come from it.
    state.footprintIni = f.dir / "none.ini";
    // The limits on gates are tried at both ends: 1, 10000 and the unreadable "x" share one
    // message, while 9999 passes that check and fails on the length of the gate names. Going from
    // 4 gates to 2, or from 3 pins to 2, asks first, and Cancel there keeps the page open.
    struct row {
        const char* gates;
        const char* pins;
        std::vector<platform::MbResult> answers;
        bool passes;
        const char* message;
    } rows[] = {
        {"1", "3", {}, false, "Multi-gate packages must have at least 2 gates.|"},
        {"10000", "3", {}, false, "Multi-gate packages must have at least 2 gates.|"},
        {"4", "0", {}, false, "The number of pins per gate must be greater than 0.|"},
        {"x", "3", {}, false, "Multi-gate packages must have at least 2 gates.|"},
        {"2", "3", {platform::MbResult::Cancel}, false, "Reducing the number of gates may discard some pin assignments.|"},
        {"4", "2", {platform::MbResult::Cancel}, false, "Reducing the number of pins may discard some pin assignments.|"},
        {"9999", "3", {}, false, "The gate names of the package would be too long for this number of gates: 9999|"},
        {"300", "9999", {}, true, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.gates) + "/" + r.pins);
        mgrWizPkgMultiGate page(&state, 0, 0);
        // Assigning replaces the whole list, so an answer left unused by one row can't reach the
        // next.
        b.answers = r.answers;
        s.host.push([&](dialog& d) {
            d.setItemText(301, r.gates);
            d.setItemText(302, r.pins);
            d.command(1);
            // A refused Next leaves the page open, so the script has to cancel it for run() to
            // return. That is why refused rows end as cancel.
            if (!r.passes)
                d.command(2);
        });
        EXPECT_EQ(page.run(), r.passes ? wizout::next : wizout::cancel);
        EXPECT_EQ(b.take(), r.message);
        EXPECT_EQ(state.gateCount(), r.passes ? 300 : 4);
    }

    // A new fixture, since the package above now has 300 gates.
    packageFixture g;
    pkgWizState quad(g.get("QUAD"), &g.lib);
    quad.footprintIni = g.dir / "none.ini";
    struct fp {
        const char* text;
        std::vector<platform::MbResult> answers;
        bool passes;
        // Start and end of the text the page marks as the culprit, the end not included. In
        // "DIP14, SO14" the blank is at 6, giving {6, 7}; in "DIP14,SO14" the No is for the second
        // name, giving {6, 10}.
        std::pair<size_t, size_t> selection;
        const char* message;
    } fps[] = {
        {"DIP14", {}, true, {0, 0}, ""}, // the package's own name: no look-up
        {"", {}, false, {0, 0}, "Footprint is required.|"},
        {"DIP14, SO14", {}, false, {6, 7}, "Spaces are not allowed in package types.|"},
        {"DIP14,SO14", {platform::MbResult::Yes, platform::MbResult::No}, false, {6, 10},
         "Footprint, DIP14, does not exist in the set of configured libraries.\nContinue anyway?|"
         "Footprint, SO14, does not exist in the set of configured libraries.\nContinue anyway?|"},
        {"SO14", {platform::MbResult::Yes}, true, {0, 0},
         "Footprint, SO14, does not exist in the set of configured libraries.\nContinue anyway?|"},
    };
    // The rows build on each other. DIP14 alone passes without a look-up, but within a list it is
    // asked about like the rest: the exception is for the whole field, not for each name. The last
    // row passes, so SO14 is the footprint left at the end.
    for (const fp& r : fps) {
        SCOPED_TRACE(r.text);
        mgrWizSelPkgType page(&quad, 0, 0);
        b.answers = r.answers;
        s.host.push([&](dialog& d) {
            EXPECT_FALSE(d.isItemEnabled(103)) << "no footprint library";
            d.setItemText(301, r.text);
            d.command(1);
            // Read straight after Next, while the page is still open with its refusal.
            EXPECT_EQ(page.selection, r.selection);
            if (!r.passes)
                d.command(2);
        });
        EXPECT_EQ(page.run(), r.passes ? wizout::next : wizout::cancel);
        EXPECT_EQ(b.take(), r.message);
    }
    EXPECT_EQ(quad.footprintName(), "SO14");
}

TEST(PackageWizardPages, PinTablesRefuseBadNumbersAndTakeBackRefusedEdits) {
    session s;
    boxes b;
    packageFixture f;
    pkgWizState quad(f.get("QUAD"), &f.lib);
    mgrWizPkgAddMGPins page(&quad, 0, 0);
    s.host.push([&](dialog& d) {
        // Three gate pins, then VCC and GND. The row numbers used below depend on this order.
        ASSERT_EQ(page.rows().size(), 5u);
        EXPECT_EQ(d.listText(401, 3), "\t*\t\tVCC\t\t14\t");
        // Each edit breaks a different rule. "1,2,3" is one number short for four gates; "1,2,2,3"
        // has four but repeats 2; "1, 4" is also too short, yet the blank is reported first. The
        // names are checked across gate pins and shared pins alike.
        struct edit {
            int row;
            const char* name;
            const char* numbers;
            bool shared;
            const char* message;
        } edits[] = {
            {0, "IN1", "1,2,3", false, "The pin number must have one pin assignment for each gate (e.g., 1,2,...).|"},
            {0, "IN1", "1,2,2,3", false, "Duplicate number in assignment.|"},
            {3, "VCC", "7,14", true, "Shared pins may have only one number.|"},
            {0, "IN2", "1,4,9,12", false, "Duplicate pin name: IN2|"},
            {4, "IN1", "7", false, "Duplicate pin name: IN1|"}, // shared GND unmarked onto a gate pin's name
            {0, "IN9", "1, 4", false, "Pin assignments may not contain spaces.|"},
        };
        for (const edit& e : edits) {
            SCOPED_TRACE(e.message);
            d.listSetSelected(401, e.row, true);
            // Reports the selection so that the page works on this row; only then are the mark and
            // the fields changed.
            d.command(401, 1);
            d.checkButton(201, e.shared);
            typeRow(d, e.name, e.numbers, 103);
            EXPECT_EQ(b.take(), e.message);
            // The list keeps several rows selected at once, so this one is released before the
            // next edit picks its own.
            d.listSetSelected(401, e.row, false);
        }
        // The table and the package are as they were.
        EXPECT_EQ(quad.gatePins(), (std::vector<std::string>{"IN1", "IN2", "OUT"}));
        EXPECT_EQ(quad.gateNumbers(), (std::vector<std::string>{"1,4,9,12", "2,5,10,13", "3,6,8,11"}));
        EXPECT_EQ(quad.sharedPins(), (std::vector<std::string>{"VCC", "GND"}));
        EXPECT_EQ(page.rows()[4].name, "GND");
        EXPECT_TRUE(page.rows()[4].shared);

        // A shared pin made a gate pin, then a good edit.
        d.listSetSelected(401, 0, true);
        d.command(401, 1);
        typeRow(d, "A1", "1,4,9,12", 103);
        EXPECT_EQ(b.take(), "");
        // A changed name reaches the package at once, without waiting for Next.
        EXPECT_EQ(quad.gatePins().front(), "A1");
        // The same number on two pins: Next names it and selects both rows.
        d.listSetSelected(401, 0, false);
        d.listSetSelected(401, 2, true);
        d.command(401, 1);
        // The edit itself is accepted: four different numbers and a free name. Pin 1 already
        // belongs to A1 on gate A, but numbers are compared between rows only when the page is
        // left.
        typeRow(d, "OUT", "3,6,8,1", 103);
        EXPECT_EQ(b.take(), "");
        d.command(1);
        EXPECT_EQ(b.take(), "Duplicate pin assignment: 1|");
        // The two rows that share pin 1, A1 and OUT, so the user sees both sides of the clash.
        EXPECT_EQ(d.listSelectedItems(401), (std::vector<int>{0, 2}));
        d.command(2);
    });
    EXPECT_EQ(page.run(), wizout::cancel);

    // A single-gate package from the same fixture. The edits above were made to QUAD and don't
    // touch it.
    pkgWizState one(f.get("ONE"), &f.lib);
    mgrWizPkgAddPins single(&one, 0, 0);
    s.host.push([&](dialog& d) {
        EXPECT_EQ(single.defaultButton, wizid::next);
        typeRow(d, "EN", "1,2", 104);
        EXPECT_EQ(b.take(), "Commas are not allowed in pin numbers for single gate packages.|");
        // The number is refused after the name was given, and no half-made EN may stay behind in
        // the package.
        EXPECT_EQ(one.gatePins(), (std::vector<std::string>{"IN", "OUT"})) << "the new pin is taken back";
        typeRow(d, "EN", "3", 104);
        // After an add the fields propose the next pin: EN has no number to step and gets a 1, and
        // 3 becomes 4.
        EXPECT_EQ(d.getItemText(302), "EN1");
        EXPECT_EQ(d.getItemText(304), "4");
        const std::string longName(40, 'L');
        typeRow(d, longName, "7", 104);
        // Shown cut to its column with '*'; the table's cell and the package hold it whole.
        EXPECT_EQ(d.listText(401, 3), "\t" + std::string(19, 'L') + "*\t\t7\t");
        EXPECT_EQ(*single.pinTable().cellText(3, 0), longName);
        EXPECT_EQ(one.gatePins().back(), longName);
        d.command(1);
    });
    EXPECT_EQ(single.run(), wizout::next);
    EXPECT_EQ(b.take(), "");
}

TEST(PackageWizardPages, SharedPinsFromTheGateAndLeavingWithoutAny) {
    session s;
    boxes b;
    packageFixture f;
    pkgWizState one(f.get("ONE"), &f.lib);
    // The state is set by hand as the page needs it, so the shared pins page can be tried without
    // walking the pages before it.
    one.mayAddPins = false;
    one.params.setMultiGate(1);
    one.params.setShared(1);
    mgrWizPkgSharedPins page(&one, 0, 0);
    s.host.push([&](dialog& d) {
        EXPECT_TRUE(d.isItemVisible(603));
        EXPECT_FALSE(d.isItemVisible(601));
        EXPECT_EQ(page.defaultButton, 106);
        // The command returns only when the Browse dialog has closed, so that dialog's script has
        // to be queued right behind this one.
        d.command(106); // Browse: the gate's pins offered
    });
    s.host.push([](dialog& d) {
        EXPECT_EQ(d.listCount(401), 2);
        d.listSetSelected(401, 1, true);
        d.command(401, 1);
        d.command(1);
    });
    // Not used by the first page, which asks nothing. It waits for the warning of the second page,
    // and the single text checked at the end confirms that no other box came up.
    b.answers = {platform::MbResult::Ok};
    // The first script runs Browse, whose own dialog takes the second script; the page then
    // stays open and the host cancels it.
    EXPECT_EQ(page.run(), wizout::cancel);
    // The pin is moved, not copied: it leaves the gate's list as it joins the shared ones.
    EXPECT_EQ(one.sharedPins(), (std::vector<std::string>{"OUT"}));
    EXPECT_EQ(one.gatePins(), (std::vector<std::string>{"IN"}));

    // A second page over the same state, which starts with the shared pin the first one left there
    // even though that page was cancelled.
    mgrWizPkgSharedPins again(&one, 0, 0);
    s.host.push([&](dialog& d) {
        ASSERT_EQ(again.rows().size(), 1u);
        d.listSetSelected(401, 0, true);
        d.command(401, 1);
        d.command(105); // the pin goes back to the gate
        EXPECT_EQ(one.gatePins(), (std::vector<std::string>{"IN", "OUT"}));
        EXPECT_TRUE(d.isItemEnabled(106));
        d.command(1); // no shared pins: the warning, OK turns them off
    });
    EXPECT_EQ(again.run(), wizout::next);
    EXPECT_EQ(b.take(), "No shared pins were specified.|");
    // Accepting the warning changes the package's parameters as well as leaving the page.
    EXPECT_FALSE(one.params.shared);
}

} // namespace
} // namespace capture

namespace capture::wiztest {
namespace {

// With configured footprint libraries, Browse on the footprint page opens the program's
// Footprint Browser over them and adds the chosen name to the field.
TEST(PackageWizardPages, BrowseOpensTheFootprintBrowserOverTheConfiguredLibraries) {
    session s;
    const std::string body = "*footprint SO8\nbody\n";
    // The index entry points at offset 0 with the body's length, computed from the text so that
    // the two can't drift apart.
    tsn::test::writeFile(s.backups.path() / "smd.flb", "*version 16.6 0\n@index\nsymloc SO8 0 " +
                                                           std::to_string(body.size()) + " 8 SMT\n" + body);
    // The library is configured by its path without the .flb ending.
    tsn::test::writeFile(s.configuration, "[Brevane]\n[WENDARO FOOTPRINTS]\nLIB1=\"" +
                                              (s.backups.path() / "smd").string() + "\"\n");
    // The registry is global to the program, so this load affects whatever runs later until the
    // saved section is loaded again below.
    cfgRegistry::global().load(platform::toStoredPath(s.configuration).c_str(), "Brevane");
    packageFixture f;
    pkgWizState state(f.get("QUAD"), &f.lib);
    // No such file exists, so the one library counted below comes from the configuration alone.
    state.footprintIni = f.dir / "none.ini";
    int librariesOffered = -1;
    // Stands in for the browser window: it notes how many libraries it was offered and always
    // picks SO8. It holds references to locals of this test and so must be removed before they go
    // out of scope.
    setFootprintBrowser([&](dialog&, pfpliblist& libraries) {
        librariesOffered = libraries.count();
        return std::string("SO8");
    });
    // The script only records. The checks come after the browser and the configuration have been
    // put back.
    std::string field, replaced;
    bool browseEnabled = false;
    mgrWizSelPkgType page(&state, 0, 0);
    s.host.push([&](dialog& d) {
        browseEnabled = d.isItemEnabled(103);
        d.setItemText(301, "DIP8");
        d.command(103);
        // Nothing was selected, so the choice is appended after a comma: "DIP8" becomes
        // "DIP8,SO8".
        field = d.getItemText(301);
        // The edit's selection, as the window reports it, is replaced.
        d.setItemText(301, "DIP8,DIP14");
        // Positions 5 to 10 cover "DIP14" without the comma, so the name is swapped and the list
        // keeps its separator.
        d.setEditSelection(301, 5, 10);
        d.command(103);
        replaced = d.getItemText(301);
        d.command(2);
    });
    page.run();
    // Must come before the test returns, because the installed function refers to its local
    // variables.
    setFootprintBrowser(nullptr);
    cfgRegistry::global().load(platform::toStoredPath(s.configuration).c_str(), s.savedSection.c_str());
    EXPECT_TRUE(browseEnabled);
    EXPECT_EQ(librariesOffered, 1);
    EXPECT_EQ(field, "DIP8,SO8");
    EXPECT_EQ(replaced, "DIP8,SO8");
}

} // namespace
} // namespace capture::wiztest

namespace capture::wiztest {
namespace {

// The text rule behind Browse, tried without a dialog. A selection counts only if something of it
// lies within the text; otherwise the name is appended.
TEST(FootprintChoice, TheChosenNameIsAppendedOrReplacesTheSelection) {
    const struct {
        const char* text;
        // A half-open range of character positions. With "DIP8", 2 to 99 is cut to 2 to 4, which
        // replaces "P8" and gives "DISO8".
        size_t from, to;
        const char* expected;
    } cases[] = {
        {"", 0, 0, "SO8"},                 // an empty field takes the name alone
        {"DIP8", 0, 0, "DIP8,SO8"},        // nothing selected: appended after a comma
        {"DIP8", 2, 2, "DIP8,SO8"},        // a caret inside is no selection
        {"DIP8", 0, 4, "SO8"},             // the whole text selected
        {"DIP8,DIP14", 5, 10, "DIP8,SO8"}, // the second name selected
        {"DIP8,DIP14", 0, 4, "SO8,DIP14"}, // the first
        {"DIP8", 2, 99, "DISO8"},          // an end past the text is held to it
        {"DIP8", 9, 12, "DIP8,SO8"},       // a selection wholly past the text is none
        {"DIP8", 3, 1, "DIP8,SO8"},        // ends the wrong way round select nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(insertFootprintChoice(c.text, c.from, c.to, "SO8"), c.expected)
            << '"' << c.text << "\" [" << c.from << ", " << c.to << ")";
}

} // namespace
} // namespace capture::wiztest
