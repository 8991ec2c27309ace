/*
 * Maps the pin names of gate types to package pin numbers. An entry belongs to one gate type, and
 * its rows hold a pin name with one value per gate position; shared rows hold pins whose first
 * value serves whichever gate is asked for. Entries may know their gate type only by name until
 * resolveGates sets the pointer, and findGate matches by that pointer alone, so lookups and edits
 * by gate type need resolveGates first. Pin names compare without regard to case. Editing methods
 * return 0 or a libmsg code, and rowsText writes the whole as text.
 */
#include "capture/pin_out_type.h"

#include "capture/gate_desc.h"
#include "capture/lib_messages.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

namespace capture {

namespace {

// A null b equals nothing, not even an empty string, so a lookup by a null name simply finds no
// row.
bool equalNoCase(const std::string& a, const char* b) {
    return b && strcasecmp(a.c_str(), b) == 0;
}

} // namespace

// ---- nameArray ----

int nameArray::getAt(int32_t i, std::string& out) const {
    if (i < 0 || i >= static_cast<int32_t>(values.size()))
        return libmsg::invalidGateIndex;
    out = values[static_cast<size_t>(i)];
    return 0;
}

// Writing past the end grows the row with empty values: setAt("7", 3) on a row of one value leaves
// four, with positions 1 and 2 empty. Only a negative index fails, and a null value is stored as
// an empty one.
int nameArray::setAt(const char* value, int32_t i) {
    if (i < 0)
        return libmsg::invalidGateIndex;
    if (static_cast<size_t>(i) >= values.size())
        values.resize(static_cast<size_t>(i) + 1);
    values[static_cast<size_t>(i)] = value ? value : "";
    return 0;
}

// Later values move down by one, so the row stays aligned with the gate positions only if the gate
// at i goes as well.
int nameArray::removeAt(int32_t i) {
    if (i < 0 || i >= static_cast<int32_t>(values.size()))
        return libmsg::invalidGateIndex;
    values.erase(values.begin() + i);
    return 0;
}

// An empty value marks a position without a number, so asking for one is answered with false
// rather than matched.
bool nameArray::hasValue(const char* value) const {
    if (!value || !*value)
        return false;
    return std::any_of(values.begin(), values.end(), [value](const std::string& v) { return equalNoCase(v, value); });
}

std::string nameArray::rowText(char letter) const {
    std::string out(1, letter);
    out += " " + name + " " + joinPackageList(values) + "\n";
    return out;
}

// Reads a row in the form rowText writes, skipping the first word whatever it is. In "p CLK 7" the
// first loop stops at 1, the name runs from 2 up to 5, and rest becomes "7". When a value is too
// long, name and values have already been replaced by the time the error is returned.
int nameArray::parse(const std::string& line) {
    size_t p = 0;
    while (p < line.size() && !std::isspace(static_cast<unsigned char>(line[p])))
        ++p;
    if (p >= line.size())
        return libmsg::invalidPinName;
    while (p < line.size() && std::isspace(static_cast<unsigned char>(line[p])))
        ++p;
    size_t e = p;
    while (e < line.size() && !std::isspace(static_cast<unsigned char>(line[e])))
        ++e;
    if (e == p || e - p > pkgWordMax)
        return libmsg::invalidPinName;
    name = line.substr(p, e - p);
    std::string rest = line.substr(e);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front())))
        rest.erase(rest.begin());
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back())))
        rest.pop_back();
    // A line without values still yields one empty value, so position 0 exists.
    values = rest.empty() ? std::vector<std::string>{std::string()} : splitPackageList(rest);
    for (const std::string& v : values)
        if (v.size() > pkgWordMax)
            return libmsg::invalidPinNumber;
    return 0;
}

// ---- pinNoList ----

bool pinNoList::isOfGateType(const char* typeName) const {
    return gateType && gateType->nameIs(typeName);
}

nameArray* pinNoList::row(const char* pinName) {
    for (nameArray& r : rows)
        if (equalNoCase(r.name, pinName))
            return &r;
    return nullptr;
}

const nameArray* pinNoList::row(const char* pinName) const {
    return const_cast<pinNoList*>(this)->row(pinName);
}

bool pinNoList::removeRow(const char* pinName) {
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [pinName](const nameArray& r) { return equalNoCase(r.name, pinName); });
    if (it == rows.end())
        return false;
    rows.erase(it);
    return true;
}

// A resolved entry takes the name from the gate type itself, so a change of that name shows here;
// the stored text counts only while the pointer is unset.
std::string pinNoList::typeName() const {
    return gateType ? gateType->name : gateTypeName.value_or(std::string());
}

// ---- pinOutType ----

pinOutType::pinOutType(const pinOutType& other, bool withNumbers) : names(other.names), flags(other.flags) {
    auto copyList = [withNumbers](const pinNoList& src) {
        auto out = std::make_unique<pinNoList>(src);
        // The copy refers to its gate type by name only and so doesn't depend on the source's
        // gateDesc objects. resolveGates has to run on it before findGate can match its entries. A
        // list with neither pointer nor name, such as the one addSharedPin creates, stays that
        // way.
        if (src.gateType || src.gateTypeName) {
            out->gateTypeName = src.typeName();
            out->gateType = nullptr;
        }
        // Values are blanked, not removed, so the rows keep their length and their gate positions.
        if (!withNumbers)
            for (nameArray& r : out->rows)
                std::fill(r.values.begin(), r.values.end(), std::string());
        return out;
    };
    if (other.shared)
        shared = copyList(*other.shared);
    for (const auto& e : other.entries)
        entries.push_back(copyList(*e));
}

int pinOutType::hasName(const char* name) const {
    if (!name)
        return 0;
    for (const std::string& n : nameList())
        if (equalNoCase(n, name))
            return 1;
    return 0;
}

// Empty parts of the split are dropped, which is why hasName doesn't match an empty name.
std::vector<std::string> pinOutType::nameList() const {
    std::vector<std::string> out;
    for (std::string& n : splitPackageList(names))
        if (!n.empty())
            out.push_back(std::move(n));
    return out;
}

int pinOutType::setNames(const char* text) {
    if (!text || !*text)
        return libmsg::invalidPackageType;
    names = text;
    return 0;
}

// Unresolved entries are skipped, so an entry returned here has a gateType that callers may
// dereference without a test. The entry stays owned by entries.
pinNoList* pinOutType::findGate(const char* gateTypeName) {
    for (const auto& e : entries)
        if (e->isOfGateType(gateTypeName))
            return e.get();
    return nullptr;
}

const pinNoList* pinOutType::findGate(const char* gateTypeName) const {
    return const_cast<pinOutType*>(this)->findGate(gateTypeName);
}

// Entries that already have a pointer are left alone, so it can be called again once more gate
// types are known. A name that isn't found doesn't stop the loop: the others are still resolved,
// and message ends up with the last missing name. The pointers in gateTypes must not be null.
int pinOutType::resolveGates(const std::vector<gateDesc*>& gateTypes, std::string& message) {
    int result = 0;
    for (const auto& e : entries) {
        if (e->gateType)
            continue;
        const std::string wanted = e->gateTypeName.value_or(std::string());
        const auto it = std::find_if(gateTypes.begin(), gateTypes.end(),
                                     [&](const gateDesc* g) { return equalNoCase(g->name, wanted.c_str()); });
        if (it != gateTypes.end()) {
            e->gateType = *it;
            e->gateTypeName.reset();
        } else {
            message = wanted;
            result = libmsg::invalidGateType;
        }
    }
    return result;
}

// The gate's position picks the value in the pin's row: with values 1, 4, 9 and a gate at position
// 2, out becomes 9. On failure out is left as it was.
int pinOutType::findPkgPin(const char* gateName, const char* pinName, std::string& out,
                           const char* gateTypeName) const {
    int code = libmsg::invalidGate;
    if (const pinNoList* e = findGate(gateTypeName)) {
        int32_t position = 0;
        code = 0;
        // Without a gate name the position stays 0, the first gate.
        if (gateName && *gateName && e->gateType->findPin(gateName, &position) != 0)
            code = libmsg::invalidGate;
        const nameArray* r = code ? nullptr : e->row(pinName);
        if (!code && !r)
            code = libmsg::noSuchPin;
        if (!code && r->getAt(position, out) != 0)
            code = libmsg::noSuchPin;
        if (!code)
            return 0;
    }
    // Reached also when the gate type or the gate is unknown, since a shared pin doesn't depend on
    // either. Only if this fails too does the caller get the code of the earlier failure.
    if (shared)
        if (const nameArray* r = shared->row(pinName)) {
            out = r->values.empty() ? std::string() : r->values[0];
            return 0;
        }
    return code;
}

// The index of the matching value is the gate position, which pinNameAt turns back into a gate
// name. A null gateTypeName searches the entries in order and the first match wins. Shared rows
// are not searched.
int pinOutType::reverseMap(const char* gateTypeName, const char* packagePin, std::string& gateOut,
                           std::string& pinOut) const {
    for (const auto& e : entries) {
        if (gateTypeName && !e->isOfGateType(gateTypeName))
            continue;
        for (const nameArray& r : e->rows) {
            for (size_t i = 0; i < r.values.size(); ++i) {
                if (!packagePin || !equalNoCase(r.values[i], packagePin))
                    continue;
                pinOut = r.name;
                gateOut.clear();
                // An unresolved entry can get here when no gate type was given; gateOut then stays
                // empty though the pin is found.
                if (e->gateType)
                    e->gateType->pinNameAt(static_cast<int32_t>(i), gateOut);
                return 0;
            }
        }
        // Only the first entry of the named gate type is searched, the same one findGate would
        // return.
        if (gateTypeName)
            break;
    }
    return libmsg::invalidGate;
}

// Common lookup for the row methods below. A missing gate type is reported before a missing pin,
// and the result is null exactly when code is nonzero. entryOut is set even when only the row is
// missing.
nameArray* pinOutType::entryRow(const char* gateTypeName, const char* pinName, int& code, pinNoList** entryOut) {
    pinNoList* e = findGate(gateTypeName);
    nameArray* r = e ? e->row(pinName) : nullptr;
    code = !e ? libmsg::invalidGateType : !r ? libmsg::noSuchPin : 0;
    if (entryOut)
        *entryOut = e;
    return r;
}

int pinOutType::copyPinRow(const char* gateTypeName, const char* pinName, nameArray& out) const {
    int code = 0;
    if (const nameArray* r = const_cast<pinOutType*>(this)->entryRow(gateTypeName, pinName, code))
        out = *r;
    return code;
}

// The number of values is kept, so the positions remain and can be filled again.
int pinOutType::clearPinRow(const char* gateTypeName, const char* pinName) {
    int code = 0;
    if (nameArray* r = entryRow(gateTypeName, pinName, code))
        std::fill(r->values.begin(), r->values.end(), std::string());
    return code;
}

int pinOutType::setValue(const char* pinName, const char* gateName, const char* value, const char* gateTypeName) {
    int code = 0;
    pinNoList* e = nullptr;
    nameArray* r = entryRow(gateTypeName, pinName, code, &e);
    if (!r)
        return code;
    // The row may be shorter than the gate's position; setAt then extends it.
    int32_t position = 0;
    if (e->gateType->findPin(gateName, &position) != 0)
        return libmsg::invalidGate;
    return r->setAt(value, position);
}

// Overwrites from position 0 and leaves values beyond the list in place: 1, 2, 3 with the list 8,
// 9 becomes 8, 9, 3.
int pinOutType::setValues(const char* pinName, const std::vector<std::string>& list, const char* gateTypeName) {
    int code = 0;
    nameArray* r = entryRow(gateTypeName, pinName, code);
    if (!r)
        return code;
    for (size_t i = 0; i < list.size(); ++i)
        if (r->setAt(list[i].c_str(), static_cast<int32_t>(i)) != 0)
            return libmsg::invalidPinNumber;
    return 0;
}

int pinOutType::addPin(const char* pinName, const char* gateTypeName, int32_t valueCount) {
    if (!pinName || !*pinName)
        return libmsg::noSuchPin;
    pinNoList* e = findGate(gateTypeName);
    if (!e)
        return libmsg::invalidGateType;
    // Entries of other gate types aren't checked, so they may use the same pin name. Shared names
    // are, because findPkgPin looks at the entry first and the new row would hide the shared pin.
    if (e->row(pinName) || (shared && shared->row(pinName)))
        return libmsg::duplicatePinName;
    e->rows.push_back(nameArray{pinName, std::vector<std::string>(static_cast<size_t>(std::max(valueCount, 0)))});
    return 0;
}

int pinOutType::removePin(const char* pinName, const char* gateTypeName) {
    pinNoList* e = findGate(gateTypeName);
    if (!e)
        return libmsg::invalidGateType;
    return e->removeRow(pinName) ? 0 : libmsg::noSuchPin;
}

int pinOutType::renamePin(const char* oldName, const char* newName, const char* gateTypeName) {
    pinNoList* e = findGate(gateTypeName);
    if (!e)
        return libmsg::invalidGateType;
    // Has to come before the duplicate test, where row(newName) would find the pin itself and
    // report it as a duplicate.
    if (oldName && newName && strcasecmp(oldName, newName) == 0)
        return 0;
    if (e->row(newName) || (shared && shared->row(newName)))
        return libmsg::duplicatePinName;
    nameArray* r = e->row(oldName);
    if (!r)
        return libmsg::noSuchPin;
    r->name = newName ? newName : "";
    return 0;
}

int pinOutType::pinRowCount(const char* gateTypeName, int32_t* count) const {
    const pinNoList* e = findGate(gateTypeName);
    if (!e)
        return libmsg::invalidGateType;
    if (count)
        *count = static_cast<int32_t>(e->rows.size());
    return 0;
}

// Names are appended; what out already holds is kept.
int pinOutType::pinNamesOfGate(const char* gateTypeName, std::vector<std::string>& out) const {
    const pinNoList* e = findGate(gateTypeName);
    if (!e)
        return libmsg::invalidGateType;
    for (const nameArray& r : e->rows)
        out.push_back(r.name);
    return 0;
}

// An unknown gate type is no error here: the shared rows are then the only ones checked.
// hasPinName is the wider test over all entries.
int pinOutType::pinNameInUse(const char* gateTypeName, const char* pin) const {
    const pinNoList* e = findGate(gateTypeName);
    if ((e && e->row(pin)) || (shared && shared->row(pin)))
        return libmsg::duplicatePinName;
    return 0;
}

int pinOutType::removeValueAt(int32_t index, const char* gateTypeName) {
    pinNoList* e = findGate(gateTypeName);
    bool changed = false;
    if (e)
        for (nameArray& r : e->rows)
            changed = r.removeAt(index) == 0 || changed;
    return changed ? 0 : libmsg::invalidGateIndex;
}

int pinOutType::insertEmptyValueAt(int32_t index, const char* gateTypeName) {
    pinNoList* e = findGate(gateTypeName);
    bool changed = false;
    if (e)
        for (nameArray& r : e->rows)
            changed = r.setAt("", index) == 0 || changed;
    return changed ? 0 : libmsg::invalidGateIndex;
}

int pinOutType::addSharedPin(const char* name) {
    if (!name || !*name)
        return libmsg::noSuchPin;
    // A shared pin serves all gate types, so its name must be free in all entries, not just in
    // one.
    if (hasPinName(name))
        return libmsg::duplicatePinName;
    if (!shared)
        shared = std::make_unique<pinNoList>();
    // The single empty value gives the row its position 0, the one that setSharedValue writes and
    // findPkgPin reads.
    shared->rows.push_back(nameArray{name, {std::string()}});
    return 0;
}

int pinOutType::removeSharedPin(const char* name) {
    return shared && shared->removeRow(name) ? 0 : libmsg::noSuchPin;
}

int pinOutType::renameSharedPin(const char* oldName, const char* newName) {
    nameArray* r = shared ? shared->row(oldName) : nullptr;
    if (!r)
        return libmsg::noSuchPin;
    // oldName can't be null here, as a null name would have found no row above.
    if (newName && strcasecmp(oldName, newName) == 0)
        return 0;
    if (hasPinName(newName))
        return libmsg::duplicatePinName;
    r->name = newName ? newName : "";
    return 0;
}

int pinOutType::setSharedValue(const char* name, const char* value) {
    nameArray* r = shared ? shared->row(name) : nullptr;
    if (!r)
        return libmsg::noSuchPin;
    return r->setAt(value, 0);
}

std::vector<std::string> pinOutType::sharedNames() const {
    std::vector<std::string> out;
    if (shared)
        for (const nameArray& r : shared->rows)
            out.push_back(r.name);
    return out;
}

// Gives the same order and length as sharedNames, with an empty string for a row without values,
// so the two lists can be read side by side.
std::vector<std::string> pinOutType::sharedFirstValues() const {
    std::vector<std::string> out;
    if (shared)
        for (const nameArray& r : shared->rows)
            out.push_back(r.values.empty() ? std::string() : r.values[0]);
    return out;
}

// Returns a message code rather than a truth value: 0 means the name is free.
int pinOutType::hasPinName(const char* name) const {
    if (!name)
        return 0;
    for (const auto& e : entries)
        if (e->row(name))
            return libmsg::duplicatePinName;
    return shared && shared->row(name) ? libmsg::duplicatePinName : 0;
}

int pinOutType::checkRowsComplete(int32_t gateCount, const char* gateTypeName, std::vector<std::string>* list) const {
    const pinNoList* e = findGate(gateTypeName);
    if (!e)
        return libmsg::invalidGateType;
    int result = 0;
    for (const nameArray& r : e->rows) {
        // The size test also guards the indexing below, which doesn't run for a row that is too
        // short. With gateCount 3, the values 1, empty, 5 fail at i = 1; values past gateCount are
        // ignored.
        bool complete = static_cast<int32_t>(r.values.size()) >= gateCount;
        for (int32_t i = 0; complete && i < gateCount; ++i)
            complete = !r.values[static_cast<size_t>(i)].empty();
        if (!complete) {
            result = libmsg::incompletePins;
            if (list)
                list->push_back(r.name);
        }
    }
    return result;
}

// Stops at the first incomplete row, so list gains at most one name, while checkRowsComplete
// collects them all.
int pinOutType::checkSharedComplete(std::vector<std::string>* list) const {
    if (shared)
        for (const nameArray& r : shared->rows)
            if (r.values.empty() || r.values[0].empty()) {
                if (list)
                    list->push_back(r.name);
                return libmsg::incompletePins;
            }
    return 0;
}

int pinOutType::duplicatePkgPins(std::vector<std::string>* list) const {
    std::vector<std::string> all;
    auto gather = [&all](const pinNoList& l) {
        for (const nameArray& r : l.rows)
            for (const std::string& v : r.values)
                if (!v.empty())
                    all.push_back(v);
    };
    for (const auto& e : entries)
        gather(*e);
    // Shared values go into the same pool, so a package pin used by both a gate row and a shared
    // row is found.
    if (shared)
        gather(*shared);
    return collectDuplicateNames(all, list) ? libmsg::duplicatePackagePin : 0;
}

int pinOutType::duplicatePinNames(const char* gateTypeName, std::vector<std::string>* list) const {
    const pinNoList* e = findGate(gateTypeName);
    if (!e)
        return libmsg::invalidGateType;
    std::vector<std::string> all;
    for (const nameArray& r : e->rows)
        all.push_back(r.name);
    for (const std::string& n : sharedNames())
        all.push_back(n);
    return collectDuplicateNames(all, list) ? libmsg::duplicatePinName : 0;
}

// The p rows follow the g line of their entry and carry no gate type themselves, so the order of
// the lines holds that link. typeName lets unresolved entries be written as well.
std::string pinOutType::rowsText() const {
    std::string out = "t " + names + "\n";
    for (const auto& e : entries) {
        out += "g " + e->typeName() + "\n";
        for (const nameArray& r : e->rows)
            out += r.rowText('p');
    }
    if (shared)
        for (const nameArray& r : shared->rows)
            out += r.rowText('s');
    return out;
}

} // namespace capture
