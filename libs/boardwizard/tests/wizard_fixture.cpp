/*
 * Gives each wizard test an installation of its own and takes it away again. SetUp binds BoardDb,
 * points the configuration and home folders into the test's temporary folder, copies the
 * templates, writes the vendor file and installs the message box sink. TearDown removes the sink
 * and the module folder setting, while the binding and the environment variables stay for the rest
 * of the process. The other functions prepare altered vendor texts and read boards back, either
 * through BoardDb's records or through a separate Python reader.
 */
#include "wizard_fixture.h"

#include "boardwizard/technology.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"
#include "platform/message_box.h"
#include "platform/paths.h"

#include <cstdlib>

namespace wizardtest {

using namespace boarddb;

namespace {

void bindBoardDb() {
    // The static initialiser runs once per process, and its result is kept, so later tests assert
    // on the same outcome without binding again. The work folder is static too, because BoardDb
    // goes on using it after the first test has ended.
    static const bool bound = [] {
        static tsn::test::TempDir work("wizard-work-");
        SetWorkFolder(work.path().c_str());
        ParseArgs("-b");
        return DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "boardwizard_tests") == 1;
    }();
    ASSERT_TRUE(bound);
}

fs::path bundled() {
    return platform::installRoot() / "Tessarine" / "1.1";
}

} // namespace

void WizardTest::SetUp() {
    bindBoardDb();
    ::setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
    ::setenv("HOME", (dir.path() / "home").c_str(), 1);
    module = dir.path() / "module";
    fs::create_directories(module / "Templates");
    for (const char* t : {"standard2.tch", "standard4.tch", "standard6.tch", "fullfeature.tch"})
        fs::copy_file(bundled() / "Templates" / t, module / "Templates" / t);
    writeVendorFile(bundledVendorText());
    boardwizard::setModuleFolder(module);
    platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        // With no answer queued, the box gets the platform's unattended answer. Otherwise the
        // front answer is used up, so a test queues one for each box it wants to steer.
        if (answers.empty())
            return platform::unattendedAnswer(r);
        const auto a = platform::MbResult(answers.front());
        answers.erase(answers.begin());
        return a;
    });
}

void WizardTest::TearDown() {
    // The sink holds a pointer to this fixture, so it must be gone before the fixture is
    // destroyed.
    platform::setMessageBoxSink({});
    boardwizard::setModuleFolder({});
}

void WizardTest::writeVendorFile(const std::string& text) {
    // The error code overload is used because the file may not exist yet, which is no failure
    // here.
    std::error_code ec;
    fs::remove(module / "Tessarine.efi", ec);
    if (!text.empty())
        tsn::test::writeFile(module / "Tessarine.efi", text);
    boardwizard::resetVendorSettings();
}

std::string WizardTest::bundledVendorText(const std::string& key, const std::string& value) {
    const std::string text =
        tsn::test::readFile(tsn::test::projectDir() / "data/Tessarine/1.1/Tessarine.efi");
    if (key.empty())
        return text;
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, end - start);
        // The "=" is part of the match, so a key that is the beginning of a longer key does not
        // catch that line. A matching line is replaced, or left out when the value is empty, and
        // the other lines are copied with their line ends.
        if (line.rfind(key + "=", 0) == 0) {
            if (!value.empty())
                out += key + "=" + value + "\n";
        } else {
            out += line;
        }
        start = end;
    }
    return out;
}

std::vector<std::vector<std::pair<int32_t, int32_t>>> obstaclesOf(uint8_t kind) {
    std::vector<std::vector<std::pair<int32_t, int32_t>>> out;
    DbRec h;
    DbGet(&h);
    std::vector<uint8_t> r(ObsRec::bufferSize);
    // Record ids start at 1, so the count itself is the last valid id.
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        ObsGet(id, r.data());
        if (getField(r.data(), ObsRec::obsKind) != kind || getField(r.data(), ObsRec::owner) != 0)
            continue;
        std::vector<std::pair<int32_t, int32_t>> corners;
        // The stored count is capped, so a damaged record cannot make the loop run on past the
        // corner array.
        const int32_t n = std::min<int32_t>(getField(r.data(), ObsRec::cornerCount), ObsRec::maxCorners + 1);
        for (int32_t k = 0; k < n; ++k) {
            const uint8_t* c = element(r.data(), ObsRec::corners, k);
            corners.emplace_back(getField(c, ObsCorner::x), getField(c, ObsCorner::y));
        }
        out.push_back(std::move(corners));
    }
    return out;
}

std::string decodeBoard(const fs::path& board) {
    const auto r =
        tsn::test::runTool({tsn::test::pythonProgram(),
                            (tsn::test::projectDir() / "boarddb/files/tests/record_fixture.py").string(),
                            "decode", board.string()});
    // A failed run comes back as text with the reader's output, so a test that compares the result
    // shows the cause.
    return r.exitCode == 0 ? r.output : "FAILED: " + r.output;
}

} // namespace wizardtest
