// The reader's frame: creation and categories, the run and its input, the root element and its
// revision, skipping, guarded client calls, aborts, and Detect.

#include "import_run.h"
#include "reader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace ipc2581_import_test;

namespace {

// Notes range, position and text calls as strings in the order they arrive, and adds up the steps
// separately. The test can thus demand an exact call sequence without fixing how many steps the
// reader takes, only their sum.
class CountingProgress : public IAPI::IProgressIndicator {
public:
    virtual ~CountingProgress() = default;
    void SetRange(int minimum, int maximum) override {
        calls.push_back("SetRange " + std::to_string(minimum) + " " + std::to_string(maximum));
    }
    int GetPosition() override { return 0; }
    void SetPosition(int position) override { calls.push_back("SetPosition " + std::to_string(position)); }
    void Step(int amount) override { stepped += amount; }
    void SetText(const std::string& text) override { calls.push_back("SetText " + text); }
    std::vector<std::string> calls;
    long stepped = 0;
};

// The reader's own file input, watched.
class WatchedInput : public IAPI::IIPC2581Input {
public:
    virtual ~WatchedInput() = default;
    bool Open(const std::string& path, bool binary) override {
        opened = path;
        return file.Open(path, binary);
    }
    bool IsOpen() override { return file.IsOpen(); }
    void Close() override {
        // Counted before forwarding, so a call on a file that is already closed counts as well.
        // The number therefore means calls received, not files closed.
        ++closed;
        file.Close();
    }
    int Read(char* buffer, int size) override { return file.Read(buffer, size); }
    bool IsEOF() override { return file.IsEOF(); }
    int64_t Seek(int64_t offset, int origin) override { return file.Seek(offset, origin); }
    int64_t Tell() override { return file.Tell(); }
    int64_t GetLength() override { return file.GetLength(); }

    // A member by value, so the wrapped file lives exactly as long as this object and is owned by
    // it, not by the reader.
    IPC2581ImportModule::CIPC2581InputFile file;
    std::string opened;
    int closed = 0;
};

// The person's two references, E and Owner, both resolve inside this fragment, so reading it
// raises no report of its own. The client fault test relies on that when it expects exactly one
// report.
const std::string kLogistic =
    "<LogisticHeader><Role id=\"Owner\" roleFunction=\"OWNER\"/><Enterprise id=\"E\" code=\"1\"/>"
    "<Person name=\"P\" enterpriseRef=\"E\" roleRef=\"Owner\"/></LogisticHeader>";

} // namespace

TEST(ReaderFrameTest, CreatingARegistersEveryCategoryAndNeedsNoHandler) {
    RecordingFlow flow;
    RecordingHandler handler;
    IAPI::CImportManager* reader = IAPI::CImportManager::CreateInstance(&flow, nullptr, &handler);
    ASSERT_NE(reader, nullptr);
    ASSERT_FALSE(handler.registrations.empty());
    // The order of registration matters here: this category has to be the first one the handler
    // hears of, before any import has started.
    EXPECT_EQ(handler.registrations.front().first, "Runtime errors");
    std::set<std::string> names;
    for (const auto& [name, parent] : handler.registrations)
        names.insert(name);
    // A sample across several sections, compared letter for letter. A name changed where it is
    // registered must be changed here in the same way.
    for (const char* name : {"XML parser errors", "IPC2581 data parser errors", "Vpl parser warnings",
                             "LayerFeature data parser warnins", "Avl data converter errors"})
        EXPECT_TRUE(names.count(name)) << name;
    IAPI::CImportManager::DeleteInstance(reader);
    // Deleting a null reader has to be harmless, so callers need no check of their own.
    IAPI::CImportManager::DeleteInstance(nullptr);

    IAPI::CImportManager* quiet = IAPI::CImportManager::CreateInstance(&flow, nullptr, nullptr);
    ASSERT_NE(quiet, nullptr);
    // With no handler there is nowhere to report the missing file, and the failure must still come
    // back as a plain false instead of a crash or an exception.
    EXPECT_FALSE(quiet->StartImport("/no/such/file.xml", IAPI::ImportMode::Import, nullptr));
    IAPI::CImportManager::DeleteInstance(quiet);
}

TEST(ReaderFrameTest, AMissingFileIsReportedAndCountsAsARun) {
    RecordingFlow flow;
    RecordingHandler handler;
    const ImportResult result = importFile(flow, &handler, "/no/such/file.xml");
    EXPECT_FALSE(result.answer);
    // The run is counted although the file could not be opened, while the empty call list below
    // shows that the client did not even receive BeginImport.
    EXPECT_EQ(result.importCount, 1);
    EXPECT_TRUE(handler.received("Cannot open file to read"));
    EXPECT_TRUE(flow.calls.empty());
}

TEST(ReaderFrameTest, EmptyOrForeignDocumentsAreRefused) {
    struct Case {
        std::string text;
        std::string report;
    };
    // Three ways to fail: no content at all, a well-formed document with another root, and the
    // right root that is never closed. The last one shows that recognising the root is not enough
    // for a successful answer.
    for (const Case& c :
         {Case{"", "no element found"}, Case{"<Other/>", "Invalid format: Missing tag IPC-2581"},
          Case{"<IPC-2581 revision=\"A\">", "no element found"}}) {
        RecordingFlow flow;
        RecordingHandler handler;
        EXPECT_FALSE(importText(flow, &handler, c.text).answer) << c.text;
        bool found = false;
        // The expected text is searched for inside each description, so that details added around
        // the parser's message do not matter.
        for (const std::string& d : handler.descriptions())
            found = found || d.find(c.report) != std::string::npos;
        EXPECT_TRUE(found) << c.text << ": " << testing::PrintToString(handler.descriptions());
    }
}

TEST(ReaderFrameTest, TheRevisionCodeReachesBeginImport) {
    struct Case {
        const char* attribute;
        int code;
        bool warned;
    };
    // A gives code 1. A missing and an empty attribute both give 0 without a warning. B gives 3
    // with a warning, yet the import still succeeds and reaches EndImport, since an unsupported
    // revision does not stop the run.
    for (const Case& c : {Case{" revision=\"A\"", 1, false}, Case{"", 0, false},
                          Case{" revision=\"\"", 0, false}, Case{" revision=\"B\"", 3, true}}) {
        RecordingFlow flow;
        RecordingHandler handler;
        EXPECT_TRUE(importText(flow, &handler, std::string("<IPC-2581") + c.attribute + "/>").answer);
        EXPECT_EQ(flow.revision, c.code) << c.attribute;
        // Compared with the flag instead of merely expected, so the three quiet cases also prove
        // that the warning is absent.
        EXPECT_EQ(handler.received(
                      "The revision is not supported (some data can be not imported): revision = \"B\""),
                  c.warned);
        EXPECT_TRUE(flow.called("EndImport"));
    }
}

TEST(ReaderFrameTest, ARefusedBeginImportEndsTheRunWithTheInterrupt) {
    RecordingFlow flow;
    flow.refuse = {"BeginImport"};
    RecordingHandler handler;
    const ImportResult result = importText(flow, &handler, document(kLogistic));
    // A refusal surfaces as an exception with its own category, not as a false answer. The client
    // is not asked for any flow afterwards.
    EXPECT_TRUE(result.threw);
    EXPECT_EQ(result.thrownCategory, "IPC2581Interrupt");
    EXPECT_FALSE(flow.called("GetLogisticDataFlow"));
}

TEST(ReaderFrameTest, AbortingFromAClientCallEndsTheRunWithTheInterrupt) {
    RecordingFlow flow;
    flow.abortAt = "BeginLogisticHeader";
    RecordingHandler handler;
    const ImportResult result = importText(flow, &handler, document(kLogistic));
    EXPECT_TRUE(result.threw);
    EXPECT_EQ(result.thrownCategory, "IPC2581Interrupt");
    // An abort is not balanced: the header was begun, but its end call does not come. A client
    // that aborts must release by itself what it set up in the begin call.
    EXPECT_FALSE(flow.called("EndLogisticHeader"));
}

TEST(ReaderFrameTest, UnknownAndUnwantedElementsAreSkippedWithTheirChildren) {
    RecordingFlow flow;
    flow.noFlow = {"History"};
    RecordingHandler handler;
    // Foo holds a LogisticHeader of its own, so reading into the unknown element would yield a
    // second header. HistoryRecord is a known element for which the client offers no flow, and Bar
    // repeats the unknown case one level deeper.
    const ImportResult result =
        importText(flow, &handler,
                   document("text outside<Foo><LogisticHeader/></Foo><HistoryRecord "
                            "number=\"1\"><FileRevision/></HistoryRecord>" +
                            std::string("<LogisticHeader><Bar><Role id=\"x\" roleFunction=\"OWNER\"/></Bar>"
                                        "<Role id=\"Owner\" roleFunction=\"OWNER\"/></LogisticHeader>")));
    EXPECT_TRUE(result.answer);
    // Exactly two warnings are allowed: an element skipped because the client does not want it is
    // passed over silently, and so is the stray text.
    EXPECT_EQ(reportsIn(handler, "IPC2581 data parser warnings"),
              (std::vector<std::string>{"Skipping unknown tag Foo", "Skipping unknown tag Bar"}));
    EXPECT_FALSE(flow.called("BeginHistoryRecord"));
    ASSERT_EQ(flow.logistic.size(), 1u);
    ASSERT_EQ(flow.logistic[0].roles.size(), 1u) << "the role inside the unknown element is skipped with it";
    EXPECT_EQ(flow.logistic[0].roles[0].id, "Owner");
}

TEST(ReaderFrameTest, AClientFaultIsReportedWithItsElementAndTheRunGoesOn) {
    RecordingFlow flow;
    flow.throwAt = "BeginLogisticHeader";
    RecordingHandler handler;
    const ImportResult result = importText(flow, &handler, document(kLogistic));
    // In contrast to an abort, an ordinary exception from the client is turned into one report,
    // and the import still answers true.
    EXPECT_TRUE(result.answer);
    ASSERT_EQ(handler.reports.size(), 1u);
    EXPECT_EQ(handler.reports[0].category, "LogisticHeader data converter errors");
    EXPECT_EQ(handler.reports[0].severity, IPC2581ErrorHandling::IErrorHandler::Suspect);
    EXPECT_EQ(handler.reports[0].description, "Error on start converting LogisticHeader - client fault");
    // The end call comes even though the begin call threw, so a client has to cope with an end for
    // something it failed to start.
    EXPECT_TRUE(flow.called("EndLogisticHeader"));
}

TEST(ReaderFrameTest, AClientFaultLeavesTheReaderWhenTheHandlerBreaks) {
    RecordingFlow flow;
    flow.throwAt = "EndLogisticHeader";
    // The same fault as a report elsewhere now leaves the reader as an exception. It carries the
    // category and text the report would have had, and the run stops before EndImport.
    RecordingHandler breaking(true, false, true);
    const ImportResult result = importText(flow, &breaking, document(kLogistic));
    EXPECT_TRUE(result.threw);
    EXPECT_EQ(result.thrownCategory, "LogisticHeader data converter errors");
    EXPECT_EQ(result.thrownText, "Error on end converting LogisticHeader - client fault");
    EXPECT_FALSE(flow.called("EndImport"));

    // A handler that keeps standard exceptions gets the client's own one.
    RecordingFlow raw;
    raw.throwAt = "EndLogisticHeader";
    RecordingHandler keeping(false);
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir / "doc.xml", document(kLogistic));
    IAPI::CImportManager* reader = IAPI::CImportManager::CreateInstance(&raw, nullptr, &keeping);
    // StartImport is called directly here so that EXPECT_THROW sees the exact exception type. The
    // reader still belongs to the caller after the throw and has to be deleted below.
    EXPECT_THROW(reader->StartImport((dir / "doc.xml").string(), IAPI::ImportMode::Import, nullptr),
                 std::runtime_error);
    IAPI::CImportManager::DeleteInstance(reader);
}

TEST(ReaderFrameTest, AReaderServesOneRun) {
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir / "doc.xml", document(kLogistic));
    RecordingFlow flow;
    RecordingHandler handler;
    IAPI::CImportManager* reader = IAPI::CImportManager::CreateInstance(&flow, nullptr, &handler);
    EXPECT_TRUE(reader->StartImport((dir / "doc.xml").string(), IAPI::ImportMode::Import, nullptr));
    const std::size_t callsAfterFirst = flow.calls.size();
    // The second run on the same reader is refused with one error report and reaches the client
    // with no call at all, which the unchanged call count proves. A further file needs a new
    // reader.
    EXPECT_FALSE(reader->StartImport((dir / "doc.xml").string(), IAPI::ImportMode::Import, nullptr));
    EXPECT_EQ(flow.calls.size(), callsAfterFirst);
    // The dynamic_cast reaches another interface of the same object. The refused run is counted
    // too, hence 2.
    EXPECT_EQ(dynamic_cast<IAPI::CDataFlowManager*>(reader)->GetImportCount(), 2);
    EXPECT_EQ(reportsIn(handler, "IPC2581 data parser errors").size(), 1u);
    IAPI::CImportManager::DeleteInstance(reader);
}

TEST(ReaderFrameTest, ProgressCountsEveryByteAndAClientInputIsClosedNotDeleted) {
    tsn::test::TempDir dir;
    // Exactly two pieces of 32 KiB.
    std::string text = document(kLogistic);
    // The 7 stands for the four characters that open the comment and the three that close it. A
    // document of 400 characters would get 65129 fillers: 400 + 7 + 65129 = 65536. The comment
    // goes right before the root element, so anything the document has ahead of it, such as an XML
    // declaration, stays first.
    text.insert(text.find("<IPC-2581"), "<!--" + std::string(65536 - text.size() - 7, 'c') + "-->");
    // At this size the end of the file falls on the edge of a piece, where a reader could easily
    // lose the last piece or count it twice.
    ASSERT_EQ(text.size(), 65536u);
    tsn::test::writeFile(dir / "doc.xml", text);
    RecordingFlow flow;
    RecordingHandler handler;
    CountingProgress progress;
    WatchedInput input;
    const ImportResult result =
        importFile(flow, &handler, dir / "doc.xml", IAPI::ImportMode::Analyze, &input, &progress);
    EXPECT_TRUE(result.answer) << testing::PrintToString(handler.descriptions());
    EXPECT_EQ(progress.calls,
              (std::vector<std::string>{"SetText Analyzing file " + (dir / "doc.xml").string(),
                                        "SetRange 0 65536", "SetPosition 0"}));
    // The steps must add up to the upper end of the range exactly, however many there were.
    EXPECT_EQ(progress.stepped, 65536);
    EXPECT_EQ(input.opened, (dir / "doc.xml").string());
    // At least one close is required and more are accepted. The input lives on the stack of this
    // test, so the reader may close it but must leave its destruction to the test.
    EXPECT_GE(input.closed, 1);
    EXPECT_EQ(flow.logistic.size(), 1u);
}

TEST(ReaderFrameTest, DetectLooksAtTheFirstElementOnly) {
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir / "ipc.xml",
                         "<?xml version=\"1.0\"?><!-- c --><IPC-2581 revision=\"A\"><broken");
    tsn::test::writeFile(dir / "other.xml", "<Other><IPC-2581/></Other>");
    tsn::test::writeFile(dir / "readonly.xml", document(""));
    // With write permission removed, detection has to manage with read access alone.
    chmod((dir / "readonly.xml").c_str(), 0444);
    EXPECT_TRUE(IAPI::CImportManager::Detect((dir / "ipc.xml").string()));
    EXPECT_TRUE(IAPI::CImportManager::Detect((dir / "readonly.xml").string()));
    // The sought element is present but is a child of another root, which must not count.
    EXPECT_FALSE(IAPI::CImportManager::Detect((dir / "other.xml").string()));
    EXPECT_FALSE(IAPI::CImportManager::Detect((dir / "missing.xml").string()));
}

// A client that reads a second file from inside a call of the first (a board and the file it
// names): each reader keeps its own tables, and the outer run's later references still resolve.
TEST(ReaderFrameTest, AReaderStartedInsideAnotherRunLeavesThatRunWhole) {
    const std::filesystem::path fixtures = tsn::test::sourceDir() / "fixtures";
    RecordingFlow alone;
    RecordingHandler aloneHandler;
    // The same file read on its own gives the sequence of calls that the interrupted run is
    // measured against.
    ASSERT_TRUE(importFile(alone, &aloneHandler, fixtures / "board_elements.xml").answer);

    RecordingFlow outer;
    RecordingHandler outerHandler;
    RecordingFlow inner;
    RecordingHandler innerHandler;
    ImportResult innerResult;
    // Runs while the outer import is still inside its client call, so two readers are active at
    // once. It stores into locals by reference, which is fine because they outlive the outer
    // import.
    outer.onEndContent = [&](IAPI::CDataFlowManager*) {
        innerResult = importFile(inner, &innerHandler, fixtures / "foreign_two_sided.xml");
    };
    const ImportResult outerResult = importFile(outer, &outerHandler, fixtures / "board_elements.xml");
    ASSERT_TRUE(innerResult.answer) << innerResult.thrownText;
    ASSERT_TRUE(outerResult.answer) << outerResult.thrownText;
    // This would also fail if the callback had never run, since the inner flow would then be
    // empty.
    EXPECT_EQ(inner.components.size(), 2u);
    EXPECT_TRUE(inner.called("EndImport"));
    // Compares the whole list of calls in order, so a single call lost, added or moved by the
    // inner run is noticed.
    EXPECT_EQ(outer.calls, alone.calls);
    // The outer reports are compared with those of the lone run, not with zero, so the fixture may
    // cause reports of its own.
    EXPECT_EQ(outerHandler.reports.size(), aloneHandler.reports.size());
    EXPECT_TRUE(innerHandler.reports.empty());
}
