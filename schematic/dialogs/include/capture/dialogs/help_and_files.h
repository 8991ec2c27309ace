#pragma once
// Two small records the dialogs use. `helpFile`: the help file next to the program and the
// help requests (a topic, the contents, a key, help on help), answered by the help viewer when
// the program installed one (setHelpViewer) and with success either way. `XFileOpen` and
// `XFileSave`: the open and save file dialogs built from the classic arguments (initial name,
// default extension, a filter text of "name|patterns|...||" pairs, option flags), run through
// the installed file chooser.

#include "capture/dialogs/file_choosers.h"

#include <cstdint>
#include <optional>
#include <string>

namespace capture {

// The program's help file, beside the program: the dialogs' Help buttons ask for their topics
// through it.
inline constexpr const char* programHelpFile = "NimbCapture.hlp";

class helpFile {
public:
    // The record's path holds at most this many characters, its end included.
    static constexpr size_t pathLimit = 512;
    // The path is the program's folder and the file name, as much of it as the limit allows.
    helpFile(int owner, const std::string& fileName);
    const std::string& path() const { return path_; }
    // Whether the whole name fitted. A cut path names some other file: requests then still
    // answer success, but no help is shown from it.
    bool complete() const { return complete_; }
    int showTopic(int topic);
    // No help window of our own is ever open.
    bool isWindowOpen() const { return false; }
    // The common path of the requests: the viewer is asked for context requests; always 1.
    int callHelp(int command, int64_t data);

private:
    int owner_;
    std::string path_;
    bool complete_ = true;
};

// Option flags read from the classic word.
namespace fileopt {
inline constexpr uint32_t overwritePrompt = 0x00000002;
inline constexpr uint32_t fileMustExist = 0x00001000;
} // namespace fileopt

class XFileOpen {
public:
    // `filter` may be null (no filter); an unpaired last name is dropped.
    XFileOpen(const char* initialName, const char* defaultExtension, const char* filter, uint32_t flags,
              int parent, int open = 1);
    virtual ~XFileOpen() = default;
    void setTitle(const std::string& title) { request_.title = title; }
    void setInitialFolder(const std::string& folder) { request_.folder = folder; }
    // 1 chosen, 2 cancelled (also without a chooser).
    int doModal();
    const std::string& path() const { return path_; }
    const fileChooserRequest& request() const { return request_; }

private:
    fileChooserRequest request_;
    std::string path_;
};

// An existing file chosen through an Open dialog with the title, the filter ("name|patterns|"
// pairs) and the folder shown first; empty when cancelled or without a chooser.
std::string chooseFileToOpen(const std::string& title, const std::string& filter, const std::string& folder);

class XFileSave : public XFileOpen {
public:
    XFileSave(const char* initialName, const char* defaultExtension, const char* filter, uint32_t flags,
              int parent)
        : XFileOpen(initialName, defaultExtension, filter, flags, parent, 0) {}
};

} // namespace capture
