// The common writer: checks of parts, pins and nets, the status of a run, and what reaches the
// output file when a run fails (nothing: the old file stays).
#include "capture/netlist/netlist_progress.h"
#include "capture/netlist/netlist_status.h"
#include "platform/atomic_file.h"
#include "writer_test_run.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace capture::writertest {
namespace {

using LayoutWriter = WriterRun;

TEST_F(LayoutWriter, ErrorsFailTheRunAndLeaveTheOldFile) {
    struct {
        const char* what;
        std::function<void(sampleDesign&)> edit;
        int code;
    } cases[] = {
        {"no PART or COMPONENT", [](sampleDesign& d) { d.r1->attrs.erase(d.r1->attrs.begin() + 1); }, 2428},
        {"refdes starting with a digit", [](sampleDesign& d) { d.r1->attr("REFDES", "1R"); }, 2420},
        {"refdes of 40 characters", [](sampleDesign& d) { d.r1->attr("REFDES", std::string(40, 'R')); }, 2420},
        {"unknown package type",
         [](sampleDesign& d) {
             d.u1a->attr("PKGTYPE", "PLCC20");
             d.u1b->attr("PKGTYPE", "PLCC20");
         },
         2491},
        {"pin number *", [](sampleDesign& d) { d.r1->pinList[0].number = ""; }, 2479},
        {"blank pin number", [](sampleDesign& d) { d.r1->pinList[0].number = " 1"; }, 2480},
        // AsciiXchg ends a quoted text at the next double quote: such names cannot be written.
        {"double quote in a net name",
         [](sampleDesign& d) {
             for (auto& item : d.page->items)
                 if (const sourceAttr* label = item->findAttribute("LABEL"); label && label->value == "MID")
                     item->attr("LABEL", "Q\"X");
         },
         2402},
        {"double quote in a part name", [](sampleDesign& d) { d.c1->attr("PART", "C\"AP"); }, 2402},
        {"double quote in a pin number", [](sampleDesign& d) { d.r1->pinList[1].number = "2\""; }, 2402},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tsn::test::TempDir folder("layout-writer-errors-");
        sampleDesign d(folder.path().string());
        c.edit(d);
        tsn::test::writeFile(folder / "design.asc", "old netlist\n");
        EXPECT_EQ(runOn(d, "TORVY", ".asc"), nlcode::ercError) << messages();
        EXPECT_TRUE(logged(c.code)) << messages();
        EXPECT_EQ(tsn::test::readFile(folder / "design.asc"), "old netlist\n");
    }
}

// Gates numbered by hand so that pin 3 of U1 is U1A's output (MID) and U1B's output (OUT): the
// board would short the two nets, so every format refuses the netlist and writes nothing.
TEST_F(LayoutWriter, OnePackagePinOnTwoNetsFailsEveryFormat) {
    for (const char* format : {"TORVY", "Wendaro", "PADS", "PCAD", "Protel", "Tango", "CADSTAR", "EDIF", "SciCards"}) {
        SCOPED_TRACE(format);
        tsn::test::TempDir folder("layout-writer-pin-twice-");
        sampleDesign d(folder.path().string());
        d.u1b->pinList[2].number = "3";
        tsn::test::writeFile(folder / "design.net", "old netlist\n");
        EXPECT_EQ(runOn(d, format, ".net"), nlcode::ercError) << messages();
        EXPECT_EQ(countOf(nlcode::ercError), 1) << messages();
        EXPECT_NE(messages().find("Pin 3 of U1 is on the nets MID and OUT"), std::string::npos) << messages();
        EXPECT_EQ(tsn::test::readFile(folder / "design.net"), "old netlist\n");
    }
}

TEST_F(LayoutWriter, FlatDesignFaultsFailTheRun) {
    // What flattening cannot see within one schematic: a reference designator used twice (from
    // two instances), and empty pin numbers (a package without that pin's number).
    struct {
        const char* what;
        std::function<void(flatDesign&)> edit;
        std::vector<int> codes;
    } cases[] = {
        {"refdes used twice",
         [](flatDesign& f) {
             for (auto& p : f.parts.parts)
                 if (p->refdes() == "C1")
                     p->setAttribute("REFDES", "R1");
         },
         {2412, 2412}},
        {"empty pin numbers",
         [](flatDesign& f) {
             for (auto& p : f.parts.parts) {
                 if (p->refdes() == "U1A")
                     p->groups[1].members[0].pinNumber.clear(); // names the pin (2509)
                 if (p->refdes() == "R1") {
                     p->attrs.erase(p->attrs.begin() + 2);       // no PKGTYPE: that is missing (2481)
                     p->groups[0].members[0].pinNumber.clear();
                 }
             }
         },
         {2509, 2481}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        editFlat = c.edit;
        EXPECT_EQ(run("TORVY", ".asc"), nlcode::ercError) << messages();
        for (int code : c.codes)
            EXPECT_TRUE(logged(code)) << messages();
        EXPECT_EQ(countOf(c.codes.front()), std::count(c.codes.begin(), c.codes.end(), c.codes.front()))
            << messages();
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

TEST_F(LayoutWriter, DuplicatesAreOneDesignatorWithinAnInstanceOrOneDeviceOnTwoParts) {
    // The instances of a block each hold the block's designators: packaged apart, they are no
    // duplicates. Two parts given one package reference and gate would be one device on the
    // board: they are.
    struct {
        const char* what;
        std::vector<std::string> edited; // the designators of the parts edited
        std::function<void(flatPart&)> edit;
        int status;
        int duplicates; // each part reported once
    } cases[] = {
        {"designator of another instance, own package reference",
         {"C1"},
         [](flatPart& c1) {
             c1.path = "X2.";
             c1.setAttribute("REFDES", "R1");
             c1.attrs.emplace_back("PKGREF", "C1");
         },
         0,
         0},
        {"one package reference on two parts",
         {"C1"},
         [](flatPart& c1) { c1.attrs.emplace_back("PKGREF", "R1"); },
         nlcode::ercError,
         2},
        {"one designator on three parts",
         {"C1", "U1A"},
         [](flatPart& p) { p.setAttribute("REFDES", "R1"); },
         nlcode::ercError,
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        editFlat = [&](flatDesign& f) {
            for (auto& p : f.parts.parts)
                if (std::find(c.edited.begin(), c.edited.end(), p->refdes()) != c.edited.end())
                    c.edit(*p);
        };
        EXPECT_EQ(run("TORVY", ".asc"), c.status) << messages();
        EXPECT_EQ(countOf(2412), c.duplicates) << messages();
    }
}

TEST_F(LayoutWriter, NetsThatMeetInOneNameAreRefusedNotMerged) {
    // A.B and A_B both become A_B with the default separator: writing them as one net would
    // short them on the board.
    design.page->connect(*design.r1, 1, *design.c1, 0, "A.B");
    design.page->connect(*design.u1a, 1, *design.u1b, 1, "A_B");
    EXPECT_EQ(run("TORVY", ".asc"), nlcode::ercError) << messages();
    EXPECT_NE(messages().find("A_B in this netlist"), std::string::npos) << messages();
    EXPECT_FALSE(std::filesystem::exists(output));
}

TEST_F(LayoutWriter, WarningsKeepTheFile) {
    design.c1->attr("SIMULATIONONLY", "1");
    auto& r7 = design.page->part("R7", {"1", "2"}).attr("COMPONENT", "RES").attr("PKGTYPE", "RES400");
    auto& r8 = design.page->part("R8", {"1", "2"}).attr("COMPONENT", "RES").attr("PKGTYPE", "RES400");
    design.page->connect(r7, 0, r8, 0, "DATA(0)");
    EXPECT_EQ(run("TORVY", ".asc"), nlcode::warnings) << messages();
    EXPECT_TRUE(logged(2478));
    EXPECT_TRUE(logged(2482)); // DATA(0) is refused and still written
    EXPECT_NE(text.find("*NET \"DATA(0)\"\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("C1"), std::string::npos) << text; // the simulation-only part is left out
    // R7.2 and R8.2 are single-pin nets: left out of both net walks, reported in each.
    // With C1 left out GND and NN_0001 are single-pin nets, reported in each of the two net walks
    // (R7.2 and R8.2 touch nothing: no-connects, left out silently).
    EXPECT_EQ(countOf(2498), 4) << messages();
    EXPECT_EQ(tsn::test::readFile(output), text);
}

// Parts and nets reach the sorted trees in any order: in order (taken at the end), equal to the
// last (the next gate of a package) or out of order (searched for), and each lands in its place.
TEST_F(LayoutWriter, PartsAndNetsInAnyOrderAreWrittenSorted) {
    fixture::memItem& gnd = design.page->port('g', "GND");
    struct added {
        const char* refdes;
        const char* pkgref;
        const char* gate;
        const char* net;
    };
    fixture::memItem* previous = nullptr;
    const char* previousNet = "";
    for (const added& a : std::vector<added>{{"Z20", nullptr, nullptr, "S100"},
                                             {"R10", nullptr, nullptr, nullptr},
                                             {"U2A", "U2", "A", "S9"},
                                             {"R2", nullptr, nullptr, nullptr},
                                             {"Z30", nullptr, nullptr, "S10"},
                                             {"U2B", "U2", "B", nullptr},
                                             {"R9", nullptr, nullptr, nullptr}}) {
        const bool secondGate = a.gate && *a.gate == 'B';
        fixture::memItem& part = design.addPart(a.refdes, {"1", "2"},
                                                secondGate ? std::vector<std::string>{"3", "4"}
                                                           : std::vector<std::string>{"1", "2"});
        part.attr("COMPONENT", "RES").attr("PKGTYPE", "RES400");
        if (a.pkgref)
            part.attr("PKGREF", a.pkgref).attr("GATE", a.gate).attr("PKGTYPE", "RES400");
        design.page->connect(part, 0, gnd, 0);
        // Pin 2 of a part that names a net is wired to pin 2 of the part after it.
        if (previous) {
            design.page->connect(*previous, 1, part, 1, previousNet);
            previous = nullptr;
        } else if (a.net) {
            previous = &part;
            previousNet = a.net;
        }
    }
    ASSERT_NE(run("TORVY", ".asc"), nlcode::ercError) << messages();
    std::vector<std::string> parts, nets;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("*COMP ", 0) == 0)
            parts.push_back(line.substr(6, line.find(' ', 6) - 6));
        else if (line.rfind("*NET \"S", 0) == 0 && line.back() == '"')
            nets.push_back(line.substr(6, line.size() - 7));
    }
    EXPECT_EQ(parts,
              (std::vector<std::string>{"C1", "J1", "R1", "R2", "R9", "R10", "U1", "U2", "Z20", "Z30"}))
        << text;
    EXPECT_EQ(nets, (std::vector<std::string>{"S9", "S10", "S100"})) << text;
}

TEST_F(LayoutWriter, NameMapsRenameComponentsAndNets) {
    tsn::test::writeFile(dir / "torvy.xmp", "74* SN74\n");
    tsn::test::writeFile(dir / "torvy.xnt", "MID MIDDLE\n");
    ASSERT_EQ(run("TORVY", ".asc"), 0) << messages();
    EXPECT_NE(text.find("*COMP U1 \"SN74\" Footprint=\"DIP14\""), std::string::npos) << text;
    EXPECT_NE(text.find("*NET \"MIDDLE\"\n"), std::string::npos) << text;
}

TEST_F(LayoutWriter, CancelWritesNothing) {
    tsn::test::writeFile(dir / "design.asc", "old\n");
    for (int steps : {0, 3, 6}) {
        cancelAfterSteps cancel(steps);
        layoutWriterSettings settings;
        settings.progress = &cancel;
        EXPECT_EQ(run("TORVY", ".asc", std::move(settings)), nlcode::aborted) << steps;
        EXPECT_EQ(tsn::test::readFile(dir / "design.asc"), "old\n");
    }
}

TEST_F(LayoutWriter, FailedSaveIsReportedAndKeepsTheOldFile) {
    for (auto step : {platform::AtomicWriteStep::Create, platform::AtomicWriteStep::Write,
                      platform::AtomicWriteStep::Flush, platform::AtomicWriteStep::Rename}) {
        tsn::test::writeFile(dir / "design.asc", "old\n");
        platform::AtomicWriteFault fault(step);
        EXPECT_EQ(run("TORVY", ".asc"), 2533);
        EXPECT_TRUE(logged(2533)) << messages();
        EXPECT_EQ(tsn::test::readFile(dir / "design.asc"), "old\n");
    }
}

TEST_F(LayoutWriter, DesignWithoutFileNameIsReportedNotWrittenSomewhere) {
    flatDesign flat;
    design.flatten(flat);
    netlistLog::instance().begin(&log);
    auto def = layoutFormat("TORVY", ".asc");
    auto writer = makeLayoutWriter(*def, "");
    EXPECT_EQ(writer->writeNetlist(flat, 0), 2533);
    EXPECT_TRUE(logged(2533)) << messages();
}

TEST_F(LayoutWriter, UnknownFormatWritesNothing) {
    EXPECT_EQ(run("foo", ".foo"), -1);
    EXPECT_TRUE(log.records.empty());
}

} // namespace
} // namespace capture::writertest
