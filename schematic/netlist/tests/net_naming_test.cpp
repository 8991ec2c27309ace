/*
 * Checks how nets without a name of their own get generated ones, and the text written from nets
 * and parts: PLD signatures, pin entries, tie-off resistors and the cross reference. Nets are
 * built by hand in a local list, named, then written to a string that is compared whole or line by
 * line. Generated numbers come from one shared counter, which a test must set to zero before it
 * expects numbering from 1.
 */
#include "capture/netlist/cross_reference.h"
#include "capture/netlist/net_naming.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_status.h"
#include "platform/atomic_file.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

// A template is formatted only if it holds exactly one plain number conversion; otherwise it is
// taken as literal text with the number appended, so %ld%ld with 4 gives %ld%ld4. The check
// matters because %s or %n handed to a printf would read or write through an argument that is not
// a pointer.
TEST(NetNaming, TemplatesFormatOneNumberAndNothingElse) {
    struct {
        const char* templ;
        long n;
        const char* out;
    } cases[] = {
        {"NN_%04ld", 7, "NN_0007"}, {"$N_%04ld", 12, "$N_0012"}, {"N%d_x", 3, "N3_x"},
        {"100%%_%ld", 5, "100%_5"}, {"NET", 2, "NET2"},        {"%s%s", 1, "%s%s1"},
        {"%ld%ld", 4, "%ld%ld4"},   {"%99999d", 1, "%99999d1"}, {"A%n", 1, "A%n1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNameTemplate(c.templ, c.n), c.out) << c.templ;
}

// Two nets carry the label NN_0001 and two have none. The third net draws number 1 and so the
// taken name, which is reported but still assigned; the fourth draws 2. Both labelled nets match,
// yet a run logs one report.
TEST(NetNaming, EveryRunCountsFromOneAndReportsACollisionOnce) {
    messageLog log;
    netlistLog::instance().begin(&log);
    for (int run = 0; run < 2; ++run) {
        generatedNameCounter() = 0;
        netList nets;
        nets.newNet()->addLabel("NN_0001");
        nets.newNet()->addLabel("NN_0001");
        nets.newNet();
        nets.newNet();
        netNameSets sets;
        EXPECT_EQ(assignNetNames(nets, "NN_%04ld", "NPL_%04ld", sets), nlcode::nameCollision);
        std::vector<std::string> names;
        nets.forEachLive([&](flatNet& n) { names.push_back(n.storedName()); });
        EXPECT_EQ(names, (std::vector<std::string>{"NN_0001", "NN_0001", "NN_0001", "NN_0002"}));
    }
    int reports = 0;
    for (const auto& r : log.records)
        reports += r.code == nlcode::nameCollision;
    // Two runs with one report each; the second run must report again although the first already
    // named the same signal.
    EXPECT_EQ(reports, 2) << "once a run";
    EXPECT_EQ(log.records[0].text,
              "Signal name NN_0001 conflicts with the netlister's automatic assigning of signal names");
    netlistLog::instance().clear();
}

TEST(NetNaming, PldNetsAreNumberedAndTiedNetsShareOneLine) {
    netList nets;
    auto pld = [&](const char* pin, int flags) {
        flatNet* n = nets.newNet();
        n->flags |= netflag::pldPins | flags;
        n->addSortedPin("U1", pin);
        return n;
    };
    // Three separate nets tied high end up on the single NPL_HI* line. They use up no number,
    // which is why pin 5 below still gets NPL_0001.
    for (const char* pin : {"1", "2", "3"})
        pld(pin, netflag::tiedHi);
    flatNet* named = pld("4", 0);
    named->addGlobalName("EN");
    named->setPreferredName("EN");
    pld("5", 0);
    generatedNameCounter() = 0;
    netNameSets sets;
    EXPECT_EQ(assignNetNames(nets, "NN_%04ld", "NPL_%04ld", sets), 0);
    std::string out;
    writePldSignatures(nets, out);
    // The lines are ordered by name, not by creation, and names are padded to a column of nine
    // characters before the pins.
    EXPECT_EQ(out, "EN**     U1:4\nNPL_0001 U1:5\nNPL_HI*  U1:1,U1:2,U1:3\n");
}

TEST(NetNaming, PinEntriesPackIntoLinesOf79) {
    flatNet n;
    for (int i = 0; i < 12; ++i)
        n.addPinEntry("U" + std::to_string(i), "1", nullptr);
    // A repeated entry is refused with null, and U0 and u0 count as the same part.
    EXPECT_EQ(n.addPinEntry("u0", "1", nullptr), nullptr) << "unique ignoring case";
    std::string out;
    writePinEntries(n, out, "NET %s\n", "%s.%s", ")\n", "GND");
    EXPECT_EQ(out.substr(0, 8), "NET GND\n");
    // Starts after the eight characters of the header line; the newline itself is not counted in
    // the 79.
    size_t start = 8;
    for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        EXPECT_LE(end - start, 79u);
    }
    EXPECT_EQ(out.substr(out.size() - 2), ")\n") << "a net without attributes gets the plain closing text";
}

TEST(NetNaming, TieOffResistorsCountAndCleanTheName) {
    flatNet n;
    n.addLabel("X1.D[3]");
    n.outputName("x");
    std::string out;
    int counter = 0;
    writeTieOffResistor(n, out, counter, "{1/GMIN}");
    // The counter is raised before use, so 0 yields 0001. In the node name the dot turns into an
    // underscore and the brackets are dropped: X1.D[3] becomes X1_D3.
    EXPECT_EQ(out, "R__UC0001    X1_D3  0  {1/GMIN}\n");
}

TEST(CrossReference, AFailedWriteLeavesTheOldFile) {
    tsn::test::TempDir dir;
    auto file = dir.path() / "top.xrf";
    tsn::test::writeFile(file, "old keys\n");
    flatPartList parts;
    auto p = std::make_unique<flatPart>();
    p->page = 1;
    p->itemId = 4;
    p->attrs = {{"PKGREF", std::string("U1")}, {"GATE", std::string("A")}, {"PART", std::string("7400")},
                {"PKGTYPE", std::string("DIP14")}};
    parts.parts.push_back(std::move(p));
    auto blocked = std::make_unique<flatPart>();
    blocked->flags = 0; // a hierarchical block: no line
    parts.parts.push_back(std::move(blocked));

    messageLog log;
    netlistLog::instance().begin(&log);
    for (auto step : {platform::AtomicWriteStep::Create, platform::AtomicWriteStep::Write,
                      platform::AtomicWriteStep::Flush, platform::AtomicWriteStep::Rename}) {
        // The fault lasts for one pass of the loop, so each step of the atomic write fails in turn
        // and the write after the loop runs undisturbed.
        platform::AtomicWriteFault fault(step);
        EXPECT_NE(writeCrossReference(parts, file), 0);
        EXPECT_EQ(tsn::test::readFile(file), "old keys\n");
    }
    EXPECT_FALSE(log.records.empty());
    EXPECT_EQ(writeCrossReference(parts, file), 0);
    // One line for one part: page and item id, then reference and gate, part and package type, set
    // apart by tabs. The block with flags 0 adds nothing.
    EXPECT_EQ(tsn::test::readFile(file), "1;4:\tU1:A\t7400\tDIP14\n");
    EXPECT_EQ(writeCrossReference(parts, {}), nlcode::noCrossReference);
    netlistLog::instance().clear();
}

} // namespace
} // namespace capture
