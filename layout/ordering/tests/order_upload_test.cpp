/*
 * Runs order uploads against a local FTP server started as a Python process, and checks the URL
 * query and file naming without one. UploadRig supplies the temporary directory, credentials file
 * and settings, while FtpServer owns the process and learns its port from a file. Tests fill an
 * in-memory export, then either call COrderExecutor for the whole order or OrderUploadSession
 * directly to see the exception it throws. The rig has to be declared before the server, so that
 * the server stops before its directory is removed.
 */
#include "pcb/ordering/order_executor.h"

#include "pcb/ipc_export/ipc_export.h"
#include "platform/process.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace pcb::ordering;
using IPC2581ExportClient::CIPC2581OutputMemory;

constexpr const char* User = "fabuser";
constexpr const char* Password = "s3cret-Pw";

// The local FTP server of one test, ended with the test.
class FtpServer {
public:
    FtpServer(const fs::path& root, std::vector<std::string> options = {},
              const std::string& password = Password) {
        fs::create_directories(root);
        // The port file lies beside the served root, not inside it, so it does not mix with
        // uploaded files.
        const fs::path portFile = root.parent_path() / (root.filename().string() + ".port");
        std::vector<std::string> argv{tsn::test::pythonProgram(),
                                      (tsn::test::sourceDir() / "ftp_server.py").string(),
                                      root.string(),
                                      User,
                                      password,
                                      portFile.string()};
        argv.insert(argv.end(), options.begin(), options.end());
        platform::ProcessOptions o;
        // The server runs until it is killed, so waiting for it here would block the test.
        o.wait = false;
        const platform::ProcessResult r = platform::runProcess(argv, o);
        pid_ = r.started ? r.pid : 0;
        // The server writes its port once it listens (renamed into place whole), or ends.
        if (pid_)
            tsn::test::waitUntil([&] {
                // Waiting ends on either outcome: the port file appears, or the process has
                // exited. On exit pid_ is zeroed, so the destructor does not signal a process that
                // is gone.
                if (fs::exists(portFile))
                    return true;
                if (platform::pollProcess(pid_).has_value())
                    pid_ = 0;
                return pid_ == 0;
            });
        if (auto text = tsn::test::tryReadFile(portFile))
            port_ = *text;
    }
    ~FtpServer() {
        // Zero means not started or already ended. After the signal the wait collects the process,
        // so none is left behind between tests.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            platform::waitForProcess(pid_);
        }
    }
    // An empty port means the server did not get as far as listening; tests assert this before
    // using host().
    bool ok() const { return !port_.empty(); }
    std::string host(const std::string& name = "127.0.0.1") const { return name + ":" + port_; }

private:
    int pid_ = 0;
    std::string port_;
};

struct Progress : IProgressBar {
    // Starting at -1 tells a bar that was not touched from one that was set to 0.
    int64_t high = -1, last = -1;
    std::string caption;
    void SetRange(int64_t, int64_t h) override { high = h; }
    void SetPos(int64_t p) override { last = p; }
    void SetText(const std::string& t) override { caption = t; }
};

// The same size and seed give the same bytes, so a failing transfer can be repeated. The cast
// keeps the low byte of each draw, so zeros and line-ending bytes occur too and a text-mode
// transfer would be noticed.
std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = char(random());
    return s;
}

// Leaves the memory closed and complete, the state in which the tests hand it to an upload.
void fill(CIPC2581OutputMemory& m, const std::string& bytes) {
    m.Open("order", true);
    m.Write(bytes.data(), bytes.size());
    m.Close();
}

struct UploadRig {
    // Declared first because root and netrc are built from it, and members are initialised in
    // declaration order.
    tsn::test::TempDir dir{"tsn-order-"};
    fs::path root = dir / "server";
    fs::path netrc = dir / "netrc";
    explicit UploadRig(const std::string& password = Password) {
        // The credentials reach the upload through this file; the settings carry its path, not the
        // password. Both local host names get an entry because netrc entries are matched by
        // machine name.
        tsn::test::writeFile(netrc, "machine 127.0.0.1 login " + std::string(User) + " password " + password +
                                        "\n" + "machine localhost login " + User + " password " + password +
                                        "\n");
        // Leaves read and write access to the owner alone, as is usual for a file holding a
        // password.
        fs::permissions(netrc, fs::perms::owner_read | fs::perms::owner_write);
    }
    OrderServerSettings settings(const FtpServer& server, const std::string& folder, bool plain) {
        OrderServerSettings s;
        s.host = server.host();
        s.folder = folder;
        // The .invalid domain is reserved and does not resolve, so opening this page by accident
        // would reach no site.
        s.quotePage = "https://quotes.invalid/quote";
        s.netrcFile = netrc.string();
        s.allowPlainFtp = plain;
        s.timeoutSeconds = 10;
        return s;
    }
};

// The empty do-while takes the semicolon written after the macro, so a use reads as a single
// statement.
#define REQUIRE_FTP_SERVER()                                                                                 \
    TSN_REQUIRE_PYTHON("pyftpdlib");                                                                         \
    do {                                                                                                     \
    } while (0)

TEST(OrderUpload, TheUploadedFileIsTheExtractedData) {
    REQUIRE_FTP_SERVER();
    UploadRig rig;
    FtpServer server(rig.root);
    ASSERT_TRUE(server.ok());
    // The sizes are exactly 65536 bytes, one byte more, and three times that plus 17, which is
    // 196625. A transfer that loses or pads a short last block would differ in the last two. An
    // empty folder means Orders itself.
    for (auto [size, folder, where] : {std::tuple{size_t(65536), "", "Orders"},
                                       {size_t(65537), "abc", "Orders/abc"},
                                       {size_t(3 * 65536 + 17), "abc", "Orders/abc"}}) {
        SCOPED_TRACE(size);
        const std::string bytes = randomBytes(size, unsigned(size));
        CIPC2581OutputMemory memory;
        fill(memory, bytes);
        Progress progress;
        std::vector<std::string> browsed, boxes;
        // The three callbacks are, in order, the message box, the browser and the log. The log is
        // left empty here.
        OrderHost host{[&](const std::string& t) { boxes.push_back(t); },
                       [&](const std::string& u) {
                           browsed.push_back(u);
                           return true;
                       },
                       {}};
        COrderExecutor executor(memory, OrderParameters{}, rig.settings(server, folder, true), host,
                                progress);
        // On failure the first message box text is printed, since it carries the reason for the
        // refusal.
        ASSERT_EQ(executor.Execute(), 1) << (boxes.empty() ? "" : boxes.front());
        const std::string name = executor.fileName();
        // The name is 32 characters followed by a four-character ending; the check on the browsed
        // address looks for the first 32.
        EXPECT_EQ(name.size(), 36u);
        EXPECT_EQ(tsn::test::readFile(rig.root / where / name), bytes);
        // Range and position are counted in bytes, so both end at the size of the data.
        EXPECT_EQ(progress.high, int64_t(size));
        EXPECT_EQ(progress.last, int64_t(size));
        EXPECT_EQ(progress.caption, "Uploading to Tessarine");
        ASSERT_EQ(browsed.size(), 1u);
        EXPECT_NE(browsed[0].find("FileName=ftp%3A%2F%2F127.0.0.1%3A"), std::string::npos) << browsed[0];
        EXPECT_NE(browsed[0].find("%2F" + name.substr(0, 32)), std::string::npos);
    }
}

TEST(OrderUpload, TlsIsRequiredUnlessTheSettingsAllowPlainFtp) {
    REQUIRE_FTP_SERVER();
    UploadRig rig;
    FtpServer plain(rig.root);
    ASSERT_TRUE(plain.ok());
    CIPC2581OutputMemory memory;
    fill(memory, randomBytes(1000, 1));
    Progress progress;
    OrderUploadSession session;
    try {
        // The session is called directly because the test needs the exception. The last settings
        // argument is false, so plain FTP is not allowed and this server, started without TLS
        // options, must be refused.
        session.Upload(rig.settings(plain, "", false), "A.zip", memory, progress);
        FAIL() << "a server without TLS took the file";
    } catch (const CFTPException& e) {
        EXPECT_EQ(e.GetText(), "Send design to TessarineCannot open connection");
    }
    // The refusal must come before anything is stored, so not even an empty file may appear.
    EXPECT_FALSE(fs::exists(rig.root / "Orders" / "A.zip"));
}

TEST(OrderUpload, AFailedUploadIsReportedAndTheDataKept) {
    REQUIRE_FTP_SERVER();
    struct Case {
        const char* id;
        std::string netrcPassword;
        std::vector<std::string> serverOptions;
        std::string folder;
        const char* message;
    };
    // The cases fail at different stages. A bad login and a folder outside Orders are both
    // reported as a connection that cannot be opened, while a drop after 70000 of the 300000 bytes
    // is reported as a sending error.
    const Case cases[] = {
        {"wrong password", "wrong-one", {}, "", "Send design to TessarineCannot open connection"},
        {"line dropped mid-way",
         Password,
         {"--cut-after", "70000"},
         "",
         "Send design to TessarineSending file error"},
        {"folder leaving Orders",
         Password,
         {},
         "../../etc",
         "Send design to TessarineCannot open connection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The server below keeps the default password, so a case with another one in its netrc
        // file cannot log in.
        UploadRig rig(c.netrcPassword);
        FtpServer server(rig.root, c.serverOptions);
        ASSERT_TRUE(server.ok());
        const std::string bytes = randomBytes(300000, 3);
        CIPC2581OutputMemory memory;
        fill(memory, bytes);
        Progress progress;
        std::vector<std::string> boxes, logged, browsed;
        OrderHost host{[&](const std::string& t) { boxes.push_back(t); },
                       [&](const std::string& u) {
                           browsed.push_back(u);
                           return true;
                       },
                       [&](const std::string& t) { logged.push_back(t); }};
        const fs::path keep = rig.dir / "kept";
        fs::create_directories(keep);
        COrderExecutor executor(memory, OrderParameters{}, rig.settings(server, c.folder, true), host,
                                progress);
        // The argument is the directory in which the executor keeps the data when the upload
        // fails; keptFile() then names the file.
        EXPECT_EQ(executor.Execute(keep.string()), 0);
        ASSERT_EQ(boxes.size(), 1u);
        // rfind with position 0 tests for a prefix, so the box may add details after the expected
        // text.
        EXPECT_EQ(boxes[0].rfind(c.message, 0), 0u) << boxes[0];
        EXPECT_TRUE(browsed.empty()) << "no quotation page after a failed upload";
        ASSERT_FALSE(executor.keptFile().empty());
        EXPECT_EQ(tsn::test::readFile(executor.keptFile()), bytes);
        // The password must not leak into text shown to the user, nor into the log below.
        for (const std::string& text : boxes)
            EXPECT_EQ(text.find(Password), std::string::npos);
        for (const std::string& text : logged)
            EXPECT_EQ(text.find(Password), std::string::npos) << text;
        EXPECT_FALSE(fs::exists(rig.root / ".." / ".." / "etc"));
    }
}

TEST(OrderUpload, EmptyDataIsRefusedBeforeConnecting) {
    CIPC2581OutputMemory memory;
    Progress progress;
    OrderServerSettings s;
    // Nothing is expected to listen here. An attempt to connect would give the connection message,
    // so the invalid data message shows that the empty memory was caught first. That is also why
    // this test needs no server.
    s.host = "127.0.0.1:1";
    try {
        OrderUploadSession().Upload(s, "x.zip", memory, progress);
        FAIL();
    } catch (const CFTPException& e) {
        EXPECT_EQ(e.GetText(), "Send design to TessarineInvalid data error");
    }
}

TEST(QuotePage, QueryCarriesEveryKeyInOrderAndEncoded) {
    DesignFigures d;
    // With metric set, lengths are multiplied by 25.4 and areas by 645.16. The x extent 0.25
    // becomes BoardWidth 6.350, the y extent 1 becomes BoardLength 25.400, and the area 0.25
    // becomes TotalSquare 161.290.
    d.xExtent = 0.25, d.yExtent = 1, d.boardArea = 0.25;
    d.copperLayers = 2;
    d.maskSides = "Two Sides", d.legendSides = "Top", d.smdSides = "None";
    d.viaTechnology = "None";
    d.metric = true;
    TechnologyAnalysisResult r;
    // MinTrace comes from the analysis result, not the design figures: 0.01 inch becomes 0.254.
    r.minTraceWidth = 0.01;
    const OrderParameters p = collectOrderParameters(d, r, true, false, "Std Board");
    const std::string q = quoteQuery(p, "ftp://h/ABC.zip");
    // The keys are in byte order, which puts SMD before SmallestHole. RFQKEY1 is sent even though
    // it is empty.
    EXPECT_EQ(
        q, "?BoardLength=25.400&BoardType=Std%20Board&BoardWidth=6.350&Cutouts=NO&FileName=ftp%3A%2F%2Fh%"
           "2FABC.zip"
           "&LayerCount=2&LegendSides=Top&MinSpace=0.000&MinTrace=0.254&NbrHoles=0&RFQKEY1=&SMD=None"
           "&SmallestHole=0.000&SoldermaskSides=Two%20Sides&Technology=Standard&TotalSquare=161.290&Units=MM"
           "&ViaTechnology=None");
    // The percent sign is itself encoded, so a value that already looks escaped survives decoding
    // unchanged.
    EXPECT_EQ(encodeQueryValue("a&b=c?d#e%"), "a%26b%3Dc%3Fd%23e%25");
    // With neither technology flag set, the field stays empty instead of defaulting to one of
    // them.
    EXPECT_EQ(collectOrderParameters(d, r, false, false, "").Technology, "");
    // A folder is a single name below Orders: a separator or a parent reference throws before a
    // path is formed.
    EXPECT_THROW(orderFolder("a/b"), CFTPException);
    EXPECT_THROW(orderFolder(".."), CFTPException);
    EXPECT_EQ(orderFolder("abc"), "Orders/abc");
    EXPECT_NE(newOrderFileName(), newOrderFileName());
}

} // namespace

TEST(OrderUpload, AServerThatNeverAnswersIsGivenUpAfterTheSettingsTimeout) {
    REQUIRE_FTP_SERVER();
    UploadRig rig;
    // The option makes the server accept the session but fall silent once a file is to be stored,
    // so the timeout is what ends the upload.
    FtpServer server(rig.root, {"--mute-on-store"});
    ASSERT_TRUE(server.ok());
    CIPC2581OutputMemory memory;
    fill(memory, randomBytes(5000, 5));
    Progress progress;
    OrderServerSettings settings = rig.settings(server, "", true);
    // Shorter than the rig's usual 10 seconds, to keep the test quick. The 45-second bound below
    // leaves room for a slow machine while staying under a minute.
    settings.timeoutSeconds = 2;
    OrderUploadSession session;
    // A steady clock is not moved by changes to the system time, so the measured wait is real.
    const auto start = std::chrono::steady_clock::now();
    try {
        session.Upload(settings, "B.zip", memory, progress);
        FAIL() << "a server that never answered took the file";
    } catch (const CFTPException& e) {
        EXPECT_EQ(e.GetText(), "Send design to TessarineCannot open connection") << e.detail();
    }
    // Left to itself the transfer library waits a minute for an answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(45));
}
