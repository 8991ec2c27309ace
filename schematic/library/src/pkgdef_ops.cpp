/*
 * Queries, edits and checks a package definition built from gate types, held in gateTypes_, and
 * pin-out types, held in pinOuts_, which tie the pins of gates to package pin numbers. A typical
 * call resolves its gate type or package type argument to an object, lets that object do the
 * detail work, and answers 0 or a libmsg code. Adding or removing a gate has to change the gate
 * type, the values in all pin-out types and totalGates together, or the value positions no longer
 * match the gates. Many edits are refused with akoNotModifiable while base_ is set.
 */
#include "capture/pkgdef.h"

#include "capture/lib_messages.h"
#include "capture/name_checks.h"

#include <algorithm>
#include <strings.h>

namespace capture {

namespace {

// Case is ignored, so "Clk" and "CLK" count as one name in the list comparisons and in the class
// match of chooseType.
bool sameText(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

bool listHas(const std::vector<std::string>& list, const std::string& name) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& s) { return sameText(s, name); });
}

std::string upperText(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// The gate type a lookup by name selects: the first whose name is the name, or the first of
// all when no name is given.
static gateDesc* selectGateType(const std::vector<gateDesc*>& types, const char* name) {
    for (gateDesc* g : types)
        if (g->nameIs(name))
            return g;
    return nullptr;
}

// ---- queries ----

int32_t pkgdef::gatePinCount(const char* gateType) const {
    // The number returned is the count of gates in the type, the same figure that bounds the index
    // in removeGate. An unknown gate type also gives 0, so 0 alone does not show that the type
    // exists.
    const gateDesc* g = selectGateType(gateTypes_, gateType);
    return g ? g->count() : 0;
}

// Names are appended to whatever out already holds. With a null out the call still returns the
// number of gate types, which makes it usable as a plain count.
int32_t pkgdef::gateNames(std::vector<std::string>* out) const {
    if (out)
        for (const gateDesc* g : gateTypes_)
            out->push_back(g->name);
    return static_cast<int32_t>(gateTypes_.size());
}

// A null gateType is accepted when there is exactly one gate type, since the choice is then
// unambiguous; with none or several it is invalidGateType. On either error out keeps its old
// content, and on success it is replaced, not extended.
int pkgdef::gatePins(const char* gateType, std::vector<std::string>& out) const {
    const gateDesc* g = gateType ? findGateType(gateType) : gateTypes_.size() == 1 ? gateTypes_[0] : nullptr;
    if (!g)
        return libmsg::invalidGateType;
    if (g->count() == 0)
        return libmsg::noGatesDefined;
    out = g->gates;
    return 0;
}

// Picks the gate type by the same rule as gatePins, but a type without gates is no error here.
int pkgdef::gateNamesText(const char* gateType, std::string& out) const {
    const gateDesc* g = gateType ? findGateType(gateType) : gateTypes_.size() == 1 ? gateTypes_[0] : nullptr;
    if (!g)
        return libmsg::invalidGateType;
    out = g->pinNamesText(nullptr);
    return 0;
}

int pkgdef::gateNameAt(int32_t index, std::string& out, const char* gateType) const {
    const gateDesc* g = selectGateType(gateTypes_, gateType);
    if (!g)
        return libmsg::invalidGateType;
    return g->pinNameAt(index, out);
}

// Searches across all gate types, because a gate name must be unique in the whole package and not
// just in its own type. addGateToType tests the result as a truth value, so duplicateGateName has
// to stay non-zero.
int pkgdef::gateNameUsed(const char* gateName) const {
    for (const gateDesc* g : gateTypes_)
        if (g->hasGate(gateName))
            return libmsg::duplicateGateName;
    return 0;
}

// A null name gives null here and never reaches selectGateType. Callers that call selectGateType
// directly pass their null on to nameIs instead.
gateDesc* pkgdef::findGateType(const char* gateType) const {
    return gateType ? selectGateType(gateTypes_, gateType) : nullptr;
}

int pkgdef::hasType(const char* type) const {
    return findType(type) ? 1 : 0;
}

// The pointer returned is owned by pinOuts_. It survives the growth of that vector, as the
// elements are unique_ptrs, but not the removal of the type.
pinOutType* pkgdef::findType(const char* type) const {
    if (!type)
        return nullptr;
    for (const auto& t : pinOuts_)
        if (t->hasName(type))
            return t.get();
    return nullptr;
}

// Null and "" both stand for the first pin-out type. A name that is given but not found yields
// null and does not fall back to the first, so a misspelt type is reported by the callers as
// invalidPackageType. Null also results when there are no pin-out types at all.
pinOutType* pkgdef::typeOrFirst(const char* type) const {
    if (type && *type)
        return findType(type);
    return pinOuts_.empty() ? nullptr : pinOuts_[0].get();
}

// Counts names, not types: a type known by two names followed by a type with one name gives 3, and
// out holds the three joined by commas.
int32_t pkgdef::typeNames(std::string& out) const {
    out.clear();
    int32_t n = 0;
    for (const auto& t : pinOuts_) {
        for (const std::string& name : t->nameList()) {
            if (!out.empty())
                out += ',';
            out += name;
            ++n;
        }
    }
    return n;
}

// Adds one element per pin-out type, the unsplit names text, where typeNames goes through the
// single names.
void pkgdef::appendTypeNames(std::vector<std::string>& list) const {
    for (const auto& t : pinOuts_)
        list.push_back(t->names);
}

// Picks a package name in this order: the first name of the first type when there is nothing to
// choose or no class list, then the name whose class stands earliest in classes, then the first
// name again if fallBack allows it. A definition without pin-out types is a success with an empty
// out.
int pkgdef::chooseType(std::string& out, size_t size, const std::vector<std::string>* classes, bool fallBack,
                       const packageClassMap* classOf) const {
    out.clear();
    if (pinOuts_.empty())
        return 0;
    const std::vector<std::string> firstNames = pinOuts_[0]->nameList();
    auto take = [&](const std::string& name) {
        // The extra one leaves room for a terminating zero in a buffer of size bytes: "DIP14"
        // needs a size of at least 6. A name that does not fit is an error and is never cut short.
        if (name.size() + 1 > size)
            return libmsg::invalidPackageType;
        out = name;
        return 0;
    };
    // A single type with a single name is taken even when classes is given, without looking at its
    // class.
    if ((pinOuts_.size() == 1 && firstNames.size() == 1) || (!classes && !firstNames.empty()))
        return take(firstNames[0]);
    if (((!classes && firstNames.empty()) || (classes && classes->empty())) && !fallBack)
        return libmsg::noDefaultPackageType;
    // limit is the number of leading classes still worth trying. A hit at class c lowers it to c,
    // so a later type can replace the choice with a strictly earlier class, and among equals the
    // first type wins. With three classes, a hit on index 2 leaves indexes 0 and 1 for the next
    // types; a hit on index 0 sets limit to 0 and ends the search.
    size_t limit = classes ? classes->size() : 0;
    std::string chosen;
    for (const auto& t : pinOuts_) {
        if (limit == 0)
            break;
        bool hit = false;
        for (size_t c = 0; c < limit && !hit; ++c) {
            for (const std::string& name : t->nameList()) {
                // Without a class map the iterator is merely default-constructed, and the classOf
                // test below must come first so that it is neither compared nor dereferenced. The
                // name is put in upper case for the lookup, while the class found is compared
                // without regard to case.
                const auto found = classOf ? classOf->find(upperText(name)) : packageClassMap::const_iterator{};
                if (classOf && found != classOf->end() && sameText(found->second, (*classes)[c])) {
                    chosen = name;
                    limit = c;
                    hit = true;
                    break;
                }
            }
        }
    }
    if (!chosen.empty())
        return take(chosen);
    // Reached when no name matched a wanted class, including the case of an empty class list that
    // was let through above because fallBack is set.
    if (fallBack && !firstNames.empty())
        return take(firstNames[0]);
    return libmsg::noDefaultPackageType;
}

int pkgdef::findPkgPin(const char* type, const char* gateName, const char* pinName, std::string& out,
                       const char* gateType) const {
    const pinOutType* t = typeOrFirst(type);
    if (!t)
        return libmsg::invalidPackageType;
    return t->findPkgPin(gateName, pinName, out, gateType);
}

// Goes from a package pin back to a gate and pin, the reverse of findPkgPin. The type is resolved
// with findType, so a null type is an error here and does not mean the first type.
int pkgdef::mapPin(const char* type, const char* gateType, const char* packagePin, std::string& gateOut,
                   std::string& pinOut) const {
    const pinOutType* t = findType(type);
    if (!t)
        return libmsg::invalidPackageType;
    return t->reverseMap(gateType, packagePin, gateOut, pinOut);
}

int pkgdef::typeGatePins(std::vector<std::string>& list, const char* gateType, const char* type) const {
    if (!gateType)
        return libmsg::invalidGateType;
    const pinOutType* t = typeOrFirst(type);
    if (!t)
        return libmsg::invalidPackageType;
    return t->pinNamesOfGate(gateType, list);
}

int pkgdef::pinRowCount(int32_t* count, const char* gateType, const char* type) const {
    if (!gateType)
        return libmsg::invalidGateType;
    const pinOutType* t = typeOrFirst(type);
    if (!t)
        return libmsg::invalidPackageType;
    return t->pinRowCount(gateType, count);
}

int pkgdef::copyPinRow(nameArray& out, const char* pinName, const char* gateType, const char* type) const {
    if (!pinName)
        return libmsg::noSuchPin;
    if (!gateType)
        return libmsg::invalidGateType;
    const pinOutType* t = typeOrFirst(type);
    if (!t)
        return libmsg::invalidPackageType;
    return t->copyPinRow(gateType, pinName, out);
}

// Appends to list without clearing it, so a caller that wants this type's names alone must pass an
// empty vector.
int pkgdef::sharedNames(std::vector<std::string>& list, const char* type) const {
    const pinOutType* t = typeOrFirst(type);
    if (!t)
        return libmsg::invalidPackageType;
    for (const std::string& n : t->sharedNames())
        list.push_back(n);
    return 0;
}

int pkgdef::sharedFirstValues(std::vector<std::string>& list, const char* type) const {
    const pinOutType* t = typeOrFirst(type);
    if (!t)
        return libmsg::invalidPackageType;
    for (const std::string& v : t->sharedFirstValues())
        list.push_back(v);
    return 0;
}

// The type is checked before count is looked at, so a null count turns the call into a test that
// the type exists.
int pkgdef::sharedCount(int32_t* count, const char* type) const {
    const pinOutType* t = typeOrFirst(type);
    if (!t)
        return libmsg::invalidPackageType;
    if (count)
        *count = t->sharedCount();
    return 0;
}

// The return value carries both the answer and the argument errors, so a non-zero result is not by
// itself proof that the name is taken.
int pkgdef::pinNameInUse(const char* pinName, const char* gateType, const char* type) const {
    if (!gateType)
        return libmsg::invalidGateType;
    const pinOutType* t = typeOrFirst(type);
    if (!t)
        return libmsg::invalidPackageType;
    return t->pinNameInUse(gateType, pinName);
}

int pkgdef::swapGroupCount(int32_t* count, const char* gateType) const {
    const gateDesc* g = selectGateType(gateTypes_, gateType);
    if (!g)
        return libmsg::invalidGateType;
    if (count)
        *count = g->swapGroupCount();
    return 0;
}

// An unknown gate type and a pin outside all swap groups both give 0; no error code is returned.
int pkgdef::pinInSwapGroup(const char* pinName, const char* gateType) const {
    const gateDesc* g = selectGateType(gateTypes_, gateType);
    return g && g->swapGroupOf(pinName) ? 1 : 0;
}

// A definition with no gate types is a success that leaves out as it was, so a caller sees
// whatever the optional held before the call.
int pkgdef::copySwapGroupsOfType(const char* gateType, std::optional<std::vector<std::string>>& out) const {
    if (gateTypes_.empty())
        return 0;
    const gateDesc* g = selectGateType(gateTypes_, gateType);
    if (!g)
        return libmsg::invalidGateType;
    out = g->copySwapGroups();
    return 0;
}

int pkgdef::setSwapGroupsOfType(const char* gateType, const std::vector<std::string>* groups) {
    if (gateTypes_.empty())
        return 0;
    gateDesc* g = selectGateType(gateTypes_, gateType);
    if (!g)
        return libmsg::invalidGateType;
    g->setSwapGroups(groups);
    return 0;
}

// ---- edits ----

gateDesc* pkgdef::addGate(const char* gateTypeName) {
    // ownGates_ owns the object while gateTypes_ holds a plain pointer to it. The object lives
    // behind a unique_ptr, so its address stays good when ownGates_ grows, and the pointers in
    // gateTypes_ and in the pin-out entries remain valid.
    ownGates_.push_back(std::make_unique<gateDesc>(gateTypeName ? gateTypeName : "", 1));
    gateTypes_.push_back(ownGates_.back().get());
    totalGates += 1;
    return gateTypes_.back();
}

// All tests run before the first change, so a refused name leaves the gate type, the pin-out
// values and totalGates untouched.
int pkgdef::addGateToType(const char* gateType, const char* gateName) {
    if (base_)
        return libmsg::akoNotModifiable;
    if (!gateName || !*gateName)
        return libmsg::invalidGate;
    if (checkSymbolName(gateName) != 0)
        return libmsg::invalidGate;
    if (gateNameUsed(gateName))
        return libmsg::duplicateGateName;
    gateDesc* g = selectGateType(gateTypes_, gateType);
    if (!g)
        return libmsg::invalidGateType;
    if (g->insertGate(g->count(), gateName) != 0)
        return libmsg::invalidGate;
    // By now count() includes the new gate, so count() - 1 is its index: a type with 3 gates gets
    // the new one at index 3, and a blank value goes in at 3 in all pin-out types. Calling this
    // before insertGate would put the blank one place too early.
    for (const auto& t : pinOuts_)
        t->insertEmptyValueAt(g->count() - 1, g->name.c_str());
    totalGates += 1;
    return 0;
}

int pkgdef::removeGate(const char* gateType, int32_t index) {
    if (base_)
        return libmsg::akoNotModifiable;
    gateDesc* g = selectGateType(gateTypes_, gateType);
    if (!g)
        return libmsg::invalidGateType;
    // Valid indexes run from 0 to count() - 1. The test must precede the removal, as the same
    // index is then used on the gate type and on the values of the pin-out types.
    if (index < 0 || index >= g->count())
        return libmsg::invalidGateIndex;
    g->removeGate(index);
    // Takes out the value at the removed gate's position, so that the values of the gates after it
    // move down in step with the gates.
    for (const auto& t : pinOuts_)
        t->removeValueAt(index, g->name.c_str());
    totalGates -= 1;
    return 0;
}

int pkgdef::setGateName(const char* gateType, const char* gateName, int32_t index) {
    if (base_)
        return libmsg::akoNotModifiable;
    gateDesc* g = selectGateType(gateTypes_, gateType);
    if (!g)
        return libmsg::invalidGateType;
    return g->setGateName(gateName, index);
}

int pkgdef::addPin(const char* pinName, const char* gateType) {
    if (base_)
        return libmsg::akoNotModifiable;
    if (!pinName || !*pinName || checkSymbolName(pinName) != 0)
        return libmsg::invalidPinName;
    // A pin has to go to a named gate type, so null is refused here and not handed to
    // selectGateType as addGateToType does.
    gateDesc* g = gateType ? selectGateType(gateTypes_, gateType) : nullptr;
    if (!g)
        return libmsg::invalidGateType;
    // Looking in the first pin-out type is enough as long as all types list the same pin names for
    // a gate type, the rule that checkPinNamesConsistent tests.
    if (!pinOuts_.empty() && pinOuts_[0]->pinNameInUse(g->name.c_str(), pinName))
        return libmsg::duplicatePinName;
    // g->count() goes along so that the pin's row can be made to suit the number of gates in the
    // type.
    return applyToEveryType([&](pinOutType& t) { return t.addPin(pinName, g->name.c_str(), g->count()); },
                            libmsg::invalidPinName);
}

int pkgdef::removePin(const char* pinName, const char* gateType) {
    if (base_)
        return libmsg::akoNotModifiable;
    if (!pinName)
        return libmsg::noSuchPin;
    gateDesc* g = gateType ? selectGateType(gateTypes_, gateType) : nullptr;
    if (!g)
        return libmsg::invalidGateType;
    // Swap groups refer to pins by name, so the name must leave them as well as the pin-out rows;
    // otherwise a group would go on naming a pin that no longer exists.
    g->removePinFromSwaps(pinName);
    return applyToEveryType([&](pinOutType& t) { return t.removePin(pinName, g->name.c_str()); }, libmsg::noSuchPin);
}

int pkgdef::renamePin(const char* oldName, const char* newName, const char* gateType) {
    if (base_)
        return libmsg::akoNotModifiable;
    if (!newName || !*newName || checkSymbolName(newName) != 0)
        return libmsg::invalidPinName;
    if (!oldName)
        return libmsg::noSuchPin;
    gateDesc* g = gateType ? selectGateType(gateTypes_, gateType) : nullptr;
    if (!g)
        return libmsg::invalidGateType;
    // If the new name is in use and equals the old one apart from case, the call reports success
    // and changes nothing. Any other name in use is a duplicate.
    if (!pinOuts_.empty() && pinOuts_[0]->pinNameInUse(g->name.c_str(), newName))
        return strcasecmp(oldName, newName) == 0 ? 0 : libmsg::duplicatePinName;
    // The groups of the gate type and the rows of the pin-out types both store the name, so both
    // are renamed to keep them pointing at the same pin.
    g->renamePinInSwaps(oldName, newName);
    return applyToEveryType([&](pinOutType& t) { return t.renamePin(oldName, newName, g->name.c_str()); },
                            libmsg::noSuchPin);
}

// Sets one number in one pin-out type, for one pin of one gate. The arguments are tested before
// base_, so a bad argument is reported as such even on a definition that may not be changed.
int pkgdef::setPinNumber(const char* pinName, const char* gateName, const char* packagePin, const char* gateType,
                         const char* type) {
    if (!pinName)
        return libmsg::noSuchPin;
    if (!gateName)
        return libmsg::invalidGate;
    if (!gateType)
        return libmsg::invalidGateType;
    if (!packagePin)
        return libmsg::invalidPinNumber;
    if (base_)
        return libmsg::akoNotModifiable;
    pinOutType* t = typeOrFirst(type);
    if (!t)
        return libmsg::invalidPackageType;
    return t->setValue(pinName, gateName, packagePin, gateType);
}

int pkgdef::setPinNumbers(const char* pinName, const std::vector<std::string>& list, const char* gateType,
                          const char* type) {
    if (!pinName)
        return libmsg::noSuchPin;
    const gateDesc* g = gateType ? selectGateType(gateTypes_, gateType) : nullptr;
    if (!g)
        return libmsg::invalidGateType;
    // The list needs one entry per gate of the type: with 4 gates, a list of 3 or 5 is refused
    // before anything is stored.
    if (static_cast<int32_t>(list.size()) != g->count())
        return libmsg::invalidPinNumber;
    if (base_)
        return libmsg::akoNotModifiable;
    pinOutType* t = typeOrFirst(type);
    if (!t)
        return libmsg::invalidPackageType;
    return t->setValues(pinName, list, g->name.c_str());
}

int pkgdef::clearPinNumbers(const char* pinName, const char* gateType, const char* type) {
    if (!pinName)
        return libmsg::noSuchPin;
    if (!gateType)
        return libmsg::invalidGateType;
    pinOutType* t = typeOrFirst(type);
    if (!t)
        return libmsg::invalidPackageType;
    return t->clearPinRow(gateType, pinName);
}

int pkgdef::addSharedPin(const char* name) {
    if (base_)
        return libmsg::akoNotModifiable;
    if (!name || !*name || checkSymbolName(name) != 0)
        return libmsg::invalidPinName;
    // hasPinName is asked without a gate type, unlike the pinNameInUse test in addPin, because a
    // shared pin belongs to the pin-out type and not to one gate type.
    if (pinOuts_.empty() || pinOuts_[0]->hasPinName(name))
        return libmsg::duplicatePinName;
    return applyToEveryType([&](pinOutType& t) { return t.addSharedPin(name); }, libmsg::invalidPinName);
}

int pkgdef::removeSharedPin(const char* name) {
    if (base_)
        return libmsg::akoNotModifiable;
    if (!name)
        return libmsg::noSuchPin;
    return applyToEveryType([&](pinOutType& t) { return t.removeSharedPin(name); }, libmsg::noSuchPin);
}

int pkgdef::renameSharedPin(const char* oldName, const char* newName) {
    if (base_)
        return libmsg::akoNotModifiable;
    if (!newName || !*newName || checkSymbolName(newName) != 0)
        return libmsg::invalidPinName;
    if (!oldName)
        return libmsg::noSuchPin;
    if (!pinOuts_.empty() && pinOuts_[0]->hasPinName(newName))
        return strcasecmp(oldName, newName) == 0 ? 0 : libmsg::duplicatePinName;
    return applyToEveryType([&](pinOutType& t) { return t.renameSharedPin(oldName, newName); }, libmsg::noSuchPin);
}

int pkgdef::setSharedNumber(const char* name, const char* packagePin, const char* type) {
    if (!name)
        return libmsg::noSuchPin;
    if (!packagePin)
        return libmsg::invalidPinNumber;
    if (base_)
        return libmsg::akoNotModifiable;
    pinOutType* t = typeOrFirst(type);
    if (!t)
        return libmsg::invalidPackageType;
    return t->setSharedValue(name, packagePin);
}

// Adds one pin-out type that may go by several names. Without any text it is named "DIP14", and
// that default goes through the same tests, so it is refused if the name is already listed.
int pkgdef::addPinOutType(const char* names) {
    if (base_)
        return libmsg::akoNotModifiable;
    const std::string text = names && *names ? names : "DIP14";
    // All names are tested before the type is built, so one bad or already listed name means that
    // nothing is added.
    for (const std::string& n : splitPackageList(text)) {
        if (n.empty() || checkSymbolName(n.c_str()) != 0)
            return libmsg::invalidPackageType;
        if (findType(n.c_str()))
            return libmsg::packageTypeListed;
    }
    std::unique_ptr<pinOutType> type;
    if (pinOuts_.empty()) {
        type = std::make_unique<pinOutType>();
        // The first pin-out type has no model to copy, so it starts with one entry per gate type.
        // The entry's gateType pointer does not own the gateDesc.
        for (gateDesc* g : gateTypes_) {
            auto e = std::make_unique<pinNoList>();
            e->gateType = g;
            type->entries.push_back(std::move(e));
        }
    } else {
        // Later types start from a copy of the first one, which gives them the same pins.
        // resolveGates is then run against this definition's gate types; its message is not passed
        // on to the caller.
        type = std::make_unique<pinOutType>(*pinOuts_[0], false);
        std::string message;
        type->resolveGates(gateTypes_, message);
    }
    // Set last so that it replaces any names that came over with the copy.
    type->names = text;
    pinOuts_.push_back(std::move(type));
    return 0;
}

int pkgdef::renamePinOutType(const char* oldName, const char* newNames) {
    pinOutType* t = oldName ? findType(oldName) : nullptr;
    if (!t)
        return libmsg::noSuchPackageType;
    if (!newNames || !*newNames)
        return libmsg::invalidPackageType;
    if (base_)
        return libmsg::akoNotModifiable;
    // An exact comparison, so a change of case alone goes on through the tests below and is
    // stored.
    if (t->names == newNames)
        return 0;
    for (const std::string& n : splitPackageList(newNames)) {
        if (n.empty() || checkSymbolName(n.c_str()) != 0)
            return libmsg::invalidPackageType;
        const pinOutType* other = findType(n.c_str());
        // A name that already belongs to the type being renamed is allowed. A type can thus keep
        // one of its names and gain or lose others, while a name held by another type is refused.
        if (other && other != t)
            return libmsg::packageTypeListed;
    }
    t->names = newNames;
    return 0;
}

// Takes over ownership and ignores null. Names are not compared with the types already present,
// which leaves that duty to the caller; addPinOutType does make the comparison.
void pkgdef::appendPinOutType(std::unique_ptr<pinOutType> type) {
    if (type)
        pinOuts_.push_back(std::move(type));
}

int pkgdef::addSwapGroup(const char* groupText, const char* gateType) {
    if (base_)
        return libmsg::akoNotModifiable;
    gateDesc* g = gateType ? selectGateType(gateTypes_, gateType) : nullptr;
    if (!g)
        return libmsg::invalidGateType;
    if (!groupText)
        return libmsg::invalidSwap;
    return g->addSwapGroup(groupText, false);
}

int pkgdef::addSwapGroupFromList(const std::vector<std::string>& pins, const char* gateType) {
    if (base_)
        return libmsg::akoNotModifiable;
    gateDesc* g = selectGateType(gateTypes_, gateType);
    if (!g)
        return libmsg::invalidGateType;
    // Swapping needs two pins, so a list of none or one is refused before it is joined into the
    // text form that addSwapGroup of the gate type takes.
    if (pins.size() < 2)
        return libmsg::invalidSwap;
    return g->addSwapGroup(joinPackageList(pins).c_str(), false);
}

int pkgdef::removeSwapGroup(const char* groupText, const char* gateType) {
    if (base_)
        return libmsg::akoNotModifiable;
    gateDesc* g = selectGateType(gateTypes_, gateType);
    if (!g)
        return libmsg::invalidGateType;
    return g->removeSwapGroup(groupText);
}

// ---- checks ----

int pkgdef::checkGateNamesUnique(std::vector<std::string>* list) const {
    // The names of all gate types go into one list, so a name used once in each of two types is
    // found as a duplicate. Empty names are left out, otherwise two unnamed gates would count as
    // one.
    std::vector<std::string> all;
    for (const gateDesc* g : gateTypes_)
        for (const std::string& n : g->gates)
            if (!n.empty())
                all.push_back(n);
    return collectDuplicateNames(all, list) ? libmsg::duplicateGateName : 0;
}

int pkgdef::checkSwapsUnique(const char* gateType, std::vector<std::string>* list) const {
    const gateDesc* g = gateType ? selectGateType(gateTypes_, gateType) : nullptr;
    if (!g)
        return libmsg::invalidGateType;
    return g->checkSwapsUnique(list);
}

int pkgdef::duplicatePkgPins(const char* type, std::vector<std::string>* list) const {
    const pinOutType* t = typeOrFirst(type);
    if (!t)
        return libmsg::invalidPackageType;
    return t->duplicatePkgPins(list);
}

int pkgdef::duplicatePinNames(const char* gateType, const char* type, std::vector<std::string>* list) const {
    if (!gateType)
        return libmsg::invalidGateType;
    const pinOutType* t = typeOrFirst(type);
    if (!t)
        return libmsg::invalidPackageType;
    return t->duplicatePinNames(gateType, list);
}

int pkgdef::checkPinNumbers(const char* gateType, const char* type, std::vector<std::string>* list) const {
    const pinOutType* t = typeOrFirst(type);
    if (!t)
        return libmsg::invalidPackageType;
    // The gate type supplies the number of gates, and checkRowsComplete needs that number to judge
    // whether a row is complete.
    const gateDesc* g = gateType ? selectGateType(gateTypes_, gateType) : nullptr;
    if (!g)
        return libmsg::invalidGateType;
    return t->checkRowsComplete(g->count(), g->name.c_str(), list);
}

int pkgdef::checkSharedNumbers(const char* type, std::vector<std::string>* list) const {
    const pinOutType* t = typeOrFirst(type);
    if (!t)
        return libmsg::invalidPackageType;
    return t->checkSharedComplete(list);
}

// Returns 1 when both lists hold the same names and 0 otherwise, the opposite sense of the
// 0-for-success codes around it. Order, case and repeats do not matter: {A, B, B} and {b, a} give
// 1. With a result list, the names missing on either side are collected together; without one, the
// first difference ends the comparison.
int pkgdef::compareNameLists(const std::vector<std::string>& a, const std::vector<std::string>& b,
                             std::vector<std::string>* result) {
    bool same = true;
    for (const std::string& n : a)
        if (!listHas(b, n)) {
            same = false;
            if (!result)
                return 0;
            result->push_back(n);
        }
    for (const std::string& n : b)
        if (!listHas(a, n)) {
            same = false;
            if (!result)
                return 0;
            result->push_back(n);
        }
    return same ? 1 : 0;
}

int pkgdef::checkPinNamesConsistent(const char* gateType, std::vector<std::string>* list) const {
    if (!gateType)
        return libmsg::invalidGateType;
    if (pinOuts_.size() < 2)
        return 0;
    std::vector<std::string> first;
    pinOuts_[0]->pinNamesOfGate(gateType, first);
    for (size_t i = 1; i < pinOuts_.size(); ++i) {
        std::vector<std::string> other;
        pinOuts_[i]->pinNamesOfGate(gateType, other);
        // The first pin-out type is the reference for the others, and the loop ends at the first
        // type that differs. list therefore holds the differences of that one type, not of all of
        // them.
        if (!compareNameLists(first, other, list))
            return libmsg::pinNamesInconsistent;
    }
    return 0;
}

int pkgdef::checkSharedConsistent(std::vector<std::string>* list) const {
    if (pinOuts_.size() < 2)
        return 0;
    const std::vector<std::string> first = pinOuts_[0]->sharedNames();
    for (size_t i = 1; i < pinOuts_.size(); ++i)
        if (!compareNameLists(first, pinOuts_[i]->sharedNames(), list))
            return libmsg::sharedInconsistent;
    return 0;
}

// Compares the first pin-out type here with the first one of symbolSide, which must have exactly
// one gate type; that type's name selects the gate type on this side. The four lists are optional,
// and the result is the same without them.
int pkgdef::checkAgainstSymbolPins(const pkgdef& symbolSide, std::vector<std::string>* missingHere,
                                   std::vector<std::string>* missingOnSymbol, std::vector<std::string>* sharedHere,
                                   std::vector<std::string>* sharedOnSymbol) const {
    if (symbolSide.gateTypes_.size() != 1)
        return libmsg::symbolPinsDiffer;
    const std::string gateType = symbolSide.gateTypes_[0]->name;
    const gateDesc* g = findGateType(gateType.c_str());
    if (!g)
        return libmsg::invalidGateType;
    std::vector<std::string> symbolPins, symbolHidden, ownPins, ownShared;
    if (const int code = symbolSide.typeGatePins(symbolPins, gateType.c_str(), nullptr))
        return code;
    symbolSide.sharedNames(symbolHidden, nullptr);
    if (const int code = typeGatePins(ownPins, gateType.c_str(), nullptr))
        return code;
    sharedNames(ownShared, nullptr);
    // One-way difference: reports the names of from that in lacks. Each pair of lists is therefore
    // compared twice, with the arguments exchanged, to find what is missing on either side.
    auto difference = [](const std::vector<std::string>& from, const std::vector<std::string>& in,
                         std::vector<std::string>* out) {
        bool any = false;
        for (const std::string& n : from)
            if (!listHas(in, n)) {
                any = true;
                if (out)
                    out->push_back(n);
            }
        return any;
    };
    bool differs = false;
    // With fewer than two gates, shared and ordinary pins are pooled. Take symbol pins A and VCC,
    // own pin A and shared pin VCC: for one gate nothing differs. For two gates VCC is put in
    // missingHere and in sharedOnSymbol, because the kinds are then compared separately.
    if (g->count() < 2) {
        std::vector<std::string> symbolAll = symbolPins, ownAll = ownPins;
        symbolAll.insert(symbolAll.end(), symbolHidden.begin(), symbolHidden.end());
        ownAll.insert(ownAll.end(), ownShared.begin(), ownShared.end());
        differs = difference(symbolAll, ownAll, missingHere);
        // The call stands before "|| differs" on purpose: the other way round, an earlier
        // difference would skip it and leave its list unfilled.
        differs = difference(ownAll, symbolAll, missingOnSymbol) || differs;
    } else {
        differs = difference(symbolHidden, ownShared, sharedHere);
        differs = difference(ownShared, symbolHidden, sharedOnSymbol) || differs;
        differs = difference(symbolPins, ownPins, missingHere) || differs;
        differs = difference(ownPins, symbolPins, missingOnSymbol) || differs;
    }
    return differs ? libmsg::symbolPinsDiffer : 0;
}

} // namespace capture
