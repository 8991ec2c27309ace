#pragma once
// Three small modal dialogs that pick one part by name, on the legacy dialog framework (shown
// by its toolkit host, or answered by a scripted host in tests):
// - mgrParts ("Get"): a definition of one library; a derived part is listed as
//   "name  (AKO base)", a name that an earlier entry already answers to in parentheses;
// - mgrGetp ("Library Browser"): a part from any library of an ordered list; a part that a
//   library earlier in the list also holds (which lookups would find first) is listed in
//   parentheses; a typed name is looked up along the whole list;
// - mgrMRUPart ("Recently used part"): one of the most recently placed parts, newest first,
//   handed to the placing; Browse... ends with 4614 (the Place Part dialog is wanted).

#include "capture/commands.h"
#include "capture/dialogs/dialog.h"
#include "capture/generic_lib.h"
#include "capture/liblist.h"

#include <functional>
#include <string>
#include <vector>

namespace capture {

class symdef;

namespace chooserid {
inline constexpr int partName = 301;
inline constexpr int description = 302;
inline constexpr int partList = 401;
inline constexpr int libraryList = 402;
inline constexpr int label = 601;
inline constexpr int browse = 1000;
inline constexpr int recentCombo = 1010;
} // namespace chooserid

namespace choosermsg {
inline constexpr int partNotFound = 3220;      // "Part not found"
inline constexpr int shadowed = 13004;         // "This symbol also appears in a previous library"
inline constexpr int duplicateName = 13013;    // "This symbol name or alias appears previously in this library"
inline constexpr int enterPartName = 13016;    // "Please enter a part name or select one from the list"
inline constexpr int browseResult = cmd::getNewPart; // mgrMRUPart's answer for Browse...
} // namespace choosermsg

// The texts of name rows as the choosers list them: a duplicate in parentheses, a derived part
// (when asked) as "name  (AKO base)", else the name.
std::vector<std::string> listedNames(const std::vector<nameRow>& rows, bool withBase);
// A listed text or a typed name as it is compared: up to its first blank.
std::string cutAtFirstBlank(const std::string& text);

class mgrParts : public dlgMgr {
public:
    explicit mgrParts(genericLib* library, const char* title = nullptr, const char* label = nullptr);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    int onCommand(int id, int code) override;

    int selectedIndex = -1;
    std::string resultName; // the chosen name after OK
    const std::vector<std::string>& listed() const { return listed_; }

private:
    genericLib* library_;
    std::string title_, label_;
    std::vector<nameRow> rows_;
    std::vector<std::string> listed_;
};

struct libraryBrowseRequest {
    std::string libraryName;          // out: the chosen library's row text
    std::string partName;             // in: the proposed name (may be empty); out: the chosen one
    char typeFilter = 0;              // 0: every type
    int partIndex = 0;                // row of the chosen part
    int libraryIndex = 0;             // position of the chosen library in the list
    symdef* found = nullptr;          // out: the definition read for the choice (its library owns it)
    genericLib* library = nullptr;    // out: the library shown
    const liblist* libraries = nullptr; // the ordered list to browse
};

class mgrGetp : public dlgMgr {
public:
    mgrGetp(libraryBrowseRequest& request, const char* title = nullptr, char typeFilter = 0);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    int onCommand(int id, int code) override;

    const std::vector<std::string>& listed() const { return listed_; }

private:
    void fillParts();
    void showDescription();
    void writeName(const std::string& text);

    libraryBrowseRequest* request_;
    std::string title_;
    std::vector<libraryRef> libraries_;
    std::vector<nameRow> rows_;
    std::vector<std::string> listed_;
    bool writing_ = false;
};

class mgrMRUPart : public dlgMgr {
public:
    // The names oldest first (as the recent-parts list keeps them); place puts one down.
    mgrMRUPart(std::vector<std::string> recentOldestFirst, std::function<void(const std::string&)> place);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    // Runs the dialog; after OK the chosen part (when any) is placed. The answer of the run:
    // 1, 2, or 4614 for Browse...
    int runAndPlace();

    std::string chosen;

private:
    std::vector<std::string> recent_;
    std::function<void(const std::string&)> place_;
};

class symEditor;
// The part editor's Get Part through "Get": the part chosen from the editor's library is opened
// for editing (after the editor's save question); 1 when nothing was opened.
int getPartThroughChooser(symEditor& editor);
// Makes it the part editor's Get Part command.
void installPartChoosers();

} // namespace capture
