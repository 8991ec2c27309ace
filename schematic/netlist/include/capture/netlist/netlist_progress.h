#pragma once
// The progress box as the netlister sees it: a prompt, a percentage, and the user's Cancel. The
// host (the editor's progress box, or nothing in a batch run) implements it; a run without one
// never cancels.

#include <string>

namespace capture {

class netlistProgress {
public:
    virtual ~netlistProgress() = default;
    // Each answers true when the user asked to cancel.
    virtual bool setPrompt(const std::string& prompt) = 0;
    virtual bool setPercent(int percent) = 0; // -1 clears it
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
