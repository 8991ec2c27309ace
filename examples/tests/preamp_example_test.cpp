// The bundled preamplifier: its nets are what the netlister finds in its drawing (wires,
// junctions, off-page connectors and global ports), and the generator writes what is bundled.
// TSN_UPDATE_EXAMPLE=1 writes the bundled schematic anew.
#include "capture/message_log.h"
#include "capture/netlist_docs/flatten_document.h"

#include "preamp_files.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace capture::test {
namespace {

namespace fs = std::filesystem;

fs::path bundledPreamp() { return tsn::test::projectDir() / "examples" / "preamp"; }

// Copies the whole example folder, not just the schematic, because the design takes its symbols
// from the libraries beside it. The target must not hold these files yet: this form of copy_file
// throws when the destination exists.
fs::path copyOfPreamp(const tsn::test::TempDir& work) {
    for (const auto& e : fs::directory_iterator(bundledPreamp()))
        fs::copy_file(e.path(), work.path() / e.path().filename());
    return work.path() / "preamp.sch";
}

// The layout netlist's view of the design: each net with its package pins, sorted, after the
// run's status and messages.
std::vector<std::string> preampNets(const fs::path& file, int& status, std::string& messages) {
    flatDesign d;
    messageLog log;
    flattenOptions options;
    options.kind = 3;
    options.log = &log;
    // Two results are checked apart: the call's own return value here, the run's status by the
    // caller. EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns
    // a value.
    EXPECT_EQ(flattenSchematicFile(file.string(), options, d, &status), 0);
    for (const logRecord& r : log.records)
        messages += std::to_string(r.code) + " " + r.text + "\n";
    std::vector<std::string> nets;
    d.nets().forEachLive([&](flatNet& net) {
        // Pins are found from the parts' side: a member belongs to the net when its reference
        // points at this very net object, and one without a reference is skipped. The PKGREF
        // attribute goes before the designator, so pin 1 of U1 reads "U1.1".
        std::vector<std::string> pins;
        for (const auto& p : d.parts.parts)
            for (const pinGroup& g : p->groups)
                for (const memberPin& m : g.members)
                    if (m.ref && m.ref->net == &net)
                        pins.push_back(p->attribute("PKGREF").value_or(p->refdes()) + "." + m.pinNumber);
        std::sort(pins.begin(), pins.end());
        std::string line = net.storedName() + ":";
        for (const std::string& pin : pins)
            line += " " + pin;
        nets.push_back(line);
    });
    // With the pins sorted within a line and the lines among themselves, the order in which nets
    // and parts are walked cannot change the result.
    std::sort(nets.begin(), nets.end());
    return nets;
}

TEST(PreampExample, TheNetsAreTheNetlistersOwnFromTheDrawing) {
    // The rewrite comes before the copy below, so an update run checks the file it has just
    // written.
    if (const char* update = std::getenv("TSN_UPDATE_EXAMPLE"); update && std::string_view(update) == "1") {
        ASSERT_EQ(writePreampExample(bundledPreamp().string()), "");
    }
    tsn::test::TempDir work("preamp-bundled-");
    // Starting at -1 keeps a status that was never set from passing as 0.
    int status = -1;
    std::string messages;
    const std::vector<std::string> nets = preampNets(copyOfPreamp(work), status, messages);
    EXPECT_EQ(status, 0) << messages;
    // AMPOUT shows the join across pages: C2.1 is drawn on the Output page, R4.2 and U1.1 on the
    // Amplifier page, and the off-page connectors make them one net. GND likewise gathers pins
    // from three pages through its ports.
    EXPECT_EQ(nets, (std::vector<std::string>{
                        "AMPOUT: C2.1 R4.2 U1.1",
                        "FB: R3.2 R4.1 U1.2",
                        "GND: R2.2 R3.1 R5.2 R6.2 U1.4",
                        "IN: C1.1 R6.1",
                        "INP: C1.2 R1.1 R2.1 U1.3",
                        "OUT: C2.2 R5.1",
                        "VCC: R1.2 U1.8",
                    }))
        << messages;
}

TEST(PreampExample, TheGeneratorWritesWhatIsBundled) {
    tsn::test::TempDir fresh("preamp-fresh-");
    ASSERT_EQ(writePreampExample(fresh.path().string()), "");
    tsn::test::TempDir bundled("preamp-bundled-");
    int freshStatus = -1, bundledStatus = -1;
    std::string freshMessages, bundledMessages;
    // The comparison is of nets, not of file bytes, so a moved part or text passes as long as the
    // connections stay the same.
    EXPECT_EQ(preampNets(fresh.path() / "preamp.sch", freshStatus, freshMessages),
              preampNets(copyOfPreamp(bundled), bundledStatus, bundledMessages));
    EXPECT_EQ(freshStatus, bundledStatus);
}

} // namespace
} // namespace capture::test
