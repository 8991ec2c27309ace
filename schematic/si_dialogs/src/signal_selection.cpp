/*
 * Provides the dialogs that choose signals or pins for extraction, and one that only shows a list.
 * The list controls hold the working choice: 401 offers the candidates and 402 collects the picks,
 * and selected_ is filled from 402. mgrSelSigs works on signal names, while mgrSelSigPin works on
 * parts and opens mgrSelPkgPin to pick single pins of one part. Pins are named by reference
 * designator and number throughout.
 */
#include "capture/si_dialogs/signal_selection.h"

#include "platform/message_box.h"

#include <strings.h>

#include <algorithm>
#include <sstream>

namespace capture {

namespace {

// Every name the user picks is kept to the length the extractor's lists take.
constexpr size_t kNameLength = 99;
// Limits the whole text of the Selected Pins field, not a single name.
constexpr size_t kPinTextLength = 1024;

const dialogTemplate selSigsTemplate{
    "DLGSELSIGS",
    "Select Signals for Extraction",
    260,
    170,
    {{601, controlKind::label, "Signals In Layout", 7, 5, 100, 10},
     [] {
         // The lambda is called on the spot so that sorted can be set inside the initialiser list.
         // Rows of a sorted list need not follow the order in which names were added.
         controlDef c = templateControl(401, controlKind::listBox, "", 7, 17, 100, 120);
         c.sorted = true;
         return c;
     }(),
     {602, controlKind::label, "Signals to Extract", 153, 5, 100, 10},
     [] {
         controlDef c = templateControl(402, controlKind::listBox, "", 153, 17, 100, 120);
         c.sorted = true;
         return c;
     }(),
     {501, controlKind::button, "Select All", 111, 30, 38, 14},
     {502, controlKind::button, "Add", 111, 50, 38, 14},
     {503, controlKind::button, "Delete", 111, 70, 38, 14},
     {dlgid::ok, controlKind::defaultButton, "OK", 146, 148, 50, 14},
     {dlgid::cancel, controlKind::button, "Cancel", 203, 148, 50, 14}}};

// The ids do not mean the same as in the signal dialog: here 502 deletes and 503 adds all pins,
// while there 502 adds and 503 deletes.
const dialogTemplate selSigPinTemplate{
    "DLGSELSIGPIN",
    "Select Extract Signal Pins",
    260,
    170,
    {{601, controlKind::label, "Layout Packages", 7, 5, 100, 10},
     [] {
         controlDef c = templateControl(401, controlKind::listBox, "", 7, 17, 100, 120);
         c.sorted = true;
         return c;
     }(),
     {602, controlKind::label, "Selected Pins", 153, 5, 100, 10},
     [] {
         controlDef c = templateControl(402, controlKind::listBox, "", 153, 17, 100, 120);
         c.sorted = true;
         return c;
     }(),
     {501, controlKind::button, "&Select", 111, 30, 38, 14},
     {503, controlKind::button, "&All", 111, 50, 38, 14},
     {502, controlKind::button, "&Delete", 111, 70, 38, 14},
     {dlgid::ok, controlKind::defaultButton, "OK", 146, 148, 50, 14},
     {dlgid::cancel, controlKind::button, "Cancel", 203, 148, 50, 14}}};

// The picks are kept as blank-separated text in edit field 301, not in a second list.
const dialogTemplate selPkgPinTemplate{"DLGSELPKGPIN",
                                       "Select Package Pins",
                                       230,
                                       150,
                                       {{10, controlKind::groupLabel, "Package Pins", 7, 4, 100, 10},
                                        [] {
                                            controlDef c = templateControl(401, controlKind::listBox, "", 7,
                                                                           16, 90, 100);
                                            c.sorted = true;
                                            return c;
                                        }(),
                                        {11, controlKind::groupLabel, "Selected Pins", 104, 4, 100, 10},
                                        {301, controlKind::edit, "", 104, 16, 119, 12},
                                        {501, controlKind::button, "Select", 104, 34, 50, 14},
                                        {502, controlKind::button, "Delete", 160, 34, 50, 14},
                                        {dlgid::ok, controlKind::defaultButton, "OK", 116, 128, 50, 14},
                                        {dlgid::cancel, controlKind::button, "Cancel", 173, 128, 50, 14}}};

// The list does not ask for sorting, and there is no OK button because nothing is chosen here.
const dialogTemplate viewListTemplate{"DLGVIEWLIST",
                                      "",
                                      220,
                                      170,
                                      {{601, controlKind::label, "List:", 7, 5, 200, 10},
                                       {401, controlKind::listBox, "", 7, 17, 206, 124},
                                       {dlgid::cancel, controlKind::button, "Cancel", 163, 148, 50, 14}}};

// Returns the texts in row order, so an index into the result is also a row of the control. The
// delete buttons rely on this.
std::vector<std::string> listTexts(const dialog& d, int id) {
    std::vector<std::string> out;
    for (int i = 0; i < d.listCount(id); ++i)
        out.push_back(d.listText(id, i));
    return out;
}

// Splits at any white space; leading and repeated blanks give no empty words.
std::vector<std::string> wordsOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

} // namespace

std::vector<std::string> pinNamesOf(const si::layoutPart& part) {
    std::vector<std::string> out;
    // A pin count read from a damaged file must not make a list of millions of rows.
    constexpr int kMostPins = 65535;
    // Pins count from 1: U7 with 3 pins gives U7:1, U7:2 and U7:3. A count of zero or less gives
    // an empty list.
    for (int i = 1; i <= std::min(part.pins, kMostPins); ++i)
        out.push_back(part.refdes + ":" + std::to_string(i));
    return out;
}

// ---- by signal name ---------------------------------------------------------------------------

mgrSelSigs::mgrSelSigs(std::vector<std::string> layoutNames, std::vector<std::string> selected)
    : names_(std::move(layoutNames)), selected_(std::move(selected)) {}

const dialogTemplate& mgrSelSigs::getTemplate() const {
    return selSigsTemplate;
}

int mgrSelSigs::onInitDialog() {
    for (const std::string& n : names_)
        listAdd(401, n);
    for (const std::string& n : selected_)
        listAdd(402, n);
    return 0;
}

int mgrSelSigs::onButton(int id) {
    switch (id) {
    case 501:
        for (const std::string& n : listTexts(*this, 401))
            listAdd(402, n);
        return 0;
    case 502: {
        // With nothing selected, the first row is taken; the count test below covers an empty
        // list.
        const int row = listSelection(401) >= 0 ? listSelection(401) : 0;
        if (row < listCount(401))
            listAdd(402, listText(401, row));
        return 0;
    }
    case 503:
        if (const int row = listSelection(402); row >= 0 && row < listCount(402)) {
            // Removes one row by rebuilding the list: the rows are copied out, the chosen one is
            // erased and the rest are added again.
            std::vector<std::string> kept = listTexts(*this, 402);
            kept.erase(kept.begin() + row);
            listReset(402);
            for (const std::string& n : kept)
                listAdd(402, n);
        }
        return 0;
    case dlgid::ok:
        // selected_ changes only here, so leaving by Cancel keeps the names passed to the
        // constructor. A name of 120 characters is cut to its first 99.
        selected_.clear();
        for (const std::string& n : listTexts(*this, 402))
            selected_.push_back(n.substr(0, kNameLength));
        return 1;
    default:
        return 0;
    }
}

// ---- the pins of one part ---------------------------------------------------------------------

const dialogTemplate& mgrSelPkgPin::getTemplate() const {
    return selPkgPinTemplate;
}

int mgrSelPkgPin::onInitDialog() {
    for (const std::string& p : pins_)
        listAdd(401, p);
    setItemText(301, "");
    return 0;
}

int mgrSelPkgPin::onButton(int id) {
    const int row = listSelection(401);
    // The pin highlighted in list 401 serves both Select and Delete; it is empty when no row is
    // chosen.
    const std::string pin = row >= 0 && row < listCount(401) ? listText(401, row) : std::string();
    switch (id) {
    case 501: {
        if (pin.empty())
            return 0;
        const std::string text = getItemText(301);
        // The 1 is for the separating blank. With 1019 characters in the field a 4-character pin
        // just fits at 1024; with 1020 it is refused and the text stays as it was.
        if (text.size() + pin.size() + 1 > kPinTextLength) {
            platform::MessageBoxRequest box;
            box.text = "Cannot add any more pin names";
            box.caption = "Error";
            box.icon = platform::MbIcon::Warning;
            platform::messageBox(box);
            return 0;
        }
        // The first pick leaves a leading blank, which wordsOf skips when the text is split.
        setItemText(301, text + " " + pin);
        return 0;
    }
    case 502: {
        std::string kept;
        // Drops every word that equals the pin highlighted in list 401, ignoring case. With no pin
        // highlighted no word matches, and only the spacing is tidied.
        for (const std::string& w : wordsOf(getItemText(301)))
            if (strcasecmp(w.c_str(), pin.c_str()) != 0)
                kept += (kept.empty() ? "" : " ") + w;
        setItemText(301, kept);
        return 0;
    }
    case dlgid::ok:
        // An empty field leaves result_ untouched. Otherwise the raw text is kept, and
        // mgrSelSigPin splits it into names.
        if (!getItemText(301).empty())
            result_ = getItemText(301);
        return 1;
    default:
        return 0;
    }
}

// ---- by device pin ----------------------------------------------------------------------------

mgrSelSigPin::mgrSelSigPin(std::vector<si::layoutPart> parts, std::vector<std::string> selected)
    : parts_(std::move(parts)), selected_(std::move(selected)) {}

const dialogTemplate& mgrSelSigPin::getTemplate() const {
    return selSigPinTemplate;
}

int mgrSelSigPin::onInitDialog() {
    for (const si::layoutPart& p : parts_)
        listAdd(401, p.refdes);
    refill();
    return 0;
}

// Shows selected_ afresh in 402. Rows not yet copied into selected_ would be lost, which is why
// the button handlers read the list back first.
void mgrSelSigPin::refill() {
    listReset(402);
    for (const std::string& n : selected_)
        listAdd(402, n);
}

// Finds the part by name because the sorted list's rows need not match the order of parts_. The
// pointer refers into parts_ and holds only while that vector is unchanged; null means no row is
// chosen or no name matches.
const si::layoutPart* mgrSelSigPin::chosenPart() const {
    const int row = listSelection(401);
    if (row < 0 || row >= listCount(401))
        return nullptr;
    const std::string refdes = listText(401, row);
    for (const si::layoutPart& p : parts_)
        if (strcasecmp(p.refdes.c_str(), refdes.c_str()) == 0)
            return &p;
    return nullptr;
}

int mgrSelSigPin::onButton(int id) {
    switch (id) {
    case 501:
        if (const si::layoutPart* part = chosenPart()) {
            mgrSelPkgPin pins(pinNamesOf(*part));
            // Names are taken over only when the pin dialog ends with OK; each is cut to the name
            // length before it is added.
            if (pins.runOver(this) == dlgid::ok) {
                selected_ = listTexts(*this, 402);
                for (const std::string& w : wordsOf(pins.result()))
                    selected_.push_back(w.substr(0, kNameLength));
                refill();
            }
        }
        return 0;
    case 503:
        // Adds all pins of the chosen part without opening the pin dialog.
        if (const si::layoutPart* part = chosenPart()) {
            selected_ = listTexts(*this, 402);
            for (const std::string& n : pinNamesOf(*part))
                selected_.push_back(n);
            refill();
        }
        return 0;
    case 502:
        if (const int row = listSelection(402); row >= 0 && row < listCount(402)) {
            // Reading the list back first makes the row a valid index. If selected_ were U2:1,
            // U1:1 and the list showed U1:1 on top, erasing index 0 directly would remove U2:1
            // instead.
            selected_ = listTexts(*this, 402);
            selected_.erase(selected_.begin() + row);
            refill();
        }
        return 0;
    case dlgid::ok:
        // selected_ has already followed each button by now, so unlike in mgrSelSigs, changes made
        // before a Cancel remain in it.
        selected_ = listTexts(*this, 402);
        return 1;
    default:
        return 0;
    }
}

// ---- a list to look at ------------------------------------------------------------------------

const dialogTemplate& mgrViewList::getTemplate() const {
    return viewListTemplate;
}

// The caption replaces the template's blank title, and an empty label falls back to "List:".
int mgrViewList::onInitDialog() {
    setTitle(caption_.c_str());
    setItemText(601, label_.empty() ? "List:" : label_);
    for (const std::string& r : rows_)
        listAdd(401, r);
    return 0;
}

} // namespace capture
