#pragma once
// The messages view of the forward annotation dialog without its window: the page as a list of
// pieces (coloured or plain text, line breaks, ruled lines), the HTML the window shows, and the
// plain-text log file that mirrors the page while a run lasts. It is the model of the dialog's
// messages control: the window shows `html()` and is told of every change.

#include "capture/dialogs/dialog.h"

#include <cstdio>
#include <string>
#include <vector>

namespace capture {

class CMsgHtmlView : public controlModel {
public:
    static constexpr const char* kind = "msgHtmlView";
    static constexpr int noColour = -1;
    static constexpr int red = 0xC80000;
    static constexpr int black = 0x000000;
    // The empty white page.
    static constexpr int emptyPage = 736;

    struct piece {
        enum class kind { text, lineBreak, rule } what = kind::text;
        std::string text;
        int colour = noColour; // 0xRRGGBB, or noColour
        bool bold = false;
    };

    CMsgHtmlView() = default;
    ~CMsgHtmlView() override;
    const char* windowKind() const override { return kind; }
    CMsgHtmlView(const CMsgHtmlView&) = delete;
    CMsgHtmlView& operator=(const CMsgHtmlView&) = delete;

    // Replaces the page by a resource page (only the empty page exists).
    void loadFromResource(int resourceId);
    // Writes every message to this file from now on, appended after what it holds; an empty
    // path, or one that cannot be opened, opens nothing (and forgets the path).
    void setLogFile(const std::string& path);
    void closeLogFile();
    const std::string& logFile() const { return logPath_; }

    void appendText(const std::string& text, int colour, bool bold);
    void appendBlackText(const std::string& text) { appendText(text, black, false); }
    void addText(const std::string& text) { appendText(text, red, false); }
    void addBreak();
    void addRule();

    const std::vector<piece>& pieces() const { return pieces_; }
    // The page's lines as plain text (a ruled line is an empty line), as the log file has them.
    std::vector<std::string> lines() const;
    // The page as HTML (texts escaped).
    std::string html() const;

private:
    void changed();
    void writeLog(const std::string& text);

    std::vector<piece> pieces_;
    std::string logPath_;
    std::FILE* log_ = nullptr;
};

} // namespace capture
