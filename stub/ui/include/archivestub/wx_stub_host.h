#pragma once
// The windowed host of the stub's run: the read-me dialog, the open-file dialog, the shell and
// the dialog's progress bar.

#include "archivestub/stub_run.h"

class wxWindow;

namespace archivestub {

class ArchiveStubDialog;

class WxStubHost : public StubHost {
public:
    // Without a display nothing is shown and no file is asked for.
    explicit WxStubHost(bool haveDisplay) : haveDisplay_(haveDisplay) {}
    // The dialog whose progress bar the extraction advances, and which owns the read-me.
    void attach(ArchiveStubDialog* dialog) { dialog_ = dialog; }

    void showReadMe(const std::string& text) override;
    std::optional<std::filesystem::path> askFileToRun(const std::filesystem::path& folder) override;
    bool openFile(const std::filesystem::path& file, const TSelfExtractorSettings& settings) override;
    void advanceProgress(int steps) override;

private:
    wxWindow* owner() const;
    bool haveDisplay_;
    ArchiveStubDialog* dialog_ = nullptr;
};

} // namespace archivestub
