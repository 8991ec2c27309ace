// The pin matching page: subcircuit terminals to symbol pins, and the netlist template.
#include "capture/wizards/sym_wiz_match_pins.h"

#include "capture/dialogs/status_prompt.h"
#include "capture/wizards/symbol_preview.h"

#include "capture/attribute.h"
#include "capture/cfg_keys.h"
#include "capture/error_reporter.h"
#include "capture/string_table.h"
#include "capture/system_services.h"
#include "capture/tool_launch.h"
#include "capture/wizards/sym_wiz_model_pages.h"
#include "capture/wizards/sym_wiz_pins.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace capture {

namespace {

constexpr int hiddenLayer = 24;
constexpr int templateLayer = 13;
// Limits the lines shown for one subcircuit, for example when its closing .ends is absent.
constexpr size_t maxShownLines = 512;

// The static flag makes the registration run on the first call only, so each new page can call
// this.
void registerMatchStrings() {
    static const resString strings[] = {
        {symwizmatch::notAllMatched,
         "Not all of the subcircuits terminals are matched to symbol pins.\nMatch "
         "them or click the Set Default Pin Names button."},
        {symwizmatch::prompt, "Map symbol pins to subcircuit terminals."},
    };
    static const bool once = (addResStrings(strings), true);
    (void)once;
}

// A leading '>' marks a hidden pin or an optional terminal. Rows and pin names carry the mark in
// their text, and it is removed before a name goes into the symbol.
bool marked(const std::string& s) {
    return !s.empty() && s[0] == '>';
}
std::string unmarked(const std::string& s) {
    return marked(s) ? s.substr(1) : s;
}
std::string terminalOf(const std::string& row) {
    return row.substr(0, row.find('\t'));
}
// A row is the terminal, then a tab and the pin once matched. "IN\tA" gives "A"; a plain "IN"
// gives an empty text, which means unmatched.
std::string pinOf(const std::string& row) {
    const size_t tab = row.find('\t');
    return tab == std::string::npos ? std::string() : row.substr(tab + 1);
}

// The "%" words of the symbol's TEMPLATE, without the "%".
std::vector<std::string> templatePins(const symdef& symbol) {
    // "X^@REFDES %IN %OUT @MODEL" gives IN and OUT, in that order. A lone "%" is dropped.
    std::vector<std::string> names;
    if (const attribute* t = symbol.attributeOfKind(akTEMPLATE)) {
        std::istringstream words(t->value());
        for (std::string w; words >> w;)
            if (w.size() > 1 && w[0] == '%')
                names.push_back(w.substr(1));
    }
    return names;
}

bool startsNoCase(const std::string& line, const std::string& prefix) {
    return line.size() >= prefix.size() && strncasecmp(line.c_str(), prefix.c_str(), prefix.size()) == 0;
}

} // namespace

// Starts the table afresh, so earlier matches are lost. Pins named in the template come first, in
// template order, and the rest follow in symbol order.
void pinMatchTable::fill(const symdef& symbol, const std::vector<std::string>& terminals) {
    pinNames.clear();
    auto take = [&](const pindef* pin) {
        // The pin is null when the template names one the symbol does not have. Pins with float
        // mode 'u' are not offered for matching.
        if (!pin || pin->getFloatMode() == 'u')
            return;
        const std::string shown = (isHiddenPin(symbol, *pin) ? ">" : "") + std::string(pin->getName());
        // Drops repeats: the second pass meets the template pins again, and several pins may share
        // one name.
        if (std::find(pinNames.begin(), pinNames.end(), shown) == pinNames.end())
            pinNames.push_back(shown);
    };
    for (const std::string& n : templatePins(symbol))
        take(symbol.findPin(n.c_str()));
    for (const auto& pin : symbol.pins)
        take(pin.get());
    rows.clear();
    // An optional terminal carries its default ("name=value"); ordinary node names never hold "=".
    for (const std::string& t : terminals)
        rows.push_back(t.find('=') != std::string::npos ? ">" + t : t);
}

// Pairs a terminal with a pin and keeps each pin on one terminal at most. It refuses a row out of
// range and a pair where only one side has the '>' mark, and then changes nothing.
bool pinMatchTable::match(size_t row, const std::string& pinName) {
    if (row >= rows.size() || marked(rows[row]) != marked(pinName))
        return false;
    // Frees the pin from its old row first. With "1\tA" and "2", giving A to row 1 leaves "1" and
    // "2\tA".
    for (std::string& r : rows)
        if (pinOf(r) == pinName)
            r = terminalOf(r);
    rows[row] = terminalOf(rows[row]) + "\t" + pinName;
    return true;
}

// Goes by position: the first template name to the first terminal, and so on. One name that is not
// among the pins drops the template order, and the order of pinNames is used from the top instead.
// A pair that match() refuses is passed over.
void pinMatchTable::matchDefaults(const symdef& symbol) {
    const std::vector<std::string> names = templatePins(symbol);
    bool byTemplate = !names.empty();
    for (size_t i = 0; byTemplate && i < rows.size() && i < names.size(); ++i) {
        if (std::find(pinNames.begin(), pinNames.end(), names[i]) != pinNames.end())
            match(i, names[i]);
        else if (std::find(pinNames.begin(), pinNames.end(), ">" + names[i]) != pinNames.end())
            match(i, ">" + names[i]);
        else
            byTemplate = false;
    }
    if (!byTemplate)
        for (size_t i = 0; i < rows.size() && i < pinNames.size(); ++i)
            match(i, pinNames[i]);
}

// Builds the text in terminal order and returns the number of matched pins, which the caller
// compares with pinNames. Terminals IN and OUT matched to A and B give "X^@REFDES %A %B @MODEL".
int pinMatchTable::writeTemplate(symdef& symbol) const {
    std::string text = "X^@REFDES";
    int count = 0;
    for (const std::string& row : rows) {
        const std::string pin = pinOf(row);
        if (pin.empty())
            continue;
        // A hidden pin also gets an attribute holding the terminal's default. The row
        // ">VCC=5\t>PWR" gives ipin(PWR) with the value 5, and "%PWR" in the text.
        if (marked(pin)) {
            const std::string terminal = terminalOf(row);
            const size_t eq = terminal.find('=');
            auto* a = new attribute(("ipin(" + unmarked(pin) + ")").c_str(),
                                    eq == std::string::npos ? "" : terminal.substr(eq + 1).c_str());
            a->setLayers(0, hiddenLayer);
            symbol.replaceAttribute(a);
        }
        text += " %" + unmarked(pin);
        ++count;
    }
    text += " @MODEL";
    if (attribute* old = symbol.attributeOfKind(akTEMPLATE))
        symbol.deleteAttribute(old);
    // An incomplete match must not leave a template that lacks some pins, so one is added only
    // when the count agrees.
    if (count == static_cast<int>(pinNames.size()))
        symbol.addAttribute(new attribute(akTEMPLATE, text.c_str(), templateLayer));
    return count;
}

// Returns the named subcircuit with the comment lines above it, or nothing when it is not found;
// firstOut is left untouched in that case.
std::vector<std::string> subcircuitText(const std::vector<std::string>& lines, const std::string& name,
                                        int* firstOut) {
    // The size of the list stands for "not found", and it also ends the search at the first hit.
    size_t header = lines.size();
    // ".subckt " has 8 characters, so the test looks at the one just after the name. For OPA, the
    // line ".subckt OPA2" is refused, as '2' is not a space.
    for (size_t i = 0; i < lines.size() && header == lines.size(); ++i)
        if (startsNoCase(lines[i], ".subckt " + name) &&
            (lines[i].size() == 8 + name.size() ||
             std::isspace(static_cast<unsigned char>(lines[i][8 + name.size()]))))
            header = i;
    if (header == lines.size())
        return {};
    // Goes back over the lines above the header until one that starts with "*$" or .ends, which
    // belongs to the previous model.
    size_t first = header;
    while (first > 0 && !startsNoCase(lines[first - 1], "*$") && !startsNoCase(lines[first - 1], ".ends"))
        --first;
    while (first < header && lines[first].find_first_not_of(" \t") == std::string::npos)
        ++first;
    std::vector<std::string> shown;
    for (size_t i = first; i < lines.size() && shown.size() < maxShownLines; ++i) {
        shown.push_back(lines[i]);
        if (i > header && startsNoCase(lines[i], ".ends"))
            break;
    }
    // The index counts from 0 in the whole file; the page adds 1 when it opens the editor.
    if (firstOut)
        *firstOut = static_cast<int>(first);
    return shown;
}

// Sets PART and MODEL to the subcircuit name, creating them where needed. A REFDES that is already
// there keeps its text and only loses the flag bit.
void prepareSubcircuitSymbol(symdef& symbol, const std::string& subcircuit) {
    for (int32_t kind : {akPART, akMODEL}) {
        attribute* a = symbol.attributeOfKind(kind);
        if (a)
            a->setValue(subcircuit.c_str());
        else
            a = symbol.addAttribute(new attribute(kind, subcircuit.c_str(), templateLayer));
        // Applied to a MODEL that was already there as well as to a new one.
        if (kind == akMODEL)
            a->setLayers(0, hiddenLayer);
    }
    if (attribute* r = symbol.attributeOfKind(akREFDES))
        r->flags &= ~uint32_t(0x8);
    else
        symbol.addAttribute(new attribute(akREFDES, "X?", templateLayer))->flags &= ~uint32_t(0x8);
}

// symbol points to the caller's owner, so it must not be null, though the owner may be empty. The
// body reads group_ because group has been moved from.
mgrWizMatchPins::mgrWizMatchPins(subcktGroup group, modLib* index, std::unique_ptr<symdef>* symbol)
    : group_(std::move(group)), index_(index), symbol_(symbol) {
    registerMatchStrings();
    helpTopic = 53781;
    if (*symbol_ && !group_.names.empty())
        prepareSubcircuitSymbol(**symbol_, group_.names.front());
}

const dialogTemplate& mgrWizMatchPins::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d;
        d.name = "DLGWIZ_TEMPLATE_GEN";
        d.title = "Symbol Wizard: Match subcircuit terminals to symbol pins";
        d.width = 320;
        d.height = 240;
        const std::tuple<int, controlKind, const char*, int, int, int, int> controls[] = {
            {601, controlKind::label,
             "For each subcircuit terminal, click the symbol pin name that corresponds to it.", 10, 6, 300,
             10},
            {1201, controlKind::label, "Subcircuit Terminal", 10, 20, 70, 10},
            {1202, controlKind::label, "Pin Name", 80, 20, 60, 10},
            {401, controlKind::listBox, "", 10, 30, 130, 70},
            {604, controlKind::label, "Pin Names", 150, 20, 60, 10},
            {402, controlKind::listBox, "", 150, 30, 70, 70},
            {606, controlKind::label, "Symbol", 230, 20, 80, 10},
            {105, controlKind::button, "", 230, 30, 80, 70},
            {104, controlKind::button, "Set Default Pin Names", 10, 104, 130, 14},
            {607, controlKind::label, "Model Library File", 10, 122, 300, 10},
            {403, controlKind::listBox, "", 10, 134, 300, 60},
            {103, controlKind::button, "View Library File", 10, 198, 80, 14},
            {605, controlKind::label, "Click here to view the entire model library file.", 96, 201, 214, 10}};
        for (const auto& [id, kind, text, x, y, w, h] : controls)
            d.controls.push_back(templateControl(id, kind, text, x, y, w, h));
        addWizardButtons(d, 220);
        return d;
    }();
    return t;
}

// May run again for the same page. The library lines are kept from the first time, while the table
// and the lists are built anew.
int mgrWizMatchPins::onInitDialog() {
    mgrWiz::onInitDialog();
    showStatusPromptId(symwizmatch::prompt);
    enableItem(wizid::finish, false);
    if (!linesRead_ && index_) {
        // Set before the file is opened, so a failed open is not tried again and the text list
        // just stays empty.
        linesRead_ = true;
        if (FILE* f = std::fopen(index_->pathText().c_str(), "r")) {
            std::string line;
            for (int c; (c = std::fgetc(f)) != EOF;) {
                // Carriage returns are dropped, so files with either kind of line ending give the
                // same lines. A last line without a newline is added after the loop.
                if (c == '\n') {
                    lines_.push_back(line);
                    line.clear();
                } else if (c != '\r') {
                    line += static_cast<char>(c);
                }
            }
            if (!line.empty())
                lines_.push_back(line);
            std::fclose(f);
        }
    }
    listReset(403);
    if (!group_.names.empty())
        for (const std::string& l : subcircuitText(lines_, group_.names.front(), &firstShown_))
            listAdd(403, l);
    // Must come before the lists are filled, as both are copies of the table. A click on 402 later
    // uses the list index directly in pinNames.
    if (*symbol_)
        table.fill(**symbol_, group_.terminals);
    listReset(402);
    for (const std::string& n : table.pinNames)
        listAdd(402, n);
    showRows(0);
    showSymbolPicture(*this, 105, symbol_->get());
    return 0;
}

// The range check covers an empty list, where row 0 does not exist.
void mgrWizMatchPins::showRows(int select) {
    listReset(401);
    for (const std::string& r : table.rows)
        listAdd(401, r);
    if (select >= 0 && select < listCount(401))
        listSelect(401, select);
}

int mgrWizMatchPins::onCommand(int id, int code) {
    if (id == 402) {
        if (code == notifycode::selectionChange) {
            const int pin = listSelection(402);
            const int row = listSelection(401);
            // After a match the selection moves to the next terminal, so the pins can be clicked
            // in terminal order; on the last row it stays. A refused pair leaves the list as it
            // is.
            if (pin >= 0 && row >= 0 && table.match(static_cast<size_t>(row), table.pinNames[pin]))
                showRows(row + 1 < listCount(401) ? row + 1 : row);
            // The selection is cleared so that clicking the same pin again counts as a change.
            listSelect(402, -1);
        }
        return 1;
    }
    return mgrWiz::onCommand(id, code);
}

int mgrWizMatchPins::onButton(int id) {
    if (id == 104 && *symbol_) {
        table.matchDefaults(**symbol_);
        showRows(0);
    } else if (id == 103 && index_) {
        std::string editor = cfg::TEXTEDITCMD.c_str();
        if (!editor.empty()) {
            char number[32];
            // With firstShown_ at 41 this gives " /g42". It is added after quoting, so that it
            // stays a separate argument and not part of the editor's path.
            std::snprintf(number, sizeof number, " /g%d", firstShown_ + 1);
            viewCommand = quoteForCommandLine(editor) + number;
            launchToolWithFile(viewCommand, index_->pathText());
        }
    }
    return 1;
}

// Writes the template into the symbol as well as checking it, so the next page finds it there. It
// returns 1, after a message, when some pin has no terminal. Without a symbol the count is 0.
int mgrWizMatchPins::checkNext() {
    const int count = *symbol_ ? table.writeTemplate(**symbol_) : 0;
    if (count != static_cast<int>(table.pinNames.size())) {
        errorReporter::showError(symwizmatch::notAllMatched);
        return 1;
    }
    return 0;
}

// Passes on the same pointer to the owner, so the next page works on the symbol changed here.
std::unique_ptr<mgrWizIf> mgrWizMatchPins::nextPage() {
    return std::make_unique<mgrWizSymbolDesc>(symbol_, 1);
}

} // namespace capture
