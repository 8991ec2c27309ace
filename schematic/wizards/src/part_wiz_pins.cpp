// The Part Wizard's pin tables: the auto sequence, gaps, pasted tables, cell edits and
// "Create Part".
#include "capture/wizards/part_wiz_pins.h"

#include "capture/bus_names.h"
#include "capture/dialogs/message_boxes.h"
#include "capture/error_reporter.h"
#include "capture/liblist.h"
#include "capture/name_checks.h"
#include "capture/string_table.h"
#include "capture/wizards/sym_wiz_pins.h"

#include <algorithm>
#include <filesystem>
#include <cctype>
#include <mutex>
#include <sstream>
#include <strings.h>

namespace capture {

namespace {

// Message texts keyed by the codes that addOne, addSequence, editCell and createPart return, so
// one code both reports a refusal to the caller and picks its text. The newLibrary text keeps its
// %s because createPart replaces that marker with the library path.
constexpr resString kPartWizardTexts[] = {
    {partwizmsg::badNumber, "Please enter a correct numeric value."},
    {partwizmsg::partName, "Please enter the part name."},
    {partwizmsg::noLibrary, "Please select or enter the destination library for the part."},
    {partwizmsg::startName, "Please enter a valid pin name in the 'Auto' section."},
    {partwizmsg::startNumber, "Please enter a valid pin number in the 'Auto Sequence' section."},
    {partwizmsg::duplicateName,
     "Pin name duplication found. Please enter a unique pin name in the 'Auto Sequence' section."},
    {partwizmsg::duplicateNumber,
     "Pin number duplication found. Please enter a unique pin number in the 'Auto Sequence' section."},
    {partwizmsg::multiSignal, "Can not automatically increment a multi-signal pin name."},
    {partwizmsg::nameUnique, "The pin name must be unique."},
    {partwizmsg::numberUnique, "The pin number must be unique."},
    {partwizmsg::netName, "Net names cannot contain spaces."},
    {partwizmsg::badTableRow, "These rows of the pasted table were not added: "},
    {partwizmsg::newLibrary, "A new part library %s will be created. Continue?"},
    {partwizmsg::cannotCreate, "The library file could not be created."},
    {partwizmsg::noBody, "Choose a shape for the part first."},
};

// Pairs the one-letter code stored in a pin with the text its table cell shows. letterOf and
// textOf search such an array in opposite directions, so both the letters and the texts must be
// unique within a table.
struct letterName {
    char letter;
    const char* text;
};
// The texts of the tables' "Pin Type" and "ERC" cells.
constexpr letterName kShapes[] = {
    {'n', "Normal"}, {'c', "Clock"}, {'b', "Bubble"}, {'k', "Inverted Clock"}, {'o', "ANSI Output"},
    {'i', "ANSI Input"}, {'p', "ANSI Inverted Clock"}, {'z', "Zero Length"}, {'r', "Normal (long)"},
    {'s', "Clock (long)"}, {'t', "Bubble (long)"}, {'u', "Inverted Clock (long)"},
};
// The first entry is also what textOf falls back to for a letter it does not find, so the order of
// this table is not free.
constexpr letterName kErcTypes[] = {
    {'x', "Don't Care"}, {'i', "Input"}, {'o', "Output"}, {'b', "Bidirectional"},
    {'h', "HighZ"}, {'c', "Open Collector"}, {'e', "Open Emitter"}, {'p', "Power"},
};

// Ignores case and gives 0 when no text matches, which callers test as false. No entry may
// therefore use 0 as its letter.
template <size_t N>
char letterOf(const letterName (&names)[N], const std::string& text) {
    for (const letterName& l : names)
        if (strcasecmp(l.text, text.c_str()) == 0)
            return l.letter;
    return 0;
}

// An unlisted letter reads as the first entry, so a pin with an unknown shape shows as "Normal"
// and one with an unknown ERC type as "Don't Care".
template <size_t N>
std::string textOf(const letterName (&names)[N], char letter) {
    for (const letterName& l : names)
        if (l.letter == letter)
            return l.text;
    return names[0].text;
}

// Hands the code back after showing it, so a refusal can be reported and returned in one
// statement. Since 0 stands for success in the callers, only non-zero codes belong here.
int shown(int code, const char* extra = nullptr) {
    errorReporter::showError(code, 0, extra);
    return code;
}

// The comma is refused here as well as whatever checkSignalName rejects, and an empty name never
// passes.
bool validName(const std::string& name) {
    return !name.empty() && name.find(',') == std::string::npos && checkSignalName(name.c_str()) == 0;
}

// Unlike a pin name, a net may be empty: that means the pin has no global net of its own.
bool validNet(const std::string& net) {
    return net.empty() || checkSignalName(net.c_str()) == 0;
}

// Carriage return counts as blank, so a table pasted with CR LF line ends leaves none on its last
// cell. For "  A1\r" the first and last kept characters are at 2 and 3, giving the two characters
// "A1"; a cell of blanks alone becomes empty.
std::string trimmedCell(std::string text) {
    const size_t a = text.find_first_not_of(" \t\r"), b = text.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : text.substr(a, b - a + 1);
}

// Anything not listed counts as false, including an empty cell. The "1" matches what cellText
// writes for a hidden pin, so a cell's own text can be read back.
bool truthOf(const std::string& text) {
    return text == "1" || strcasecmp(text.c_str(), "yes") == 0 || strcasecmp(text.c_str(), "hidden") == 0 ||
           strcasecmp(text.c_str(), "true") == 0;
}

} // namespace

std::vector<std::string> partPinTypeTexts() {
    std::vector<std::string> out;
    for (const letterName& l : kShapes)
        out.push_back(l.text);
    return out;
}

std::vector<std::string> partErcTexts() {
    std::vector<std::string> out;
    for (const letterName& l : kErcTypes)
        out.push_back(l.text);
    return out;
}

// Gives 0 for a text that is not in the table, as letterOf does.
char partPinTypeLetter(const std::string& text) {
    return letterOf(kShapes, text);
}

char partErcLetter(const std::string& text) {
    return letterOf(kErcTypes, text);
}

// May be called repeatedly: the once flag lets the table be added a single time, even when several
// threads get here together.
void registerPartWizardStrings() {
    static std::once_flag once;
    std::call_once(once, [] { addResStrings(kPartWizardTexts); });
}

// Steps the last run of digits by one and keeps its width with leading zeros: "A09" goes up to
// "A10", "A10" goes down to "A09" and "A99" grows to "A100". Without trailing digits, or when the
// step would go below zero, it returns false and leaves the text untouched.
bool stepPinText(std::string& text, bool increase) {
    std::string work = text;
    // A pair of enclosing backslashes is taken off before counting and put back at the end, so
    // "\Q1\" steps to "\Q2\". The size test keeps a lone backslash from counting as both ends.
    const bool slashes = work.size() > 1 && work.front() == '\\' && work.back() == '\\';
    if (slashes)
        work = work.substr(1, work.size() - 2);
    std::string prefix, core = work, suffixOpen, suffixClose;
    const size_t close = work.rfind(']');
    const size_t open = close == std::string::npos ? std::string::npos : work.rfind('[', close);
    const bool bracket = open != std::string::npos && open < close;
    // With brackets only the text between them is counted, so "D[7]" becomes "D[8]" although the
    // name does not end in a digit.
    if (bracket) {
        prefix = work.substr(0, open);
        core = work.substr(open + 1, close - open - 1);
    }
    size_t digits = core.size();
    // The cast matters because isdigit is undefined for negative char values, which letters
    // outside ASCII can have.
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(core[digits - 1])))
        --digits;
    // Eighteen digits fit a long long with room for the step, so stoll cannot overflow below; a
    // longer counter is refused.
    if (digits == core.size() || core.size() - digits > 18)
        return false;
    const std::string counter = core.substr(digits);
    const long long value = std::stoll(counter) + (increase ? 1 : -1);
    if (value < 0)
        return false;
    std::string number = std::to_string(value);
    if (number.size() < counter.size())
        number.insert(0, counter.size() - number.size(), '0');
    // Characters before the digits inside brackets stay inside them (A[B3] steps to A[B4]).
    const std::string lead = core.substr(0, digits);
    std::string result = bracket ? prefix + "[" + lead + number + "]" : lead + number;
    if (slashes)
        result = "\\" + result + "\\";
    text = result;
    return true;
}

// The texts are registered before anything else, so a message raised from here on finds its
// wording.
partWizardPins::partWizardPins() {
    registerPartWizardStrings();
    // The wizard opens with "Rectangle" chosen: its body is there before any pin.
    setShape(symshape::rectangular);
}

partWizardPins::~partWizardPins() = default;

// Rows of a side are simply its pins in the order of the symbol's array, gaps included, so a row
// number is an index into this result. The pointers do not own the pins, and one dangles once its
// pin is removed from the symbol.
std::vector<pindef*> partWizardPins::sidePins(int side) const {
    std::vector<pindef*> out;
    for (const auto& p : state.symbol->pins)
        if (symdef::pinSideIndex(p.get()) == side)
            out.push_back(p.get());
    return out;
}

// Recomputes the positions of a whole side from the array order, then lays out the symbol. Each
// change to a side ends here: adding, pasting, deleting and editing all call it once after their
// last pin, so single steps need not leave a finished layout.
void partWizardPins::placeSide(int side) {
    // The side starts where its first place is, whichever pin stood there before a reorder.
    const std::vector<pindef*> pins = sidePins(side);
    if (!pins.empty() && state.shape != symshape::other) {
        // Takes the smallest coordinate along the side and keeps the first pin's other coordinate.
        // If the pins of a left side stand at y 30, 10 and 20 after a reorder, the first one is
        // moved to y 10 and the row starts there.
        zpoint start = pins[0]->pos;
        for (const pindef* p : pins) {
            if (side == pinside::left || side == pinside::right)
                start.y = std::min(start.y, p->pos.y);
            else
                start.x = std::min(start.x, p->pos.x);
        }
        pins[0]->moveTo(start);
    }
    int position = 1;
    for (pindef* p : sidePins(side))
        placePinOnSide(state, *p, side, position++);
    // The Part Wizard's hidden pins keep their places in the row like the others.
    layoutWizardSymbol(state, false);
}

// Adds one pin or refuses it, having already shown the message for the code it returns. Both
// duplicate checks come before the pin is built, so a refusal leaves the symbol as it was. The
// caller must run placeSide afterwards.
int partWizardPins::addOne(int side, const std::string& name, const std::string& number, const partPinDefaults& d) {
    symdef& sym = *state.symbol;
    if (sym.hasPinNamed(name.c_str()))
        return shown(partwizmsg::duplicateName);
    // Numbers are compared without regard to case, so "a1" collides with "A1". The null test
    // covers pins that carry no number.
    for (const auto& p : sym.pins)
        if (p->getPinNumber() && strcasecmp(p->getPinNumber(), number.c_str()) == 0)
            return shown(partwizmsg::duplicateNumber);
    auto pin = std::make_unique<pindef>(name.c_str(), d.shape, number.c_str());
    pin->setErcType(d.erc);
    pindef& added = *pin;
    sym.pins.push_back(std::move(pin));
    // A pin joins the end of its side, facing the body.
    placePinOnSide(state, added, side, static_cast<int>(sidePins(side).size()) + 1);
    // A hidden pin needs a net, so without a given one it takes its own name: a hidden "VCC" with
    // no net entered joins "VCC". A visible pin gets a net attribute only when a net was given.
    if (d.hidden)
        setPinHiddenNet(sym, added, d.globalNet.empty() ? name.c_str() : d.globalNet.c_str());
    else if (!d.globalNet.empty())
        sym.setPinAttribute(added.getName(), d.globalNet.c_str(), false);
    return 0;
}

// Moves startName and startNumber on to the next pin and tells whether a further pin can follow. A
// part that cannot be stepped is cleared, so the next attempt asks for a new value rather than
// repeating a used one.
bool partWizardPins::advanceSequence(bool several) {
    const std::string name = startName;
    if (busMemberCount(name.c_str()) > 1) {
        if (several || name.front() == '[') {
            shown(partwizmsg::multiSignal);
            return false;
        }
        // After a single bus pin the name is cut at its bracket, leaving the bare prefix as the
        // next start: "D[0:7]" becomes "D". The search starts at 1 because a name opening with a
        // bracket was turned away above.
        const size_t bracket = name.find('[', 1);
        if (bracket != std::string::npos)
            startName = name.substr(0, bracket);
    } else if (!stepPinText(startName, nameIncrease)) {
        startName.clear();
    }
    const bool hadNumber = !startNumber.empty();
    // The number is stepped even if the name has just been cleared, so it stays one ahead of the
    // pin that was added.
    if (!hadNumber || !stepPinText(startNumber, numberIncrease)) {
        startNumber.clear();
        return false;
    }
    return !startName.empty();
}

int partWizardPins::addPins(int side, int count) {
    return addSequence(side, count, nullptr, std::string::npos);
}

// Adds counted pins, or one entry per pasted pin, in which case the given count is replaced.
// Returns 0 or the code of the refusal that stopped it; pins added before that stay. An
// insertAfter at or beyond the side's pin count, such as npos, means the end.
int partWizardPins::addSequence(int side, int count, const std::vector<partPinCopy>* pasted, size_t insertAfter) {
    if (!hasBody)
        return 0;
    if (pasted)
        count = static_cast<int>(pasted->size());
    if (count <= 0)
        return 0;
    if (!validName(startName))
        return shown(partwizmsg::startName);
    if (startNumber.empty())
        return shown(partwizmsg::startNumber);
    if (!validNet(defaults.globalNet))
        return shown(partwizmsg::netName);
    // Several pins of a bus name cannot be counted on: refused before any pin is added.
    if (count > 1 && busMemberCount(startName.c_str()) > 1)
        return shown(partwizmsg::multiSignal);
    // Where the new pins go in the symbol's array: after the side's first `insertAfter` pins.
    pindefArray& all = state.symbol->pins;
    const std::vector<pindef*> before = sidePins(side);
    size_t at = all.size();
    // The side's position has to be turned into an index of the whole array, where pins of other
    // sides may lie between. Position 0 means in front of the side's first pin; otherwise the slot
    // follows the pin numbered insertAfter.
    if (insertAfter < before.size()) {
        const pindef* anchor = insertAfter == 0 ? before.front() : before[insertAfter - 1];
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].get() == anchor)
                at = insertAfter == 0 ? i : i + 1;
    }
    // New pins are first appended and then moved into their slot. Only the owning pointer moves,
    // so raw pindef pointers stay valid. With `at` starting at 2, three new pins go to 2, 3 and 4
    // because each call raises it by one, which keeps their order.
    auto moveLastTo = [&all](size_t to) {
        if (to >= all.size() - 1)
            return;
        std::unique_ptr<pindef> last = std::move(all.back());
        all.pop_back();
        all.insert(all.begin() + static_cast<std::ptrdiff_t>(to), std::move(last));
    };
    int result = 0;
    for (int i = 0; i < count; ++i) {
        const partPinCopy* copy = pasted ? &(*pasted)[static_cast<size_t>(i)] : nullptr;
        // A pasted gap uses up neither a name nor a number: the sequence is not advanced for it.
        if (copy && copy->gap) {
            all.push_back(state.makeSpacer());
            placePinOnSide(state, *all.back(), side, static_cast<int>(sidePins(side).size()) + 1);
            moveLastTo(at++);
            continue;
        }
        if (!validName(startName)) {
            result = shown(partwizmsg::startName);
            break;
        }
        if (startNumber.empty()) {
            result = shown(partwizmsg::startNumber);
            break;
        }
        partPinDefaults d = defaults;
        // Only shape, ERC type, hidden flag and net come from the copied pin. Its name and number
        // come from the running sequence, as the originals would be duplicates.
        if (copy)
            d = {copy->shape, copy->erc, copy->hidden, copy->globalNet};
        // The sequence advances only after a success, so after a refusal startName and startNumber
        // still hold the values that were refused.
        if (const int code = addOne(side, startName, startNumber, d)) {
            result = code;
            break;
        }
        moveLastTo(at++);
        if (!advanceSequence(count > 1))
            break;
    }
    // Reached after a break as well, so pins added before a refusal are still put in their places.
    placeSide(side);
    return result;
}

void partWizardPins::addGap(int side) {
    if (!hasBody)
        return;
    auto gap = state.makeSpacer();
    pindef& added = *gap;
    state.symbol->pins.push_back(std::move(gap));
    placePinOnSide(state, added, side, static_cast<int>(sidePins(side).size()) + 1);
    placeSide(side);
}

// Reads one pin per line in the order number, name, type, ERC, hidden, net, and returns how many
// were added. For "12,CLK,Clock,Input,no" that is pin 12 with shape 'c' and ERC 'i', not hidden. A
// bad line is skipped without undoing the good ones.
int partWizardPins::pasteTable(int side, const std::string& table, std::vector<std::string>* refused) {
    if (!hasBody)
        return 0;
    std::vector<std::string> bad;
    int added = 0;
    std::stringstream lines(table);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        if (trimmedCell(line).empty())
            continue;
        // One tab anywhere in the line makes tab the separator, so commas then stay inside their
        // cells.
        const char separator = line.find('\t') != std::string::npos ? '\t' : ',';
        std::vector<std::string> cells;
        std::stringstream parts(line);
        std::string cell;
        while (std::getline(parts, cell, separator))
            cells.push_back(trimmedCell(cell));
        // Cells missing at the end of a line keep these defaults. An empty type or ERC cell does
        // too, but a Hidden cell that is present and empty means not hidden.
        partPinDefaults d = defaults;
        const std::string number = cells.size() > 0 ? cells[0] : std::string();
        const std::string name = cells.size() > 1 ? cells[1] : std::string();
        // Holds the first reason found; each later check runs only while it is empty, so a line is
        // reported once, with one cause.
        std::string why;
        if (number.empty() || number.find_first_of(" ,") != std::string::npos)
            why = "no pin number";
        else if (!validName(name) || busMemberCount(name.c_str()) > 1)
            why = "not a pin name";
        if (why.empty() && cells.size() > 2 && !cells[2].empty()) {
            d.shape = letterOf(kShapes, cells[2]);
            // The stored letter itself is accepted in place of the full text.
            if (!d.shape && cells[2].size() == 1 && isPinTypeLetter(cells[2][0]))
                d.shape = cells[2][0];
            if (!d.shape)
                why = "unknown pin type " + cells[2];
        }
        if (why.empty() && cells.size() > 3 && !cells[3].empty()) {
            d.erc = letterOf(kErcTypes, cells[3]);
            if (!d.erc && cells[3].size() == 1 && textOf(kErcTypes, char(std::tolower(cells[3][0]))) != kErcTypes[0].text)
                d.erc = static_cast<char>(std::tolower(static_cast<unsigned char>(cells[3][0])));
            if (!d.erc)
                why = "unknown ERC type " + cells[3];
        }
        if (cells.size() > 4)
            d.hidden = truthOf(cells[4]);
        if (cells.size() > 5)
            d.globalNet = cells[5];
        if (why.empty() && !validNet(d.globalNet))
            why = "net name with spaces";
        const symdef& sym = *state.symbol;
        if (why.empty() && sym.hasPinNamed(name.c_str()))
            why = "pin name " + name + " is taken";
        if (why.empty())
            for (const auto& p : sym.pins)
                if (p->getPinNumber() && strcasecmp(p->getPinNumber(), number.c_str()) == 0)
                    why = "pin number " + number + " is taken";
        if (why.empty()) {
            // The reasons are gathered for one message at the end, so addOne must not show its
            // own. The earlier setting is put back at once, since the final message has to appear.
            const bool muted = errorReporter::setMuted(true);
            const int code = addOne(side, name, number, d);
            errorReporter::setMuted(muted);
            if (code)
                why = "refused";
        }
        if (!why.empty()) {
            bad.push_back("line " + std::to_string(lineNumber) + " (" + why + ")");
            continue;
        }
        ++added;
    }
    placeSide(side);
    if (!bad.empty()) {
        std::string list;
        for (const std::string& b : bad)
            list += (list.empty() ? "" : ", ") + b;
        shown(partwizmsg::badTableRow, list.c_str());
    }
    if (refused)
        *refused = bad;
    return added;
}

void partWizardPins::deleteRows(int side, const std::vector<int>& rows) {
    if (!hasBody)
        return;
    // Row numbers refer to this list taken before any removal, so deleting rows 1 and 2 takes the
    // two pins the user saw there, although the second has moved up by then.
    const std::vector<pindef*> pins = sidePins(side);
    for (int r : rows)
        if (r >= 0 && r < static_cast<int>(pins.size())) {
            // The net attribute is keyed by pin name and kept in the symbol, so it goes first,
            // while the pin can still supply that name.
            state.symbol->setPinAttribute(pins[static_cast<size_t>(r)]->getName(), nullptr, true);
            state.symbol->removePin(pins[static_cast<size_t>(r)]);
        }
    placeSide(side);
}

std::string partWizardPins::cellText(int side, int row, partColumn column) const {
    const std::vector<pindef*> pins = sidePins(side);
    if (row < 0 || row >= static_cast<int>(pins.size()))
        return {};
    const pindef& p = *pins[static_cast<size_t>(row)];
    switch (column) {
    case partColumn::pin:
        return p.getPinNumber() ? p.getPinNumber() : "";
    case partColumn::name:
        return p.getName();
    case partColumn::type:
        return textOf(kShapes, p.getShape());
    case partColumn::erc:
        return textOf(kErcTypes, p.getErcType());
    case partColumn::hidden:
        return p.hidden ? "1" : "0";
    // The net is not a member of the pin: it is looked up in the symbol under the pin's name.
    case partColumn::globalNet: {
        const attribute* a = state.symbol->findPinAttribute(p.getName());
        return a ? a->value() : "";
    }
    }
    return {};
}

// Applies one value to several rows and goes on after a refused one. It shows and returns only the
// first code, or 0. Gaps and rows out of range are passed over, and an empty number or name
// changes nothing.
int partWizardPins::editCell(int side, const std::vector<int>& rows, partColumn column, const std::string& value) {
    if (!hasBody)
        return 0;
    symdef& sym = *state.symbol;
    const std::vector<pindef*> pins = sidePins(side);
    int first = 0;
    for (int r : rows) {
        if (r < 0 || r >= static_cast<int>(pins.size()) || state.isSpacePin(pins[static_cast<size_t>(r)]))
            continue;
        pindef& p = *pins[static_cast<size_t>(r)];
        int code = 0;
        switch (column) {
        case partColumn::pin: {
            if (value.empty())
                break;
            const std::string old = p.getPinNumber() ? p.getPinNumber() : "";
            p.setPinNumber(value.c_str());
            // The new number is set first and then checked against the other pins, so a clash has
            // to restore the old one. Giving "5" to two selected rows changes the first and
            // refuses the second.
            if (sym.hasOtherPinNumber(&p)) {
                p.setPinNumber(old.c_str());
                code = partwizmsg::numberUnique;
            }
            break;
        }
        case partColumn::name: {
            if (value.empty())
                break;
            if (const int bad = checkSignalName(value.c_str())) {
                code = bad;
                break;
            }
            const std::string old = p.getName();
            p.setName(value.c_str());
            if (sym.hasOtherPinNamed(&p)) {
                p.setName(old.c_str());
                code = partwizmsg::nameUnique;
                break;
            }
            // The global net follows the pin to its new name.
            const attribute* net = sym.findPinAttribute(old.c_str());
            // The value is copied before the old attribute is deleted. Deleting must come before
            // setting: if the name was replaced by itself, the reverse order would drop the net
            // just written.
            const std::string netValue = net ? net->value() : "";
            sym.setPinAttribute(old.c_str(), nullptr, true);
            if (!netValue.empty())
                sym.setPinAttribute(value.c_str(), netValue.c_str(), false);
            break;
        }
        case partColumn::type:
            // A text that is not in the table leaves the pin as it is and raises no message.
            if (const char letter = letterOf(kShapes, value))
                p.setPinType(letter, true);
            break;
        case partColumn::erc:
            if (const char letter = letterOf(kErcTypes, value))
                p.setErcType(letter);
            break;
        case partColumn::hidden: {
            const attribute* net = sym.findPinAttribute(p.getName());
            // Hiding a pin keeps a net it already has and otherwise uses the pin's name; unhiding
            // passes no net at all.
            const std::string netValue = net && !net->value().empty() ? net->value() : p.getName();
            setPinHiddenNet(sym, p, truthOf(value) ? netValue.c_str() : nullptr);
            break;
        }
        case partColumn::globalNet:
            if (!validNet(value))
                code = partwizmsg::netName;
            else
                sym.setPinAttribute(p.getName(), value.empty() ? nullptr : value.c_str(), value.empty());
            break;
        }
        if (code && !first)
            first = code;
    }
    if (first)
        shown(first);
    placeSide(side);
    return first;
}

// Stores a flattened copy of the wizard's symbol under the given name. Returns 0 when stored,
// otherwise a message code or the result of the storing call. The name, body and library text are
// checked before any question is asked or folder made.
int partWizardPins::createPart(const std::string& name, const std::string& description, const std::string& libraryText,
                               std::string* message) {
    if (checkSymbolName(name.c_str()) != 0 || name.empty())
        return shown(partwizmsg::partName);
    if (!hasBody)
        return shown(partwizmsg::noBody);
    if (libraryText.empty())
        return shown(partwizmsg::noLibrary);
    const partLibraryChoice where = resolvePartLibrary(libraryText, libraryPathList());
    std::string libraryPath = where.found;
    if (libraryPath.empty()) {
        libraryPath = where.proposal;
        // A text without a dot gets the extension: "mylib" becomes "mylib.slb", while "mylib.slb"
        // is taken as typed.
        if (libraryPath.empty()) // no library folders: the text where it stands
            libraryPath = libraryText.find('.') == std::string::npos ? libraryText + ".slb" : libraryText;
        std::string question = resText(partwizmsg::newLibrary);
        question.replace(question.find("%s"), 2, libraryPath);
        // Declining is not shown as an error, yet the non-zero code tells the caller that nothing
        // was stored.
        if (askOkCancelText(question, 0) != answer::ok)
            return partwizmsg::newLibrary;
        // The folder is made one level deep; a store that still fails says why.
        std::error_code ignored;
        std::filesystem::create_directory(std::filesystem::path(libraryPath).parent_path(), ignored);
    }
    symdef& sym = *state.symbol;
    // Only hidden pins keep a global net.
    for (const auto& p : sym.pins)
        if (!state.isSpacePin(p.get()) && !p->hidden)
            sym.setPinAttribute(p->getName(), nullptr, true);
    symdef part(name.c_str());
    part.assignFlattened(sym);
    part.description = description;
    // REFDES "U?", PART, PKGTYPE, VALUE and TOLERANCE, as the part editor gives a new part.
    part.addTypeAttributes();
    // An installed deliver callback takes the place of the library store, and then `message` is
    // not written here. createdIn changes only on success.
    const int stored = deliver ? deliver(part, libraryPath) : storeWizardSymbol(part, libraryPath, message);
    if (stored == 0)
        createdIn = libraryPath;
    return stored;
}

// ---- the window ----

namespace {
// The function-local static is built on first use, so a runner can be installed from another
// file's static initialiser without depending on initialisation order.
partWizardRunner& theRunner() {
    static partWizardRunner runner;
    return runner;
}
} // namespace

// Returns the runner it replaces, so a caller can put it back later.
partWizardRunner setPartWizardRunner(partWizardRunner runner) {
    partWizardRunner old = std::move(theRunner());
    theRunner() = std::move(runner);
    return old;
}

std::function<void(const std::string&, const std::string&)>& partWizardCreated() {
    static std::function<void(const std::string&, const std::string&)> told;
    return told;
}

// Returns -1 when no runner is installed, otherwise the runner's result. A caller who passes a
// delivery reads the outcome there; without one, the partWizardCreated callback is told, provided
// the run gave 0 and named a library.
int runPartWizard(partWizardDelivery* delivery) {
    if (!theRunner()) {
        showInfoText("The Part Wizard needs a display.", 0);
        return -1;
    }
    partWizardDelivery own;
    const int result = theRunner()(delivery ? delivery : &own);
    if (result == 0 && !delivery && !own.library.empty() && partWizardCreated())
        partWizardCreated()(own.library, own.part);
    return result;
}

// ---- one side as a grid's table ----

int partPinTable::rowCount() const {
    return static_cast<int>(pins_.sidePins(side_).size());
}

std::string partPinTable::columnTitle(int column) const {
    static const char* const titles[] = {"Pin", "Pin Name", "Pin Type", "ERC", "Hidden", "Global Net"};
    return column >= 0 && column < 6 ? titles[column] : "";
}

std::string partPinTable::cellText(int row, int column) const {
    // The column index is cast straight to partColumn, so the order of the titles and that of the
    // enumerators must agree.
    return pins_.cellText(side_, row, static_cast<partColumn>(column));
}

// Gaps take up a row but cannot be edited, in line with editCell, which skips them.
bool partPinTable::rowEnabled(int row) const {
    const std::vector<pindef*> side = pins_.sidePins(side_);
    return row >= 0 && row < static_cast<int>(side.size()) && !pins_.state.isSpacePin(side[static_cast<size_t>(row)]);
}

// Editing a cell inside the selection writes the value to all selected rows; editing one outside
// it touches that row alone. An empty result means the edit was accepted.
std::string partPinTable::setCellText(int row, int column, const std::string& text) {
    std::vector<int> rows{row};
    if (std::find(selectedRows.begin(), selectedRows.end(), row) != selectedRows.end())
        rows = selectedRows;
    // The grid shows the message itself.
    const bool muted = errorReporter::setMuted(true);
    const int code = pins_.editCell(side_, rows, static_cast<partColumn>(column), text);
    errorReporter::setMuted(muted);
    return code ? std::string(resText(code)) : std::string();
}

} // namespace capture
