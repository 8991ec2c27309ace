#pragma once
// What the stub's tests share: archives and packages made on the fly, a host that records what
// the run shows, message boxes answered and recorded, and a temporary folder of the test's own.

#include "archivestub/self_extractor.h"
#include "archivestub/stub_run.h"
#include "platform/crypto/zip.h"
#include "platform/message_box.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <tsn_test/support.h>

namespace stub_test {

namespace fs = std::filesystem;

inline void makeZip(const fs::path& zip, const std::vector<platform::crypto::ZipEntryData>& entries) {
    std::string error;
    ASSERT_TRUE(platform::crypto::writeZipFile(zip, entries, {}, &error)) << error;
}

inline std::vector<platform::crypto::ZipEntryData> sampleEntries() {
    return {{"readme.txt", "Thank you for installing.\n", 0644, 0},
            {"bin/tool.sh", "#!/bin/sh\necho tool\n", 0755, 0},
            {"lib/data.bin", std::string(3000, 'd'), 0644, 0}};
}

// Builds a package of `zip` behind `stub` with the settings the caller sets.
inline fs::path buildPackage(const fs::path& folder, const fs::path& zip, const fs::path& stub,
                             const std::function<void(archivestub::TSelfExtractorSettings&)>& configure = {},
                             const std::string& password = {}) {
    archivestub::TSelfExtractor builder;
    builder.setKeyDerivationIterations(1000);
    if (configure)
        configure(builder.settings());
    fs::path destination = folder / "package.exe";
    EXPECT_TRUE(builder.BuildPackage(zip.c_str(), stub.c_str(), destination.c_str(), password.c_str()));
    return destination;
}

class RecordingHost : public archivestub::StubHost {
public:
    void showReadMe(const std::string& text) override { readMes.push_back(text); }
    std::optional<fs::path> askFileToRun(const fs::path&) override {
        ++asked;
        return answerToAsk;
    }
    bool openFile(const fs::path& file, const archivestub::TSelfExtractorSettings&) override {
        opened.push_back(file);
        return true;
    }
    void advanceProgress(int steps) override { progress += steps; }

    std::vector<std::string> readMes;
    std::vector<fs::path> opened;
    std::optional<fs::path> answerToAsk;
    int asked = 0;
    int progress = 0;
};

// Records every message box and answers it, for as long as it lives.
class MessageBoxes {
public:
    explicit MessageBoxes(platform::MbResult answer = platform::MbResult::Ok) : answer_(answer) {
        previous_ = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& request) {
            shown.push_back(request);
            return answer_;
        });
    }
    ~MessageBoxes() { platform::setMessageBoxSink(previous_); }
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;
    void answer(platform::MbResult result) { answer_ = result; }

    std::vector<platform::MessageBoxRequest> shown;

private:
    platform::MbResult answer_;
    platform::MessageBoxSink previous_;
};

// TMPDIR points into a folder of the test while it lives.
class TempFolderScope {
public:
    explicit TempFolderScope(const fs::path& folder) {
        if (const char* old = std::getenv("TMPDIR"))
            saved_ = old;
        fs::create_directories(folder);
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TempFolderScope() {
        if (saved_)
            ::setenv("TMPDIR", saved_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    TempFolderScope(const TempFolderScope&) = delete;
    TempFolderScope& operator=(const TempFolderScope&) = delete;

private:
    std::optional<std::string> saved_;
};

} // namespace stub_test
