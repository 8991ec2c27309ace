// The extraction file reader and the transmission-line netlist written from it; the netlist runs
// in ngspice (batch mode) with the line models as lumped subcircuits of the test.
#include "capture/signal_integrity/tln_file.h"

#include "platform/process.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <cctype>
#include <cmath>
#include <random>
#include <regex>
#include <sstream>

namespace capture::si {
namespace {

namespace fs = std::filesystem;

struct tlnBench {
    tsn::test::TempDir dir;
    fs::path file() const { return dir.path() / "board.tln"; }
    std::unique_ptr<tlnFile> read(const std::string& text, const std::string& minLength = "250mils") {
        tsn::test::writeFile(file(), text);
        auto model = std::make_unique<tlnFile>(file(), minLength, dir.path());
        model->readAll();
        return model;
    }
};

TEST(TlnFile, SectionsSegmentsViasDevicesAndCouplings) {
    tlnBench bench;
    tsn::test::writeFile(bench.dir.path() / "kestrin.pmp", "# renames\nA X\nlong Y\nA Z\n");
    auto model = bench.read("*N1\n"
                            "* a comment inside the section\n"
                            "TLINE a b len=0.01 r=1 l=2e-7 g=0 c=1e-10\n"
                            "T1 b pb c 0 len=0.00635 r=1 l=2e-7 g=0 c=1e-10\n"
                            "VIA b c=0.5\n"
                            "DEVICE c dpin=U1.3\n"
                            "*N2\n"
                            "T2 d 0 e 0 len=0.006 r=1 l=2e-7 g=0 c=1e-10\n"
                            "VIA e c=5e-13\n"
                            "K1 T1 T2 lm=1e-8 cm=2e-12\n"
                            "K2 T1 NOPE lm=1e-8 cm=2e-12\n");
    ASSERT_EQ(model->error(), 0);
    EXPECT_TRUE(model->messages.list.empty()) << model->messages.text();
    ASSERT_EQ(model->segments.size(), 3u);
    const tlnSegment& t = model->segments[0];
    // The name map's last line for a name wins.
    EXPECT_EQ(t.ends[0].node, "N1^Z");
    EXPECT_EQ(t.ends[1].node, "N1^b");
    EXPECT_EQ(t.ends[0].pin, "0");
    EXPECT_DOUBLE_EQ(t.length, 0.01);
    EXPECT_DOUBLE_EQ(t.resistance, 0.01);
    EXPECT_DOUBLE_EQ(t.inductance, 2e-9);
    EXPECT_DOUBLE_EQ(t.conductance, 0);
    EXPECT_DOUBLE_EQ(t.capacitance, 1e-12);
    EXPECT_EQ(model->segments[1].ends[0].pin, "N1^pb");
    // 250 mils is 0.00635 m: that segment is long, the shorter one is not.
    EXPECT_TRUE(model->segments[1].isLong);
    EXPECT_FALSE(model->segments[2].isLong);
    ASSERT_EQ(model->vias.size(), 2u);
    EXPECT_DOUBLE_EQ(model->vias[0].capacitance, 0.5e-12);
    EXPECT_DOUBLE_EQ(model->vias[1].capacitance, 5e-13);
    ASSERT_EQ(model->devices.size(), 1u);
    EXPECT_EQ(model->devices[0].pin, "U1.3");
    // The coupling naming an unknown segment changes nothing.
    ASSERT_EQ(model->couplings.size(), 1u);
    EXPECT_DOUBLE_EQ(model->couplings[0].mutualInductance, 1e-8 * 0.00635);
    EXPECT_TRUE(model->segments[1].coupled && model->segments[2].coupled);
    ASSERT_EQ(model->nets.size(), 2u);
    EXPECT_NE(model->nets[0].index, model->nets[1].index);
}

// A net named again in another case is the same net; a coupling finds the first segment of a
// name, ignoring case, also one read after an earlier coupling line.
TEST(TlnFile, NetsAndCoupledSegmentsAreFoundByNameIgnoringCase) {
    tlnBench bench;
    auto model = bench.read("*N1\n"
                            "T1 a 0 b 0 len=0.01 r=1 l=2e-7 g=0 c=1e-10\n"
                            "*n1\n"
                            "T2 c 0 d 0 len=0.02 r=1 l=2e-7 g=0 c=1e-10\n"
                            "*N2\n"
                            "t1 e 0 f 0 len=0.03 r=1 l=2e-7 g=0 c=1e-10\n"
                            "k1 t1 t2 lm=1e-8 cm=1e-12\n"
                            "*N3\n"
                            "T3 g 0 h 0 len=0.04 r=1 l=2e-7 g=0 c=1e-10\n"
                            "K2 T2 t3 lm=1e-8 cm=1e-12\n");
    ASSERT_TRUE(model->messages.list.empty()) << model->messages.text();
    ASSERT_EQ(model->nets.size(), 3u);
    ASSERT_EQ(model->segments.size(), 4u);
    EXPECT_EQ(model->segments[0].net, model->segments[1].net);
    EXPECT_NE(model->segments[0].net, model->segments[2].net);
    ASSERT_EQ(model->couplings.size(), 2u);
    EXPECT_EQ(model->couplings[0].first, 0u);
    EXPECT_EQ(model->couplings[0].second, 1u);
    EXPECT_DOUBLE_EQ(model->couplings[0].mutualInductance, 1e-8 * 0.01);
    EXPECT_EQ(model->couplings[1].first, 1u);
    EXPECT_EQ(model->couplings[1].second, 3u);
    EXPECT_FALSE(model->segments[2].coupled);
}

TEST(TlnFile, BadLinesAreReportedWithFileAndLineAndLeftOut) {
    tlnBench bench;
    auto model = bench.read("*N1\n"
                            "TLINE a b len=0.01 r=1\n"                       // cut short
                            "TLINE a b len=abc r=1 l=2e-7 g=0 c=1e-10\n"     // not a number
                            "TLINE a b len=-1 r=1 l=2e-7 g=0 c=1e-10\n"      // out of range
                            "TLINE a b len=0.01 r=1 l=2e-7 g=0 c=1e-10\n"    // good
                            "RES a b 50\n"                                    // no line of this file
                            "*N2\n"
                            "VIA x\n"
                            "K1 T1\n");
    const std::string text = model->messages.text();
    for (int line : {2, 3, 4, 6, 8, 9})
        EXPECT_NE(text.find(bench.file().string() + ", line " + std::to_string(line) + ":"), std::string::npos)
            << line << "\n" << text;
    EXPECT_NE(text.find("unknown element line: RES a b 50"), std::string::npos) << text;
    EXPECT_EQ(model->segments.size(), 1u);
    // The section after the unknown line is still read.
    EXPECT_EQ(model->nets.size(), 2u);

    tlnFile missing(bench.dir.path() / "none.tln", "0", bench.dir.path());
    EXPECT_EQ(missing.error(), -1);
}

std::string networkOf(tlnFile& model) {
    model.mergeCouplings(false);
    model.chainSegments();
    model.mergeCouplings(true);
    model.nameDeviceNodes();
    std::string out;
    model.writeLines(out);
    model.writeVias(out);
    model.writeDummyResistors(out);
    return out;
}

TEST(TlnLines, DuplicatesChainsAsymmetricPairsAndZeroLengths) {
    tlnBench bench;
    auto model = bench.read("*N1\n"
                            "TLINE a b len=0.001 r=1 l=2e-7 g=0 c=1e-10\n"
                            "TLINE b c len=0.001 r=1 l=2e-7 g=0 c=1e-10\n"
                            "TLINE c d len=0.001 r=1 l=2e-7 g=0 c=1e-10\n"
                            "TLINE d U1.5 len=0.001 r=1 l=2e-7 g=0 c=1e-10\n"
                            "TLINE z y len=0 r=1 l=2e-7 g=0 c=1e-10\n"
                            "*N2\n"
                            "T1 p 0 q 0 len=0.001 r=1 l=2e-7 g=0 c=1e-10\n"
                            "*N3\n"
                            "T2 s 0 t 0 len=0.001 r=2 l=3e-7 g=0 c=1e-10\n"
                            "K1 T1 T2 lm=1e-8 cm=2e-12\n"
                            "K2 T2 T1 lm=5e-8 cm=9e-12\n",
                            "3.5mm");
    const std::string out = networkOf(*model);
    // (T1, T2) and (T2, T1) are one coupling: the first one's values stand.
    EXPECT_EQ(model->couplings.size(), 1u);
    // A pair with different totals takes the asymmetric model and two parameter lines.
    EXPECT_NE(out.find("p/l2c_a\n+ params: len= 1.000E-03 l1= 2.000E-07"), std::string::npos) << out;
    EXPECT_NE(out.find("+ l2= 3.000E-07"), std::string::npos) << out;
    EXPECT_NE(out.find("lm= 1.000E-08 cm= 2.000E-12"), std::string::npos) << out;
    // a-b, b-c, c-d and d-U1.5 join into one segment, a chained one joined again while short (the
    // device pin U1.5 is never a joint); at 4 mm it reaches the minimum of 3.5 mm and is long.
    int lines = 0;
    for (size_t at = out.find("\nX_P_"); at != std::string::npos; at = out.find("\nX_P_", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2) << out; // the pair and the chain
    EXPECT_NE(out.find("p/ts\n+ params: len= 4.000E-03"), std::string::npos) << out;
    // The segment without length is reported, not written as inf or NaN.
    EXPECT_EQ(out.find("inf"), std::string::npos) << out;
    EXPECT_EQ(out.find("nan"), std::string::npos) << out;
    EXPECT_TRUE(model->messages.has(sicode::badValue)) << model->messages.text();
}

// The chain step against series reduction computed by networkx (chain_reference.py): random
// networks of a few nets with runs, branches, rings, loops, device pins and names in mixed case,
// with every segment short, so that every run through plain nodes becomes one segment.
TEST(TlnLines, ChainsAreTheSeriesReductionOfRandomNetworks) {
    TSN_REQUIRE_PYTHON("networkx");
    std::mt19937_64 random(20240611);
    auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
    tsn::test::TempDir dir;
    std::vector<std::string> check{tsn::test::pythonProgram(),
                                   (tsn::test::sourceDir() / "chain_reference.py").string()};
    for (int round = 0; round < 40; ++round) {
        std::string text;
        auto spelled = [&](std::string name) {
            for (char& c : name)
                if (pick(3) == 0)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return name;
        };
        auto segment = [&](const std::string& a, const std::string& b) {
            static const char* const lengths[] = {"0.0005", "0.001", "0.002"};
            text += "TLINE " + spelled(a) + " " + spelled(b) + " len=" + lengths[pick(3)] +
                    " r=1 l=2e-7 g=0 c=1e-10\n";
        };
        for (size_t net = 0, nets = 1 + pick(4); net < nets; ++net) {
            text += "*N" + std::to_string(net) + "\n";
            std::vector<std::string> nodes;
            for (size_t i = 0, count = 2 + pick(12); i < count; ++i)
                nodes.push_back("a" + std::to_string(i));
            for (size_t i = 0, pins = pick(3); i < pins; ++i)
                nodes.push_back("u" + std::to_string(net) + "." + std::to_string(i));
            for (size_t i = 1; i < nodes.size(); ++i)
                if (pick(4))
                    segment(nodes[i - 1], nodes[i]);
            for (size_t extra = pick(6); extra > 0; --extra)
                segment(nodes[pick(nodes.size())], nodes[pick(nodes.size())]);
        }
        const fs::path file = dir.path() / ("board" + std::to_string(round) + ".tln");
        tsn::test::writeFile(file, text);
        tlnFile model(file, "1000", dir.path());
        model.readAll();
        model.mergeCouplings(false);
        model.chainSegments();
        std::ostringstream chained;
        chained.precision(17);
        for (const tlnSegment& s : model.segments)
            if (!s.consumed)
                chained << s.ends[0].node << " " << s.ends[1].node << " " << s.length << "\n";
        const fs::path result = dir.path() / ("chained" + std::to_string(round) + ".txt");
        tsn::test::writeFile(result, chained.str());
        check.push_back(file.string());
        check.push_back(result.string());
    }
    const auto compared = tsn::test::runTool(check);
    EXPECT_EQ(compared.exitCode, 0) << compared.output;
}

// The replacements the simulator needs: line models as lumped subcircuits ('/' is no name
// character there), sources and the end.
std::string forNgspice(const std::string& network) {
    std::string text = std::regex_replace(network, std::regex("p/(ts|ls|t2c|l2c)"), "p_$1");
    // A long line of a coupled group ("T... a 0 b 0" and its "len=" line) becomes a lumped
    // section; its coupling line ("K... lm= cm=") has no lumped form and goes.
    text = std::regex_replace(text, std::regex("\nT(\\S+) (\\S+) 0 (\\S+) 0\n\\+ len="), "\nXT$1 $2 $3 p_ls params: len=");
    text = std::regex_replace(text, std::regex("\nK\\S+ \\S+ \\S+ lm=[^\n]*"), "\n");
    return "* transmission-line network\n"
           ".subckt p_ls 1 2 params: len=1 l=1 c=1 r=1 g=1\n"
           "R1 1 m {r*len}\nL1 m 2 {l*len}\nC1 2 0 {c*len}\n.ends\n"
           ".subckt p_ts 1 2 params: len=1 l=1 c=1 r=1 g=1\n"
           "R1 1 m {r*len}\nL1 m 2 {l*len}\nC1 2 0 {c*len}\n.ends\n"
           ".subckt p_l2c a1 a2 b1 b2 params: len=1 l=1 c=1 r=1 g=1 lm=0 cm=0\n"
           "R1 a1 m1 {r*len}\nL1 m1 b1 {l*len}\nC1 b1 0 {c*len}\n"
           "R2 a2 m2 {r*len}\nL2 m2 b2 {l*len}\nC2 b2 0 {c*len}\nCM b1 b2 {cm*len}\n.ends\n"
           ".subckt p_t2c a1 a2 b1 b2 params: len=1 l=1 c=1 r=1 g=1 lm=0 cm=0\n"
           "X1 a1 a2 b1 b2 p_l2c len={len} l={l} c={c} r={r} g={g} lm={lm} cm={cm}\n.ends\n" +
           text + "\nV1 in 0 DC 1\nRLOAD out 0 50\nV2 vic 0 DC 0\nV3 in2 0 DC 1\nRLOAD2 out2 0 50\n.op\n.end\n";
}

TEST(TlnLines, TheNetworkRunsInNgspiceWithTheLinesResistance) {
    TSN_REQUIRE_TOOL("ngspice");
    tlnBench bench;
    auto model = bench.read("*N1\n"
                            "TLINE a b len=0.01 r=100 l=2e-7 g=0 c=1e-10\n"
                            "TLINE b c len=0.01 r=100 l=2e-7 g=0 c=1e-10\n"
                            "VIA b c=0.5\n"
                            "DEVICE a dpin=U1.1\n"
                            "DEVICE c dpin=U2.1\n"
                            "*N2\n"
                            "T1 p 0 q 0 len=0.02 r=10 l=2e-7 g=0 c=1e-10\n"
                            "DEVICE p dpin=U3.1\n"
                            "*N3\n"
                            "T2 s 0 t 0 len=0.02 r=10 l=2e-7 g=0 c=1e-10\n"
                            "DEVICE s dpin=U4.1\n"
                            "*N4\n"
                            "T4 g 0 h 0 len=0.02 r=100 l=2e-7 g=0 c=1e-10\n"
                            "DEVICE g dpin=U5.1\n"
                            "DEVICE h dpin=U6.1\n"
                            "*N5\n"
                            "T5 j 0 k 0 len=0.02 r=10 l=2e-7 g=0 c=1e-10\n"
                            "DEVICE j dpin=U7.1\n"
                            "*N6\n"
                            "T6 m 0 n 0 len=0.02 r=10 l=2e-7 g=0 c=1e-10\n"
                            "DEVICE m dpin=U8.1\n"
                            "K1 T1 T2 lm=1e-8 cm=2e-12\n"
                            "K2 T4 T5 lm=1e-8 cm=2e-12\n"
                            "K3 T5 T6 lm=1e-8 cm=2e-12\n");
    ASSERT_EQ(model->devices.size(), 8u);
    model->devices[0].netlistNode = "in";
    model->devices[1].netlistNode = "out";
    model->devices[2].netlistNode = "vic";
    model->devices[4].netlistNode = "in2";
    model->devices[5].netlistNode = "out2";
    const std::string circuit = forNgspice(networkOf(*model));
    EXPECT_TRUE(model->messages.list.empty()) << model->messages.text();
    const fs::path cir = bench.dir.path() / "lines.cir";
    tsn::test::writeFile(cir, circuit);
    const fs::path log = bench.dir.path() / "ngspice.log";
    platform::ProcessOptions options;
    options.workingDirectory = bench.dir.path();
    const auto result = platform::runProcess(
        {"ngspice", "-b", "-D", "ngbehavior=ps", "-o", log.string(), cir.filename().string()}, options);
    const std::string output = tsn::test::tryReadFile(log).value_or("");
    ASSERT_EQ(result.exitCode, 0) << output << "\n" << circuit;
    // The chained line has 2 ohms in series with the 50 ohm load (the 1 GOhm dummies aside).
    std::smatch m;
    ASSERT_TRUE(std::regex_search(output, m, std::regex("\\bout\\s+([-+0-9.eE]+)"))) << output << "\n" << circuit;
    EXPECT_NEAR(std::stod(m[1]), 50.0 / 52.0, 1e-6) << output;
    // The long line of the coupled group: 2 ohms again.
    EXPECT_NE(circuit.find("\nXT_P_"), std::string::npos) << circuit;
    ASSERT_TRUE(std::regex_search(output, m, std::regex("\\bout2\\s+([-+0-9.eE]+)"))) << output;
    EXPECT_NEAR(std::stod(m[1]), 50.0 / 52.0, 1e-6) << output;
}

} // namespace
} // namespace capture::si
