// The external-mode netlist over a hand-written board: part list, extraction file, the part and
// net maps, and the alternate pin models of a part without a library part.
#include "capture/signal_integrity/si_netlister.h"

#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

namespace capture::si {
namespace {

namespace fs = std::filesystem;

// A library with a single part. A board part mapped to RESISTOR gets a real model, and any other
// name yields null, which sends the part to the alternate pin models. The part is a public member
// so that a test can damage it before a run.
class testLibrary final : public siPartLibrary {
public:
    testLibrary() {
        // The template must stay last: a later test removes it with pop_back. Its %1 and %2 stand
        // for the pins named below, and @VALUE takes the part's value.
        resistor.attributes = {{"REFDES", "R?"}, {"VALUE", "1k"}, {"template", "R^@REFDES %1 %2 @VALUE"}};
        resistor.pins = {{"1", 'e'}, {"2", 'e'}};
    }
    const siLibraryPart* findPart(const std::string& name) const override {
        return name == "RESISTOR" ? &resistor : nullptr;
    }
    const pkgdef* findPackage(const std::string&) const override { return nullptr; }
    siLibraryPart resistor;
};

// A complete small board on disk with the request that describes it. The request holds the address
// of the library member, so a bench must not be copied or moved, and it must outlive the netlister
// built on it.
struct boardBench {
    tsn::test::TempDir dir;
    testLibrary library;
    siNetlistRequest request;
    boardBench() {
        request.basePath = dir.path() / "board.pcb";
        request.tlnPath = dir.path() / "board.tln";
        request.outputPath = dir.path() / "board.pnt";
        request.library = &library;
        // Translates the board's type name RES into the library's name RESISTOR.
        tsn::test::writeFile(dir.path() / "pads.pmp", "RES RESISTOR\n");
        // R1 carries its own value, 10K, which replaces the library's 1k in the netlist. U5 has no
        // entry in the part map.
        tsn::test::writeFile(dir.path() / "board.dmp", "* parts\nR1 RES,10K,5% 0805\nU5 7400 DIP14\n");
        tsn::test::writeFile(request.tlnPath, "*NET1\n"
                                              "TLINE R1.1 b len=0.01 r=1 l=2e-7 g=0 c=1e-10\n"
                                              "TLINE b U5.3 len=0.01 r=1 l=2e-7 g=0 c=1e-10\n"
                                              "DEVICE R1.1 dpin=R1.1\n"
                                              "DEVICE U5.3 dpin=U5.3\n");
        // Pin 3 of the 7400 is an output of family HC, which the first test expects back as IO_HC.
        // The 7404 entry is there for the test with a family that is not in the table.
        tsn::test::writeFile(dir.path() / "board.apm", "* alternate pins\nDEVICE 7400\nFAMILY HC\nPIN 3 O\n"
                                                       "DEVICE 7404\nFAMILY TTL\nPIN 2 I\n");
    }
};

TEST(SiNetlister, PartsDevicesFixupsAlternateModelsAndLines) {
    boardBench bench;
    // Starting from -1 makes the check below prove that the constructor set the value itself.
    int error = -1;
    siNetlister builder(bench.request, error);
    EXPECT_EQ(error, 0);
    // The run counts as successful although it reports a part without a model and a floating pin,
    // both checked below; these messages do not stop the netlist.
    EXPECT_EQ(builder.run(), 0) << builder.messages.text();
    const std::string net = tsn::test::readFile(bench.request.outputPath);
    // R1 is the library part RESISTOR with the part list's value; its pin 1 hangs on the net.
    EXPECT_NE(net.find("R_R1         NET1 $$P"), std::string::npos) << net;
    EXPECT_NE(net.find(" 10K\n"), std::string::npos) << net;
    // U5 has no library part: its pin 3 is driven through the HC output model.
    EXPECT_NE(net.find("\nU_U_U5__PIN__3_D buf\n+$G_DPWR $G_DGND\n+$$P"), std::string::npos) << net;
    EXPECT_NE(net.find(" U_U5__PIN__3_DEV\n+D0_GATE IO_HC\n"), std::string::npos) << net;
    EXPECT_NE(net.find("** Floating/unmodeled pin fixups **\nR__UC0001"), std::string::npos) << net;
    EXPECT_NE(net.find("** Uncoupled Lines"), std::string::npos) << net;
    EXPECT_TRUE(builder.messages.has(sicode::noModel)) << builder.messages.text();
    EXPECT_TRUE(builder.messages.has(sicode::floatingPin)) << builder.messages.text();
    // The aliases go into a second file with the netlist's name and the extension .pas.
    const std::string aliases = tsn::test::readFile(fs::path(bench.request.outputPath).replace_extension(".pas"));
    EXPECT_EQ(aliases.rfind("\n.aliases\n", 0), 0u) << aliases;
}

// Each block spoils one thing about an otherwise good board and checks which code comes back.
// Where the run stops before saving, the text "old" must still be in the output file.
TEST(SiNetlister, StoppedRunsLeaveTheOldFilesAndTheFirstModelErrorStays) {
    {
        boardBench bench;
        tsn::test::writeFile(bench.request.outputPath, "old");
        bench.request.format = "trimond";
        int error = 0;
        siNetlister builder(bench.request, error);
        EXPECT_EQ(builder.run(), 1);
        EXPECT_TRUE(builder.messages.has(sicode::unsupportedFormat));
        EXPECT_EQ(tsn::test::readFile(bench.request.outputPath), "old");
    }
    {
        boardBench bench;
        tsn::test::writeFile(bench.request.outputPath, "old");
        // Without a template the resistor cannot be written as an element, so the run ends with
        // -1.
        bench.library.resistor.attributes.pop_back(); // no template
        int error = 0;
        siNetlister builder(bench.request, error);
        EXPECT_EQ(builder.run(), -1);
        EXPECT_EQ(tsn::test::readFile(bench.request.outputPath), "old");
    }
    {
        // A family not in the table (2456) on the first pin, a good pin after it: 2456 stays.
        boardBench bench;
        tsn::test::writeFile(bench.dir.path() / "board.dmp", "U6 7404 DIP14\nU5 7400 DIP14\n");
        // U6 is placed before U5 so that the failing pin is handled first and the good one could
        // overwrite its code.
        tsn::test::writeFile(bench.request.tlnPath, "*NET1\n"
                                                    "TLINE U6.2 U5.3 len=0.01 r=1 l=2e-7 g=0 c=1e-10\n"
                                                    "DEVICE U6.2 dpin=U6.2\n"
                                                    "DEVICE U5.3 dpin=U5.3\n");
        int error = 0;
        siNetlister builder(bench.request, error);
        EXPECT_EQ(builder.run(), sicode::badApm) << builder.messages.text();
        EXPECT_NE(builder.messages.text().find("Part U6 pin 2"), std::string::npos) << builder.messages.text();
    }
    int error = 0;
    siNetlistRequest unknown;
    // The family name is refused by the constructor already, so nothing has to be run.
    unknown.family = "TTL";
    siNetlister builder(unknown, error);
    EXPECT_EQ(error, 1);
}

// The netlist and its alias file go together: a disk that fills while either is written, or
// a failure at any step, leaves both old files as they were and is reported.
TEST(SiNetlister, AFailedSaveLeavesTheOldNetlistAndAliasesTogether) {
    // skip is the number of matching steps allowed to succeed before one fails. Create with 0
    // fails at the first file and Create with 1 at the second, when the first has already been
    // created.
    const struct {
        platform::AtomicWriteStep step;
        int skip;
    } cases[] = {{platform::AtomicWriteStep::Create, 0},
                 {platform::AtomicWriteStep::Create, 1},
                 {platform::AtomicWriteStep::Write, 0},
                 {platform::AtomicWriteStep::Write, 1},
                 {platform::AtomicWriteStep::Flush, 0}};
    for (const auto& c : cases) {
        // Combines step and skip into one number, so that a failure message tells which case it
        // belongs to.
        SCOPED_TRACE(int(c.step) * 10 + c.skip);
        boardBench bench;
        const fs::path aliases = fs::path(bench.request.outputPath).replace_extension(".pas");
        tsn::test::writeFile(bench.request.outputPath, "old netlist");
        tsn::test::writeFile(aliases, "old aliases");
        int error = 0;
        siNetlister builder(bench.request, error);
        // The fault is armed just before the run, after the bench has written its own files, and
        // lasts as long as this object.
        const platform::AtomicWriteFault fault(c.step, c.skip);
        EXPECT_EQ(builder.run(), sicode::cannotOpen);
        // Confirms that the planned failure took place. Without this a run that failed for another
        // reason would also leave the old files and pass.
        EXPECT_EQ(fault.fired(), 1);
        EXPECT_TRUE(builder.messages.has(sicode::cannotOpen)) << builder.messages.text();
        // Both files are compared in each case, because a new netlist next to old aliases would be
        // a mismatched pair.
        EXPECT_EQ(tsn::test::readFile(bench.request.outputPath), "old netlist");
        EXPECT_EQ(tsn::test::readFile(aliases), "old aliases");
    }
}

} // namespace
} // namespace capture::si
