#include "capture/simulation/batch_run.h"

#include "capture/bias_point_cache.h"
#include "capture/netlist/alias_mapper.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <sys/stat.h>

namespace capture::simrun {
namespace {

namespace fs = std::filesystem;

TEST(BatchRun, TheDialectChangesOnlyWhatTheBatchSimulatorReadsOtherwise) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {".ULVIC ALL\n", ""},
        {".lib \"nom.lib\"\n", ""},
        {".DC LIN V_V1 0 10 1\n", ".DC V_V1 0 10 1\n"},
        {".tran/OP 0ns 1ms SKIPBP\n", ".tran 1us 1ms\n"},
        {"R_R1 A B {1/GMIN}\n", "R_R1 A B 1e12\n"},
        {".PRINT AC V([OUT]) V([IN])\n", ".PRINT AC V(OUT) V(IN)\n"},
        {"R_R1 [A] B 1k\n", "R_R1 [A] B 1k\n"}, // only output variables lose their brackets
        {".LIB \"analog.lib\"\n", ".LIB \"analog.lib\"\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toBatchDialect(c.in), c.out) << c.in;

    const std::string circuit = "* title\n.LIB \"analog.lib\"\n.INC \"Design.NET\"\n.ac DEC 10 1 1k\n.END\n";
    const std::string run = runnableCircuit(circuit, "design.net", "R_R1 A 0 1k\n.ULVIC\n");
    EXPECT_EQ(run, "* title\n.LIB \"analog.lib\"\n* .INC \"Design.NET\"\nR_R1 A 0 1k\n.ac DEC 10 1 1k\n.op\n"
                   ".save all\n+ @R_R1[i]\n.END\n")
        << "the resistor's current kept for its pins";
    EXPECT_EQ(runnableCircuit("V1 A 0 1\n.OP\n.end\n", "x.net", ""), "V1 A 0 1\n.OP\n.end\n") << "its own .OP kept";
    EXPECT_EQ(runnableCircuit("V1 A 0 1\n", "x.net", ""), "V1 A 0 1\n.op\n.END\n") << "no .END";
}

// The analyses in the batch simulator's forms, or left out as comments and named.
TEST(BatchRun, AnalysesTheBatchSimulatorHasNoFormOfAreLeftOutAndNamed) {
    struct {
        const char* in;
        const char* out;
        const char* notRun;
    } cases[] = {
        {".ac DEC 5 100\n+ 10k\n.noise V([OUT]) V_V2 3\n",
         ".ac DEC 5 100\n+ 10k\n.noise V(OUT) V_V2 DEC 5 100 10k 3\n", ""},
        {".noise V([OUT]) V_V2\n", "* .noise V(OUT) V_V2\n", ".noise"},
        {".DC LIN V_V1 0 5 1 \n+ LIN TEMP 0 50 10 \n", ".DC V_V1 0 5 1 TEMP 0 50 10\n", ""},
        {".DC OCT V_V1 1 100 2 \n", "* .DC OCT V_V1 1 100 2 \n", ".DC"},
        {".DC LIN V_V1 0 5 1 \n+ DEC V_V2 1 10 2 \n", "* .DC V_V1 0 5 1 \n* + DEC V_V2 1 10 2 \n", ".DC"},
        {".DC  V_V1 LIST \n+ 1 2 3\n", "* .DC  V_V1 LIST \n* + 1 2 3\n", ".DC"},
        {".DC LIN PARAM GAIN 1 5 1 \n", "* .DC PARAM GAIN 1 5 1 \n", ".DC"},
        {".STEP LIN V_V1 0 5 1 \n", "* .STEP LIN V_V1 0 5 1 \n", ".STEP"},
        {".MC 5 TRAN V([OUT]) YMAX\n+  LIST OUTPUT ALL\n", "* .MC 5 TRAN V(OUT) YMAX\n* +  LIST OUTPUT ALL\n",
         ".MC"},
        {".SAVEBIAS \"b.bsp\" OP\n+ TEMP=27\n", "* .SAVEBIAS \"b.bsp\" OP\n* + TEMP=27\n", ".SAVEBIAS"},
        {".TEMP 0 50\n", ".TEMP 0\n", ".TEMP 50"},
        {".TEMP 27\nR_R1 A 0 1k\n+ TC=0.1\n", ".TEMP 27\nR_R1 A 0 1k\n+ TC=0.1\n", ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> notRun;
        const std::string run = runnableCircuit(c.in, "x.net", "", &notRun);
        EXPECT_EQ(run.substr(0, std::string(c.out).size()), c.out) << c.in;
        EXPECT_EQ(notRun.empty() ? std::string() : notRun.front().substr(0, std::string(c.notRun).size()),
                  c.notRun)
            << c.in;
    }
}

fs::path executable(const fs::path& file, const std::string& text) {
    tsn::test::writeFile(file, text);
    ::chmod(file.c_str(), 0755);
    return file;
}

runRequest requestIn(const tsn::test::TempDir& work, const std::string& program) {
    runRequest r;
    r.program = program;
    r.circuit = work.path() / "run.cir";
    r.log = work.path() / "run.log";
    r.raw = work.path() / "run.raw";
    return r;
}

// The circuit run in the simulator in the folder: its operating point, or why there is none.
std::optional<rawPlot> operatingPointOf(const tsn::test::TempDir& work, const std::string& circuit, std::string& why) {
    tsn::test::writeFile(work.path() / "run.cir", circuit);
    const runOutcome run = runBatch(requestIn(work, "ngspice"));
    if (run.status != runStatus::finished) {
        why = run.error + run.output;
        return std::nullopt;
    }
    const auto plots = readRawFile(tsn::test::readFile(work.path() / "run.raw"), &why);
    const rawPlot* op = findPlot(plots, "Operating Point");
    return op ? std::optional<rawPlot>(*op) : std::nullopt;
}

// A design without simulation models netlists to a circuit without devices: its operating point
// has no variables, which is a result, not a damaged file.
TEST(BatchRun, ACircuitWithoutDevicesHasAnEmptyOperatingPoint) {
    TSN_REQUIRE_TOOL("ngspice");
    tsn::test::TempDir work;
    std::string why;
    const std::optional<rawPlot> op =
        operatingPointOf(work, runnableCircuit("* no models\n.INC \"e.net\"\n.END\n", "e.net", "\n"), why);
    ASSERT_TRUE(op) << why;
    EXPECT_TRUE(op->variables.empty());
    EXPECT_TRUE(writeBiasPointFile(work.path() / "e.1op", *op, &why)) << why;
}

// Dividers with random values run in the simulator: the bias point read from its raw file and
// written as the bias-point file gives the divider formula's voltage and the source's current
// through the schematic's reader.
TEST(BatchRun, RandomDividersInTheSimulatorGiveTheFormulasBiasPoint) {
    TSN_REQUIRE_TOOL("ngspice");
    std::mt19937 random(87);
    std::uniform_real_distribution<double> ohms(10.0, 1e6), volts(-20.0, 20.0);
    for (int i = 0; i < 4; ++i) {
        tsn::test::TempDir work;
        const double r1 = ohms(random), r2 = ohms(random), v = volts(random);
        std::string error;
        const std::optional<rawPlot> op = operatingPointOf(
            work,
            runnableCircuit("* divider\nV_V1 TOP 0 DC " + std::to_string(v) + "\n.INC \"d.net\"\n.END\n", "d.net",
                            "R_R1 TOP MID " + std::to_string(r1) + "\nR_R2 MID 0 " + std::to_string(r2) + "\n"),
            error);
        ASSERT_TRUE(op) << error;
        ASSERT_TRUE(writeBiasPointFile(work.path() / "d.1op", *op, &error)) << error;

        biasPointCache cache((work.path() / "d.1op").string(), 6);
        ASSERT_EQ(cache.loaded, 1);
        biasEntry mid, source;
        ASSERT_TRUE(cache.lookup("MID", mid)) << "node names are looked up without case";
        const double expected = std::stod(std::to_string(v)) * std::stod(std::to_string(r2)) /
                                (std::stod(std::to_string(r1)) + std::stod(std::to_string(r2)));
        ASSERT_EQ(mid.values.size(), 1u);
        EXPECT_EQ(mid.values[0].unit, "V");
        // The exact value from the raw file, the shown one to its six digits.
        size_t at = 0;
        while (op->variables[at] != "v(mid)" && op->variables[at] != "mid")
            ++at;
        EXPECT_NEAR(op->values[at][0].real(), expected, 1e-9 * std::max(1.0, std::abs(expected)));
        ASSERT_TRUE(cache.lookup("v_v1", source)) << "the source's branch current";
        EXPECT_EQ(source.values[0].unit, "I");
    }
}

// A design's circuit file and the netlist it includes: the run's files beside them, and a netlist
// the simulator refuses is told with the simulator's own words.
TEST(BatchRun, ACircuitFileRunsWithItsNetlistOrTellsTheSimulatorsComplaint) {
    TSN_REQUIRE_TOOL("ngspice");
    tsn::test::TempDir work;
    const fs::path circuit = work.path() / "my design.cir";
    tsn::test::writeFile(circuit, "* design\n.INC \"my design.net\"\n.ULVIC ALL\n.END\n");
    tsn::test::writeFile(work.path() / "my design.net", "V_V1 A 0 DC 3\nR_R1 A B 1k\nR_R2 B 0 2k\n");
    runRequest request;
    request.program = "ngspice";
    circuitRun run = simulateCircuit(circuit, request);
    ASSERT_TRUE(run.biasWritten) << describeRun(run, "ngspice");
    EXPECT_EQ(describeRun(run, "ngspice"), "");
    biasPointCache cache(run.bias.string(), 4);
    biasEntry b;
    ASSERT_TRUE(cache.lookup("B", b));
    EXPECT_EQ(b.values[0].valueText, "2.000V");
    EXPECT_TRUE(fs::exists(work.path() / "my design.out"));

    tsn::test::writeFile(work.path() / "my design.net", "V_V1 A 0 DC 3\nQ_Q1 A B 0 NOSUCHMODEL\n");
    run = simulateCircuit(circuit, request);
    EXPECT_FALSE(run.biasWritten);
    const std::string told = describeRun(run, "ngspice");
    EXPECT_NE(told.find("nosuchmodel"), std::string::npos) << told;
    EXPECT_TRUE(biasPointCache(run.bias.string(), 4).lookup("B", b)) << "the earlier bias point stays";

    fs::remove(circuit);
    EXPECT_NE(describeRun(simulateCircuit(circuit, request), "ngspice").find("cannot be read"), std::string::npos);
}

// A ".four" line of the circuit gives its Fourier analysis although the run writes a raw file
// (the simulator ignores ".four" then): a divider halves a 1 kHz sine, so the first harmonic's
// magnitude is half the source's and the higher ones are nothing. Without a transient run no
// analysis is made, and the run says so.
TEST(BatchRun, TheFourierAnalysisOfTheCircuitIsMadeAndFoundInTheOutput) {
    TSN_REQUIRE_TOOL("ngspice");
    tsn::test::TempDir work;
    const fs::path circuit = work.path() / "four.cir";
    tsn::test::writeFile(work.path() / "four.net", "V_V1 IN 0 SIN(0 2 1k)\nR_R1 IN OUT 1k\nR_R2 OUT 0 1k\n");
    tsn::test::writeFile(circuit,
                         "* four\n.tran 10us 5ms\n.four 1k 5\n+ V([OUT])\n.INC \"four.net\"\n.END\n");
    runRequest request;
    request.program = "ngspice";
    circuitRun run = simulateCircuit(circuit, request);
    ASSERT_TRUE(run.biasWritten) << describeRun(run, "ngspice");
    ASSERT_EQ(run.fourier.size(), 1u) << run.run.output;
    const std::string& table = run.fourier.front();
    EXPECT_EQ(table.rfind("Fourier analysis for v(out):", 0), 0u) << table;
    EXPECT_TRUE(run.fourierProblem.empty());
    // The rows: harmonic, frequency, magnitude, ...; five harmonics and the DC term.
    std::istringstream rows(table);
    std::map<int, std::pair<double, double>> harmonics;
    for (std::string line; std::getline(rows, line);) {
        std::istringstream row(line);
        int n = -1;
        double frequency = 0, magnitude = 0;
        if (row >> n >> frequency >> magnitude)
            harmonics[n] = {frequency, magnitude};
    }
    ASSERT_EQ(harmonics.size(), 6u) << table;
    EXPECT_DOUBLE_EQ(harmonics[1].first, 1000);
    EXPECT_NEAR(harmonics[1].second, 1.0, 1e-3);
    for (int n = 2; n <= 5; ++n)
        EXPECT_LT(harmonics[n].second, 1e-6) << n;
    EXPECT_NE(tsn::test::readFile(run.output).find("Fourier analysis for v(out)"), std::string::npos)
        << "the simulator's output keeps the analysis";

    tsn::test::writeFile(circuit, "* four\n.four 1k V([OUT])\n.INC \"four.net\"\n.END\n");
    run = simulateCircuit(circuit, request);
    EXPECT_TRUE(run.fourier.empty());
    EXPECT_NE(run.fourierProblem.find("gave no result"), std::string::npos) << run.fourierProblem;
}

TEST(BatchRun, MissingFailingHangingAndCancelledSimulatorsAreToldApart) {
    tsn::test::TempDir work;
    tsn::test::writeFile(work.path() / "run.cir", "* nothing\n.END\n");

    runOutcome missing = runBatch(requestIn(work, "no-such-simulator-here"));
    EXPECT_EQ(missing.status, runStatus::missingProgram);
    EXPECT_FALSE(missing.error.empty());
    EXPECT_EQ(runBatch(requestIn(work, "")).status, runStatus::noProgram);

    // A simulator that reports an error in its log and ends with 1: the log is the output.
    const fs::path failing = executable(work.path() / "failing.sh",
                                        "#!/bin/sh\necho \"Error on line 3: unknown device\" > \"$5\"\nexit 1\n");
    runOutcome failed = runBatch(requestIn(work, failing.string()));
    EXPECT_EQ(failed.status, runStatus::failed);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.output.find("unknown device"), std::string::npos);

    // Ending well without results is a failure too.
    const fs::path silent = executable(work.path() / "silent.sh", "#!/bin/sh\nexit 0\n");
    EXPECT_EQ(runBatch(requestIn(work, silent.string())).status, runStatus::failed);

    const fs::path hanging = executable(work.path() / "hanging.sh", "#!/bin/sh\nexec sleep 60\n");
    runRequest limited = requestIn(work, hanging.string());
    limited.timeLimit = std::chrono::milliseconds(300);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(runBatch(limited).status, runStatus::timedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));

    runRequest cancelled = requestIn(work, hanging.string());
    int asked = 0, paused = 0;
    cancelled.cancelled = [&] { return ++asked == 3; };
    cancelled.pause = [&](std::chrono::milliseconds) { ++paused; };
    EXPECT_EQ(runBatch(cancelled).status, runStatus::cancelled);
    EXPECT_EQ(paused, 2) << "the host's pause keeps the window painting between polls";
}

TEST(BatchRun, RawFilesCutShortOrWithImpossibleCountsAreRefused) {
    const std::string header = "Title: t\nDate: d\nPlotname: Operating Point\nFlags: real\nNo. Variables: 2\n"
                                "No. Points: 1\nVariables:\n\t0\tv(a)\tvoltage\n\t1\ti(v1)\tcurrent\n";
    std::string error;
    auto plots = readRawFile(header + "Values:\n 0\t1.5\n\t-2e-3\n", &error);
    ASSERT_EQ(plots.size(), 1u) << error;
    EXPECT_EQ(plots[0].values[1][0].real(), -2e-3);

    std::string binary = header + "Binary:\n";
    for (double d : {1.5, -2e-3})
        binary.append(reinterpret_cast<const char*>(&d), 8);
    plots = readRawFile(binary, &error);
    ASSERT_EQ(plots.size(), 1u) << error;
    EXPECT_EQ(plots[0].values[0][0].real(), 1.5);

    struct {
        std::string bytes;
        const char* why;
    } bad[] = {
        {binary.substr(0, binary.size() - 3), "cut short"},
        {header + "Values:\n 0\t1.5\n", "cut short"},
        {header + "Values:\n 0\tx\n\t1\n", "not a number"},
        {"Plotname: p\nNo. Variables: 99999999999\nNo. Points: 1\nVariables:\n", "count"},
    };
    for (const auto& b : bad) {
        error.clear();
        EXPECT_TRUE(readRawFile(b.bytes, &error).empty()) << b.why;
        EXPECT_NE(error.find(b.why), std::string::npos) << error;
    }
}

TEST(BatchRun, TheBiasPointFileLeavesOutNamesItCannotHoldAndKeepsTheOldFileOnFailure) {
    tsn::test::TempDir work;
    rawPlot op;
    op.name = "Operating Point";
    op.variables = {"v(" + std::string(128, 'n') + ")", "v(" + std::string(127, 'k') + ")", "v(a,b)", "@r1[i]"};
    op.kinds = {"voltage", "voltage", "voltage", "current"};
    op.values = {{1.0}, {2.0}, {3.0}, {4.0}};
    int skipped = 0;
    ASSERT_TRUE(writeBiasPointFile(work.path() / "x.1op", op, nullptr, &skipped));
    EXPECT_EQ(skipped, 1);
    biasPointCache cache((work.path() / "x.1op").string(), 4);
    EXPECT_EQ(cache.entries.size(), 3u) << "the node and the resistor's two pins";
    EXPECT_EQ(cache.entries.count(std::string(127, 'k')), 1u);

    std::string error;
    EXPECT_FALSE(writeBiasPointFile(work.path() / "no folder" / "x.1op", op, &error));
    EXPECT_FALSE(error.empty());
}

// The currents into device pins that the bias-point file names after the device and the pin
// number: two-pin devices in at the first pin and out at the second, branch currents of sources
// and inductors, a transistor's emitter from the other two; other branches give none.
TEST(BatchRun, TheBiasPointFileNamesTheCurrentsIntoDevicePins) {
    tsn::test::TempDir work;
    rawPlot op;
    op.name = "Operating Point";
    op.variables = {"i(v1)", "l1#branch", "i(@r1[i])", "@d1[id]", "@q1[ic]", "@q1[ib]", "i(e1)", "@q2[ic]",
                    // a model that keeps only the drain current answers zero for the others
                    "i(@m7[id])", "i(@m7[ig])", "i(@m7[is])", "i(@m7[ib])", "i(@j2[id])", "i(@j2[ig])",
                    "i(@j2[is])", "i(vx1__sense_pin2)", "v(x1__sense_pin2)", "i(@g1[i])"};
    op.kinds.assign(op.variables.size(), "current");
    op.values = {{-1e-3}, {2e-3}, {3e-3}, {4e-3}, {5e-3}, {1e-4}, {7e-3}, {8e-3}, {6e-3}, {0},
                 {0},     {0},    {1e-3}, {0},    {-1e-3}, {9e-3}, {1.5}, {2e-3}};
    ASSERT_TRUE(writeBiasPointFile(work.path() / "x.1op", op));
    biasPointCache cache((work.path() / "x.1op").string(), 4);
    const struct {
        const char* name;
        const char* shown; // empty: no such entry
    } cases[] = {
        {"I1(V1)", "-1.000mA"}, {"I2(V1)", "1.000mA"}, {"I1(L1)", "2.000mA"}, {"I2(R1)", "-3.000mA"},
        {"I1(D1)", "4.000mA"},  {"I1(Q1)", "5.000mA"}, {"I2(Q1)", "100.00uA"}, {"I3(Q1)", "-5.100mA"},
        {"I1(E1)", "7.000mA"},  {"I2(E1)", "-7.000mA"}, {"I1(Q2)", ""}, // a transistor without its base current
        {"I1(M7)", "6.000mA"},  {"I3(M7)", ""}, // the zeros do not add up: only the drain is told
        {"I1(J2)", "1.000mA"},  {"I3(J2)", "-1.000mA"}, {"I2(X1)", "9.000mA"}, {"I1(G1)", "2.000mA"},
        {"I2(G1)", "-2.000mA"}, {"X1__SENSE_PIN2", ""}, {"VX1__SENSE_PIN2", ""}, {"I1(VX1__SENSE_PIN2)", ""},
    };
    for (const auto& c : cases) {
        biasEntry entry;
        const bool found = cache.lookup(c.name, entry) != 0;
        EXPECT_EQ(found, *c.shown != 0) << c.name;
        if (found && !entry.values.empty()) {
            EXPECT_EQ(entry.values.front().valueText, c.shown) << c.name;
        }
    }
}

// The value a bias-point text shows ("1.528mA").
double shownAmps(const std::string& text) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    switch (end && *end ? *end : ' ') {
    case 'm': v *= 1e-3; break;
    case 'u': v *= 1e-6; break;
    case 'n': v *= 1e-9; break;
    case 'p': v *= 1e-12; break;
    case 'f': v *= 1e-15; break;
    default: break;
    }
    return v;
}

// Field-effect transistors, controlled sources and the pins of a subcircuit instance in the
// simulator, against the currents worked out by hand: square-law MOS and JFET in saturation,
// the sources' gains, and the instance's resistor network.
TEST(BatchRun, PinCurrentsOfTransistorsControlledSourcesAndSubcircuitsMatchTheCircuitsLaws) {
    TSN_REQUIRE_TOOL("ngspice");
    tsn::test::TempDir work;
    const std::string netlist =
        "V_V1 1 0 DC 5\n"
        "R_R1 1 2 1k\nV_V2 3 0 DC 2\nM_M1 2 3 0 0 NM W=10u L=1u\n"
        "R_R2 1 4 1k\nJ_J1 4 0 5 JN\nR_R3 5 0 500\n"
        "E_E1 6 0 1 0 0.5\nR_R4 6 0 1k\n"
        "G_G1 0 7 1 0 1m\nR_R5 7 0 1k\n"
        "F_F1 0 9 V_V2B 2\nV_V2B 1 1b 0\nR_R8 1b 0 5k\nR_R7 9 0 1k\n"
        "H_H1 8 0 V_V2B 100\nR_R6 8 0 1k\n"
        "X_U1 1 10\n+ 0 DIVIDE\nR_R9 10 0 2k\n"
        ".SUBCKT DIVIDE A B C\nR_A A B 1k\nR_B B C 1k\n.ENDS\n"
        ".model NM NMOS (LEVEL=1 VTO=1 KP=50u)\n.model JN NJF (VTO=-2 BETA=1m)\n";
    std::string error;
    const std::optional<rawPlot> op =
        operatingPointOf(work, runnableCircuit("* laws\n.INC \"n.net\"\n.END\n", "n.net", netlist), error);
    ASSERT_TRUE(op) << error;
    ASSERT_TRUE(writeBiasPointFile(work.path() / "n.1op", *op, &error)) << error;
    biasPointCache cache((work.path() / "n.1op").string(), 6);
    ASSERT_EQ(cache.loaded, 1);

    const double mos = 50e-6 / 2 * 10 * (2.0 - 1.0) * (2.0 - 1.0); // KP/2 W/L (Vgs - Vt)^2
    // JFET: Id = BETA (Vgs - VTO)^2 with Vgs = -500 Id: 250 Id^2 - 3 Id + 0.004 = 0, lower root.
    const double jfet = (3.0 - std::sqrt(9.0 - 4.0)) / 500.0;
    const double sense = 5.0 / 5e3;                       // through V_V2B
    const double network = 5.0 / (1e3 + 1e3 * 2e3 / 3e3); // into the instance's first pin
    const double middle = network * (1e3 * 2e3 / 3e3);    // its second pin's node
    const struct {
        const char* name;
        double amps;
    } cases[] = {
        {"I1(M_M1)", mos},       {"I2(M_M1)", 0},           {"I3(M_M1)", -mos},
        {"I1(J_J1)", jfet},      {"I3(J_J1)", -jfet},       {"I1(E_E1)", -2.5 / 1e3},
        {"I2(E_E1)", 2.5 / 1e3}, {"I1(G_G1)", 1e-3 * 5},    {"I2(G_G1)", -1e-3 * 5},
        {"I1(F_F1)", 2 * sense}, {"I2(F_F1)", -2 * sense},  {"I1(H_H1)", -100 * sense / 1e3},
        {"I1(X_U1)", network},   {"I2(X_U1)", -middle / 2e3}, {"I3(X_U1)", -middle / 1e3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        biasEntry entry;
        ASSERT_TRUE(cache.lookup(c.name, entry));
        ASSERT_EQ(entry.values.size(), 1u);
        EXPECT_NEAR(shownAmps(entry.values[0].valueText), c.amps, 1e-4 * std::abs(c.amps) + 1e-9)
            << entry.values[0].valueText;
    }
    biasEntry node;
    EXPECT_TRUE(cache.lookup("10", node)) << "the instance's nodes keep their names";
    EXPECT_FALSE(cache.lookup("x_u1__sense_pin1", node)) << "the measuring nodes are not the design's";
}

// Pins the simulator keeps no current for: the control pins of voltage-controlled sources draw
// none (the linear and the polynomial form; the value form has no control pins), and a block
// netlisted flat takes in at each pin what its devices on that pin's node take. The block X1
// (RA from A to B, RB from B to ground) with R9 outside it on B: B is at 2 V of 5, so 3 mA flow
// into pin A and 1 mA leaves by pin B towards R9.
TEST(BatchRun, ControlPinsAndPinsOfFlatBlocksGetTheirCurrents) {
    TSN_REQUIRE_TOOL("ngspice");
    tsn::test::TempDir work;
    const fs::path circuit = work.path() / "c.cir";
    tsn::test::writeFile(circuit, "* c\n.INC \"c.net\"\n.END\n");
    tsn::test::writeFile(work.path() / "c.net",
                         "V_V1 1 0 DC 5\nE_E1 6 0 1 0 0.5\nR_R4 6 0 1k\nG_G1 0 7 1 0 1m\nR_R5 7 0 1k\n"
                         "E_E2 8 0 POLY(1) 1 0 0 2\nR_R6 8 0 1k\nE_E3 9 0 VALUE={V(1)*2}\nR_R7 9 0 1k\n"
                         "R_X1_RA 1 5 1k\nR_X1_RB 5 0 1k\nR_R9 5 0 2k\n");
    {
        aliasMapper aliases;
        ASSERT_TRUE(aliases.openAliasFile((work.path() / "c.als").string(), "w"));
        aliases.addDevice("_", "", "X1", {"A", "B"}, {"1", "5"}); // a block netlisted flat is no device
        aliases.addDevice("R_X1_RA", "", "X1.RA", {"1", "2"}, {"1", "5"});
        aliases.addDevice("R_X1_RB", "", "X1.RB", {"1", "2"}, {"5", "0"});
        aliases.addDevice("R_R9", "", "R9", {"1", "2"}, {"5", "0"});
        aliases.closeAliasFile();
    }
    runRequest request;
    request.program = "ngspice";
    const circuitRun run = simulateCircuit(circuit, request);
    ASSERT_TRUE(run.biasWritten) << describeRun(run, "ngspice");
    biasPointCache cache(run.bias.string(), 6);
    const struct {
        const char* name;
        double amps;
    } cases[] = {{"I3(E_E1)", 0}, {"I4(E_E1)", 0}, {"I3(G_G1)", 0},   {"I4(G_G1)", 0},
                 {"I3(E_E2)", 0}, {"I4(E_E2)", 0}, {"I(X1:A)", 3e-3}, {"I(X1:B)", -1e-3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        biasEntry entry;
        ASSERT_TRUE(cache.lookup(c.name, entry));
        ASSERT_EQ(entry.values.size(), 1u);
        EXPECT_EQ(entry.values[0].unit, "I");
        EXPECT_NEAR(shownAmps(entry.values[0].valueText), c.amps, 1e-4 * std::abs(c.amps) + 1e-9)
            << entry.values[0].valueText;
    }
    biasEntry none;
    EXPECT_FALSE(cache.lookup("I3(E_E3)", none)) << "the value form has no control pins";
}

} // namespace
} // namespace capture::simrun
