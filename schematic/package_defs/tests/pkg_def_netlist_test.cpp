// Package edits made through the model reach the board: each edit is saved into the package
// library beside a copy of the preamp example, the design is packaged and its layout netlist
// written, and the netlist's package section and nets show the edit.

#include "capture/cfg_keys.h"
#include "capture/package_defs/pkg_def_model.h"
#include "capture/pkgdef.h"
#include "capture/schematic.h"
#include "capture/schematic_list_mgr.h"
#include "capture/translator_def.h"
#include "capture/netlist_driver/netlist_driver.h"
#include "capture/zpath.h"
#include "pkg_def_fixture.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <functional>
#include <sstream>

namespace capture {
namespace {

namespace fs = std::filesystem;

// The layout netlist of the design after packaging it afresh.
std::string layoutNetlistOf(const fs::path& design, std::string& problems) {
    // Owns the opened design, so root is valid only until the release below. Failures are added to
    // problems and most don't stop the run, which lets a caller see several of them at once.
    vSchedSchematicListMgr designs;
    schematic* root = nullptr;
    if (designs.openSchematic(design.string(), nullptr, nullptr, nullptr, &root, 0) != 0 || !root) {
        problems = "cannot open";
        return {};
    }
    translatorDef layout("TORVY");
    layout.kind = nlkind::layout;
    layout.ext = ".asc";
    if (const int r = root->package(2, &layout))
        problems += "package " + std::to_string(r) + ";";
    netlistRequest request;
    request.def = &layout;
    request.timeStamp = 1;
    const int status = root->writeNetlist(request);
    // Both 0 and 2453 are accepted as results of writing the netlist. Another status is noted, and
    // the file is still read.
    if (status != 0 && status != 2453)
        problems += "netlist " + std::to_string(status) + ";";
    // The log belongs to the design, so it has to be read before the release. Warnings and records
    // with code 0 are left out.
    for (const logRecord& r : root->log.records)
        if (!r.warning && r.code)
            problems += std::to_string(r.code) + " " + r.text + ";";
    designs.release(root, 1);
    fs::path asc = design;
    asc.replace_extension(".asc");
    // The netlist lies beside the design under the extension set in layout. If it can't be read,
    // the result is empty, and the test stops on that.
    return tsn::test::tryReadFile(asc).value_or("");
}

// The lines of one *PACKAGE block (up to the next '*' line) of the named package.
std::vector<std::string> packageBlock(const std::string& netlist, const std::string& name) {
    std::vector<std::string> out;
    std::istringstream in(netlist);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '*') {
            // Decided anew at each line that starts with '*', so the next such line closes the
            // block. The name is compared with its quotes, so LM358 doesn't match a longer name
            // that begins the same way. Empty lines inside the block are kept.
            inside = line.rfind("*PACKAGE ", 0) == 0 && line.find(" \"" + name + "\"") != std::string::npos;
            continue;
        }
        if (inside)
            out.push_back(line);
    }
    return out;
}

// The members of a net: the rest of its "*NET" line that lists them.
std::string netMembers(const std::string& netlist, const std::string& name) {
    const std::string key = "*NET \"" + name + "\"";
    std::istringstream in(netlist);
    std::string line;
    // A line that ends right after the name has no members and is passed over in favour of a later
    // one. The closing quote in the key keeps INP from matching a net such as INP2.
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0 && line.size() > key.size())
            return line.substr(key.size());
    return {};
}

// An edit of LM358 made through the model and saved into preamp.plb of a fresh copy of the
// example; the netlist written afterwards.
struct editRun {
    std::string netlist;
    std::string problems;
    std::string checkerOutput;
    std::string library;
    // Stays -1 when a run returns before the checker starts, so the test's check for 0 fails and
    // problems tells which step was reached.
    int checkerExit = -1;
};

// Takes one edit along the whole path: copy the example, load LM358, apply the edit, store it in
// the library file, check that file with the Python tool, then package the design and read its
// netlist. Each run has its own folder, so edits can't add up from case to case.
editRun runEdit(const std::function<void(CPkgDefPackage&, CPkgDefFootprint&)>& edit) {
    editRun out;
    tsn::test::TempDir work("capture-pkgdefs-edit-");
    pkgtest::backupScope backups(work.path() / "backups");
    for (const auto& e : fs::directory_iterator(tsn::test::projectDir() / "examples" / "preamp"))
        fs::copy_file(e.path(), work.path() / e.path().filename());
    const fs::path plb = work.path() / "preamp.plb";
    {
        // Library and package live in this inner block, so they are gone before the checker and
        // the design read the file.
        pkglib library;
        zpath path;
        path.constructFromString(plb.string());
        if (library.load(path) != 0) {
            out.problems = "library";
            return out;
        }
        pkgdef* def = nullptr;
        library.getPackage("LM358", &def);
        pkgtest::padTable pads;
        pads.footprints["DIP8"] = pkgtest::numberedPads(8);
        CPkgDefPackage package;
        package.load(def, "LM358", "", &pads);
        // Tested after the load because loading a null definition is allowed and simply leaves the
        // package empty. Past this point both def and the first footprint can be used.
        if (!def || package.footprints.empty()) {
            out.problems = "package";
            return out;
        }
        package.setGateTypeSymbolPins("OPAMP", {"IN-", "IN+", "OUT"}, {"2", "3", "1"});
        edit(package, *package.footprints[0]);
        package.editState = CPkgDefPackage::changed;
        package.save(&library);
        def->markModified();
        // The order counts: the model is saved into the definition, the definition is stored, and
        // the library file is written last. If storing fails, the file isn't written at all.
        if (def->store(nullptr, nullptr, nullptr) != 0 || library.saveAs(nullptr) != 0) {
            out.problems = "save";
            return out;
        }
    }
    takeLibraryReports();
    const auto checked = tsn::test::runTool({tsn::test::pythonProgram(),
                                             (tsn::test::projectDir() / "schematic" / "library" / "tests" /
                                              "check_library_file.py").string(),
                                             plb.string()});
    out.checkerExit = checked.exitCode;
    out.checkerOutput = checked.output;
    out.library = tsn::test::readFile(plb);
    out.netlist = layoutNetlistOf(work.path() / "preamp.sch", out.problems);
    return out;
}

// Turns a pad number counted from 1 into an offset, so pad 5 is pins[4]. n must lie between 1 and
// the number of pins, as nothing checks it.
CPkgDefPin& pad(CPkgDefFootprint& fp, int n) {
    return *fp.pins[static_cast<size_t>(n - 1)];
}

TEST(PackageEditsReachTheBoard, EachEditShowsInTheLayoutNetlist) {
    TSN_REQUIRE_PYTHON();
    using Lines = std::vector<std::string>;
    // Line k describes pad k, so block.at(4) in the checks below is pad 5. The last entry is the
    // empty line that ends the block, which packageBlock keeps.
    const Lines untouched = {"1  \"A\"  \"OUT\" 1 0", "2  \"A\"  \"IN-\" 1 0", "3  \"A\"  \"IN+\" 1 0",
                             "4  \"\"  \"V-\" 1 0",   "5  \"B\"  \"IN+\" 1 0", "6  \"B\"  \"IN-\" 1 0",
                             "7  \"B\"  \"OUT\" 1 0", "8  \"\"  \"V+\" 1 0",  ""};
    struct row {
        const char* id;
        std::function<void(CPkgDefPackage&, CPkgDefFootprint&)> edit;
        std::function<void(const std::string& netlist, Lines block)> check;
        const char* inLibrary = "";
    } cases[] = {
        {"loaded and saved unchanged", [](CPkgDefPackage&, CPkgDefFootprint&) {},
         [&](const std::string& netlist, Lines block) {
             EXPECT_EQ(block, untouched);
             EXPECT_EQ(netMembers(netlist, "INP"), "  C1.\"2\"      R1.\"1\"      R2.\"1\"      U1.\"3\"    ");
         }},
        {"the inputs of gate A trade pads",
         [](CPkgDefPackage&, CPkgDefFootprint& fp) {
             // Only the names change places; both pins stay in gate A on their pads. A net follows
             // the pin name, so INP, which was on pad 3 through IN+, must reach pad 2 and FB must
             // go to pad 3.
             pad(fp, 2).name = "IN+";
             pad(fp, 3).name = "IN-";
         },
         [](const std::string& netlist, Lines block) {
             EXPECT_EQ(block.at(1), "2  \"A\"  \"IN+\" 1 0");
             EXPECT_EQ(block.at(2), "3  \"A\"  \"IN-\" 1 0");
             EXPECT_NE(netMembers(netlist, "INP").find("U1.\"2\""), std::string::npos);
             EXPECT_NE(netMembers(netlist, "FB").find("U1.\"3\""), std::string::npos);
         }},
        // The layout netlist marks swappable gates, not pins: the group is the library's.
        {"the inputs become a swap group",
         [](CPkgDefPackage& p, CPkgDefFootprint&) { p.findGateType("OPAMP")->addSwapGroup("IN+,IN-"); },
         [&](const std::string&, Lines block) { EXPECT_EQ(block, untouched); }, "g OPAMP A,B\nw IN+,IN-\n"},
        {"a third gate takes pad 5",
         [](CPkgDefPackage& p, CPkgDefFootprint& fp) {
             // A failed ASSERT inside a lambda leaves only the lambda. The run would go on to save
             // and write a netlist, with the failure already recorded.
             ASSERT_TRUE(p.addGate("OPAMP"));
             // Pad 5 is IN+ of gate B at first. The pin moves to gate C and keeps its name, so
             // only the gate in its line changes.
             ASSERT_TRUE(p.assignPinToGate(&pad(fp, 5), "C:OPAMP", true));
         },
         [](const std::string&, Lines block) { EXPECT_EQ(block.at(4), "5  \"C\"  \"IN+\" 1 0"); }},
        {"gate B removed",
         [](CPkgDefPackage& p, CPkgDefFootprint&) { p.removeGate(p.gates[1].get()); },
         [](const std::string&, Lines block) {
             // Pads 5 to 7 belonged to gate B and must now show neither gate nor pin name.
             for (const std::string& l : block)
                 EXPECT_EQ(l.find("\"B\""), std::string::npos) << l;
             EXPECT_EQ(block.at(0), "1  \"\"  \"OUT\" 1 0") << "a gate type of one gate names none";
             EXPECT_EQ(block.at(4), "5  \"\"  \"\" 1 0");
         },
         "g OPAMP \n"},
        {"a footprint assigned beside DIP8 and SO8",
         [](CPkgDefPackage&, CPkgDefFootprint& fp) { ASSERT_TRUE(fp.addFootprintName("SOIC8W")); },
         [&](const std::string& netlist, Lines block) {
             // The new footprint name doesn't touch the pins of the package block. It appears
             // among the alternatives listed for the part U1.
             EXPECT_EQ(block, untouched);
             EXPECT_NE(netlist.find("*ATTR Key=\"AltSym\" \"Comp\" \"U1\" \"Count\" 2 \"SOIC8W\" 0"),
                       std::string::npos);
         }},
    };
    for (const row& c : cases) {
        SCOPED_TRACE(c.id);
        const editRun run = runEdit(c.edit);
        EXPECT_EQ(run.checkerExit, 0) << run.checkerOutput;
        // The checks use block.at(), which throws on a block that is too short, so an empty
        // netlist ends the test here with the collected problems as its message.
        ASSERT_FALSE(run.netlist.empty()) << run.problems;
        EXPECT_EQ(run.problems, "");
        EXPECT_NE(run.library.find(c.inLibrary), std::string::npos) << run.library;
        c.check(run.netlist, packageBlock(run.netlist, "LM358"));
    }
}

} // namespace
} // namespace capture
