// The reader as a client links it from the shared library: Detect, a run, and the interrupt
// caught across the library boundary.

#include "ipc2581/import_api.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

namespace {

namespace IAPI = IPC2581ImportAPI;

// A client that wants nothing but the document's start and end, and may refuse the start.
class MinimalReaderClient : public IAPI::IIPC2581DataFlow {
public:
    virtual ~MinimalReaderClient() = default;
    // Null declines the section. The document below does contain a Content element, and the run
    // must still succeed.
    IAPI::IContentDataFlow* GetContentDataFlow(IAPI::CDataFlowManager*) override { return nullptr; }
    IAPI::ILogisticDataFlow* GetLogisticDataFlow(IAPI::CDataFlowManager*) override { return nullptr; }
    IAPI::IHistoryRecordDataFlow* GetHistoryRecordDataFlow(IAPI::CDataFlowManager*) override {
        return nullptr;
    }
    IAPI::IBOMDataFlow* GetBOMDataFlow(IAPI::CDataFlowManager*) override { return nullptr; }
    IAPI::ICADDataFlow* GetCADDataFlow(IAPI::CDataFlowManager*) override { return nullptr; }
    IAPI::IAvlDataFlow* GetAvlDataFlow(IAPI::CDataFlowManager*) override { return nullptr; }
    bool BeginImport(IAPI::CDataFlowManager*, int revision) override {
        // Stored before the answer is given, so that the revision is known even when the start is
        // refused.
        seenRevision = revision;
        return accept;
    }
    bool GetPassword(IAPI::CDataFlowManager*, std::string*) override { return false; }
    void EndImport(IAPI::CDataFlowManager*) override { ended = true; }
    bool accept = true;
    // No revision has been seen yet; the 1 expected below therefore proves that BeginImport was
    // called.
    int seenRevision = -1;
    bool ended = false;
};

} // namespace

TEST(IpcExchangeLibrary, AnImportRunsThroughTheSharedLibrary) {
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir / "doc.xml", "<IPC-2581 revision=\"A\"><Content roleRef=\"r\"/></IPC-2581>");
    const std::string path = (dir / "doc.xml").string();
    EXPECT_TRUE(IAPI::CImportManager::Detect(path));

    MinimalReaderClient client;
    // The client lives on the stack and is declared first, so it outlasts the reader, which is
    // deleted before the scope ends. The null arguments show that a run needs neither of them.
    IAPI::CImportManager* reader = IAPI::CImportManager::CreateInstance(&client, nullptr, nullptr);
    // ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->StartImport(path, IAPI::ImportMode::Analyze, nullptr));
    // Revision "A" in the document reaches the client as 1.
    EXPECT_EQ(client.seenRevision, 1);
    EXPECT_TRUE(client.ended);
    // Whatever CreateInstance made goes back to the library, which releases it on its own side.
    IAPI::CImportManager::DeleteInstance(reader);

    MinimalReaderClient refusing;
    refusing.accept = false;
    reader = IAPI::CImportManager::CreateInstance(&refusing, nullptr, nullptr);
    ASSERT_NE(reader, nullptr);
    try {
        reader->StartImport(path, IAPI::ImportMode::Import, nullptr);
        // Reached when StartImport returns normally; without this line a missing exception would
        // pass unnoticed.
        ADD_FAILURE() << "a refused start ends the run with the interrupt";
    } catch (const IPC2581ErrorHandling::CIPC2581InterruptException& interrupt) {
        EXPECT_EQ(interrupt.GetErrorName(), "IPC2581Interrupt");
    }
    // A reader whose run ended with an exception must still be deletable.
    IAPI::CImportManager::DeleteInstance(reader);
}
