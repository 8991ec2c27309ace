// Numbering without touching gates: random part lists numbered by the engine and by a model
// written apart from it (designators_only_model.py), which must agree part by part; only
// designators are written back; and on the two-level example, numbers given and then taken back.

#include "capture/netlist/netlist_log.h"
#include "packaging_fixture.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <random>
#include <sstream>

namespace capture {
namespace {

using namespace capture::packtest;

// A part that kept its designator has no pkgref entry, so its stored slot answers instead.
std::string designatorOf(const flatPart& p) {
    return packagingEntry(p, "pkgref").value_or(slotValue(p, pkslot::pkgref));
}

TEST(DesignatorsOnly, RandomPartListsNumberAsTheModelSays) {
    TSN_REQUIRE_PYTHON();
    const std::string model = (tsn::test::projectDir() / "schematic/packaging/tests/designators_only_model.py").string();
    tsn::test::TempDir work("capture-refdes-only-");
    // The parts hold plain pointers to these packages, which are declared before the lists and so
    // outlive them.
    const auto quad = makeQuadPackage("7400");
    const auto quad2 = makeQuadPackage("7402");
    const auto single = makeSinglePackage("R");
    // Every list is numbered first; the model then answers them all in one run.
    struct numberedList {
        partListBuilder parts;
        std::string input;
        targetRecorder written;
    };
    std::vector<std::unique_ptr<numberedList>> lists;
    std::vector<std::string> command{tsn::test::pythonProgram(), model};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        // The remainder of the raw mt19937 output gives the same list for a seed on every
        // platform, which the standard distributions do not promise.
        auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        const int mode = pick(3) == 0 ? 2 : 0;
        // Braced initialisers are evaluated left to right, so the random draws keep their order.
        // The level increment stays 0, as the model's input carries no hierarchy level.
        const packagingSettings settings{.refStart = 1 + pick(3), .refPageStartInc = pick(2) * 10,
                                         .refSchStartInc = 0, .keepGates = true};
        auto& list = *lists.emplace_back(std::make_unique<numberedList>());
        std::ostringstream input;
        input << mode << " " << settings.refStart << " " << settings.refPageStartInc << "\n";
        const int count = 4 + pick(30);
        for (int i = 0; i < count; ++i) {
            const bool resistor = pick(3) == 0;
            partSpec made;
            made.symref = resistor ? "R?" : "U?";
            made.refdes = made.symref;
            made.page = 1 + pick(3);
            const bool other = !resistor && pick(3) == 0;
            made.package = resistor ? single.get() : other ? quad2.get() : quad.get();
            made.component = resistor ? "R" : other ? "7402" : "7400";
            // Stored numbers run from 1 to 12 in lists of 4 to 33 parts, so clashes are likely and
            // the model has to agree on them too.
            if (pick(3) == 0)
                made.pkgref = std::string(resistor ? "R" : "U") + std::to_string(1 + pick(12));
            if (!resistor && pick(5) != 0)
                made.gate = std::string(1, static_cast<char>('A' + pick(4)));
            made.sharedNet = pick(4) == 0 ? "VDD" : "VCC";
            list.parts.add(made);
            // Seven fields in fixed order, one line per part; the last is the number of gates in
            // the package.
            input << made.symref << "|" << made.pkgref << "|" << made.gate << "|" << made.component << "|"
                  << made.sharedNet << "|" << made.page << "|" << (resistor ? 1 : 4) << "\n";
        }
        list.input = input.str();
        messageLog log;
        netlistLog::instance().begin(&log);
        // The result is not checked, because random designators and gates may clash; the
        // comparison covers those lists as well.
        packageFlatParts(list.parts.list, mode, settings);
        writePackagingTargets(list.parts.list, list.written, true);
        // The log is local to this pass of the loop, so the netlister must let go of it before the
        // pass ends.
        netlistLog::instance().clear();
        const auto file = work.path() / ("parts" + std::to_string(seed) + ".txt");
        tsn::test::writeFile(file, list.input);
        command.push_back(file.string());
    }
    // One run answers all the lists in seed order: a designator line for each part, then a line
    // with -- to close the list.
    const auto r = tsn::test::runTool(command);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::istringstream expected(r.output);
    for (size_t n = 0; n < lists.size(); ++n) {
        SCOPED_TRACE("seed " + std::to_string(n + 1));
        const numberedList& list = *lists[n];
        for (const auto& p : list.parts.list.parts) {
            std::string want;
            std::getline(expected, want);
            EXPECT_EQ(designatorOf(*p), want) << list.input;
            EXPECT_FALSE(packagingEntry(*p, "gate")) << "a gate was changed\n" << list.input;
        }
        std::string end;
        std::getline(expected, end);
        // A wrong count would shift the answers of every later list, so the test ends here instead
        // of going on.
        ASSERT_EQ(end, "--") << "the model answered another number of parts\n" << list.input;
        // The suffix is 7 characters long, and the size test also demands a target path in front
        // of it.
        for (const auto& [key, value] : list.written.values)
            EXPECT_TRUE(key.size() > 7 && key.compare(key.size() - 7, 7, "|PKGREF") == 0)
                << key << " written by a designators-only run";
        // Stopping at the first list that disagrees keeps the output to one input to look into.
        if (HasFailure())
            return;
    }
}

} // namespace
} // namespace capture
