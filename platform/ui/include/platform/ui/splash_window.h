#pragma once
// A start-up splash: a picture in a borderless window centred on the screen, with lines of text
// drawn over it in white. It shows while the object lives, until a message box is asked: every
// question and warning of the start-up comes in front, and the splash steps aside for good (it
// stays over everything else, and a box it hid could not be answered). A picture that cannot be
// read shows nothing.

#include "platform/message_box.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class wxFrame;

namespace platform::ui {

struct SplashLine {
    std::string text; // UTF-8
    std::string face;
    int height = 0; // character height in pixels
    int y = 0;      // top of the text
    int left = 0, right = 0;
    bool wrap = false; // word-wrapped between left and right, every line centred
};

class SplashWindow {
public:
    // `lines` gets the picture's width and gives the texts laid out for it.
    SplashWindow(const std::filesystem::path& picture, const std::string& title,
                 const std::function<std::vector<SplashLine>(int width)>& lines);
    ~SplashWindow();
    SplashWindow(const SplashWindow&) = delete;
    SplashWindow& operator=(const SplashWindow&) = delete;
    // The window, null when the picture could not be read.
    wxFrame* window() const { return frame_; }

private:
    wxFrame* frame_ = nullptr;
    MessageBoxSink answering_; // the sink installed before the splash, which shows the boxes
};

} // namespace platform::ui
