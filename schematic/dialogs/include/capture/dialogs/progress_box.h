#pragma once
// The shared work-in-progress box of long operations: a prompt, a percentage (as text or as a
// bar) and a Cancel button. While it is shown its owner takes no input; the operation calls the
// box between its steps, which handles waiting input, and learns whether the user cancelled.
// The box is a modeless legacy dialog (template DLGABRT), so it runs through the installed
// dialog host: as a window, or headless with scripted input.

#include <memory>
#include <string>

namespace capture {

// The window a progress box disables while it is shown.
class progressOwner {
public:
    virtual ~progressOwner() = default;
    virtual void enableInput(bool enable) = 0;
    virtual void takeFocus() {}
    virtual void repaint() {}
};

namespace progress {
inline constexpr int running = 0;
inline constexpr int cancelled = 1;
inline constexpr int finished = 2;
// Controls of DLGABRT.
inline constexpr int cancelButton = 1;
inline constexpr int promptLabel = 601;
inline constexpr int percentLabel = 602;
inline constexpr int percentText = 603;
inline constexpr int bar = 10;
} // namespace progress

// One box at a time for the whole program: the state, the remembered position and the texts
// are shared by every progressBox.
class progressBox {
public:
    progressBox(const char* title, progressOwner* owner);
    ~progressBox();
    progressBox(const progressBox&) = delete;
    progressBox& operator=(const progressBox&) = delete;

    int quiet = 0;       // kept for hosts that hold back the owner's repaints while pumping
    int silent = 0;      // nothing is shown; texts and percentages only pump
    int forceCancel = 0; // pumping does nothing and answers cancelled

    // 0 when the box is shown (or silent, or one is up already), 1 when no box was created.
    int start(const char* prompt, int percent, int quietFlag, int barFlag);
    int setPercent(int percent);
    int setPrompt(const char* text);
    void setTitle(const char* text);
    int pump();
    int show();
    int hide();
    int finish();
    progressOwner* setOwner(progressOwner* owner);
    void release();

    // The shared state: 0 running, 1 cancelled, 2 finished. Operations may reset it to 0.
    static int& state();
    static bool shown();
    static int percent();
    static const std::string& percentString();
    // The remembered top-left corner; false before the first box closed.
    static bool position(int& x, int& y);
    // The dialog while a box is up (for hosts and tests), else null.
    static class dialog* boxDialog();
};

// The program's one box, made at start-up with the program's name and the main window as its
// owner; long operations of any part of the program show their progress in it. Until the
// program gave one, a box of its own with neither title nor owner.
progressBox& programProgressBox();
void setProgramProgressBox(progressBox* box);

} // namespace capture
