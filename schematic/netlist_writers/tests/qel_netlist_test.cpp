// The layout netlist text file: its golden form, its header units, the package pin rows, and
// AsciiXchg reading what we write.
#include "capture/netlist/netlist_status.h"
#include "capture/netlist_writers/qel_netlist.h"
#include "writer_test_run.h"

namespace capture::writertest {
namespace {

using QelNetlist = WriterRun;

layoutWriterSettings dipFootprints() {
    layoutWriterSettings s;
    s.presetUnits = 0; // mils
    footprintPads dip{"DIP14", {}};
    for (int i = 1; i <= 14; ++i)
        dip.pads.push_back(std::to_string(i));
    s.footprints = {{"RES400", {"1", "2"}}, dip};
    return s;
}

TEST_F(QelNetlist, WrittenTwiceIdenticalAndAsGolden) {
    // C1 has no package type: its component text stands in as footprint, with a warning that
    // the driver turns into the run's status.
    ASSERT_EQ(run("TORVY", ".asc", dipFootprints()), 0) << messages();
    EXPECT_TRUE(logged(2490)) << messages();
    EXPECT_TRUE(netlistLog::instance().warned);
    const std::string first = tsn::test::readFile(output);
    EXPECT_EQ(first, text);
    ASSERT_EQ(run("TORVY", ".asc", dipFootprints()), 0);
    EXPECT_EQ(tsn::test::readFile(output), first);
    TSN_EXPECT_GOLDEN(first, "golden/sample_design.asc");
}

TEST_F(QelNetlist, AsciiXchgAcceptsTheFile) {
    ASSERT_EQ(run("TORVY", ".asc", dipFootprints()), 0) << messages();
    const auto result = tsn::test::runTool(
        {"env", "--chdir=" + dir.path().string(), ASCIIXCHG_PROGRAM, "-b", "design.asc", "design.mnl", "design.log"});
    const std::string report = tsn::test::tryReadFile(dir / "design.log").value_or("");
    EXPECT_EQ(result.exitCode, 0) << result.output << report;
    EXPECT_TRUE(report.ends_with("Success:ASCII Extraction complete.\n")) << report;
    EXPECT_EQ(report.find("Error:"), std::string::npos) << report;
    // The binary netlist, decoded with nothing of ours: every component with its footprint, every
    // net, and one connection per pin of a net.
    TSN_REQUIRE_TOOL(tsn::test::pythonProgram());
    const auto decoded = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "tools/asciixchg/tests/decode_record_file.py").string(),
         (dir / "design.mnl").string()});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.output;
    // The package as the board keeps it, gate then pin name for each pin: a gate's pins, and the
    // power pins with no gate. EcoEditor refuses a package pin without a name.
    EXPECT_NE(decoded.output.find("Pack 7400|A|IN1|A|IN2|A|OUT|B|IN1|B|IN2|B|OUT||GND|C|OUT|"),
              std::string::npos)
        << decoded.output;
    for (const char* line : {"Comp C1|CAP|CAP|CAP\n", "Comp J1|CONN2|CONN2|HDR2\n", "Comp R1|RES|RES|RES400\n",
                             "Comp U1|7400|7400|DIP14\n", "Net EN\nNet GND\nNet IN\nNet MID\nNet NN_0001\nNet OUT\n"})
        EXPECT_NE(decoded.output.find(line), std::string::npos) << line << decoded.output;
    size_t connections = 0;
    for (size_t at = decoded.output.find("\nConn "); at != std::string::npos; at = decoded.output.find("\nConn ", at + 1))
        ++connections;
    EXPECT_EQ(connections, 12u) << decoded.output;
}

TEST_F(QelNetlist, HeaderUnitsFollowThePreset) {
    struct {
        std::optional<int> units;
        const char* user;
        const char* metric;
    } cases[] = {
        {0, "*USER            60\n", "*METRIC          NO\n"},   // mils
        {1, "*USER            60\n", "*METRIC          NO\n"},   // inches, or a unit the table lacks
        {3, "*USER            100\n", "*METRIC          YES\n"}, // millimetres
        {std::nullopt, "*USER            100\n", "*METRIC          YES\n"}, // no preset found
    };
    for (const auto& c : cases) {
        layoutWriterSettings s;
        s.presetUnits = c.units;
        run("TORVY", ".asc", std::move(s));
        EXPECT_TRUE(text.starts_with(std::string("*Torvy\n\n\n") + c.user)) << text;
        EXPECT_NE(text.find(std::string(c.metric) + "\n\n*START\n"), std::string::npos) << text;
    }
}

TEST(QelPinRows, NumberedByTheFootprintsPadsOrTheirOwnNumbers) {
    auto quad = makeQuadNand();
    const pinOutType& dip = *quad->findType("DIP14");
    // Pads in an order of their own: a row takes its pad's position.
    std::vector<std::string> pads = {"14", "7", "1", "2", "3"};
    auto rows = qelNetlist::packagePinRows(*quad, dip, pads);
    ASSERT_EQ(rows.size(), 13u); // gate B's 4 and 5 lose to the pads' 4 and 5: 13 is the highest
    EXPECT_EQ(rows[0].pin, "VCC"); // pad "14" is the first pad; a power pin has no gate
    EXPECT_EQ(rows[0].gate, "");
    EXPECT_EQ(rows[1].pin, "GND");
    EXPECT_EQ(rows[2].pin, "IN1");
    EXPECT_EQ(rows[2].gate, "A");
    // Without pads the leading number places the row; numbers no row takes are empty rows.
    rows = qelNetlist::packagePinRows(*quad, dip, {});
    ASSERT_EQ(rows.size(), 14u);
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].number, static_cast<int>(i) + 1);
    EXPECT_EQ(rows[7].pin, "OUT"); // pin 8 is gate C's output
    EXPECT_EQ(rows[7].gate, "C");
    EXPECT_EQ(rows[13].pin, "VCC");
    // Two rows of one number keep the first.
    ASSERT_EQ(quad->setSharedNumber("VCC", "1", "DIP14"), 0);
    rows = qelNetlist::packagePinRows(*quad, dip, {});
    EXPECT_EQ(rows[0].pin, "IN1");
    EXPECT_EQ(rows.size(), 13u); // and 14 belongs to nobody
}

TEST_F(QelNetlist, PackageOfASecondFootprintNameUsesItsPads) {
    // The pin-out type named DIP14,SO14 whose second name is the only one in the libraries.
    auto quad = std::make_unique<pkgdef>("7400", nullptr, nullptr);
    quad->addGate("NAND")->setGatesFromText("A");
    ASSERT_EQ(quad->addPinOutType("DIP14,SO14"), 0);
    ASSERT_EQ(quad->addPin("IN1", "NAND"), 0);
    ASSERT_EQ(quad->setPinNumbers("IN1", {"P2"}, "NAND", "DIP14"), 0);
    design.u1a->packageDefinition = quad.get();
    design.u1b->packageDefinition = quad.get();
    layoutWriterSettings s;
    s.footprints = {{"SO14", {"P1", "P2"}}};
    run("TORVY", ".asc", std::move(s));
    EXPECT_NE(text.find("*PACKAGE 1 \"7400\"\n1  \"\"  \"\" 1 0\n2  \"A\"  \"IN1\" 1 0\n\n"
                        "*SYMBOL 1 \"7400\"\n1  \"P1\"\n2  \"P2\"\n\n"),
              std::string::npos)
        << text;
}

} // namespace
} // namespace capture::writertest
