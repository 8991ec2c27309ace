// A stackup edited in the editor reaches the IPC-2581 export: the file passes the schema, and
// the suite's reader gets back the edited layers, thicknesses and materials in stack order.
#include "stackup_fixture.h"

#include "import_run.h"
#include "stackup/layer_stack_editor.h"
#include "stackup/side_dialogs.h"
#include "stackup/stackup_host.h"

#include "boarddb/database.h"
#include "pcb/ipc_export/ipc_export.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

namespace {

using namespace stackup;
using namespace stackuptest;

struct Expected {
    std::string material;
    double inches;
};

// The board has one plane and one inner signal layer, so the stack holds seven components: copper
// at indices 0, 2, 4 and 6 with a dielectric between each pair. The expected rows below depend on
// that count.
TEST(StackupIpcExport, TheExportedStackupIsTheEditedOne) {
    newDesign("IPCSTACK", 1, 1);
    addTrack(1);
    ScriptedStackupHost host;
    // Every copper layer 1.4 mils; the dielectrics 6, 7 and 8 mils of three materials.
    const char* materials[] = {"FR-4", "Dry Film", "Polyimide"};
    for (int i = 0; i < 3; ++i) {
        // The script runs after this loop has ended, so i is captured by value. The materials
        // array is captured by reference and outlives the editor run.
        host.propertyScripts.push_back([&, i](CPropSetup& d) {
            d.dielectricMaterial = materials[i];
            d.thicknessField.setText(std::to_string(6 + i));
            return true;
        });
    }
    for (int i = 0; i < 4; ++i)
        host.propertyScripts.push_back([](CPropSetup& d) {
            d.thicknessField.setText("1.4");
            return true;
        });
    // Each OnClickProperties takes the next queued script, so the dielectrics at 1, 3 and 5 must
    // come first to meet the three material scripts, and the coppers follow for the four scripts
    // of 1.4 mils.
    ASSERT_TRUE(runEditorOnce(host, [](CLayerStackEditor& e) {
        for (int32_t index : {1, 3, 5, 0, 2, 4, 6}) {
            e.view().selectedIndex = index;
            e.OnClickProperties();
        }
        return true;
    }));
    tsn::test::TempDir dir("ipc-stackup-");
    const auto xml = dir / "board.xml";
    pcb::Ipc2581ExportOptions plain;
    plain.zip = false;
    ASSERT_TRUE(pcb::ExportIpc2581ToFile(xml.string(), plain).ok);
    // The copy goes to the artefact directory under a fixed name, so overwriting must be allowed
    // or a second run would fail here.
    std::filesystem::copy_file(xml, tsn::test::artefactDir() / "edited_stackup.xml",
                               std::filesystem::copy_options::overwrite_existing);
    // The schema check depends on xmllint being installed; the read-back below runs either way.
    if (tsn::test::haveTool("xmllint")) {
        const auto r = tsn::test::runTool({"xmllint", "--noout", "--schema",
                                           (tsn::test::projectDir() / "ipc2581/writer/tests/schemas/IPC-2581A.xsd").string(),
                                           xml.string()});
        EXPECT_EQ(r.exitCode, 0) << r.output;
    }

    ipc2581_import_test::RecordingFlow flow;
    ipc2581_test::RecordingHandler handler;
    ASSERT_TRUE(ipc2581_import_test::importFile(flow, &handler, xml).answer);
    ASSERT_EQ(flow.stackupGroups.size(), 1u);
    std::vector<Expected> read;
    for (const auto* l : flow.stackupGroups.front().layers)
        read.push_back({l->materialType, l->thickness});
    // The fields were typed in mils and the reader returns inches, so 6 mils is expected as 0.006.
    const std::vector<Expected> expected = {{"Copper", 0.0014}, {"FR-4", 0.006},      {"Copper", 0.0014},
                                            {"Dry Film", 0.007}, {"Copper", 0.0014}, {"Polyimide", 0.008},
                                            {"Copper", 0.0014}};
    // This has to stop the test on a mismatch, because the loop indexes both lists by the size of
    // one.
    ASSERT_EQ(read.size(), expected.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].material, expected[i].material) << i;
        EXPECT_NEAR(read[i].inches, expected[i].inches, 1e-6) << i;
    }
    ASSERT_EQ(flow.stackups.size(), 1u);
    // Four coppers of 0.0014 make 0.0056, and 0.006 + 0.007 + 0.008 adds 0.021, which gives
    // 0.0266.
    EXPECT_NEAR(flow.stackups.front().overallThickness, 0.0266, 1e-6);
}

} // namespace
