#pragma once
// The dialogs of back annotation, on the dialog layer of `schematic/dialogs` (they run headless
// through a scripted host and as windows through the toolkit host):
// - `mgrBkAnn`, "Back Annotate": the change file and the layout format it is written in; the
//   file is opened before the dialog closes, so the command receives one it can read.
// - `mgrECOLst`, the ECO preview: the prepared changes of a backward ECO file in three lists,
//   all selected; Apply, Discard All or Cancel, and the list printed or written to a file.
// - `mgrTranslators`, "Translators": the view each netlist translator uses, edited on a copy.
#include "capture/dialogs/dialog.h"
#include "capture/eco/eco_preview.h"

#include <memory>
#include <string>
#include <vector>

namespace capture {

class zfile;

namespace ecodlg {
inline constexpr int pathEdit = 301;
inline constexpr int formatCombo = 401;
inline constexpr int browse = 501;
inline constexpr int viewEdit = 301;
inline constexpr int translatorCombo = 401;
inline constexpr int apply = 501;
// Message numbers.
inline constexpr int cannotOpenEcoFile = 13057; // "Could not open ECO file"
inline constexpr int browseTitle = 23943;       // "Browse"
inline constexpr int saveCaption = 23849;       // "Save"
inline constexpr int saveChanges = 23850;       // "Save changes to current attribute?"
inline constexpr int fileFilter = 29316;        // "Back Annotation Files (*.bco; ...)|...|"
inline constexpr int previewTitle = 29454;      // "Back Annotate Preview"
inline constexpr int previewFileTitle = 31268;  // "Enter name of eco preview file"
inline constexpr int reportTitle = 31273;       // "ECO Preview Report"
inline constexpr int printFailed = 29542;      // the print could not be made
// The preview's controls.
inline constexpr int warningLabel = 601;
inline constexpr int deletionList = 401;
inline constexpr int additionList = 402;
inline constexpr int changeList = 403;
inline constexpr int printer = 101;
inline constexpr int toFile = 102;
inline constexpr int print = 501;
inline constexpr int selectAll = 502;
inline constexpr int unselectAll = 503;
inline constexpr int discardAll = 505;
} // namespace ecodlg

// What the Back Annotate command asks and gets back.
struct backAnnotateRequest {
    struct translator {
        std::string name;
        std::string ecoExt; // the change file's extension, with or without its dot; empty: none
    };
    std::string path;   // the change file
    std::string format; // the layout format it is written in
    std::vector<translator> translators;
};

class mgrBkAnn : public dlgMgr {
public:
    explicit mgrBkAnn(backAnnotateRequest request);
    ~mgrBkAnn() override;
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    int onCommand(int id, int code) override;

    // The path of the schematic to annotate: the proposed change file is named after it.
    std::string schematicPath;
    // After OK: the chosen path and format.
    backAnnotateRequest request;
    // After OK: the change file, open for reading; the caller takes it.
    std::unique_ptr<zfile> takeFile();

private:
    void enableForSelection();
    int chosenFormat() const;
    std::string extensionOf(const std::string& format, const std::string& fallback) const;
    std::unique_ptr<zfile> file_;
};

class mgrECOLst : public dlgMgr {
public:
    // The model is the caller's; the title and warning are message numbers (0: no warning);
    // toPrinter chooses the output Print starts with.
    mgrECOLst(ecoPreviewList& list, int titleId, int warningId, int helpTopicId, int toPrinter);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    // After the run: Apply, Discard All or cancelled, with the model's selection set.
    ecoPreviewList::answer choice() const { return choice_; }

    int toPrinter;
    std::string outputPath; // the file chosen for the listing, proposed at the next Print

private:
    void readSelection();
    void selectEverything(bool on);
    void printListing();
    // The listing printed on the printer set-up: a PDF file the designer names, handed to the
    // chosen print queue when there is one.
    void printOnPrinter();
    ecoPreviewList& list_;
    int titleId_;
    int warningId_;
    ecoPreviewList::answer choice_ = ecoPreviewList::cancelled;
};

// One translator and the view it netlists.
struct translatorView {
    std::string name;
    std::string view;
};

class mgrTranslators : public dlgMgr {
public:
    // The list is the caller's copy, edited in place; the caller keeps it only after OK.
    explicit mgrTranslators(std::vector<translatorView>* list) : list_(list) {}
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    int onCommand(int id, int code) override;
    // The translator whose view the edit shows, or null.
    const translatorView* current() const { return current_; }

private:
    std::vector<translatorView>* list_;
    translatorView* current_ = nullptr;
};

// Registers the texts of the numbers above.
void registerEcoDialogStrings();

} // namespace capture
