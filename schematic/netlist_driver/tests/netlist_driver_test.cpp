// The netlist driver over designs built in memory: format selection, the outcome report, the
// revision records and cancelling.

#include "capture/netlist_driver/netlist_driver.h"

#include "capture/bom/bom_report.h"

#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "vendorsettings/vendor_settings.h"

#include "capture/attr_list.h"
#include "capture/bus.h"
#include "capture/cfg_keys.h"
#include "capture/error_reporter.h"
#include "capture/netlist/flat_design.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_progress.h"
#include "capture/netlist/netlist_status.h"
#include "capture/page.h"
#include "capture/part.h"
#include "capture/pkgdef.h"
#include "capture/rev_record.h"
#include "capture/schematic.h"
#include "capture/schematic_list_mgr.h"
#include "capture/translator_def.h"
#include "capture/wire.h"

#include "netlist_fixture.h"
#include "two_level_example.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <algorithm>
#include <array>

namespace capture {
namespace {

using namespace capture::fixture;

// What the fake writer saw and what it answers.
struct writerProbe {
    int calls = 0;
    int result = 0;
    bool warn = false;
    std::string designPath;
    int64_t timeStamp = 0;
    size_t parts = 0;
    std::string dump;
};

class probeWriter final : public netlistWriter {
public:
    explicit probeWriter(writerProbe& probe) : probe_(probe) {}
    int write(netlistWriteContext& context) override {
        ++probe_.calls;
        probe_.designPath = context.designPath;
        probe_.timeStamp = context.timeStamp;
        probe_.parts = context.flat.parts.size();
        probe_.dump = context.flat.dump();
        if (probe_.warn)
            netlistLog::instance().warningText(2490, "R1 has no footprint", -1, -1);
        if (context.progress && context.progress->setPercent(50))
            return nlcode::aborted;
        return probe_.result;
    }

private:
    writerProbe& probe_;
};

// A design of the two-level example netlisted through a schematic document that carries the
// log and the revision records; the writers of the table are fakes.
struct driverBench {
    memDesign source;
    schematic doc;
    writerProbe layout, simulator;
    netlistWriterFactory builtIn;
    tsn::test::TempDir dir;

    driverBench() {
        buildTwoLevelExample(source);
        // Parts that name their component, so that a clean design packages without warnings.
        for (auto& [path, file] : source.files)
            for (auto& pg : file.pages)
                for (auto& item : pg->items)
                    if (item->itemRole == sourceRole::part && item->views.empty())
                        item->attr("PART", "RES");
        doc.filePath = (dir / "top.sch").string();
        doc.translators = {{"TORVY", "SCHEMATIC"}, {"foo", "SCHEMATIC"}, {"ZUDUZI", "SCHEMATIC"}};
        builtIn = netlistWriterTable::instance().setLayoutWriter(
            "torvy", [this] { return std::make_unique<probeWriter>(layout); });
        netlistWriterTable::instance().setKindWriter(nlkind::simulator, {});
        errorReporter::takeLastShown();
    }
    ~driverBench() { netlistWriterTable::instance().setLayoutWriter("torvy", builtIn); }
    int run(const char* name, int kind, netlistProgress* progress = nullptr, flatDesign* out = nullptr) {
        translatorDef def(name);
        def.kind = kind;
        netlistRequest request;
        request.def = &def;
        request.source = &source.root();
        request.timeStamp = 1700000000;
        request.progress = progress;
        request.design = out;
        return doc.writeNetlist(request);
    }
    std::vector<std::string> plainMessages() const {
        std::vector<std::string> texts;
        for (const auto& r : doc.log.records)
            if (r.code == 0)
                texts.push_back(r.text);
        return texts;
    }
    std::vector<int> codes() const {
        std::vector<int> c;
        for (const auto& r : doc.log.records)
            if (r.code != 0)
                c.push_back(r.code);
        return c;
    }
};

TEST(NetlistDriver, LayoutFormatIsChosenByNameInAnyCase) {
    for (const char* name : {"TORVY", "torvy", "Torvy"}) {
        driverBench bench;
        EXPECT_EQ(bench.run(name, nlkind::layout), 0) << name;
        EXPECT_EQ(bench.layout.calls, 1) << name;
        EXPECT_EQ(bench.layout.timeStamp, 1700000000);
        EXPECT_EQ(bench.layout.designPath, bench.doc.filePath);
        EXPECT_EQ(bench.plainMessages(),
                  (std::vector<std::string>{std::string("Creating ") + name + " netlist...",
                                            "Netlist completed."}));
        // Kind 3 writes the cross-reference file of the packaged parts beside the design.
        EXPECT_TRUE(std::filesystem::exists(bench.dir / "top.xrf"));
    }
    EXPECT_EQ(netlistWriterTable::layoutFormatOf("PADS"), "pads");
    EXPECT_EQ(netlistWriterTable::layoutFormatOf("padsx"), "");
}

TEST(NetlistDriver, UnknownLayoutNameWritesNothingAndSaysNothing) {
    driverBench bench;
    EXPECT_EQ(bench.run("foo", nlkind::layoutOnly), 0);
    EXPECT_EQ(bench.layout.calls, 0);
    EXPECT_TRUE(bench.codes().empty());
    EXPECT_EQ(bench.plainMessages().back(), "Netlist completed.");
    EXPECT_FALSE(std::filesystem::exists(bench.dir / "top.xrf"));
}

TEST(NetlistDriver, OutcomeOfWarningsErrorsAndCancel) {
    struct Case {
        const char* what;
        bool warn;
        int writerResult;
        int cancelAfter; // -1: never
        int status;
        const char* last;
        const char* box;
    } cases[] = {
        {"clean", false, 0, -1, 0, "Netlist completed.", ""},
        {"writer warned", true, 0, -1, 2453, "Netlist/ERC warnings occurred",
         "ERC Warning:Netlist/ERC warnings occurred"},
        {"writer failed", false, 2402, -1, 2402, "Netlist/ERC errors - netlist not created.",
         "ERC:Netlist/ERC errors - netlist not created."},
        {"file not written", true, 2533, -1, 2533, "Netlist/ERC errors - netlist not created.",
         "ERC:Netlist/ERC errors - netlist not created."},
        {"cancelled while writing", false, 0, 0, 2431, "Netlisting aborted.", ""},
    };
    // The writer asks the progress box once: count the prompts the driver makes before it.
    int promptsBeforeWriter = 0;
    {
        driverBench probe;
        cancelAfterSteps counter(1 << 30);
        probe.run("TORVY", nlkind::layout, &counter);
        promptsBeforeWriter = counter.asked - 1;
    }
    for (const auto& c : cases) {
        driverBench bench;
        bench.layout.warn = c.warn;
        bench.layout.result = c.writerResult;
        headlessProgress never;
        cancelAfterSteps cancel(promptsBeforeWriter + c.cancelAfter);
        netlistProgress* progress = c.cancelAfter < 0 ? static_cast<netlistProgress*>(&never) : &cancel;
        EXPECT_EQ(bench.run("TORVY", nlkind::layout, progress), c.status) << c.what;
        EXPECT_EQ(bench.plainMessages().back(), c.last) << c.what;
        EXPECT_EQ(errorReporter::takeLastShown(), c.box) << c.what;
        // The revision record holds the result.
        const revRecord* rec = bench.doc.revisions.find('i', "torvy");
        ASSERT_NE(rec, nullptr) << c.what;
        EXPECT_EQ(rec->number, c.status) << c.what;
    }
}

TEST(NetlistDriver, RevisionRecordsAreKeyedByLetterAndName) {
    driverBench bench;
    ASSERT_EQ(bench.run("TORVY", nlkind::layout), 0);
    bench.layout.result = 2402;
    bench.run("torvy", nlkind::layout);
    auto pads = netlistWriterTable::instance().setLayoutWriter("pads", {});
    EXPECT_EQ(bench.run("PADS", nlkind::layoutOnly), drvcode::notAvailable) << "no pads writer registered";
    netlistWriterTable::instance().setLayoutWriter("pads", pads);
    ASSERT_EQ(bench.run("TORVY", nlkind::packaging), 0);
    // A run that met programmable-logic parts notes the logic netlister's entry once.
    bench.layout.result = 0;
    for (int twice = 0; twice < 2; ++twice) {
        translatorDef def("TORVY");
        std::vector<std::string> pld = {"U9"};
        netlistRequest request;
        request.def = &def;
        request.source = &bench.source.root();
        request.timeStamp = 1700000000;
        request.pldList = &pld;
        bench.doc.writeNetlist(request);
    }
    std::vector<std::string> lines;
    for (const auto& r : bench.doc.revisions.records)
        lines.push_back(std::string(1, r->kind) + " " + r->name.value_or("-") + " " +
                        std::to_string(r->number) + " " + std::to_string(r->time));
    EXPECT_EQ(lines, (std::vector<std::string>{"i TORVY 0 1700000000", "u PADS 2538 1700000000",
                                               "p - 0 1700000000", "i XILINX 0 1700000000"}));
    EXPECT_TRUE(bench.doc.headerModified);
}

TEST(NetlistDriver, ACleanSimulatorNetlistCountsAsCurrentUntilTheNextChange) {
    driverBench bench;
    netlistWriterTable::instance().setKindWriter(
        nlkind::simulator, [&] { return std::make_unique<probeWriter>(bench.simulator); });
    ASSERT_EQ(bench.doc.isNetlistCurrent(nullptr), 0) << "a new design has no netlist";
    bench.simulator.warn = true;
    EXPECT_EQ(bench.run("ZUDUZI", nlkind::simulator), nlcode::warnings);
    EXPECT_EQ(bench.doc.isNetlistCurrent(nullptr), 0) << "a netlist with warnings is not current";
    bench.simulator.warn = false;
    ASSERT_EQ(bench.run("ZUDUZI", nlkind::simulator), 0);
    EXPECT_EQ(bench.doc.isNetlistCurrent(nullptr), 1);
    ASSERT_EQ(bench.run("TORVY", nlkind::layout), 0);
    EXPECT_EQ(bench.doc.isNetlistCurrent(nullptr), 1) << "a layout netlist leaves the simulator's alone";
    bench.doc.markModified(1);
    EXPECT_EQ(bench.doc.isNetlistCurrent(nullptr), 0);
    netlistWriterTable::instance().setKindWriter(nlkind::simulator, {});
}

TEST(NetlistDriver, PackagingWritesNoFileAndFillsTheCallersDesign) {
    driverBench bench;
    flatDesign flat;
    EXPECT_EQ(bench.run("TORVY", nlkind::packaging, nullptr, &flat), 0)
        << ::testing::PrintToString(bench.codes());
    EXPECT_EQ(bench.layout.calls, 0);
    EXPECT_EQ(bench.plainMessages(), (std::vector<std::string>{"Packaging complete."}));
    EXPECT_FALSE(std::filesystem::exists(bench.dir / "top.xrf"));
    EXPECT_EQ(flat.parts.size(), 10u); // J1, X1, X2, R9 and R1, R2, C1 twice: blocks included
}

TEST(NetlistDriver, KindsWithoutWriterAnswerNotAvailable) {
    // Every kind has its writer in this build: a kind whose writer is taken out of the table says so.
    for (int kind : {nlkind::signalIntegrity, nlkind::logic}) {
        driverBench bench;
        netlistWriterFactory kept = netlistWriterTable::instance().setKindWriter(kind, {});
        EXPECT_EQ(bench.run("ZUDUZI", kind), drvcode::notAvailable) << kind;
        netlistWriterTable::instance().setKindWriter(kind, kept);
        ASSERT_FALSE(bench.codes().empty()) << kind;
        EXPECT_EQ(bench.codes().front(), drvcode::notAvailable) << kind;
        auto it = std::find_if(bench.doc.log.records.begin(), bench.doc.log.records.end(),
                               [](const logRecord& r) { return r.code == drvcode::notAvailable; });
        EXPECT_NE(it->text.find("not available"), std::string::npos);
        EXPECT_NE(it->text.find("ZUDUZI"), std::string::npos);
        EXPECT_EQ(bench.plainMessages().back(), "Netlist/ERC errors - netlist not created.") << kind;
    }
}

TEST(NetlistDriver, UnsavedDesignIsNamedNew) {
    driverBench bench;
    bench.doc.filePath.clear();
    EXPECT_EQ(bench.run("TORVY", nlkind::layoutOnly), 0);
    EXPECT_EQ(bench.layout.designPath, "<new>");
    EXPECT_EQ(bench.layout.parts, 10u);
}

// A flat design for the real writers: R1 and R2 in series from J1, C1 across, each with its
// component and footprint.
// Each bench has a settings folder of its own. The test program's folder is shared by the tests
// that run at once, and the first of them to read a settings file after the shipped one changed
// brings the user's copy up to it: a save that a test counting saves (AtomicWriteFault with a
// skip) would take for one of its own.
struct flatWriterBench {
    memDesign source;
    schematic doc;
    tsn::test::TempDir dir;
    tsn::test::TempDir config{"netlist-bench-config-"};
    tsn::test::ScopedEnv configHome{"XDG_CONFIG_HOME", config.path().string()};

    flatWriterBench() {
        memPage& pg = source.addFile("flat.sch").addPage();
        memItem& j1 = pg.part("J1", {"1", "2"}).attr("PART", "CONN2").attr("PKGTYPE", "CONN2");
        memItem& r1 =
            pg.part("R1", {"1", "2"}).attr("PART", "R").attr("PKGTYPE", "RC05").attr("VALUE", "10K");
        memItem& r2 =
            pg.part("R2", {"1", "2"}).attr("PART", "R").attr("PKGTYPE", "RC05").attr("VALUE", "10K");
        memItem& c1 = pg.part("C1", {"1", "2"}).attr("PART", "C").attr("PKGTYPE", "CK05").attr("VALUE", "1n");
        pg.connect(j1, 0, r1, 0, "IN");
        pg.connect(r1, 1, r2, 0, "MID");
        pg.connect(r2, 1, c1, 0, "OUT");
        pg.connect(c1, 1, j1, 1, "GND");
        doc.filePath = (dir / "flat.sch").string();
    }
    int run(const char* name, const char* ext, int kind, std::optional<std::string> preset = std::nullopt) {
        translatorDef def(name);
        def.kind = kind;
        def.ext = ext;
        netlistRequest request;
        request.def = &def;
        request.source = &source.root();
        request.timeStamp = 1700000000;
        request.presetService = std::move(preset);
        return doc.writeNetlist(request);
    }
};

TEST(NetlistDriver, LayoutNetlistTakesThePresetsUnitsAndIsTheSameEveryRun) {
    flatWriterBench bench;
    ASSERT_EQ(bench.run("TORVY", ".asc", nlkind::layout, "Tarvel"), 0);
    const std::string inches = tsn::test::readFile(bench.dir / "flat.asc");
    EXPECT_NE(inches.find("*METRIC          NO\n"), std::string::npos) << inches;
    EXPECT_NE(inches.find("*NET \"MID\""), std::string::npos) << inches;
    EXPECT_TRUE(std::filesystem::exists(bench.dir / "flat.xrf"));
    ASSERT_EQ(bench.run("TORVY", ".asc", nlkind::layout, "Tarvel"), 0);
    EXPECT_EQ(tsn::test::readFile(bench.dir / "flat.asc"), inches);
}

// Without a preset of the run or the user's settings, the installation's vendor settings name
// it, as on a fresh install: an inch preset gives the netlist in mils, a metric one or none a
// metric netlist.
TEST(NetlistDriver, LayoutNetlistTakesTheUnitsOfThePresetTheInstallationNames) {
    flatWriterBench bench;
    const std::string shipped =
        tsn::test::readFile(platform::installRoot() / "Tessarine" / "1.1" / "Tessarine.efi");
    const size_t key = shipped.find("Full_Feature_Technology_Name=");
    ASSERT_NE(key, std::string::npos);
    tsn::test::TempDir home{"netlist-vendor-"};
    std::filesystem::create_directories(home.path() / "Tessarine" / "1.1");
    tsn::test::ScopedEnv root("TSN_HOME", home.path().string());
    for (const auto& [preset, metric] : {std::pair{"Tarvel", "NO"}, {"Ostvale", "YES"}, {"", "YES"}}) {
        SCOPED_TRACE(preset);
        std::string efi = shipped;
        efi.replace(key, efi.find('\n', key) - key, std::string("Full_Feature_Technology_Name=") + preset);
        tsn::test::writeFile(home.path() / "Tessarine" / "1.1" / "Tessarine.efi", efi);
        vendorsettings::resetVendorSettings();
        ASSERT_EQ(bench.run("TORVY", ".asc", nlkind::layout), 0);
        EXPECT_NE(tsn::test::readFile(bench.dir / "flat.asc")
                      .find(std::string("*METRIC          ") + metric + "\n"),
                  std::string::npos);
    }
    vendorsettings::resetVendorSettings();
}

// The layout netlist's package and symbol blocks name the pads of the footprint as the layout
// program's libraries (NimbPCB.ini, section LIBRARY) hold it: a regulator whose pins are named
// IN, GND, OUT stands on TO220's pads, listed under its symbol in pad order. Without a library
// the symbol lists no pad.
TEST(NetlistDriver, LayoutNetlistListsThePadsOfTheLibrariesFootprints) {
    flatWriterBench bench;
    pkgdef reg("REG3", nullptr, nullptr);
    ASSERT_EQ(reg.addPinOutType("TO220"), 0);
    for (const auto& [pin, number] : {std::pair{"IN", "3"}, {"GND", "1"}, {"OUT", "2"}}) {
        ASSERT_EQ(reg.addSharedPin(pin), 0);
        ASSERT_EQ(reg.setSharedNumber(pin, number, "TO220"), 0);
    }
    fixture::memItem& u1 = bench.source.root().file->pages.front()->part("U1", {"IN", "GND", "OUT"});
    for (size_t i = 0; i < 3; ++i)
        u1.pinList[i].number = std::array{"3", "1", "2"}[i];
    u1.attr("COMPONENT", "REG3").attr("PKGTYPE", "TO220");
    u1.packageDefinition = &reg;

    // A footprint library as the layout program writes it: a header record, then the names of a
    // footprint and of its pads ahead of its footprint record; TO220's pads stand in the order
    // 3, 1, 2.
    std::string library;
    const auto record = [&](int16_t kind, const std::string& payload) {
        library +=
            {char(kind & 0xff), char(kind >> 8), char(payload.size() & 0xff), char(payload.size() >> 8)};
        library += payload;
    };
    record(1, std::string(44, '\0'));
    for (const char* name : {"TO220", "3", "1", "2"})
        record(5, std::string(name) + '\0');
    record(8, std::string(52, '\0'));
    record(20, std::string(44, '\0'));

    tsn::test::TempDir home{"netlist-footprints-"}, config{"netlist-footprints-config-"};
    tsn::test::writeFile(home.path() / "sample.llb", library);
    tsn::test::ScopedEnv root("TSN_HOME", home.path().string());
    tsn::test::ScopedEnv configHome("XDG_CONFIG_HOME", config.path().string());
    const std::filesystem::path ini = config.path() / "Tessarine" / "1.1" / "NimbPCB.ini";
    for (const bool listed : {true, false}) {
        SCOPED_TRACE(listed);
        tsn::test::writeFile(ini,
                             "[LIBRARY]\n" + (listed ? (home.path() / "sample.llb").string() + "\n" : ""));
        ASSERT_EQ(bench.run("TORVY", ".asc", nlkind::layout), 0);
        const std::string text = tsn::test::readFile(bench.dir / "flat.asc");
        // A pin stands at the position of its number among the footprint's pads, else at the
        // number itself.
        const std::string blocks =
            listed
                ? "*PACKAGE 1 \"REG3\"\n1  \"\"  \"IN\" 1 0\n2  \"\"  \"GND\" 1 0\n3  \"\"  \"OUT\" 1 0\n\n"
                  "*SYMBOL 1 \"REG3\"\n1  \"3\"\n2  \"1\"\n3  \"2\"\n\n"
                : "*PACKAGE 1 \"REG3\"\n1  \"\"  \"GND\" 1 0\n2  \"\"  \"OUT\" 1 0\n3  \"\"  \"IN\" 1 0\n\n"
                  "*SYMBOL 1 \"REG3\"\n\n";
        EXPECT_NE(text.find(blocks), std::string::npos) << text;
    }
}

// The netlist and its cross-reference file replace the old pair together, whichever step of
// either save fails: the netlist's own (2533) or the cross-reference file's (801).
TEST(NetlistDriver, NetlistAndCrossReferenceAreWrittenBothOrNeither) {
    using step = platform::AtomicWriteStep;
    struct {
        step at;
        int skip; // saves that pass the step before it fails
        int status;
        bool replaced; // both files are the new ones (a failure after the netlist's rename)
    } cases[] = {
        {step::Create, 0, 2533, false},    {step::Create, 1, 801, false},  {step::Write, 0, 2533, false},
        {step::Write, 1, 801, false},      {step::Flush, 0, 801, false},   {step::Flush, 1, 2533, false},
        {step::Rename, 0, 801, false},     {step::Rename, 1, 2533, false}, {step::SyncFolder, 0, 801, false},
        {step::SyncFolder, 1, 2533, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "step " << static_cast<int>(c.at) << " after " << c.skip);
        // The settings folder of the process holds a copy of NimbPCB.ini older than the shipped
        // file, as after an update of the installation: its first reader brings it up to date.
        tsn::test::TempDir shared{"netlist-shared-config-"};
        tsn::test::writeFile(shared / "Tessarine" / "1.1" / "NimbPCB.ini", "[LIBRARY]\n");
        tsn::test::writeFile(shared / "Tessarine" / "1.1" / ".NimbPCB.ini.shipped", "1 1 1\n");
        tsn::test::ScopedEnv sharedHome("XDG_CONFIG_HOME", shared.path().string());
        flatWriterBench bench;
        tsn::test::writeFile(bench.dir / "flat.asc", "old netlist\n");
        tsn::test::writeFile(bench.dir / "flat.xrf", "old cross-reference\n");
        {
            platform::AtomicWriteFault fault(c.at, c.skip);
            EXPECT_EQ(bench.run("TORVY", ".asc", nlkind::layout, "Tarvel"), c.status);
        }
        const std::string netlist = tsn::test::readFile(bench.dir / "flat.asc");
        const std::string xref = tsn::test::readFile(bench.dir / "flat.xrf");
        EXPECT_EQ(netlist == "old netlist\n", !c.replaced) << netlist;
        EXPECT_EQ(xref == "old cross-reference\n", !c.replaced) << xref;
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(bench.dir.path()))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(std::count_if(left.begin(), left.end(), [](const std::string& n) { return n[0] == '.'; }),
                  0)
            << ::testing::PrintToString(left);
    }
}

TEST(NetlistDriver, BillOfMaterialsReadsTheWendaroNetlistTheDriverWrites) {
    flatWriterBench bench;
    // The root's library line with a package library becomes a local library of the netlist.
    bench.doc.libraryLines = std::vector<std::string>{"\"parts\" [.slb,.plb]"};
    ASSERT_EQ(bench.run("WENDARO", ".tmp", nlkind::layoutOnly), 0)
        << tsn::test::readFile(bench.dir / "flat.tmp");
    EXPECT_NE(tsn::test::readFile(bench.dir / "flat.tmp").find("*localLib \"parts.plb"), std::string::npos)
        << tsn::test::readFile(bench.dir / "flat.tmp");
    bomSettings settings;
    settings.componentFile.clear();
    bomReport report(settings);
    ASSERT_EQ(report.load((bench.dir / "flat.tmp").string(), bench.doc.filePath), 0)
        << tsn::test::readFile(bench.dir / "flat.tmp");
    std::vector<std::string> lines;
    for (const bomItem& item : report.items()) {
        std::string line = item.mfgId() + " x" + std::to_string(item.count());
        for (const auto& r : item.references)
            line += " " + r;
        for (const auto& c : item.columns)
            line += " " + c.name + "=" + c.value;
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"C x1 C1 PKGTYPE=CK05 VALUE=1n", "CONN2 x1 J1 PKGTYPE=CONN2",
                                               "R x2 R1 R2 PKGTYPE=RC05 VALUE=10K"}));
}

TEST(NetlistDriver, ANetlistThatCannotBeWrittenFailsTheRunAndKeepsTheOldFile) {
    for (auto step : {platform::AtomicWriteStep::Create, platform::AtomicWriteStep::Write,
                      platform::AtomicWriteStep::Rename}) {
        flatWriterBench bench;
        tsn::test::writeFile(bench.dir / "flat.asc", "old netlist\n");
        {
            platform::AtomicWriteFault fault(step);
            EXPECT_NE(bench.run("TORVY", ".asc", nlkind::layout, "Tarvel"), 0);
        }
        EXPECT_EQ(tsn::test::readFile(bench.dir / "flat.asc"), "old netlist\n");
        // No cross-reference file for a netlist that was not written.
        EXPECT_FALSE(std::filesystem::exists(bench.dir / "flat.xrf"));
        const revRecord* rec = bench.doc.revisions.find('i', "TORVY");
        ASSERT_NE(rec, nullptr);
        EXPECT_NE(rec->number, 0);
        EXPECT_EQ(bench.doc.log.records.back().text, "Netlist/ERC errors - netlist not created.");
    }
    // A design never saved has no place for its netlist: refused, nothing written anywhere.
    flatWriterBench unsaved;
    unsaved.doc.filePath.clear();
    tsn::test::TempDir cwd("netlist-driver-cwd-", true);
    EXPECT_EQ(unsaved.run("TORVY", ".asc", nlkind::layout), drvcode::cannotOpen);
    EXPECT_TRUE(std::filesystem::is_empty(cwd.path()));
}

// A new segment from a to b joined into the page, as the editor draws it.
template <class Segment> void drawSegment(page* pg, zpoint a, zpoint b) {
    auto* s = new Segment(&a);
    s->setEnd(b);
    s->id = pg->newItemId();
    pg->keepDeleted(s);
    list2p deleted;
    s->addToPage(pg, &deleted);
    pg->keepAllDeleted(deleted);
    pg->purgeDeletedTwins();
}

TEST(NetlistDriver, TheRuleCheckRunsThePageChecks) {
    tsn::test::TempDir work("netlist-driver-erc-");
    for (const auto& e :
         std::filesystem::directory_iterator(tsn::test::projectDir() / "examples" / "twolevel"))
        std::filesystem::copy_file(e.path(), work.path() / e.path().filename());
    vSchedSchematicListMgr designs;
    schematic* root = nullptr;
    ASSERT_EQ(designs.openSchematic((work / "top.sch").string(), nullptr, nullptr, nullptr, &root, 0), 0);
    page* pg = nullptr;
    ASSERT_EQ(root->loadPage(1, &pg, 0), 0);
    // An unlabeled bus with a wire on it, far from everything else.
    drawSegment<busseg>(pg, {5000, 5000}, {5100, 5000});
    drawSegment<wireseg>(pg, {5050, 5000}, {5050, 5100});
    translatorDef torvy("TORVY");
    torvy.ext = ".asc";
    EXPECT_NE(root->checkElectricalRules(torvy), 0);
    bool reported = false;
    for (const logRecord& r : root->getMessageLog()->records)
        reported = reported || (r.code == 2913 && !r.warning && r.page == 1);
    EXPECT_TRUE(reported);
    EXPECT_FALSE(std::filesystem::exists(work / "top.asc"));
}

// The bundled preamp passes clean; a hidden pin of its amplifier set to no net is then reported.
TEST(NetlistDriver, TheRuleCheckReportsAHiddenPinWithoutANet) {
    tsn::test::TempDir work("netlist-driver-hidden-");
    for (const auto& e : std::filesystem::directory_iterator(tsn::test::projectDir() / "examples" / "preamp"))
        std::filesystem::copy_file(e.path(), work.path() / e.path().filename());
    vSchedSchematicListMgr designs;
    schematic* root = nullptr;
    ASSERT_EQ(designs.openSchematic((work / "preamp.sch").string(), nullptr, nullptr, nullptr, &root, 0), 0);
    translatorDef torvy("TORVY");
    torvy.ext = ".asc";
    EXPECT_EQ(root->checkElectricalRules(torvy), 0);
    for (const logRecord& r : root->getMessageLog()->records)
        EXPECT_TRUE(r.warning || r.code == 0) << r.code << " " << r.text;

    page* pg = nullptr;
    ASSERT_EQ(root->loadPage(2, &pg, 0), 0);
    part* amplifier = nullptr;
    for (list2pNode* n = pg->parts.items.head; n; n = n->next)
        if (auto* p = dynamic_cast<part*>(static_cast<schitem*>(n->item)); p && p->id == 34)
            amplifier = p;
    ASSERT_NE(amplifier, nullptr);
    // As the attribute editor changes a value the part shares with its symbol.
    attribute unassigned("ipin(V+)", "");
    ASSERT_EQ(amplifier->changeAttributeValue(&unassigned, 0, 0), 1);
    root->getMessageLog()->records.clear();
    EXPECT_NE(root->checkElectricalRules(torvy), 0);
    bool reported = false;
    for (const logRecord& r : root->getMessageLog()->records)
        reported = reported || (r.code == 2937 && !r.warning && r.page == 2 &&
                                r.text == "Part 'U1A' has a hidden pin 'V+' that is not assigned to any net");
    EXPECT_TRUE(reported);
}

TEST(NetlistDriver, DocumentRunsWithoutWritingOrRecording) {
    // The bundled two-level schematic, read from its files.
    tsn::test::TempDir work("netlist-driver-docs-");
    for (const auto& e :
         std::filesystem::directory_iterator(tsn::test::projectDir() / "examples" / "twolevel"))
        std::filesystem::copy_file(e.path(), work.path() / e.path().filename());
    vSchedSchematicListMgr designs;
    schematic* root = nullptr;
    ASSERT_EQ(designs.openSchematic((work / "top.sch").string(), nullptr, nullptr, nullptr, &root, 0), 0);
    translatorDef torvy("TORVY");
    torvy.ext = ".asc";

    // The electrical rule check flattens and checks, writes nothing and is recorded as 'e'.
    const size_t recordsBefore = root->revisions.records.size();
    EXPECT_EQ(root->checkElectricalRules(torvy), 0);
    EXPECT_FALSE(std::filesystem::exists(work / "top.asc"));
    ASSERT_NE(root->revisions.find('e', nullptr), nullptr);
    EXPECT_EQ(root->revisions.records.size(), recordsBefore + 1);
    EXPECT_FALSE(root->isDocumentModified()) << "the check changes nothing the designer would save";

    // An unrecorded run of a format of no known name: the flattening's result, nothing written,
    // nothing recorded.
    translatorDef other("foo");
    other.kind = nlkind::layoutOnly;
    EXPECT_EQ(root->writeNetlistUnrecorded(other), 0);
    EXPECT_EQ(root->revisions.records.size(), recordsBefore + 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work.path()),
                            std::filesystem::directory_iterator()),
              3);

    // A recorded run's revision record is the design's: a save writes it, the file read again
    // holds it.
    netlistRequest request;
    request.def = &other;
    request.timeStamp = 1700000000;
    EXPECT_EQ(root->writeNetlist(request), 0);
    const std::string savedBackup = cfg::BACKUP.c_str();
    cfg::BACKUP.set((work.path() / "backups").string().c_str());
    EXPECT_EQ(root->save((work.path() / "top.sch").string().c_str()), 0);
    cfg::BACKUP.set(savedBackup.c_str());
    designs.release(root, 1);
    root = nullptr;
    ASSERT_EQ(designs.openSchematic((work.path() / "top.sch").string(), nullptr, nullptr, nullptr, &root, 0),
              0);
    const revRecord* kept = root->revisions.find('u', "FOO");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->time, 1700000000);
    EXPECT_EQ(kept->number, 0);
    EXPECT_NE(root->revisions.find('e', nullptr), nullptr);
    designs.release(root, 1);
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// The signal-integrity netlist (kind 2) in native mode: the design's extraction file becomes the
// parasitics of the netlist, the extracted pin moved onto its node of the line network.
TEST(NetlistDriver, SignalIntegrityNetlistCarriesTheParasiticsOfTheExtraction) {
    driverBench bench;
    auto runKestrin = [&bench](flatDesign* out) {
        translatorDef def("KESTRIN");
        def.kind = nlkind::signalIntegrity;
        def.ext = ".pcr";
        netlistRequest request;
        request.def = &def;
        request.source = &bench.source.root();
        request.timeStamp = 1700000000;
        request.design = out;
        return bench.doc.writeNetlist(request);
    };
    flatDesign first;
    const int plain = runKestrin(&first);
    EXPECT_TRUE(plain == 0 || plain == nlcode::warnings) << plain;
    const std::string header = tsn::test::readFile(bench.dir / "top.pcr");
    EXPECT_EQ(header.rfind("* " + (bench.dir / "top.sch").string() + " - with Parasitics\n", 0), 0u)
        << header;
    EXPECT_EQ(tsn::test::readFile(bench.dir / "top.pnt").find("Kestrin Parasitics"), std::string::npos);

    // One pin of R9, on its net, extracted.
    const flatPart* r9 = nullptr;
    for (const auto& p : first.parts.parts)
        if (p->attribute("refdes").value_or("") == "R9")
            r9 = p.get();
    ASSERT_NE(r9, nullptr);
    const memberPin& pin = r9->groups.at(0).members.at(0);
    ASSERT_TRUE(pin.ref && pin.ref->net);
    const std::string net = static_cast<const flatNet*>(pin.ref->net)->storedName();
    const std::string ref = r9->attribute("pkgref").value_or("R9") + "." + pin.pinNumber;
    tsn::test::writeFile(bench.dir / "top.tln", "*" + net + "\nTLINE " + ref +
                                                    " b len=0.01 r=1 l=2e-7 g=0 c=1e-10\n" + "DEVICE " + ref +
                                                    " dpin=" + ref + "\n");
    const int withLines = runKestrin(nullptr);
    EXPECT_TRUE(withLines == 0 || withLines == nlcode::warnings) << withLines;
    const std::string netlist = tsn::test::readFile(bench.dir / "top.pnt");
    EXPECT_NE(netlist.find("\n** Kestrin Parasitics **\n"), std::string::npos) << netlist;
    EXPECT_NE(netlist.find("R__PD_001 " + net + " 0 1E9\n"), std::string::npos) << netlist;
    EXPECT_FALSE(std::filesystem::exists(bench.dir / "top.ptp"));
}

} // namespace
} // namespace capture
