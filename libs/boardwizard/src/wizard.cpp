#include "boardwizard/wizard.h"

#include "boardwizard/board_creation.h"
#include "boardwizard/design_data.h"
#include "boardwizard/wizard_host.h"

#include "boarddb/design_files.h"
#include "platform/message_box.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace boardwizard {
namespace {

namespace fs = std::filesystem;

constexpr const char* BoardFilter = "Board (*.qel)|*.qel|All Files (*.*)|*.*||";

// Whether the board file can be written: absent, or opened for reading and writing.
bool boardFileWritable(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec))
        return true;
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

// The board beside the netlist: the netlist's path with "qel" after its last '.'; empty when
// it has no extension to replace.
std::string boardBesideNetlist(const std::string& netlist) {
    const size_t dot = netlist.rfind('.');
    const size_t slash = netlist.find_last_of('/');
    if (dot == std::string::npos || dot == 0 || (slash != std::string::npos && dot < slash))
        return {};
    return netlist.substr(0, dot + 1) + "qel";
}

} // namespace

CBoardWizardDlg::CBoardWizardDlg(CPCBDesignData& data, WizardHost& host) : data_(data), host_(host) {}

void CBoardWizardDlg::OnInitDialog() {
    pages_.clear();
    current_ = -1;
    ended_.reset();
    AddPage(welcome, "Welcome to the New PCB Wizard");
    AddPage(formFactor, "Step 1: Specify PCB Size and Units");
    AddPage(technology, "Step 2: Choose PCB Technology");
    ShowPage(0);
}

void CBoardWizardDlg::AddPage(CBaseWizardPage& page, std::string title) {
    page.wizard = this;
    page.InitPage();
    pages_.emplace_back(&page, std::move(title));
}

CBaseWizardPage* CBoardWizardDlg::page(int index) const {
    return index >= 0 && index < int(pages_.size()) ? pages_[size_t(index)].first : nullptr;
}

int CBoardWizardDlg::ShowPage(int index) {
    if (index == current_)
        return 0;
    if (CBaseWizardPage* old = page(current_))
        old->OnLeavePage();
    current_ = index;
    buttons_.prevEnabled = index > 0;
    const bool more = index + 1 < int(pages_.size());
    buttons_.nextShown = more;
    buttons_.nextEnabled = more;
    buttons_.finishShown = !more;
    title_ = page(index) ? pages_[size_t(index)].second : std::string();
    CBaseWizardPage* p = page(index);
    if (p)
        p->OnEnterPage();
    host_.redraw();
    return p ? 1 : 0;
}

void CBoardWizardDlg::OnPrev() {
    if (CBaseWizardPage* p = page(current_); p && p->CanGoBack() && current_ > 0)
        ShowPage(current_ - 1);
}

void CBoardWizardDlg::OnNext() {
    if (CBaseWizardPage* p = page(current_);
        p && p->CanGoNext() && buttons_.nextEnabled && current_ + 1 < int(pages_.size()))
        ShowPage(current_ + 1);
}

void CBoardWizardDlg::OnFinish() {
    if (current_ + 1 != int(pages_.size()))
        return;
    if (!data_.netlistPath.empty()) {
        const std::string beside = boardBesideNetlist(data_.netlistPath);
        if (!beside.empty()) {
            data_.outputPath = beside;
            std::error_code ec;
            if (!fs::exists(beside, ec)) {
                ended_ = true;
                return;
            }
        }
    }
    const std::string chosen = host_.chooseSaveFile(BoardFilter, data_.outputPath);
    if (chosen.empty())
        return;
    if (!boardFileWritable(chosen)) {
        platform::messageBox({.text = "Impossible to open file - access is denied",
                              .caption = caption,
                              .buttons = platform::MbButtons::Ok,
                              .icon = platform::MbIcon::Error});
        return;
    }
    data_.outputPath = chosen;
    ended_ = true;
}

int launchBoardWizard(int calledFromLayoutEditor, char* outPath, int outSize, const char* netlistPath,
                      WizardHost& host, BoardCreationServices& services) {
    const DbLockCallback previous = SetLockCallback(nullptr);
    int result = 0;
    {
        CPCBDesignData data(calledFromLayoutEditor, netlistPath);
        CBoardWizardDlg dialog(data, host);
        if (host.runWizard(dialog)) {
            std::string board;
            const int code = CreateBoard(data, board, services);
            if (code != BoardCreated) {
                platform::messageBox({.text = boardResultText(code),
                                      .caption = CBoardWizardDlg::caption,
                                      .buttons = platform::MbButtons::Ok,
                                      .icon = platform::MbIcon::Warning});
                board.clear();
            }
            if (outPath && outSize > 0) {
                // A buffer too small for the path gets an empty text rather than a cut path.
                if (board.size() + 1 > size_t(outSize))
                    board.clear();
                std::memcpy(outPath, board.c_str(), board.size() + 1);
            }
            result = 1;
        }
    }
    SetLockCallback(previous);
    return result;
}

} // namespace boardwizard
