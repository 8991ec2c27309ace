#pragma once
// The progress box as the netlister sees it: a prompt, a percentage, and the user's Cancel. The
// host (the program's progress box, or nothing in a batch run) implements it; a run without one
// never cancels.

#include <string>

namespace capture {

class netlistProgress {
public:
    virtual ~netlistProgress() = default;
    // Each answers true when the user asked to cancel.
    virtual bool setPrompt(const std::string& prompt) = 0;
    virtual bool setPercent(int percent) = 0; // -1 clears it
    // A run begins: the box comes up with the prompt unless one is up already. True when this
    // call put it up; the run then takes it down with end().
    virtual bool begin(const std::string& prompt) {
        (void)prompt;
        return false;
    }
    virtual void end() {}
};

// The program's progress box as the host of every run that names none (installed by the
// program; null: such runs never cancel).
netlistProgress* installedNetlistProgress();
void installNetlistProgress(netlistProgress* host);

// A run's hold on the box: begun with the prompt, ended (by finish, or at the latest when the
// hold goes) if this run put it up.
class netlistProgressRun {
public:
    netlistProgressRun(netlistProgress& progress, const std::string& prompt)
        : progress_(progress), opened_(progress.begin(prompt)) {}
    ~netlistProgressRun() { finish(); }
    void finish() {
        if (opened_)
            progress_.end();
        opened_ = false;
    }
    netlistProgressRun(const netlistProgressRun&) = delete;
    netlistProgressRun& operator=(const netlistProgressRun&) = delete;

private:
    netlistProgress& progress_;
    bool opened_;
};

// A host that never cancels, for batch runs.
class headlessProgress final : public netlistProgress {
public:
    bool setPrompt(const std::string&) override { return false; }
    bool setPercent(int) override { return false; }
};

// Cancels once it has been asked `steps` times (prompt and percentage alike); for tests.
class cancelAfterSteps final : public netlistProgress {
public:
    explicit cancelAfterSteps(int steps) : left_(steps) {}
    bool setPrompt(const std::string& p) override {
        lastPrompt = p;
        return step();
    }
    bool setPercent(int) override { return step(); }
    std::string lastPrompt;
    int asked = 0;

private:
    bool step() {
        ++asked;
        return --left_ < 0;
    }
    int left_;
};

} // namespace capture
