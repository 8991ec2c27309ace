#include "capture/option_dialogs/editing_options.h"

#include "capture/dialogs/message_boxes.h"
#include "capture/error_reporter.h"
#include "capture/option_dialogs/option_messages.h"
#include "capture/string_table.h"
#include "capture/units.h"

#include "option_controls.h"
#include <cctype>

namespace capture {

namespace {

using namespace optctl;

const dialogTemplate schematicDisplayTemplate{"DLGDSPLY",
                                              "Display Options",
                                              250,
                                              150,
                                              {
                                                  ctl(-1, K::group, "Options", 7, 4, 110, 100),
                                                  ctl(201, K::check, "&Grid On", 14, 16, 90, 10),
                                                  ctl(203, K::check, "&Orthogonal", 14, 30, 90, 10),
                                                  ctl(204, K::check, "S&tay-on-Grid", 14, 44, 90, 10),
                                                  ctl(206, K::check, "&Rubberband", 14, 58, 90, 10),
                                                  ctl(208, K::check, "&Cursor X and Y", 14, 72, 90, 10),
                                                  ctl(210, K::check, "S&nap-to-Pin", 14, 86, 90, 10),
                                                  ctl(-1, K::label, "Grid Si&ze:", 125, 10, 50, 8),
                                                  ctl(301, K::edit, "", 178, 8, 40, 12),
                                                  ctl(601, K::label, "in", 222, 10, 20, 8),
                                                  ctl(-1, K::label, "Gra&vity:", 125, 28, 50, 8),
                                                  ctl(303, K::edit, "", 178, 26, 40, 12),
                                                  ctl(603, K::label, "in", 222, 28, 20, 8),
                                                  ctl(-1, K::group, "Text Grid", 122, 46, 122, 44),
                                                  ctl(209, K::check, "Sta&y-on-Grid", 128, 58, 90, 10),
                                                  ctl(-1, K::label, "Gri&d Size:", 128, 74, 46, 8),
                                                  ctl(302, K::edit, "", 178, 72, 40, 12),
                                                  ctl(602, K::label, "in", 222, 74, 20, 8),
                                                  ctl(dlgid::ok, K::defaultButton, "OK", 134, 128, 50, 14),
                                                  ctl(dlgid::cancel, K::button, "Cancel", 192, 128, 50, 14),
                                              }};

const dialogTemplate partDisplayTemplate{"DLGDISP",
                                         "Display Options",
                                         250,
                                         140,
                                         {
                                             ctl(201, K::check, "&Grid On", 14, 10, 90, 10),
                                             ctl(203, K::check, "S&nap-to-Grid", 14, 24, 90, 10),
                                             ctl(205, K::check, "Stay-&on-Grid", 14, 38, 90, 10),
                                             ctl(206, K::check, "Cursor &X and Y", 14, 52, 90, 10),
                                             ctl(207, K::check, "Te&xt Stay-On-Grid", 14, 66, 90, 10),
                                             ctl(-1, K::label, "Grid Spa&cing:", 125, 10, 50, 8),
                                             ctl(301, K::edit, "", 178, 8, 40, 12),
                                             ctl(601, K::label, "in", 222, 10, 20, 8),
                                             ctl(-1, K::label, "Gra&vity:", 125, 28, 50, 8),
                                             ctl(302, K::edit, "", 178, 26, 40, 12),
                                             ctl(602, K::label, "in", 222, 28, 20, 8),
                                             ctl(-1, K::label, "Spac&ing:", 125, 46, 50, 8),
                                             ctl(303, K::edit, "", 178, 44, 40, 12),
                                             ctl(603, K::label, "in", 222, 46, 20, 8),
                                             ctl(dlgid::ok, K::defaultButton, "OK", 134, 118, 50, 14),
                                             ctl(dlgid::cancel, K::button, "Cancel", 192, 118, 50, 14),
                                         }};

const dialogTemplate repeatTemplate{"DLGREP",
                                    "Auto-Repeat",
                                    200,
                                    90,
                                    {
                                        ctl(201, K::check, "&Enable Auto-Repeat", 7, 7, 120, 10),
                                        ctl(-1, K::label, "&Horizontal Offset:", 7, 25, 70, 8),
                                        ctl(301, K::edit, "", 80, 23, 50, 12),
                                        ctl(601, K::label, "in", 134, 25, 20, 8),
                                        ctl(-1, K::label, "&Vertical Offset:", 7, 43, 70, 8),
                                        ctl(302, K::edit, "", 80, 41, 50, 12),
                                        ctl(602, K::label, "in", 134, 43, 20, 8),
                                        ctl(dlgid::ok, K::defaultButton, "OK", 84, 68, 50, 14),
                                        ctl(dlgid::cancel, K::button, "Cancel", 142, 68, 50, 14),
                                    }};

const dialogTemplate restrictedTemplate{
    "DLGRSOP",
    "Restricted Operations",
    270,
    120,
    {
        ctl(201, K::check, "&Connectivity via wire labels", 7, 7, 250, 10),
        ctl(202, K::check, "Append &Page number to wire labels", 17, 21, 240, 10),
        ctl(203, K::check, "&Show unconnected pin warnings", 7, 35, 250, 10),
        ctl(204, K::check,
            "&Automatically generate digital stimulus for top level input/bidirectional interface ports", 7,
            49, 256, 18),
        ctl(205, K::check,
            "Show &Warnings for top level input/bidirectional interface ports without a stimulus defined", 17,
            69, 246, 18),
        ctl(dlgid::ok, K::defaultButton, "OK", 154, 98, 50, 14),
        ctl(dlgid::cancel, K::button, "Cancel", 212, 98, 50, 14),
    }};

const checkField<schematicDisplayRecord> schematicDisplayChecks[] = {
    {201, &schematicDisplayRecord::gridOn},     {203, &schematicDisplayRecord::orthogonal},
    {204, &schematicDisplayRecord::stayOnGrid}, {206, &schematicDisplayRecord::rubberBand},
    {208, &schematicDisplayRecord::cursorXY},   {209, &schematicDisplayRecord::textStayOnGrid},
    {210, &schematicDisplayRecord::snapToPin},
};

const checkField<partEditorDisplayRecord> partDisplayChecks[] = {
    {201, &partEditorDisplayRecord::gridOn},         {203, &partEditorDisplayRecord::snapToGrid},
    {205, &partEditorDisplayRecord::stayOnGrid},     {206, &partEditorDisplayRecord::cursorXY},
    {207, &partEditorDisplayRecord::textStayOnGrid},
};

std::string formatLength(int value, char unit) {
    char buffer[64] = {0};
    formatHundredths(value, unit, buffer);
    return buffer;
}

void setUnitLabels(dialog& d, char unit) {
    for (int id : {601, 602, 603})
        if (d.controls().has(id))
            d.setItemText(id, unit == 'm' ? "mm" : "in");
}

// A length as typed: an optional sign, digits, an optional point and digits, blanks around.
bool looksLikeNumber(const std::string& s) {
    size_t i = s.find_first_not_of(" \t");
    if (i == std::string::npos)
        return false;
    if (s[i] == '-' || s[i] == '+')
        ++i;
    size_t digits = 0, wholeDigits = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            ++digits;
            if (!point)
                ++wholeDigits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (s.find_first_not_of(" \t", i) != std::string::npos)
        return false;
    return digits > 0 && wholeDigits <= 6;
}

// Reads a length; reports a failure (`withText` appends the typed text to a reading error).
bool readReported(dialog& d, int id, char unit, int& value, bool withText) {
    const std::string text = d.getItemText(id);
    const int code = readOptionLength(text, unit, value);
    if (code == 0)
        return true;
    if (code == optmsg::limitEntries)
        errorReporter::showError(code, 0, formatLength(kLongestOptionLength, unit).c_str());
    else
        errorReporter::showError(code, 0, withText || code == optmsg::notANumber ? text.c_str() : nullptr);
    return false;
}

} // namespace

int readOptionLength(const std::string& text, char unit, int& value) {
    registerOptionMessages();
    std::string digits = text;
    const size_t start = digits.find_first_not_of(" \t");
    if (!looksLikeNumber(text)) {
        // More than six whole digits is far past the limit; anything else is no number.
        if (start != std::string::npos) {
            size_t i = start + (digits[start] == '-' || digits[start] == '+' ? 1 : 0);
            size_t n = 0;
            while (i + n < digits.size() && std::isdigit(static_cast<unsigned char>(digits[i + n])))
                ++n;
            if (n > 6 && digits.find_first_not_of("0123456789. \t", i) == std::string::npos)
                return optmsg::limitEntries;
        }
        return optmsg::notANumber;
    }
    int v = 0;
    if (const int code = parseHundredths(text.c_str(), unit, &v))
        return code;
    value = v;
    if (v < 0 || v > kLongestOptionLength)
        return optmsg::limitEntries;
    return 0;
}

// ---- Display Options (schematic) ----

mgrDsply::mgrDsply(char unit, const schematicDisplayRecord& r) : record(r), unit_(unit) {
    registerOptionMessages();
}

const dialogTemplate& mgrDsply::getTemplate() const {
    return schematicDisplayTemplate;
}

int mgrDsply::onInitDialog() {
    showChecks(*this, record, schematicDisplayChecks);
    setItemText(301, formatLength(record.gridSize, unit_));
    setItemText(302, formatLength(record.textGridSize, unit_));
    setItemText(303, formatLength(record.gravity, unit_));
    setUnitLabels(*this, unit_);
    return 1;
}

int mgrDsply::onButton(int id) {
    if (id != dlgid::ok)
        return 1;
    schematicDisplayRecord r = record;
    readChecks(*this, r, schematicDisplayChecks);
    bool ok = readReported(*this, 301, unit_, r.gridSize, false);
    ok = readReported(*this, 302, unit_, r.textGridSize, false) && ok;
    if (ok && (r.gridSize < 1 || r.textGridSize < 1)) {
        errorReporter::showError(optmsg::gridPositive);
        ok = false;
    }
    ok = readReported(*this, 303, unit_, r.gravity, false) && ok;
    if (!ok)
        return 0;
    record = r;
    return 1;
}

// ---- Display Options (part editor) ----

mgrDisp::mgrDisp(char unit, const partEditorDisplayRecord& r) : record(r), unit_(unit) {
    registerOptionMessages();
}

const dialogTemplate& mgrDisp::getTemplate() const {
    return partDisplayTemplate;
}

int mgrDisp::onInitDialog() {
    showChecks(*this, record, partDisplayChecks);
    setItemText(301, formatLength(record.gridSpacing, unit_));
    setItemText(302, formatLength(record.gravity, unit_));
    setItemText(303, formatLength(record.textSpacing, unit_));
    setUnitLabels(*this, unit_);
    return 1;
}

int mgrDisp::onButton(int id) {
    if (id != dlgid::ok)
        return 1;
    partEditorDisplayRecord r = record;
    readChecks(*this, r, partDisplayChecks);
    bool ok = readReported(*this, 301, unit_, r.gridSpacing, true);
    ok = readReported(*this, 302, unit_, r.gravity, true) && ok;
    ok = readReported(*this, 303, unit_, r.textSpacing, true) && ok;
    if (ok && (r.gridSpacing < 1 || r.textSpacing < 1)) {
        errorReporter::showError(optmsg::gridPositive);
        ok = false;
    }
    if (!ok)
        return 0;
    record = r;
    return 1;
}

// ---- Auto-Repeat ----

mgrRep::mgrRep(char unit, const autoRepeatRecord& r) : record(r), unit_(unit) {
    registerOptionMessages();
    record.horizontalText = formatLength(record.horizontal, unit_);
    record.verticalText = formatLength(record.vertical, unit_);
}

const dialogTemplate& mgrRep::getTemplate() const {
    return repeatTemplate;
}

int mgrRep::onInitDialog() {
    checkButton(201, record.enabled);
    setItemText(301, record.horizontalText);
    setItemText(302, record.verticalText);
    setUnitLabels(*this, unit_);
    return 1;
}

int mgrRep::onButton(int id) {
    if (id != dlgid::ok)
        return 1;
    autoRepeatRecord r = record;
    r.enabled = isButtonChecked(201) ? 1 : 0;
    r.reserved = 0;
    r.horizontalText = getItemText(301).substr(0, 99);
    r.verticalText = getItemText(302).substr(0, 99);
    // An offset may be negative (repeat to the left or up), within the same limit.
    auto read = [&](int field, int& value) {
        const std::string text = getItemText(field);
        std::string magnitude = text;
        const size_t minus = magnitude.find('-');
        const bool negative = minus != std::string::npos && magnitude.find_first_not_of(" \t") == minus;
        if (negative)
            magnitude.erase(minus, 1);
        int v = 0;
        const int code = readOptionLength(magnitude, unit_, v);
        if (code == optmsg::limitEntries) {
            errorReporter::showError(code, 0, formatLength(kLongestOptionLength, unit_).c_str());
            return false;
        }
        if (code) {
            errorReporter::showError(code, 0, text.c_str());
            return false;
        }
        value = negative ? -v : v;
        return true;
    };
    const bool ok = read(301, r.horizontal) && read(302, r.vertical);
    if (!ok)
        return 0;
    record = r;
    return 1;
}

// ---- Restricted Operations ----

mgrRestrictedOps::mgrRestrictedOps(const restrictedOpsRecord& r) : record(r) {
    registerOptionMessages();
}

const dialogTemplate& mgrRestrictedOps::getTemplate() const {
    return restrictedTemplate;
}

int mgrRestrictedOps::onInitDialog() {
    for (int i = 0; i < 5; ++i)
        checkButton(201 + i, record[static_cast<size_t>(i)] ? 1 : 0);
    enableItem(202, isButtonChecked(201) != 0);
    enableItem(205, isButtonChecked(204) != 0);
    focusItem(dlgid::ok, false);
    return 1;
}

int mgrRestrictedOps::onButton(int id) {
    switch (id) {
    case 201:
        enableItem(202, isButtonChecked(201) != 0);
        return 1;
    case 204: {
        const bool on = isButtonChecked(204) != 0;
        enableItem(205, on);
        checkButton(205, on ? 1 : 0);
        return 1;
    }
    case dlgid::ok:
        if (isButtonChecked(202) && askOkCancel("", resText(optmsg::appendPageNumber)) != answer::ok)
            return 0;
        for (int i = 0; i < 5; ++i)
            record[static_cast<size_t>(i)] = isButtonChecked(201 + i) ? 1 : 0;
        return 1;
    default:
        return 1;
    }
}

} // namespace capture
