// A new copper pour asks for its net when its outline closes: the shape property sheet opens on
// it (here the program's sheet through the scripted dialog host), OK gives the pour the chosen
// net and Cancel leaves it without one; a pour that already has a net is not asked about.
#include "edit_fixture.h"

#include "pcb/dialogs/shape_sheet.h"

#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"

namespace edittest {
namespace {

using namespace boarddb;
namespace dlg = pcb::dialogs;

dlg::ScriptedLayoutDialogHost sheets;
std::vector<pcb::ShapeSheetUse> uses;

// The program's sheet as NimbPCB lends it to the tools: Enter on a new shape of the Copper Pour
// tool takes the pour type at once; the net of a new pour is asked on the General page.
int runSheet(pcb::ShapeSheetUse use) {
    uses.push_back(use);
    dlg::ShapeSheetRequest request;
    if (use == pcb::ShapeSheetUse::Edit) {
        request.presetKind = ObsKindCopperPour;
        request.confirmAtOnce = true;
    }
    return dlg::RunShapePropertySheet(sheets, request) == dlg::ResultOk ? 1 : 0;
}

struct PourNetTest : EditFixture {
    void SetUp() override {
        EditFixture::SetUp();
        newDesign(2);
        makeView();
        pcb::preferences().ANYANGLEROUTING = 1;
        tool(pcb::tool::Obstacle);
        addObstacle(ObsKindBoardOutline, 0,
                    {{-40000, -40000}, {-40000, 40000}, {40000, 40000}, {40000, -40000}, {-40000, -40000}});
        gnd = NetCreate();
        uint8_t r[NetRec::size];
        NetGet(gnd, r);
        setField(r, NetRec::name, int32_t(NameCreate("GND")));
        NetPut(gnd, r);
        sheets = dlg::ScriptedLayoutDialogHost{};
        uses.clear();
        pcb::setShapeSheetRunner(&runSheet);
    }
    void TearDown() override {
        pcb::setShapeSheetRunner(nullptr);
        EditFixture::TearDown();
    }
    // The sheet's answer to the net question: the net chosen and OK, or Cancel.
    static void answerNet(const char* net) {
        sheets.scripts.push_back([net](dlg::LayoutDialog& d) {
            EXPECT_TRUE(d.controls.enabled(dlg::ShNet)) << "the net can be chosen";
            if (!net)
                return dlg::press(d, dlg::IdCancel);
            d.controls.setText(dlg::ShNet, net);
            return dlg::press(d, dlg::IdOk);
        });
    }
    // A new shape from the tool's Add, typed a copper pour by Enter as the Copper Pour tool does.
    void startPour() {
        command(31208);
        command(pcb::cmd::Finish);
    }
    int gnd = 0;
};

TEST_F(PourNetTest, ClosingANewPourAsksItsNetAndCancelLeavesItWithout) {
    struct Case {
        const char* what;
        const char* answer; // nullptr: Cancel
    } cases[] = {
        {"net chosen", "GND"},
        {"cancelled", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uses.clear();
        startPour();
        answerNet(c.answer);
        for (const Point p : {Point{0, 0}, Point{0, 10000}, Point{10000, 10000}, Point{10000, 0}})
            click(p.x, p.y);
        command(30268);
        ASSERT_EQ(depth(), 0);
        EXPECT_EQ(uses, (std::vector<pcb::ShapeSheetUse>{pcb::ShapeSheetUse::Edit,
                                                         pcb::ShapeSheetUse::NetOfNewPour}));
        EXPECT_TRUE(sheets.scripts.empty()) << "the net was asked";
        const Bytes pour = obstacle(designHeader().obsCount);
        EXPECT_EQ(getField(pour.data(), ObsRec::obsKind), ObsKindCopperPour);
        EXPECT_EQ(cornersOf(pour).size(), 5u) << "the pour stays, closed";
        EXPECT_EQ(getField(pour.data(), ObsRec::net), c.answer ? int16_t(gnd) : ObsRec::noNet);
        // The pour is removed again for the next case, which starts from no template.
        ObsDelete(designHeader().obsCount);
        pcb::obstacleToolState().templateId = 0;
    }
}

// The next pour takes its net from the last one (the tool's template): nothing is asked.
TEST_F(PourNetTest, APourThatHasItsNetIsNotAsked) {
    startPour();
    answerNet("GND");
    for (const Point p : {Point{0, 0}, Point{0, 10000}, Point{10000, 10000}})
        click(p.x, p.y);
    command(30268);
    ASSERT_EQ(getField(obstacle(designHeader().obsCount).data(), ObsRec::net), gnd);
    uses.clear();
    command(31208);
    for (const Point p : {Point{20000, 0}, Point{20000, 10000}, Point{30000, 10000}})
        click(p.x, p.y);
    command(30268);
    EXPECT_TRUE(uses.empty()) << "no sheet opened";
    const Bytes second = obstacle(designHeader().obsCount);
    EXPECT_EQ(getField(second.data(), ObsRec::obsKind), ObsKindCopperPour);
    EXPECT_EQ(getField(second.data(), ObsRec::net), gnd);
}

} // namespace
} // namespace edittest
