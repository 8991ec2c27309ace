#pragma once
// The shared dialog managers: choosing a file to open or save (through the toolkit's file
// dialog, or a scripted chooser without a display), choosing a name to save to, and asking for
// one line of text. Paths are strings of any length, never fixed buffers.

#include "capture/dialogs/dialog.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace capture {

namespace specflag {
inline constexpr uint32_t plain = 0x01;
inline constexpr uint32_t noReadOnlyReturn = 0x02;
inline constexpr uint32_t keepDirectory = 0x08;
inline constexpr uint32_t mustExist = 0x10;
inline constexpr uint32_t save = 0x20; // a save dialog, with the overwrite question
} // namespace specflag

struct fileSpec {
    uint32_t flags = 0;
    std::string extension; // with its leading dot
    std::string name;      // base name or pattern
    std::string folder;    // with a trailing separator
};

// What the toolkit's file dialog is asked.
struct fileChooserRequest {
    bool save = false;
    bool chooseFolder = false; // a folder is chosen, not a file (title and folder only)
    bool mustExist = false;
    bool overwritePrompt = false;
    std::string title;
    std::string folder;
    std::string initialName;
    std::string defaultExtension; // without the dot
    // Pairs of description and pattern.
    std::vector<std::pair<std::string, std::string>> filters;
    int filterIndex = 0;
};

// A filter text in the programs' form, "name|patterns|name|patterns||": its texts up to the
// first empty one, paired (an unpaired last name is dropped).
std::vector<std::pair<std::string, std::string>> filterPairs(std::string_view filter);

// Shows a file dialog: the chosen full path, or nothing when cancelled. Without one installed
// (no display) every chooser is cancelled.
using fileChooser = std::function<std::optional<std::string>(const fileChooserRequest&)>;
fileChooser setFileChooser(fileChooser chooser);
// Asks the installed chooser; nothing without one.
std::optional<std::string> runFileChooser(const fileChooserRequest& request);

namespace filemsg {
inline constexpr int invalidPath = 29531;
inline constexpr int listFailed = 203;
inline constexpr int allFilesFilter = 31605;
inline constexpr int saveAsTitle = 31607;
} // namespace filemsg

// A path that no file can have here: empty, holding a NUL, a name longer than 255 bytes or a
// path longer than 4095.
bool isInvalidPathName(const std::string& path);

class mgrOpen : public dlgMgr {
public:
    mgrOpen(const std::string& extension, const fileSpec* spec, const char* title, int filterId,
            int filterIndex);
    // The same with the filter text itself ("name|patterns|...") in place of its string id.
    mgrOpen(const std::string& extension, const fileSpec* spec, const char* title, std::string_view filter,
            int filterIndex);
    // A save chooser: `name` (no wildcard) proposed with `extension` (".dxf") appended, which is
    // also the extension a name typed without one gets; the folder is the current one when
    // `folder` is empty.
    static mgrOpen forSave(const std::string& name, const std::string& extension, const char* title,
                           std::string_view filter, const std::string& folder = {});
    const dialogTemplate& getTemplate() const override;
    // 1 chosen, 2 cancelled (also the result).
    int choose();
    // The chosen path; nothing (after message 29531) when it cannot be a file's path.
    std::optional<std::string> getChosenPath() const;
    const fileChooserRequest& request() const { return request_; }
    const fileSpec& spec() const { return spec_; }

    // Template mode, for managers that run their own template through dialog::run: edit 301
    // (the file name), list 401 (the folder's files of the extension), list 402 (the
    // folder's sub-folders as "[name]", "[..]" first), label 601 (the folder). The folder is
    // the file pattern's; the process's current folder is never changed.
    static constexpr int nameEdit = 301;
    static constexpr int fileList = 401;
    static constexpr int folderList = 402;
    static constexpr int folderLabel = 601;
    const char* templateTitle = nullptr;
    int onInitDialog() override;
    int onCommand(int id, int code) override;

private:
    // Fills lists 401 and 402 and label 601 from the file pattern's folder; false when it
    // cannot be read (message 203).
    bool listFolder();

    fileSpec spec_;
    std::string fileBuffer_;
    fileChooserRequest request_;
};

class mgrSavAs : public dlgMgr {
public:
    mgrSavAs(const char* prompt, const char* title, const std::string* path, int filterId,
             const char* extension);
    const dialogTemplate& getTemplate() const override;
    // 1 chosen (path() holds it), 2 cancelled, and 2 as well when the chosen path was refused
    // (message 29531), so that the caller never goes on with the old path.
    int choose();
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string title_;
    std::unique_ptr<mgrOpen> chooser_;
};

// Asks for one line of text (template DLGEDIT1: prompt 601, edit 301, OK, Cancel).
class mgrEdit1 : public dlgMgr {
public:
    mgrEdit1(const char* prompt, const char* title, const char* initial, int maxLength, int selectAll);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    int onCommand(int id, int code) override;
    savedPos* savedPosition() override { return &position; }
    const std::string& text() const { return text_; }

    static savedPos position;

private:
    int maxLength_;
    std::string text_;
    std::string titleText_;
    std::string prompt_;
    int selectAll_;
};

// Starts a program from an argument vector (no shell) without waiting for it: 1 started, 0 not
// (reported as 414 "Can't find file: ", 415 "Path not found", 417 "Invalid .EXE file format for
// file: " or 418 "Can't run file: ", with the program's name where the text ends in one).
int runProgramLine(const std::vector<std::string>& argv);

} // namespace capture
