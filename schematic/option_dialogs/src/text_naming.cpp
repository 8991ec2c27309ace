/*
 * Steps a label to its next number and runs the dialogs that add a text, change a text with its
 * style, and set up automatic naming. Each dialog copies its data into controls when it opens and
 * takes it back only on OK. The dialogs that validate do so before they store anything, so a
 * refused OK leaves the text or the settings untouched. The add dialog hands its result out
 * through a caller's buffer, the change dialog writes straight into the text object, and the
 * naming dialog keeps a copy of the settings for the caller to read.
 */
#include "capture/option_dialogs/text_naming.h"

#include "capture/error_reporter.h"
#include "capture/name_checks.h"
#include "capture/option_dialogs/option_messages.h"
#include "capture/text.h"

#include "option_controls.h"
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace capture {

namespace {

using namespace optctl;

// Labels carry the id -1 because no code addresses them.
const dialogTemplate addTemplate{"DLGADDTX",
                                 "Add Text",
                                 260,
                                 56,
                                 {
                                     ctl(-1, K::label, "&Text:", 7, 9, 30, 8),
                                     ctl(mgrAddTx::textEdit, K::edit, "", 40, 7, 210, 12),
                                     ctl(dlgid::ok, K::defaultButton, "OK", 140, 34, 50, 14),
                                     ctl(dlgid::cancel, K::button, "Cancel", 200, 34, 50, 14),
                                 }};

const dialogTemplate changeTemplate{"DLGCHGT",
                                    "Change Text",
                                    260,
                                    110,
                                    {
                                        ctl(-1, K::label, "&Text:", 7, 9, 30, 8),
                                        ctl(mgrChgT::textEdit, K::edit, "", 40, 7, 210, 12),
                                        ctl(-1, K::label, "&Orient:", 7, 29, 30, 8),
                                        ctl(mgrChgT::orientCombo, K::comboBox, "", 40, 27, 80, 12),
                                        ctl(-1, K::label, "&Hjust:", 7, 47, 30, 8),
                                        ctl(mgrChgT::hjustCombo, K::comboBox, "", 40, 45, 80, 12),
                                        ctl(-1, K::label, "&Vjust:", 7, 65, 30, 8),
                                        ctl(mgrChgT::vjustCombo, K::comboBox, "", 40, 63, 80, 12),
                                        ctl(-1, K::label, "&Size:", 130, 29, 30, 8),
                                        ctl(mgrChgT::sizeEdit, K::edit, "", 160, 27, 40, 12),
                                        ctl(dlgid::ok, K::defaultButton, "OK", 140, 88, 50, 14),
                                        ctl(dlgid::cancel, K::button, "Cancel", 200, 88, 50, 14),
                                    }};

const dialogTemplate labelTemplate{
    "DLGLABEL",
    "Auto Naming",
    220,
    100,
    {
        ctl(mgrLabel::enableNaming, K::check, "&Enable Auto-Naming", 7, 7, 120, 10),
        ctl(-1, K::label, "&Starting Designator No:", 17, 23, 90, 8),
        ctl(mgrLabel::startEdit, K::edit, "", 110, 21, 50, 12),
        ctl(mgrLabel::enableIncrement, K::check, "Enable &Auto-Increment", 7, 41, 120, 10),
        ctl(-1, K::label, "Label &Template:", 17, 57, 90, 8),
        ctl(mgrLabel::templateEdit, K::edit, "", 110, 55, 100, 12),
        ctl(dlgid::ok, K::defaultButton, "OK", 100, 78, 50, 14),
        ctl(dlgid::cancel, K::button, "Cancel", 160, 78, 50, 14),
    }};

// An empty string is not a number here, which makes nextLabel refuse a name such as A[].
bool allDigits(const std::string& s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// The digits plus one, zero-padded to at least the old width.
std::string stepDigits(const std::string& digits) {
    std::string out = digits;
    int i = static_cast<int>(out.size()) - 1;
    // Carries from the right: a 9 becomes 0 and the step moves left until another digit takes it.
    // 0199 becomes 0200. Only a run of nines gets past the loop and grows by a digit, as 99
    // becomes 100.
    for (; i >= 0; --i) {
        if (out[static_cast<size_t>(i)] != '9') {
            ++out[static_cast<size_t>(i)];
            return out;
        }
        out[static_cast<size_t>(i)] = '0';
    }
    return "1" + out;
}

} // namespace

// Returns 0 when name was stepped and 1 when it could not be. The new label is built aside and
// copied only at the end, so after a 1 the buffer still holds the old name. D[7] becomes D[8], R09
// becomes R10, and CLK becomes CLK1.
int nextLabel(char* name, size_t size) {
    if (!name || size == 0)
        return 1;
    std::string s = name;
    std::string next;
    if (!s.empty() && s.back() == ']') {
        // The last opening bracket counts, so A[1][9] steps to A[1][10] and the first index stays.
        const size_t open = s.rfind('[');
        if (open == std::string::npos)
            return 1;
        // The 2 leaves out both brackets: for D[7] the size is 4 and open is 1, which leaves one
        // character.
        const std::string inside = s.substr(open + 1, s.size() - open - 2);
        if (!allDigits(inside))
            return 1;
        next = s.substr(0, open + 1) + stepDigits(inside) + "]";
    } else if (!s.empty() && std::isdigit(static_cast<unsigned char>(s.back()))) {
        size_t from = s.size();
        while (from > 0 && std::isdigit(static_cast<unsigned char>(s[from - 1])))
            --from;
        next = s.substr(0, from) + stepDigits(s.substr(from));
    } else {
        // An empty name ends up here as well and becomes 1.
        next = s + "1";
    }
    // One byte is kept for the terminator. A buffer of 4 holds R99 but not R100, so that step is
    // refused.
    if (next.size() > size - 1)
        return 1;
    std::memcpy(name, next.c_str(), next.size() + 1);
    return 0;
}

// ---- Add Text ----

mgrAddTx::mgrAddTx(const char* initial) : text_(initial ? initial : "") {}

const dialogTemplate& mgrAddTx::getTemplate() const {
    return addTemplate;
}

int mgrAddTx::onInitDialog() {
    limitText(textEdit, 1023);
    setItemText(textEdit, text_);
    focusItem(textEdit, true);
    return 1;
}

int mgrAddTx::onButton(int id) {
    // Any button but OK leaves the initial text in place. The cut repeats the limit set on the
    // edit field, so text_ never holds more than 1023 characters after OK.
    if (id == dlgid::ok)
        text_ = getItemText(textEdit).substr(0, 1023);
    return 1;
}

// Returns 0 only for a complete copy. An empty text gives 1 and leaves the buffer alone, while a
// text that is too long gives 1 with as much as fits: ABCD into 4 bytes leaves ABC and the
// terminator.
int mgrAddTx::resultText(char* buffer, size_t size) const {
    if (text_.empty() || !buffer || size == 0)
        return 1;
    if (text_.size() > size - 1) {
        std::memcpy(buffer, text_.data(), size - 1);
        buffer[size - 1] = '\0';
        return 1;
    }
    std::memcpy(buffer, text_.c_str(), text_.size() + 1);
    return 0;
}

// ---- Change Text ----

mgrChgT::mgrChgT(text* t, int readOnly) : text_(t), readOnly_(readOnly) {
    // Done before the dialog can run, because onButton reports its errors by these message ids.
    registerOptionMessages();
}

const dialogTemplate& mgrChgT::getTemplate() const {
    return changeTemplate;
}

int mgrChgT::onInitDialog() {
    int32_t layer = 0, size = 100;
    char o = 'h', h = 'c', v = 'n';
    text_->getTextStyle(&layer, &o, &h, &v, &size);
    layer_ = layer;
    orient_ = o;
    hjust_ = h;
    vjust_ = v;
    size_ = size;
    setItemText(textEdit, text_->getText() ? text_->getText() : "");
    setItemText(sizeEdit, std::to_string(size_));
    fillCombo(codeTable::orientation, this, orient_, orientCombo);
    fillCombo(codeTable::hJust, this, hjust_, hjustCombo);
    fillCombo(codeTable::vJust, this, vjust_, vjustCombo);
    // Read-only disables OK along with the fields, and onButton refuses OK as well, so the text
    // stays unchanged even if the command still arrives.
    if (readOnly_)
        for (int id :
             {dlgid::ok, int(textEdit), int(sizeEdit), int(orientCombo), int(hjustCombo), int(vjustCombo)})
            enableItem(id, false);
    focusItem(textEdit, true);
    return 1;
}

int mgrChgT::onCommand(int id, int code) {
    // Selections in the three style combos end here; everything else takes the base class's normal
    // route.
    if (noteStyleSelection(*this, id, orientCombo, hjustCombo, vjustCombo))
        return 1;
    return dlgMgr::onCommand(id, code);
}

int mgrChgT::onButton(int id) {
    if (id != dlgid::ok)
        return 1;
    if (readOnly_)
        return 0;
    const std::string typed = getItemText(textEdit);
    // Spaces and tabs alone count as no text. The check stands before the first write to text_.
    if (typed.find_first_not_of(" \t") == std::string::npos) {
        errorReporter::showError(optmsg::specifyText);
        focusItem(textEdit, true);
        return 0;
    }
    // setString is called only for a real change, or when the object has no text yet.
    if (!text_->getText() || typed != text_->getText())
        text_->setString(typed.c_str());
    // Input without a leading number parses as 0 and falls back to 100, as do 0 and negative
    // sizes. Trailing characters are ignored, so 150x gives 150.
    long size = std::strtol(getItemText(sizeEdit).c_str(), nullptr, 10);
    if (size < 1 || size > 2147483647L)
        size = 100;
    const char o = checkTextOrientation(currentLetter(codeTable::orientation, 'h'));
    const char h = checkTextHJustify(currentLetter(codeTable::hJust, 'c'));
    const char v = checkTextVJustify(currentLetter(codeTable::vJust, 'n'));
    // The form has no layer control, so the layer read in onInitDialog goes back unchanged.
    text_->setLayer(layer_);
    text_->orientation = o;
    text_->hJust = h;
    text_->vJust = v;
    text_->size = static_cast<int32_t>(size);
    return 1;
}

// ---- Auto Naming ----

mgrLabel::mgrLabel(const autoNamingSettings* s) {
    registerOptionMessages();
    // The dialog works on its own copy, so the caller's structure does not change and the result
    // is read from settings. A null pointer leaves settings at its defaults.
    if (s)
        settings = *s;
}

const dialogTemplate& mgrLabel::getTemplate() const {
    return labelTemplate;
}

int mgrLabel::onInitDialog() {
    checkButton(enableNaming, settings.autoNaming ? 1 : 0);
    checkButton(enableIncrement, settings.autoIncrement ? 1 : 0);
    setItemText(startEdit, std::to_string(settings.startNumber));
    setItemText(templateEdit, settings.labelTemplate);
    limitText(templateEdit, 99);
    focusItem(dlgid::cancel, false);
    return 1;
}

int mgrLabel::onButton(int id) {
    if (id != dlgid::ok)
        return 1;
    int start = 0;
    // Checked before any setting is stored, so a refused number does not leave half of the form
    // applied.
    if (!getItemInt(startEdit, start) || start < 1) {
        errorReporter::showError(optmsg::greaterThanZero);
        focusItem(startEdit, true);
        return 0;
    }
    settings.autoNaming = isButtonChecked(enableNaming) ? 1 : 0;
    settings.autoIncrement = isButtonChecked(enableIncrement) ? 1 : 0;
    settings.labelTemplate = getItemText(templateEdit).substr(0, 99);
    settings.startNumber = start;
    return 1;
}

} // namespace capture
