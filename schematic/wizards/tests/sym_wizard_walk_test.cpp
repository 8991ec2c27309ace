// The symbol wizard walked from scratch as a designer does, page by page, through the headless
// host: the symbol lands in a new library, our reader and an independent one read it back with
// the pins given, and it places on a page.
#include "wizard_session.h"

#include "capture/lib_messages.h"
#include "capture/page.h"
#include "capture/part.h"
#include "capture/pkgdef.h"
#include "capture/schematic.h"
#include "capture/symlib.h"
#include "capture/zpath.h"

#include "platform/held_file_lock.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <map>

#include <sys/wait.h>
#include <unistd.h>

namespace capture {
namespace {

using namespace wiztest;
namespace fs = std::filesystem;

struct pinRow {
    int sideRadio; // 201 left, 202 top, 203 right, 204 bottom
    const char* name;
    const char* number;
    char erc;    // as the name and side give it
    bool hidden; // power pins
};

// A pin list with inputs, outputs, a bus member, power pins and a bidirectional pin.
const pinRow pinList[] = {
    {201, "IN+", "3", 'i', false},  {201, "IN-", "2", 'i', false},   {203, "OUT", "1", 'o', false},
    {202, "VCC", "8", 'p', true},   {204, "GND", "4", 'p', true},    {204, "IO_EN", "5", 'b', false},
    {202, "D[3]", "6", 'x', false}, {203, "RESET", "7", 'o', false},
};

std::vector<script> walkScripts(const std::string& library, const std::string& symbolName) {
    std::vector<script> s;
    s.push_back(press(wizid::next)); // start: from scratch is the default
    s.push_back([symbolName](dialog& d) {
        // A name with a blank is refused; the page stays until the name is good.
        d.setItemText(301, "OP AMP");
        d.command(wizid::next);
        EXPECT_FALSE(d.ended());
        EXPECT_NE(session::shown().find("Spaces and commas are not allowed"), std::string::npos);
        d.setItemText(301, symbolName);
        d.setItemText(302, "Dual supply\r\nop amp");
        d.command(wizid::next);
    });
    s.push_back(press(wizid::next)); // shape: rectangular
    s.push_back([](dialog& d) {
        for (const pinRow& p : pinList)
            addPin(d, p.sideRadio, p.name, p.number);
        d.command(wizid::next);
    });
    s.push_back(press(wizid::next)); // review
    for (script& step : packageStep())
        s.push_back(step);
    s.push_back(fillAndPress({{301, library}}, wizid::next));
    s.push_back(press(wizid::finish));
    return s;
}

TEST(SymbolWizardWalk, ASymbolMadeFromScratchIsWrittenReadBackAndKeepsItsPins) {
    tsn::test::TempDir dir;
    const fs::path library = dir / "mine";
    session s;
    symCreateWiz wiz;
    for (script& step : walkScripts(library.string(), "OPAMP_X"))
        s.host.push(step);
    ASSERT_EQ(wiz.run(), wizout::finish);
    EXPECT_EQ(s.host.shown,
              (std::vector<std::string>{"Symbol Wizard", "Create New Symbol", "Select Symbol Shape",
                                        "Add Pins", "Review Pins", "Set Up Packaging", "Specify Footprint",
                                        "Assign Pins (Single Gate)", "Setup Library", "Finished"}));
    ASSERT_EQ(wiz.stored, 0) << wiz.message;
    ASSERT_EQ(wiz.packageStored, 0) << wiz.message;
    const fs::path written = dir / "mine.slb";
    ASSERT_TRUE(fs::exists(written));

    // Our reader.
    symlib lib;
    zpath where;
    where.constructFromString(written.string());
    ASSERT_EQ(lib.load(where), 0);
    symdef* sym = nullptr;
    ASSERT_EQ(lib.findSymbol("OPAMP_X", &sym), 0);
    EXPECT_EQ(sym->description, "Dual supply  op amp");
    ASSERT_EQ(sym->getPinCount(), static_cast<int>(std::size(pinList)));
    for (const pinRow& p : pinList) {
        SCOPED_TRACE(p.name);
        const pindef* pin = sym->findPin(p.name);
        ASSERT_NE(pin, nullptr);
        EXPECT_STREQ(pin->getPinNumber(), p.number);
        EXPECT_EQ(pin->getErcType(), p.erc);
        EXPECT_EQ(sym->findPinAttribute(p.name) != nullptr, p.hidden);
        if (p.hidden) {
            EXPECT_EQ(std::string(sym->findPinAttribute(p.name)->value()), p.name)
                << "a power pin joins its net";
        }
    }

    // The symbol places on a page: the part takes its pins, each on the 10-unit grid where
    // wires end, for a part placed on the grid in any rotation.
    {
        auto symbols = std::make_shared<symlib>();
        ASSERT_EQ(symbols->load(where), 0);
        symdef* placed = nullptr;
        ASSERT_EQ(symbols->findSymbol("OPAMP_X", &placed), 0);
        schematic sch;
        sch.symbolLibraries.append(symbols);
        page* pg = sch.addPage();
        part* u1 = new part("OPAMP_X", placed);
        u1->addToPage(pg, nullptr);
        EXPECT_EQ(u1->pinCount(), static_cast<int>(std::size(pinList)));
        for (int32_t rotation : {0, 900, 1800, 2700})
            for (int i = 0; i < placed->getPinCount(); ++i) {
                zpoint at{};
                placed->pinLocation(i, &at, 120, 80, 0, rotation);
                EXPECT_EQ(at.x % 10, 0) << placed->pinAt(i) << " " << rotation;
                EXPECT_EQ(at.y % 10, 0) << placed->pinAt(i) << " " << rotation;
            }
    }

    // An independent reading of the file's structure.
    TSN_REQUIRE_PYTHON();
    const std::string checker =
        (tsn::test::projectDir() / "schematic" / "library" / "tests" / "check_library_file.py").string();
    const auto r = tsn::test::runTool({tsn::test::pythonProgram(), checker, written.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("OPAMP_X"), std::string::npos) << r.output;

    // The package step's package, in the companion package library, with the symbol's numbers.
    const fs::path packages = dir / "mine.plb";
    const auto rp = tsn::test::runTool({tsn::test::pythonProgram(), checker, packages.string()});
    EXPECT_EQ(rp.exitCode, 0) << rp.output;
    pkglib plb;
    zpath plbPath;
    plbPath.constructFromString(packages.string());
    ASSERT_EQ(plb.load(plbPath), 0);
    pkgdef* package = nullptr;
    ASSERT_EQ(plb.getPackage("OPAMP_X", &package), 0);
    for (const pinRow& p : pinList) {
        std::string number;
        EXPECT_EQ(package->findPkgPin("DIP14", "", p.name, number, "1"), 0) << p.name;
        EXPECT_EQ(number, p.number) << p.name;
    }
}

// The package step runs on the symbol without its space pins; Back out of the package wizard's
// first page gives them back, Next out of its last keeps the package for the library.
TEST(SymbolWizardWalk, ThePackageStepLeavesSpacePinsOutAndBackPutsThemBack) {
    session s;
    symWizState state;
    state.symbol = std::make_unique<symdef>("U7");
    state.symbol->appendPinDef(std::make_unique<pindef>("A", 'n', "1"));
    state.symbol->pins.push_back(state.makeSpacer());
    state.symbol->appendPinDef(std::make_unique<pindef>("B", 'n', "2"));
    {
        mgrWizPkgWiz step(&state);
        EXPECT_EQ(state.symbol->pins.size(), 2u) << "the space pin is out while the package is made";
        s.host.push(press(wizid::back));
        EXPECT_EQ(step.run(), wizout::back);
        ASSERT_EQ(state.symbol->pins.size(), 3u);
        EXPECT_TRUE(state.isSpacePin(state.symbol->pins[1].get()));
        EXPECT_FALSE(state.packageAccepted);
    }
    {
        mgrWizPkgWiz step(&state);
        for (script& page : packageStep())
            s.host.push(page);
        EXPECT_EQ(step.run(), wizout::next);
        EXPECT_TRUE(state.packageAccepted);
        ASSERT_NE(state.package, nullptr);
        EXPECT_STREQ(state.package->name(), "U7");
        std::string number;
        EXPECT_EQ(state.package->findPkgPin("DIP14", "", "B", number, "1"), 0);
        EXPECT_EQ(number, "2");
    }
}

TEST(SymbolWizardWalk, CancelOnAnyPageWritesNothing) {
    for (size_t page = 0; page < 10; ++page) {
        SCOPED_TRACE(page);
        tsn::test::TempDir dir;
        session s;
        symCreateWiz wiz;
        std::vector<script> steps = walkScripts((dir / "lib.slb").string(), "U1");
        steps.resize(page);
        steps.push_back(press(wizid::cancel));
        for (script& step : steps)
            s.host.push(step);
        EXPECT_EQ(wiz.run(), wizout::cancel);
        EXPECT_EQ(s.host.shown.size(), page + 1);
        EXPECT_TRUE(fs::is_empty(dir.path()));
    }
}

// A second symbol goes into the same library beside the first; a symbol of the same name
// replaces it. Libraries that cannot be read or are open elsewhere are left as they were.
TEST(SymbolWizardWalk, StoringIntoExistingDamagedAndLockedLibraries) {
    tsn::test::TempDir dir;
    session s;
    const std::string path = (dir / "parts.slb").string();
    auto makeSymbol = [](const char* name, const char* description) {
        auto sym = std::make_unique<symdef>(name);
        sym->description = description;
        sym->appendPinDef(std::make_unique<pindef>("A", 'n', "1"));
        return sym;
    };
    ASSERT_EQ(storeWizardSymbol(*makeSymbol("FIRST", "one"), path), 0);
    ASSERT_EQ(storeWizardSymbol(*makeSymbol("SECOND", "two"), path), 0);
    ASSERT_EQ(storeWizardSymbol(*makeSymbol("FIRST", "replaced"), path), 0);
    {
        symlib lib;
        zpath where;
        where.constructFromString(path);
        ASSERT_EQ(lib.load(where), 0);
        EXPECT_EQ(lib.index().count(), 2);
        symdef* first = nullptr;
        ASSERT_EQ(lib.findSymbol("FIRST", &first), 0);
        EXPECT_EQ(first->description, "replaced");
    }
    const std::string good = tsn::test::readFile(path);

    // Another process holds the library, as an editor holds a file it has open.
    {
        int ready[2], release[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(release), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(release[1]);
            close(ready[0]);
            platform::HeldFileLock other;
            const char ok = other.lock(path, false) ? 'y' : 'n';
            (void)!write(ready[1], &ok, 1);
            char c;
            (void)!read(release[0], &c, 1);
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        char ok = 0;
        ASSERT_EQ(read(ready[0], &ok, 1), 1);
        ASSERT_EQ(ok, 'y');
        std::string message;
        const int r = storeWizardSymbol(*makeSymbol("THIRD", "three"), path, &message);
        close(release[1]);
        close(ready[0]);
        waitpid(child, nullptr, 0);
        EXPECT_EQ(r, symwizmsg::libraryLocked);
        EXPECT_NE(message.find("open in another program"), std::string::npos) << message;
        EXPECT_EQ(tsn::test::readFile(path), good);
        // Once it is let go, the symbol goes in.
        EXPECT_EQ(storeWizardSymbol(*makeSymbol("THIRD", "three"), path), 0);
    }

    // A damaged library: a clear message and the file untouched.
    const std::string broken = (dir / "broken.slb").string();
    tsn::test::writeFile(broken, "*version 16.6 999\n@index\nsymloc X 0 999999\n");
    std::string message;
    EXPECT_NE(storeWizardSymbol(*makeSymbol("THIRD", "three"), broken, &message), 0);
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(tsn::test::readFile(broken), "*version 16.6 999\n@index\nsymloc X 0 999999\n");

    // A folder that cannot be written.
    EXPECT_NE(storeWizardSymbol(*makeSymbol("X", "x"), (dir / "no" / "such" / "lib.slb").string(), &message),
              0);
}

} // namespace
} // namespace capture
