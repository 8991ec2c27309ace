// A symbol that the wizard writes over one the open design has placed: every placed instance
// takes the new symbol, the wires that ended on its pins follow them, and the saved design has
// the same nets as before for an outside check and the netlister.
#include "wizard_session.h"

#include "capture/basepart.h"
#include "capture/copper.h"
#include "capture/liblist.h"
#include "capture/netlist/flat_design.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist_docs/flatten_document.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/pindef.h"
#include "capture/schematic.h"
#include "capture/schematic_list_mgr.h"
#include "capture/segment.h"
#include "capture/wizards/library_change.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace capture {
namespace {

using namespace wiztest;
namespace fs = std::filesystem;

// The nets of a saved design as sets of "REFDES:pin" members, whatever their names.
std::set<std::set<std::string>> netsOf(const fs::path& file) {
    flatDesign d;
    int status = -1;
    messageLog log;
    flattenOptions options;
    options.kind = 1;
    options.log = &log;
    EXPECT_EQ(flattenSchematicFile(file.string(), options, d, &status), 0);
    std::set<std::set<std::string>> nets;
    std::set<std::string> members;
    bool inNet = false;
    std::istringstream lines(d.dump());
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("net ", 0) == 0) {
            if (inNet && !members.empty())
                nets.insert(members);
            members.clear();
            inNet = true;
        } else if (inNet && line.rfind("  ", 0) == 0 && line.find(':') != std::string::npos &&
                   line.rfind("  names", 0) != 0) {
            members.insert(line.substr(2));
        } else if (line.rfind("  ", 0) != 0) {
            if (inNet && !members.empty())
                nets.insert(members);
            members.clear();
            inNet = false;
        }
    }
    if (inNet && !members.empty())
        nets.insert(members);
    return nets;
}

// Every placed R has a wire end on each of its pins.
void expectWiresOnEveryPin(page& pg, const char* symbolName, int* counted) {
    for (schitem* item : visibleItems(pg.parts)) {
        auto* b = dynamic_cast<basepart*>(item);
        if (!b || !b->symbolName || std::string(b->symbolName) != symbolName)
            continue;
        ++*counted;
        EXPECT_EQ(b->symbol->description, "Resistor, drawn anew");
        for (const auto& pin : b->symbol->pins) {
            zpoint at{};
            pin->connectionPoint(at, b->symbol->origin, b->position, b->rotation, b->mirrored != 0);
            bool wired = false;
            for (schitem* w : visibleItems(pg.wires))
                for (segment* s : w->getCopper()->liveSegments())
                    wired = wired || s->hasEnd(at);
            EXPECT_TRUE(wired) << b->getRefdes() << "." << pin->getName() << " at " << at.x << "," << at.y;
        }
    }
}

// The design's R made anew by the wizard, with its pins on the sides given; the open design
// brought up to date. The outcome of the change.
libraryChangeOutcome replaceResistor(const fs::path& dir, schematic& sch, session& s, int side1, int side2) {
    symCreateWiz wiz;
    s.host.push(press(wizid::next));
    s.host.push(fillAndPress({{301, "R"}, {302, "Resistor, drawn anew"}}, wizid::next));
    s.host.push(press(wizid::next));
    s.host.push([side1, side2](dialog& d) {
        addPin(d, side1, "1", "1");
        addPin(d, side2, "2", "2");
        d.command(wizid::next);
    });
    s.host.push(press(wizid::next));
    for (script& step : packageStep())
        s.host.push(step);
    s.host.push(fillAndPress({{301, (dir / "preamp.slb").string()}}, wizid::next));
    s.host.push(press(wizid::finish));
    EXPECT_EQ(wiz.run(), wizout::finish);
    EXPECT_EQ(wiz.stored, 0) << wiz.message;
    return applySymbolLibraryChange((dir / "preamp.slb").string(), {&sch});
}

// Each row: where the new R has its pins. Left and right keep the pins where they were (the
// nets must come out equal for the netlister); top and bottom move pin 2 down under pin 1, and
// the wire that ended on it follows (the pin then lands on other wires of the example, so only
// the wire ends are checked).
TEST(SymbolWizardLibraryChange, EveryPlacedInstanceTakesTheNewSymbolAndItsWiresFollowItsPins) {
    struct row {
        const char* id;
        int side1, side2;
        bool pinsMove;
    };
    for (const row c : {row{"left-right", 201, 203, false}, row{"top-bottom", 202, 204, true}}) {
        SCOPED_TRACE(c.id);
        tsn::test::TempDir dir;
        for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
            fs::copy_file(tsn::test::projectDir() / "examples" / "preamp" / f, dir / f);
        const fs::path design = dir / "preamp.sch";
        const auto netsBefore = netsOf(design);
        ASSERT_FALSE(netsBefore.empty());

        session s;
        vSchedSchematicListMgr designs;
        schematic* sch = nullptr;
        ASSERT_EQ(designs.openSchematic(design.string(), nullptr, nullptr, nullptr, &sch, 0), 0);
        for (int n = 1; n <= sch->pageCount(); ++n) {
            page* pg = nullptr;
            ASSERT_EQ(sch->loadPage(n, &pg, 0), 0);
        }
        const libraryChangeOutcome outcome = replaceResistor(dir.path(), *sch, s, c.side1, c.side2);
        EXPECT_TRUE(outcome.lostPins.empty());
        EXPECT_EQ(outcome.wiresMoved > 0, c.pinsMove) << outcome.wiresMoved;
        int resistors = 0;
        for (int n = 1; n <= sch->pageCount(); ++n) {
            page* pg = nullptr;
            ASSERT_EQ(sch->loadPage(n, &pg, 0), 0);
            expectWiresOnEveryPin(*pg, "R", &resistors);
        }
        EXPECT_EQ(resistors, 6);
        EXPECT_GE(outcome.instances, resistors) << "and the other symbols of the library, read again";

        ASSERT_EQ(sch->save(design.string().c_str()), 0);
        TSN_REQUIRE_PYTHON();
        const auto checked = tsn::test::runTool(
            {tsn::test::pythonProgram(),
             (tsn::test::projectDir() / "schematic" / "document" / "tests" / "check_schematic_file.py")
                 .string(),
             design.string()});
        EXPECT_EQ(checked.exitCode, 0) << checked.output;
        if (!c.pinsMove) {
            EXPECT_EQ(netsOf(design), netsBefore);
        }
    }
}

// A symbol that loses a pin that had a wire: the instance still takes it, and the pin is named.
TEST(SymbolWizardLibraryChange, APinThatIsGoneIsNamedWithItsPart) {
    tsn::test::TempDir dir;
    for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
        fs::copy_file(tsn::test::projectDir() / "examples" / "preamp" / f, dir / f);
    session s;
    vSchedSchematicListMgr designs;
    schematic* sch = nullptr;
    ASSERT_EQ(designs.openSchematic((dir / "preamp.sch").string(), nullptr, nullptr, nullptr, &sch, 0), 0);
    page* pg = nullptr;
    ASSERT_EQ(sch->loadPage(2, &pg, 0), 0);
    symCreateWiz wiz;
    s.host.push(press(wizid::next));
    s.host.push(fillAndPress({{301, "R"}}, wizid::next));
    s.host.push(press(wizid::next));
    s.host.push([](dialog& d) {
        addPin(d, 201, "1", "1");
        addPin(d, 203, "B", "2");
        d.command(wizid::next);
    });
    s.host.push(press(wizid::next));
    for (script& step : packageStep())
        s.host.push(step);
    s.host.push(fillAndPress({{301, (dir / "preamp.slb").string()}}, wizid::next));
    s.host.push(press(wizid::finish));
    ASSERT_EQ(wiz.run(), wizout::finish);
    const libraryChangeOutcome outcome = applySymbolLibraryChange((dir / "preamp.slb").string(), {sch});
    EXPECT_EQ(outcome.lostPins, (std::vector<std::string>{"R3.2", "R4.2"}));
}

// A design that names no library of its own takes its symbols from the configured ones: the
// configured library is read again in its place, and the design's parts take its new R.
TEST(SymbolWizardLibraryChange, AConfiguredLibraryIsReadAgainForTheOpenDesign) {
    tsn::test::TempDir dir;
    for (const char* f : {"preamp.slb", "preamp.plb"})
        fs::copy_file(tsn::test::projectDir() / "examples" / "preamp" / f, dir / f);
    std::string text = tsn::test::readFile(tsn::test::projectDir() / "examples" / "preamp" / "preamp.sch");
    const std::string line = "preamp [.slb,.plb]\n";
    ASSERT_NE(text.find(line), std::string::npos);
    text.erase(text.find(line), line.size());
    tsn::test::writeFile(dir / "preamp.sch", text);
    const std::string library = (dir / "preamp.slb").string();
    symlibmgr& configured = symbolLibraryManager();
    ASSERT_EQ(configured.insertByName(library.c_str(), false, true, nullptr), 0);
    const libraryRef before = configured.findByPath(library);
    ASSERT_NE(before, nullptr);

    session s;
    {
        vSchedSchematicListMgr designs;
        schematic* sch = nullptr;
        ASSERT_EQ(designs.openSchematic((dir / "preamp.sch").string(), nullptr, nullptr, nullptr, &sch, 0),
                  0);
        page* pg = nullptr;
        ASSERT_EQ(sch->loadPage(2, &pg, 0), 0);
        const libraryChangeOutcome outcome = replaceResistor(dir.path(), *sch, s, 201, 203);
        EXPECT_GE(outcome.instances, 2);
        const libraryRef after = configured.findByPath(library);
        ASSERT_NE(after, nullptr);
        EXPECT_NE(after, before) << "read again from the file";
        EXPECT_TRUE(configured.containsPath(library)) << "and still configured";
        int resistors = 0;
        expectWiresOnEveryPin(*pg, "R", &resistors);
        EXPECT_EQ(resistors, 2);
    }
    configured.unloadLibrary(library);
}

} // namespace
} // namespace capture
