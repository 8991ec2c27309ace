// The symbol wizard's pages one at a time through the headless host: the rules of the pin
// entry page, the change-pins dialog, the review page's duplicate check and package step, the
// shape page and the library page.
#include "wizard_session.h"

#include "capture/cfg_keys.h"
#include "capture/wizards/symbol_preview.h"
#include "capture/zpath.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

using namespace wiztest;
namespace fs = std::filesystem;

// Runs a page once with the script.
template <class Page> void runPage(session& s, Page& page, script sc) {
    // The script has to be queued before run(), which opens the dialog that plays it.
    s.host.push(std::move(sc));
    page.run();
}

// Lists the pins in the symbol's order as "name/number". A pin without a number gives a null
// pointer, which must not be added to a string, and shows as "-": a space pin reads "<space0>/-".
std::vector<std::string> pinNames(const symdef& sym) {
    std::vector<std::string> out;
    for (const auto& p : sym.pins)
        out.push_back(std::string(p->getName()) + "/" + (p->getPinNumber() ? p->getPinNumber() : "-"));
    return out;
}

TEST(SymbolWizardPinEntry, AnEmptySymbolProposesPin1AndCountsOn) {
    session s;
    symWizState state;
    // The second argument picks the form: 0 for the basic one, 1 for the advanced one with the
    // count field 303.
    mgrWizAddPins page(&state, 0);
    runPage(s, page, [&](dialog& d) {
        EXPECT_EQ(d.getItemText(301), "pin1");
        EXPECT_EQ(d.getItemText(302), "1");
        d.command(103);
        EXPECT_EQ(d.getItemText(301), "pin2");
        EXPECT_EQ(d.getItemText(302), "2");
        ASSERT_EQ(d.listCount(401), 1);
        // A row has three columns parted by tabs: the name as shown, the number and the full name.
        // The last one ties a row to its pin when the first is shortened.
        EXPECT_EQ(d.listText(401, 0), "pin1\t1\tpin1");
        // A twelve-character name shows as nine and a star, and its row still finds its pin.
        addPin(d, 201, "ADDRESS_BUS0", "9");
        EXPECT_EQ(d.listText(401, 1), "ADDRESS_B*\t9\tADDRESS_BUS0");
        d.command(wizid::cancel);
    });
    // Cancel closes the page but takes nothing back. Pins go into the shared symbol as they are
    // added, and several tests below count on that when they leave the page with Cancel.
    ASSERT_EQ(state.symbol->getPinCount(), 2);
    EXPECT_EQ(state.symbol->pins[0]->orientation, 'h');
    // Compares pointers: the row's entry is the symbol's own pin and not a copy of it.
    EXPECT_EQ(page.rows(pinside::left)[1], state.symbol->findPin("ADDRESS_BUS0"));
    // Return adds the pin typed: "&Add" is the page's one default button, not "&Next >".
    std::vector<int> defaults;
    for (const controlDef& c : page.getTemplate().controls)
        if (c.kind == controlKind::defaultButton)
            defaults.push_back(c.id);
    EXPECT_EQ(defaults, std::vector<int>{103});
}

TEST(SymbolWizardPinEntry, BadPinsAreRefusedWithTheirMessage) {
    // Each row adds pin A with number 1 first and then tries a second entry. An empty message
    // means that the entry is accepted in silence. Names are compared without regard to case, so
    // "a" clashes with "A", and the message repeats the name as typed. In the last row B0 with
    // number 0 is added, the next number, 1, belongs to A, and the counting stops there: one of
    // three pins stays.
    struct row {
        const char* id;
        bool advanced;
        const char* name;
        const char* number;
        const char* count;
        const char* message;
        std::vector<std::string> pins; // after a first pin A/1
    } rows[] = {
        {"empty name", false, "", "2", "", "Pin name is required", {"A/1"}},
        {"blank", false, "B C", "2", "", "Blanks are not allowed", {"A/1"}},
        {"comma", false, "B,C", "2", "", "Commas are not allowed in pin names", {"A/1"}},
        {"no number", false, "B", "", "", "Pin Number is required", {"A/1"}},
        {"name taken in another case", false, "a", "2", "", "Duplicate pin name\n\na", {"A/1"}},
        {"number taken", false, "B", "1", "", "Duplicate pin number\n\n1", {"A/1"}},
        {"too many at once", true, "B", "2", "101", "Too many pins to add at one time", {"A/1"}},
        {"a bus name cannot count on", true, "D[0:7]", "2", "2", "Can't add multiple pins", {"A/1"}},
        {"a bus name once", false, "D[0:7]", "2", "", "", {"A/1", "D[0:7]/2"}},
        {"counting stops at a taken number",
         true,
         "B0",
         "0",
         "3",
         "Duplicate pin number\n\n1",
         {"A/1", "B0/0"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.id);
        session s;
        symWizState state;
        mgrWizAddPins page(&state, r.advanced ? 1 : 0);
        std::string afterName;
        runPage(s, page, [&](dialog& d) {
            addPin(d, 201, "A", "1");
            session::shown();
            // The count is set for the advanced form alone, after pin A, so that A is added once.
            if (r.advanced)
                d.setItemText(303, r.count);
            addPin(d, 201, r.name, r.number);
            afterName = d.getItemText(301);
            // A count above the limit adds nothing and is set back in its field to the most that
            // is allowed, 100.
            if (std::string(r.count) == "101") {
                EXPECT_EQ(d.getItemText(303), "100");
            }
            d.command(wizid::cancel);
        });
        const std::string shown = session::shown();
        if (*r.message) {
            EXPECT_NE(shown.find(r.message), std::string::npos) << shown;
        } else {
            EXPECT_EQ(shown, "");
        }
        EXPECT_EQ(pinNames(*state.symbol), r.pins);
        // The number is no longer part of what is proposed: "D[0:7]" leaves "D" in the name field.
        if (std::string(r.id) == "a bus name once") {
            EXPECT_EQ(afterName, "D") << "the next name is the bus name cut at its bracket";
        }
    }
}

TEST(SymbolWizardPinEntry, SeveralPinsCountOnAlongTheSideAndPowerPinsHide) {
    session s;
    symWizState state;
    state.shape = symshape::other; // no fitting: the places are the page's own
    mgrWizAddPins page(&state, 1);
    runPage(s, page, [&](dialog& d) {
        d.setItemText(303, "5");
        addPin(d, 201, "D0", "1");
        // The count goes back to 1 first, or VCC would be taken as the start of five pins.
        d.setItemText(303, "1");
        addPin(d, 201, "VCC", "9");
        d.command(wizid::cancel);
    });
    EXPECT_EQ(pinNames(*state.symbol),
              (std::vector<std::string>{"D0/1", "D1/2", "D2/3", "D3/4", "D4/5", "VCC/9"}));
    for (int i = 0; i < 5; ++i) {
        // D0 to D4 stand ten units apart, starting at 10 and ending at 50.
        EXPECT_EQ(state.symbol->pins[static_cast<size_t>(i)]->pos.y, 10 * (i + 1)) << i;
        EXPECT_EQ(state.symbol->pins[static_cast<size_t>(i)]->getErcType(), 'i');
    }
    const pindef* vcc = state.symbol->findPin("VCC");
    // The name VCC alone makes the difference here: it gives the pin type 'p' and hides it, while
    // the D pins get 'i'.
    EXPECT_EQ(vcc->getErcType(), 'p');
    EXPECT_TRUE(isHiddenPin(*state.symbol, *vcc));
}

TEST(SymbolWizardPinEntry, RowsMoveBetweenSidesAndWithinThem) {
    session s;
    symWizState state;
    mgrWizAddPins page(&state, 0);
    runPage(s, page, [&](dialog& d) {
        addPin(d, 204, "A", "1");
        addPin(d, 204, "B", "2");
        addPin(d, 204, "C", "3");
        // ">>" on the bottom side goes round to the left.
        for (int i = 0; i < 3; ++i)
            d.listSetSelected(404, i, i == 0);
        // Just row A is selected before the move, so B and C stay at the bottom.
        d.command(108);
        // The radio button follows the moved row to its new side. The next "<<" depends on this,
        // as it acts on the side that is checked.
        EXPECT_TRUE(d.isButtonChecked(201));
        ASSERT_EQ(d.listCount(401), 1);
        EXPECT_EQ(d.listText(401, 0), "A\t1\tA");
        // "<<" on the left goes round to the bottom, to the top of its list.
        d.command(107);
        EXPECT_TRUE(d.isButtonChecked(204));
        EXPECT_EQ(d.listText(404, 0), "A\t1\tA");
        // Up from the top wraps to the bottom; down from the bottom to the top.
        d.listSetSelected(404, 0, true);
        d.command(109);
        // The list now reads B, C, A, and the "down" that follows restores A, B, C.
        EXPECT_EQ(d.listText(404, 2), "A\t1\tA");
        d.command(110);
        EXPECT_EQ(d.listText(404, 0), "A\t1\tA");
        // A space before the selected row, then the row deleted.
        d.command(106);
        EXPECT_EQ(d.listText(404, 0), "<space>\t \t<space0>");
        // The inserted space pushed A from row 0 to row 1, so the selection is set to that row by
        // hand; otherwise the delete would not be sure to hit A. The symbol is left with the
        // space, B and C.
        d.listSetSelected(404, 0, false);
        d.listSetSelected(404, 1, true);
        d.command(105);
        d.command(wizid::cancel);
    });
    EXPECT_EQ(pinNames(*state.symbol), (std::vector<std::string>{"<space0>/-", "B/2", "C/3"}));
    EXPECT_EQ(page.rows(pinside::bottom).size(), 3u);
    for (const pindef* p : page.rows(pinside::bottom))
        EXPECT_EQ(p->orientation, 'v');
}

TEST(SymbolWizardPinEntry, AddMultipleOpensTheAdvancedFormInThePlaceOfTheBasic) {
    session s;
    symWizState state;
    mgrWizAddPins page(&state, 0);
    runPage(s, page, press(111));
    EXPECT_EQ(page.result, wizout::next);
    // Owns the new page; the cast below is a plain pointer into it and must not outlive it.
    std::unique_ptr<mgrWizIf> next = page.nextPage();
    auto* advanced = dynamic_cast<mgrWizAddPins*>(next.get());
    ASSERT_NE(advanced, nullptr);
    // Tells the wizard to put this page where the basic form stood instead of adding a further
    // step.
    EXPECT_EQ(advanced->replacesCurrent(), 1);
    EXPECT_EQ(advanced->getTemplate().name, "DLGWIZADVADDPINS");
    // Asked again without another press of the button, the page goes on to the review: the request
    // for the advanced form was used up by the first call.
    EXPECT_NE(dynamic_cast<mgrWizReviewPins*>(page.nextPage().get()), nullptr);
}

// Three pins of a symbol, the middle one a hidden power pin on net VDD.
struct threePins {
    // The state owns the symbol and the symbol owns its pins. The vector holds plain pointers to
    // them, which stay good as long as this object lives and no pin is removed.
    symWizState state;
    std::vector<pindef*> pins;
    threePins() {
        for (const char* n : {"A", "PWR", "C"})
            pins.push_back(state.symbol->appendPinDef(std::make_unique<pindef>(n, 'n', n)));
        // Gives the first pin a shape that the others do not have, so that a selection of the
        // three is a mixed one.
        pins[0]->setPinType('c', false);
        // The net is kept as an attribute under the pin's name, "PWR" with the value "VDD", so
        // renaming the pin has to move the attribute as well.
        setPinHiddenNet(*state.symbol, *pins[1], "VDD");
    }
};

TEST(SymbolWizardChangePins, ApplyCountsNamesAndNumbersAndCancelReturnsToTheLastApply) {
    session s;
    threePins f;
    mgrWizChgPins dlg(f.pins, f.state.symbol.get());
    s.host.push([&](dialog& d) {
        // Mixed shapes show the empty entry.
        d.command(102);
        EXPECT_EQ(d.listText(801, d.listSelection(801)), "");
        EXPECT_EQ(d.getItemText(608), "Start &Name:");
        // A start name and a start number for three selected pins: they become D0/1, D1/2 and
        // D2/3.
        d.setItemText(301, "D0");
        d.setItemText(302, "1");
        d.command(1);
        // A bad name: refused, the pins stay as applied.
        d.command(102);
        d.setItemText(301, "X Y");
        d.command(1);
        EXPECT_NE(session::shown().find("Blanks are not allowed"), std::string::npos);
        d.command(2);
    });
    // Cancel answers -1, yet the first apply stands. What is dropped is just the entry made after
    // it.
    EXPECT_EQ(dlg.run(), -1);
    EXPECT_EQ(pinNames(*f.state.symbol), (std::vector<std::string>{"D0/1", "D1/2", "D2/3"}));
    EXPECT_EQ(f.pins[0]->getShape(), 'c') << "the empty shape entry leaves each shape";
    ASSERT_NE(f.state.symbol->findPinAttribute("D1"), nullptr) << "the global net follows the rename";
    EXPECT_EQ(std::string(f.state.symbol->findPinAttribute("D1")->value()), "VDD");
    EXPECT_EQ(f.state.symbol->findPinAttribute("PWR"), nullptr);
}

TEST(SymbolWizardChangePins, ADuplicateNameWarnsAndStillRenames) {
    session s;
    threePins f;
    // The dialog gets pin C alone, while the name "A" belongs to a pin outside its list. The
    // warning shows that names are checked against the whole symbol. Unlike the pin entry page,
    // the dialog goes on with the change.
    mgrWizChgPins dlg({f.pins[2]}, f.state.symbol.get());
    s.host.push(fillAndPress({{301, "A"}, {302, "7"}}, 101));
    EXPECT_EQ(dlg.run(), 1);
    EXPECT_NE(session::shown().find("WARNING:  Duplicate pin name\n\nA"), std::string::npos);
    EXPECT_STREQ(f.pins[2]->getName(), "A");
    EXPECT_STREQ(f.pins[2]->getPinNumber(), "7");
}

TEST(SymbolWizardChangePins, HidingAPinPutsItOnItsNetAndShowingItTakesTheNetAway) {
    session s;
    threePins f;
    mgrWizChgPins dlg({f.pins[0], f.pins[1]}, f.state.symbol.get());
    s.host.push([&](dialog& d) {
        // Works on the first row alone, a visible pin: its box 201 is checked and the net field
        // 303 is disabled, since a visible pin has no hidden net.
        d.listSetSelected(401, 0, true);
        d.listSetSelected(401, 1, false);
        d.command(401, notifycode::selectionChange);
        EXPECT_TRUE(d.isButtonChecked(201));
        EXPECT_FALSE(d.isItemEnabled(303));
        // Setting the check mark and sending the command are two steps, as with a real click; the
        // page acts on the command and reads the mark while doing so.
        d.checkButton(201, 0);
        d.command(201);
        d.setItemText(303, "GND");
        d.command(1);
        // The second row is selected after the apply: the hidden pin shows its net.
        EXPECT_EQ(d.listSelectedItems(401), std::vector<int>{1});
        EXPECT_EQ(d.getItemText(303), "VDD");
        // Shows the second pin again. The last button applies this and ends the dialog with 1, so
        // the change needs no apply of its own.
        d.checkButton(201, 1);
        d.command(201);
        d.command(101);
    });
    EXPECT_EQ(dlg.run(), 1);
    EXPECT_TRUE(isHiddenPin(*f.state.symbol, *f.pins[0]));
    EXPECT_EQ(std::string(f.state.symbol->findPinAttribute("A")->value()), "GND");
    EXPECT_FALSE(isHiddenPin(*f.state.symbol, *f.pins[1]));
}

TEST(SymbolWizardReview, DuplicatesStopNextAndOpenTheirPinsForChange) {
    struct row {
        const char* id;
        std::vector<std::pair<const char*, const char*>> pins;
        const char* message;
        std::vector<int> selected;
    } rows[] = {
        {"names in two cases", {{"a", "1"}, {"X", "2"}, {"A", "3"}}, "Duplicate pin name\n\na", {0, 2}},
        {"one number twice", {{"P", "1"}, {"Q", "1"}, {"R", "2"}}, "Duplicate pin number\n\n1", {0, 1}},
        {"no duplicates", {{"P", "1"}, {"Q", "2"}}, "", {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.id);
        session s;
        symWizState state;
        for (auto [name, number] : r.pins)
            state.symbol->appendPinDef(std::make_unique<pindef>(name, 'n', number));
        // A space pin at the end has no pin number and must neither add a row nor count as a
        // duplicate.
        state.symbol->appendPinDef(state.makeSpacer());
        mgrWizReviewPins page(&state);
        int rowsInDialog = 0;
        bool ended = false;
        // The first script plays the review page and the second the Change Pins dialog that Next
        // opens on a duplicate. A row without duplicates ends the page at once and leaves the
        // second script unplayed, which does no harm because each row has its own session.
        s.host.push([&](dialog& d) {
            EXPECT_EQ(d.listCount(401), static_cast<int>(r.pins.size())) << "space pins have no row";
            d.command(wizid::next);
            ended = d.ended();
            if (!ended)
                d.command(wizid::cancel);
        });
        s.host.push([&](dialog& d) {
            rowsInDialog = d.listCount(401);
            d.command(2);
        });
        page.run();
        if (*r.message) {
            EXPECT_FALSE(ended);
            EXPECT_NE(session::shown().find(std::string("Please Fix before progressing to next screen\n\n") +
                                            r.message),
                      std::string::npos);
            EXPECT_EQ(s.host.shown.back(), "Change Pins");
            // The dialog gets the clashing pins and not the whole symbol: for "a", "X" and "A" it
            // lists two rows of three.
            EXPECT_EQ(rowsInDialog, static_cast<int>(r.selected.size())) << "the pins sharing it";
        } else {
            EXPECT_TRUE(ended);
            EXPECT_EQ(s.host.shown.back(), "Review Pins");
        }
    }
}

TEST(SymbolWizardReview, RowsShowShortenedNamesAndThePackageStepMakesADip14) {
    session s;
    symWizState state;
    state.symbol->entry()->setName("U7", nullptr);
    // This page cuts later than the pin entry page: ten characters and a star for a name, so
    // twelve letters end at "ABCDEFGHIJ*". A number keeps four, and "123456" becomes "1234*".
    state.symbol->appendPinDef(std::make_unique<pindef>("ABCDEFGHIJKL", 'n', "1"));
    state.symbol->appendPinDef(std::make_unique<pindef>("B", 'n', "123456"));
    state.symbol->appendPinDef(state.makeSpacer());
    mgrWizReviewPins page(&state);
    s.host.push([&](dialog& d) {
        EXPECT_EQ(d.listText(401, 0).substr(0, 17), "Left\tABCDEFGHIJ*\t");
        EXPECT_EQ(d.listText(401, 1).substr(0, 12), "Left\tB\t1234*");
        d.command(wizid::next);
    });
    page.run();
    // The package step follows, and the library page after it.
    std::unique_ptr<mgrWizIf> next = page.nextPage();
    auto* step = dynamic_cast<mgrWizPkgWiz*>(next.get());
    ASSERT_NE(step, nullptr);
    // The package step opens dialogs of its own, whose scripts are queued together before it runs.
    for (script& p : packageStep())
        s.host.push(p);
    EXPECT_EQ(step->run(), wizout::next);
    EXPECT_NE(dynamic_cast<mgrWizSetupLibrary*>(step->nextPage().get()), nullptr);
    ASSERT_NE(state.package, nullptr);
    // The package takes over the name that the symbol was given above.
    EXPECT_STREQ(state.package->name(), "U7");
    std::string types;
    state.package->typeNames(types);
    EXPECT_NE(types.find("DIP14"), std::string::npos) << types;
}

TEST(SymbolWizardLibraryPage, ThePathIsCheckedAndCompleted) {
    tsn::test::TempDir dir;
    // An empty name and a folder that does not exist are refused. A name without an extension gets
    // ".slb", so "lib" is stored as "lib.slb", while "other.slb" stays as it is. The stored path
    // is compared for accepted names alone.
    struct row {
        std::string typed;
        const char* message;
        std::string stored;
    } rows[] = {
        {"", "No file name", ""},
        {(dir / "missing" / "lib").string(), "Directory in path does not exist: ", ""},
        {(dir / "lib").string(), "", (dir / "lib.slb").string()},
        {(dir / "other.slb").string(), "", (dir / "other.slb").string()},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.typed);
        session s;
        symWizState state;
        mgrWizSetupLibrary page(&state);
        bool ended = false;
        s.host.push([&](dialog& d) {
            d.setItemText(301, r.typed);
            d.command(wizid::next);
            ended = d.ended();
        });
        page.run();
        const std::string shown = session::shown();
        if (*r.message) {
            EXPECT_NE(shown.find(r.message), std::string::npos) << shown;
            EXPECT_FALSE(ended);
        } else {
            EXPECT_EQ(shown, "");
            EXPECT_TRUE(ended);
            EXPECT_EQ(state.libraryPath, r.stored);
        }
    }
}

TEST(SymbolWizardShapePage, BodiesAreReplacedAndOtherNeedsTheShapesLibrary) {
    tsn::test::TempDir dir;
    const std::string savedPath = cfg::LIBPATH.c_str();
    session s;
    symWizState state;
    // Starts with the choice that cannot be met, so that the page has to fall back on its own.
    state.shape = symshape::other;
    {
        // No shapes library: "Other" is disabled and the page shows "Rectangular".
        cfg::LIBPATH.set(dir.path().string().c_str());
        mgrWizSelShape page(&state);
        s.host.push([&](dialog& d) {
            EXPECT_TRUE(d.isButtonChecked(201));
            EXPECT_FALSE(d.isItemEnabled(203));
            d.command(wizid::next);
        });
        page.run();
        EXPECT_NE(session::shown().find("Unable to open symbol library: wizard.slb"), std::string::npos);
        EXPECT_EQ(state.shape, symshape::rectangular);
        // Shown again (Back and on): one body, not two.
        s.host.push(press(wizid::next));
        page.run();
        // The same page has run twice on the same symbol, and a body added each time would make
        // this 2.
        EXPECT_EQ(state.symbol->graphics.size(), 1u);
        EXPECT_EQ(state.symbol->width, 70);
        EXPECT_EQ(state.symbol->height, 30);
    }
    {
        // A shapes library: "Other" takes the chosen symbol's graphics.
        fs::copy_file(tsn::test::projectDir() / "data" / "Tessarine" / "1.1" / "library" / "sample.slb",
                      dir / "wizard.slb");
        // A new page looks for the library again, now that wizard.slb is in the folder.
        mgrWizSelShape page(&state);
        std::string chosen;
        s.host.push([&](dialog& d) {
            EXPECT_TRUE(d.isItemEnabled(203));
            d.checkButton(203, 1);
            d.command(203);
            // Read while the dialog is open and before Next, to be compared with what the page
            // stores.
            chosen = d.listText(401, d.listSelection(401));
            d.command(wizid::next);
        });
        page.run();
        EXPECT_EQ(state.shape, symshape::other);
        EXPECT_EQ(state.shapeName, chosen);
        symdef* shape = nullptr;
        ASSERT_EQ(page.shapes()->findSymbol(chosen.c_str(), &shape), 0);
        // The symbol still had the rectangle from the block above. Equal counts show that the
        // shape's graphics took its place instead of joining it.
        EXPECT_EQ(state.symbol->graphics.size(), shape->graphics.size());
    }
    cfg::LIBPATH.set(savedPath.c_str());
}

// The shape page's picture follows the radio buttons and the list: a tall rectangle, a square,
// the chosen shape's graphics without its pins, and nothing for "Other" without a selection.
TEST(SymbolWizardShapePage, ThePictureFollowsTheChoice) {
    tsn::test::TempDir dir;
    const std::string savedPath = cfg::LIBPATH.c_str();
    cfg::LIBPATH.set(dir.path().string().c_str());
    fs::copy_file(tsn::test::projectDir() / "data" / "Tessarine" / "1.1" / "library" / "sample.slb",
                  dir / "wizard.slb");
    struct shown {
        int button;
        size_t graphics, pins;
        int32_t width, height; // of the graphics; -1 for an empty picture
    };
    std::vector<shown> pictures;
    // Records each picture as it is drawn. A missing symbol or one whose extent call does not
    // return 0 is kept as an empty picture with size -1, so the two cases look the same to the
    // checks.
    const symbolPictureSink old = setSymbolPictureSink([&](dialog&, int button, const symdef* sym) {
        zbox e{};
        if (!sym || sym->extent(e, false))
            pictures.push_back({button, 0, 0, -1, -1});
        else
            pictures.push_back({button, sym->graphics.size(), sym->pins.size(), e.x2 - e.x1, e.y2 - e.y1});
    });
    session s;
    symWizState state;
    mgrWizSelShape page(&state);
    size_t shapeGraphics = 0;
    s.host.push([&](dialog& d) {
        // The first picture is drawn when the page opens, with the rectangle. This press brings
        // the second, the next choice the third, and clearing the list the fourth.
        d.checkButton(202, 1);
        d.command(202);
        d.checkButton(203, 1);
        d.command(203); // selects the first shape
        symdef* shape = nullptr;
        ASSERT_EQ(page.shapes()->findSymbol(d.listText(401, d.listSelection(401)).c_str(), &shape), 0);
        shapeGraphics = shape->graphics.size();
        // Clearing the selection is followed by the notification, which is what makes the page
        // draw again.
        d.listSelect(401, -1);
        d.command(401, notifycode::selectionChange);
        d.command(wizid::cancel);
    });
    page.run();
    setSymbolPictureSink(old);
    cfg::LIBPATH.set(savedPath.c_str());
    // Exactly four, so a picture drawn twice for one change fails here, and the indexes below are
    // in range.
    ASSERT_EQ(pictures.size(), 4u);
    for (const shown& p : pictures)
        EXPECT_EQ(p.button, 104);
    EXPECT_EQ(pictures[0].width * 2, pictures[0].height) << "Rectangular: a tall rectangle";
    EXPECT_EQ(pictures[1].width, pictures[1].height) << "Square";
    // Two empty pictures would also have equal sides, -1 and -1, so the square must be shown to
    // have a size.
    EXPECT_GT(pictures[1].width, 0);
    EXPECT_EQ(pictures[2].graphics, shapeGraphics);
    EXPECT_EQ(pictures[2].pins, 0u) << "the shape is shown without its pins";
    EXPECT_EQ(pictures[3].width, -1) << "Other without a selection: an empty picture";
}

} // namespace
} // namespace capture

namespace capture {
namespace {

using namespace wiztest;

// Names at and past the fields' limits: a pasted 150-character symbol name is cut to the 99
// the field takes and that name is written and read back whole; 100 pins at once (the most)
// are added with counting names and numbers and pass the review.
TEST(SymbolWizardLimits, OverlongNamesAndTheMostPinsAtOnce) {
    tsn::test::TempDir dir;
    session s;
    symWizState state;
    const std::string pasted(150, 'Q');
    mgrWizNewSym naming(&state);
    s.host.push(fillAndPress({{301, pasted}}, wizid::next));
    naming.run();
    ASSERT_EQ(std::string(state.symbol->name()), pasted.substr(0, 99));

    mgrWizAddPins pins(&state, 1);
    s.host.push([](dialog& d) {
        // One hundred is the highest count the page takes. The names start at 0 and the numbers at
        // 1, so the last pin is P99 with number 100.
        d.setItemText(303, "100");
        addPin(d, 201, "P0", "1");
        d.command(wizid::cancel);
    });
    pins.run();
    ASSERT_EQ(state.symbol->getPinCount(), 100);
    EXPECT_STREQ(state.symbol->pins.back()->getName(), "P99");
    EXPECT_STREQ(state.symbol->pins.back()->getPinNumber(), "100");

    // The review runs its duplicate check over the hundred pins, and ending on Next shows that
    // counting produced no name or number twice.
    mgrWizReviewPins review(&state);
    bool ended = false;
    s.host.push([&](dialog& d) {
        EXPECT_EQ(d.listCount(401), 100);
        d.command(wizid::next);
        ended = d.ended();
    });
    review.run();
    EXPECT_TRUE(ended) << session::shown();

    const std::string path = (dir / "limits.slb").string();
    ASSERT_EQ(storeWizardSymbol(*state.symbol, path), 0);
    symlib lib;
    zpath where;
    where.constructFromString(path);
    ASSERT_EQ(lib.load(where), 0);
    symdef* back = nullptr;
    // The lookup uses the 99 characters that were kept, so a file that shortened the name further
    // would not find the symbol.
    ASSERT_EQ(lib.findSymbol(pasted.substr(0, 99).c_str(), &back), 0);
    EXPECT_EQ(back->getPinCount(), 100);
}

} // namespace
} // namespace capture
