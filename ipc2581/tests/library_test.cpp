// IpcExchange as a client links it: objects made by CreateInstance, records made by the
// library's factories, and the library's exceptions caught across the library boundary.

#include "ipc2581/export_api.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

namespace {

namespace API = IPC2581ExportAPI;
namespace S = IPC2581Structures;

// A client that has nothing to export but aborts when asked for its logistic data.
class AbortingClient : public API::IIPC2581DataFlow {
public:
    ~AbortingClient() override = default;
    API::IContentDataFlow* GetContentDataFlow(API::CDataFlowManager*) override { return nullptr; }
    API::ILogisticDataFlow* GetLogisticDataFlow(API::CDataFlowManager* mgr) override {
        // Abort leaves by throwing, so the return below is reached only when the flag is off.
        if (abort)
            mgr->Abort();
        return nullptr;
    }
    API::IHistoryRecordDataFlow* GetHistoryRecordDataFlow(API::CDataFlowManager*) override { return nullptr; }
    API::IBOMDataFlow* GetBOMDataFlow(API::CDataFlowManager*) override { return nullptr; }
    API::ICADDataFlow* GetCADDataFlow(API::CDataFlowManager*) override { return nullptr; }
    API::IAvlDataFlow* GetAvlDataFlow(API::CDataFlowManager*) override { return nullptr; }
    // Declines password protection and leaves the preset zip flag and password as they are, so the
    // output is plain XML that the test can search.
    bool GetOutputOptions(API::CDataFlowManager*, bool*, std::string*) override { return false; }
    bool abort = true;
};

} // namespace

TEST(IpcExchangeLibrary, AnExportRunsThroughTheSharedLibrary) {
    tsn::test::TempDir dir;
    AbortingClient client;
    // No error handler is given; the run has to manage without one.
    API::CExportManager* writer = API::CExportManager::CreateInstance(&client, nullptr);
    ASSERT_NE(writer, nullptr);
    S::ContentInfo info;
    info.stepRefs = {"pcbdesign"};
    info.layerRefs = {"TOP"};
    const std::string path = (dir / "board.xml").string();
    // The interrupt raised inside the client's callback must pass through the writer and leave
    // StartExport.
    EXPECT_THROW(writer->StartExport(path, "board", API::CExportManager::FORMAT_REVISION_A, info, nullptr),
                 IPC2581ErrorHandling::CIPC2581InterruptException);
    client.abort = false;
    // The same writer runs again after the abort, which shows that an interrupted run does not
    // block the next one. With every data flow null the result is false, yet the call returns
    // normally.
    EXPECT_FALSE(writer->StartExport(path, "board", API::CExportManager::FORMAT_REVISION_A, info, nullptr));
    API::CExportManager::DeleteInstance(writer);
    // The header element is there although the client offers no logistic data, so a false result
    // does not mean an empty file.
    EXPECT_NE(tsn::test::readFile(dir / "board.xml").find("<LogisticHeader>"), std::string::npos);

    // The library's factories allocate the contour and its polygon, while the copy is made in the
    // client, so ownership is exercised from both sides.
    S::Contour* contour = S::Contour::Create();
    contour->polygon = S::Polygon::Create();
    S::Contour copy(*contour);
    // Destroys the source together with its polygon. Had the copy shared it, the pointer would
    // still be non-null below, but the copy's destructor would release the polygon a second time.
    S::Geometry::Destroy(contour);
    EXPECT_NE(copy.polygon.get(), nullptr);
}
