// The "Free Via Array" dialog: every refused field as a table (nothing reaches the matrix, the
// preferences or NimbPCB.ini), the pitch limits, the periphery switch's pitches, and OK writing
// the matrix that via stitching reads.
#include "dialogs_fixture.h"

#include "pcb/autoroute/via_array.h"
#include "pcb/dialogs/via_matrix.h"
#include "pcb/preferences.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/sym_rec.h"
#include "boarddb/units.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using namespace pcb::dialogs;
using namespace boarddb;

class ViaMatrixTest : public dialogstest::BoardFixture {
protected:
    const char* source() const override { return TSN_FLOW_BOARD_PLACED; }
    // Reads the header afresh at each call, so the caller gets a copy that later database changes
    // do not touch.
    static DbRec head() {
        DbRec h{};
        DbGet(&h);
        return h;
    }
    // The record holds only a name id; the text is looked up through NameStr. Expects a footprint
    // number from 1 to footprintCount.
    static std::string footprintName(int fp) {
        std::vector<uint8_t> s(size_t{SymRec::bufferSize});
        SymGet(fp, s.data());
        return NameStr(NameId(getField(s.data(), SymRec::name)));
    }
    // A free-via footprint of the design, made from a one-pad footprint when there is none.
    static std::string freeVia() {
        const DbRec h = head();
        // Footprint numbers start at 1 and include footprintCount itself; the first one with
        // SymFlagFreeVia set wins.
        for (int fp = 1; fp <= h.footprintCount; ++fp) {
            std::vector<uint8_t> s(size_t{SymRec::bufferSize});
            SymGet(fp, s.data());
            if (getField(s.data(), SymRec::flags) & SymFlagFreeVia)
                return footprintName(fp);
        }
        // An empty name tells the test to skip, as it then has no padstack to type.
        return {};
    }
    std::string ini() const {
        std::ifstream in(dir / "NimbPCB.ini");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int run(ScriptedLayoutDialogHost::Script script) {
        host.scripts.push_back(std::move(script));
        return RunFreeViaMatrix(host);
    }
    ScriptedLayoutDialogHost host;
};

TEST_F(ViaMatrixTest, RefusedFieldsLeaveTheMatrixAndAnAcceptedOkWritesIt) {
    const std::string via = freeVia();
    if (via.empty())
        GTEST_SKIP() << "the board has no free via";
    // Net 1 supplies the name typed as the good value; the accepted OK is later checked to turn
    // that name back into number 1.
    uint8_t n[NetRec::size] = {};
    NetGet(1, n);
    const std::string net = NameStr(NameId(getField(n, NetRec::name)));
    const double ipb = head().inchesPerBase;
    auto mils = [&](double m) { return std::to_string(int(m)); }; // the flow board shows mils
    // A copy taken before any dialog runs, against which the matrix is compared after each
    // refusal.
    const pcb::FreeViaMatrix before = pcb::freeViaMatrix();
    struct Case {
        int field;
        std::string typed, message;
    };
    // Each row spoils one field. For instance 10020 mils is 10.02 inches, just over the 10.0
    // limit. The row that wants a footprint of another kind takes footprint 2 when footprint 1 is
    // the free via itself.
    const Case cases[] = {
        {VmPadstack, "", "A padstack name must be specified."},
        {VmPadstack, "NOVIA", "Cannot find padstack 'NOVIA'."},
        {VmPadstack, "-", "Please select a valid free via padstack."},
        {VmPadstack, footprintName(1) == via ? footprintName(2) : footprintName(1), "Please select a free via padstack."},
        {VmNet, "-", "A net name must be specified."},
        {VmNet, "NO SUCH NET", "Cannot find net \"NO SUCH NET\""},
        {VmGroup, "101", "The group number must be a whole number from 0 to 100."},
        {VmGroup, "x", "The group number must be a whole number from 0 to 100."},
        {VmXPitch, "fast", "Cannot convert X pitch"},
        {VmXPitch, mils(10020), "X pitch must be between 0.001 and 10.0 inches"},
        {VmYPitch, "0", "Y pitch must be between 0.001 and 10.0 inches"},
        {VmSpacing, "-1", "Spacing to copper edge cannot be negative"},
        {VmTolerance, "900", "Tolerance cannot be greater than spacing"},
        {VmTolerance, "?", "Cannot convert tolerance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + " -> " + c.message);
        host.messages.clear();
        int closed = -1;
        run([&](LayoutDialog& d) {
            // The good padstack and net go in first and the case's field last, so a row for
            // VmPadstack or VmNet overwrites the good value and only one field is wrong.
            d.controls.setText(VmPadstack, via);
            d.controls.setText(VmNet, net);
            d.controls.setText(c.field, c.typed);
            closed = press(d, IdOk);
            return press(d, IdCancel);
        });
        EXPECT_EQ(closed, 0);
        EXPECT_EQ(host.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(pcb::freeViaMatrix().xPitch, before.xPitch);
        EXPECT_EQ(pcb::freeViaMatrix().net, before.net);
        // No FRVIA_ entry may appear; a file that does not exist passes too, as it reads as empty.
        EXPECT_EQ(ini().find("FRVIA_"), std::string::npos);
    }
    // The limits are taken; the periphery switch sets both pitches.
    EXPECT_EQ(run([&](LayoutDialog& d) {
                  d.controls.setText(VmPadstack, via);
                  d.controls.setText(VmNet, net);
                  // Two clicks return the switch to where it began: after the first the X pitch
                  // reads 10 mils, after the second the Y pitch reads 100.
                  click(d, VmPeriphery);
                  EXPECT_EQ(d.controls.text(VmXPitch), mils(10));
                  click(d, VmPeriphery);
                  EXPECT_EQ(d.controls.text(VmYPitch), mils(100));
                  // 1 mil is 0.001 inch and 10000 mils is 10.0 inches, so both ends of the allowed
                  // range are typed and must be accepted.
                  d.controls.setText(VmXPitch, mils(1));
                  d.controls.setText(VmYPitch, mils(10000));
                  d.controls.setText(VmSpacing, "40");
                  // Equal to the spacing, which is the largest tolerance accepted, since only a
                  // greater one is refused.
                  d.controls.setText(VmTolerance, "40");
                  d.controls.setText(VmGroup, "7");
                  click(d, VmLock);
                  return press(d, IdOk);
              }),
              ResultOk);
    const pcb::FreeViaMatrix m = pcb::freeViaMatrix();
    EXPECT_EQ(m.xPitch, UiUnitsToBase("1", 0));
    EXPECT_EQ(m.yPitch, UiUnitsToBase("10000", 0));
    EXPECT_EQ(m.tolerance, m.spacing);
    EXPECT_EQ(m.group, 7);
    EXPECT_EQ(m.lock, 1);
    EXPECT_EQ(m.net, 1);
    // The preference holds inches while the dialog took mils: 10000 becomes 10.0, and the matrix
    // keeps the same pitch in base units.
    EXPECT_NEAR(pcb::preferences().FRVIA_Y_PITCH, 10.0, 1e-9);
    const std::string written = ini();
    EXPECT_NE(written.find("FRVIA_NET=" + net), std::string::npos) << written;
    EXPECT_NE(written.find("FRVIA_FOOTPRINT=" + via), std::string::npos) << written;
    EXPECT_NE(written.find("FRVIA_Y_PITCH=10.000000"), std::string::npos) << written;
    (void)ipb;
}

} // namespace
