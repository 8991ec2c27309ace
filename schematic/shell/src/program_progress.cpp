#include "capture/shell/program_progress.h"

#include "capture/dialogs/progress_box.h"
#include "capture/gr_wprint.h"
#include "capture/netlist/netlist_progress.h"
#include "capture/shell/core_startup.h"
#include "capture/sim_library_search.h"

namespace capture {

namespace {

progressBox* theBox = nullptr;

// The box put up for a run with its prompt, unless another run has it up already: true when
// this call put it up. Another operation may have titled the box: a run shows the program's
// name.
bool putUp(const std::string& prompt, bool quiet, bool bar) {
    if (!theBox || progressBox::shown())
        return false;
    theBox->setTitle(programName);
    return theBox->start(prompt.c_str(), -1, quiet ? 1 : 0, bar ? 1 : 0) == 0 && progressBox::shown();
}

class boxNetlistProgress final : public netlistProgress {
public:
    bool setPrompt(const std::string& prompt) override {
        return theBox && theBox->setPrompt(prompt.c_str()) == progress::cancelled;
    }
    bool setPercent(int percent) override { return theBox && theBox->setPercent(percent) == progress::cancelled; }
    // A netlist run shows a bar and no percentage until the writer has one.
    bool begin(const std::string& prompt) override { return putUp(prompt, false, true); }
    void end() override {
        if (theBox)
            theBox->finish();
    }
};

class boxPrintProgress final : public printProgress {
public:
    void start(const std::string& prompt) override { opened_ = putUp(prompt, true, false); }
    void finish() override {
        if (opened_ && theBox)
            theBox->finish();
        opened_ = false;
    }
    bool setQuiet(bool quiet) override {
        if (!theBox)
            return false;
        const bool was = theBox->quiet != 0;
        theBox->quiet = quiet ? 1 : 0;
        return was;
    }
    bool cancelled() override { return theBox && theBox->pump() == progress::cancelled; }
    bool setPrompt(const std::string& prompt) override {
        return theBox && theBox->setPrompt(prompt.c_str()) == progress::cancelled;
    }

private:
    bool opened_ = false;
};

boxNetlistProgress netlists;
boxPrintProgress prints;

// Searched library lines pump the box only while it is up (a search without a box of its own
// is not slowed down); a Cancel stops the search.
bool searchCancelled() {
    if (!theBox)
        return false;
    if (progressBox::shown())
        return theBox->pump() == progress::cancelled;
    return progressBox::state() == progress::cancelled;
}

} // namespace

void hostProgramProgress(progressBox* box) {
    theBox = box;
    installNetlistProgress(box ? &netlists : nullptr);
    installPrintProgress(box ? &prints : nullptr);
    (void)setSimSearchCancelCheck(box ? &searchCancelled : nullptr);
}

} // namespace capture
