// The ECO base: the kind table, the keyword line, the markers and the shared name helpers.
#include "capture/eco/eco_obj.h"
#include "capture/eco/eco_kinds.h"
#include "capture/eco/eco_set.h"
#include "capture/zfile.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace capture {
namespace {

// Links a keyword and a kind in both directions: ecoKeyword gives the spelling that is written,
// and ecoKindOf finds the kind when reading, without regard to case.
struct kindEntry {
    // Has to start with '*', because fieldECO::read uses that character to tell the next record
    // from a pin list.
    const char* keyword;
    int kind;
};

// Lookup order when a record is read.
const kindEntry kindTable[] = {
    {"*refrename", ecokind::refRename},
    {"*netrename", ecokind::netRename},
    {"*pinswap", ecokind::pinSwap},
    {"*gateswap", ecokind::gateSwap},
    {"*addcomp", ecokind::addComp},
    {"*delcomp", ecokind::delComp},
    {"*addpintonet", ecokind::addPinToNet},
    {"*delpinfromnet", ecokind::delPinFromNet},
    {"*addattrtonet", ecokind::addAttrToNet},
    {"*delattrfromnet", ecokind::delAttrFromNet},
    {"*changenetattrval", ecokind::changeNetAttrVal},
    {"*footprintchange", ecokind::footprintChange},
    {"*compchange", ecokind::compChange},
    {"*addattrtocomp", ecokind::addAttrToComp},
    {"*delattrfromcomp", ecokind::delAttrFromComp},
    {"*changecompattrval", ecokind::changeCompAttrVal},
    {"*addnet", ecokind::addNet},
    {"*synchronized", ecokind::synchronized},
    {"*ECOgroupheader", ecokind::groupHeader},
};

// The newline is included because some lines are read without trimming.
const char* const blanks = " \t\n";

// Takes the next token from a cursor (strtok without its hidden state).
const char* nextToken(char*& cursor, const char* delimiters) {
    cursor += std::strspn(cursor, delimiters);
    if (!*cursor)
        return nullptr;
    char* start = cursor;
    cursor += std::strcspn(cursor, delimiters);
    // The terminator is written into the caller's buffer. From "*addnet 25" the first call returns
    // "*addnet" and leaves the cursor on "25". At the end of the text the cursor stays put, so a
    // further call returns nullptr.
    if (*cursor)
        *cursor++ = '\0';
    return start;
}

} // namespace

const char* ecoKeyword(int kind) {
    for (const auto& e : kindTable)
        if (e.kind == kind)
            return e.keyword;
    return nullptr;
}

int ecoKindOf(const char* keyword) {
    if (!keyword)
        return ecokind::none;
    for (const auto& e : kindTable)
        if (strcasecmp(e.keyword, keyword) == 0)
            return e.kind;
    return ecokind::none;
}

// Null sorts before any string, even an empty one, and two nulls are equal. The order is by
// character and not by number: "U10" comes before "U2" because '1' is less than '2'.
int ecoNameCompare(const char* a, const char* b) {
    if (!a)
        return b ? -1 : 0;
    if (!b)
        return 1;
    for (;; ++a, ++b) {
        int ca = std::tolower(static_cast<unsigned char>(*a));
        int cb = std::tolower(static_cast<unsigned char>(*b));
        // One test covers both ends. If one name is shorter, its terminator differs from the
        // other's character, as with "R1" and "R10"; if both end together, ca is 0 and so is the
        // result.
        if (ca != cb || !ca)
            return ca - cb;
    }
}

void trimTrailingSpace(char* line) {
    if (!line)
        return;
    size_t n = std::strlen(line);
    // The n > 0 test also keeps a line of blanks from running past its start. "A \r\n" becomes
    // "A", and a blank line becomes empty.
    while (n > 0 && std::strchr(" \t\r\n\v\f", line[n - 1]))
        line[--n] = '\0';
}

ecoObj::ecoObj(int kind, uint32_t timeStamp) : kind_(kind), timeStamp_(timeStamp) {}

// Takes over only the kind and the time stamp. The fields are left to the derived constructors,
// which pick those their own kind uses.
ecoObj::ecoObj(const ecoObj* source, int defaultKind)
    : kind_(source ? source->kind_ : defaultKind), timeStamp_(source ? source->timeStamp_ : 0) {}

// Copies the fields as well, but status_ and active_ are not taken from the source.
ecoObj::ecoObj(const ecoObj& source) : kind_(source.kind_), timeStamp_(source.timeStamp_) {
    fields_ = source.fields_;
}

// Returns 1 and changes nothing for a null name or a field this kind does not have, so a field
// cannot be cleared this way. Internal code that calls storeField directly passes by this check.
int ecoObj::setField(ecoField f, const char* name) {
    if (!name || !hasField(f))
        return 1;
    storeField(f, name);
    return 0;
}

int ecoObj::setRef(const char* name, int32_t) {
    return setField(ecoField::ref, name);
}

// Writes just the keyword line, such as "*addnet 25"; derived classes call it first and then add
// their own lines. A nonzero result is an error and ends the record there.
int ecoObj::write(zfile* file) {
    if (!file)
        return 0;
    const char* keyword = ecoKeyword(kind_);
    // A kind without a keyword writes nothing and hands back the status of earlier work.
    if (!keyword)
        return status_;
    status_ = file->printf("%s %lu\n", keyword, static_cast<unsigned long>(timeStamp_));
    return status_;
}

char* ecoObj::nextLine(zfile* file, char* lineBuffer, int bufferSize, int* errorOut, int* lineCounter,
                       bool trim) {
    char* next = file->getLine(lineBuffer, bufferSize, errorOut, 1);
    // Trimming and counting happen only if a line was really read, so the counter does not move at
    // the end of the file. Callers that need no line number pass a null counter.
    if (next) {
        if (trim)
            trimTrailingSpace(lineBuffer);
        if (lineCounter)
            ++*lineCounter;
    }
    return next;
}

// Parses the keyword line already in the buffer, then loads the next line into the same buffer,
// where the read of a derived class picks up. A missing keyword, a missing time stamp and an
// unknown keyword each set their own error code.
char* ecoObj::read(zfile* file, char* lineBuffer, int bufferSize, int* errorOut, int* lineCounter) {
    if (!file || !lineBuffer || !errorOut)
        return nullptr;
    char* cursor = lineBuffer;
    const char* keyword = nextToken(cursor, blanks);
    if (!keyword) {
        status_ = *errorOut = ecoerr::noCommand;
        return nullptr;
    }
    const char* stamp = nextToken(cursor, blanks);
    if (!stamp) {
        status_ = *errorOut = ecoerr::noTimeStamp;
        return nullptr;
    }
    // The keyword and stamp point into lineBuffer, so both must be used before nextLine overwrites
    // it. Text that does not start with a number gives time stamp 0.
    timeStamp_ = static_cast<uint32_t>(std::strtoul(stamp, nullptr, 10));
    kind_ = ecoKindOf(keyword);
    if (kind_ == ecokind::none) {
        status_ = *errorOut = ecoerr::invalidCommand;
        return nullptr;
    }
    return nextLine(file, lineBuffer, bufferSize, errorOut, lineCounter, true);
}

const char* ecoObj::describe(char*, int) const {
    return nullptr;
}

int ecoObj::compare(const ecoObj* other) const {
    return other ? other->kind_ - kind_ : 1;
}

int ecoObj::mergeEarlier(frsimECO*) {
    return 0;
}

std::unique_ptr<ecoObj> ecoObj::clone() const {
    return std::make_unique<ecoObj>(kind_, timeStamp_);
}

groupHeaderECO::groupHeaderECO(uint32_t timeStamp, uint32_t groupValue)
    : ecoObj(ecokind::groupHeader, timeStamp), groupValue_(groupValue) {}

// groupValue_ is not set from the source here, which only hands over its kind and time stamp.
groupHeaderECO::groupHeaderECO(const ecoObj* source) : ecoObj(source, ecokind::groupHeader) {}

int groupHeaderECO::write(zfile* file) {
    if (!file)
        return 0;
    // The blank line sets the group apart from what comes before. With time stamp 25 and value 7
    // the record is an empty line, "*ECOgroupheader 25" and "7". The first failing step ends it.
    if (int r = file->printf("\n"))
        return status_ = r;
    if (int r = ecoObj::write(file))
        return r;
    return status_ = file->printf("%lu\n", static_cast<unsigned long>(groupValue_));
}

char* groupHeaderECO::read(zfile* file, char* lineBuffer, int bufferSize, int* errorOut, int* lineCounter) {
    if (!file || !lineBuffer || !errorOut)
        return nullptr;
    char* cursor = lineBuffer;
    const char* value = nextToken(cursor, blanks);
    // A missing group value is reported with the same code as a missing time stamp.
    if (!value) {
        status_ = *errorOut = ecoerr::noTimeStamp;
        return nullptr;
    }
    groupValue_ = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
    return nextLine(file, lineBuffer, bufferSize, errorOut, lineCounter, false);
}

int groupHeaderECO::compare(const ecoObj* other) const {
    return ecoObj::compare(other);
}

std::unique_ptr<ecoObj> groupHeaderECO::clone() const {
    // Built from the two values directly, because the constructor that takes an ecoObj would not
    // carry the group value.
    return std::make_unique<groupHeaderECO>(timeStamp_, groupValue_);
}

int groupHeaderECO::mergeEarlier(frsimECO* set) {
    if (!set || !active_)
        return 0;
    int result = 0;
    auto& list = set->ecoList();
    for (auto it = list.begin(); it != list.end() && it->get() != this;) {
        // Every group header in front of this one goes, without looking at time stamps, so just
        // the latest is left. As in the other merges, removeEco supplies the iterator to go on
        // with.
        if ((*it)->kind() == ecokind::groupHeader) {
            it = set->removeEco(it);
            result = 2;
        } else {
            ++it;
        }
    }
    return result;
}

int synchronizedECO::write(zfile* file) {
    if (!file)
        return 0;
    if (int r = ecoObj::write(file))
        return r;
    // The line with a single blank stands where other kinds have their fields, so the record keeps
    // the two-line layout that read counts on.
    return status_ = file->printf(" \n");
}

char* synchronizedECO::read(zfile* file, char* lineBuffer, int bufferSize, int* errorOut, int* lineCounter) {
    if (!file || !lineBuffer || !errorOut)
        return nullptr;
    // The line now in the buffer carries no data and is simply replaced by the next one.
    return nextLine(file, lineBuffer, bufferSize, errorOut, lineCounter, false);
}

const char* synchronizedECO::describe(char* buffer, int size) const {
    if (!buffer || size <= 0)
        return nullptr;
    std::snprintf(buffer, static_cast<size_t>(size), "%s", ecoMessageText(ecotext::synchronized));
    return buffer;
}

int synchronizedECO::compare(const ecoObj* other) const {
    return ecoObj::compare(other);
}

std::unique_ptr<ecoObj> synchronizedECO::clone() const {
    return std::make_unique<synchronizedECO>(timeStamp_);
}

int synchronizedECO::mergeEarlier(frsimECO* set) {
    if (!set || !active_)
        return 0;
    int result = 0;
    auto& list = set->ecoList();
    for (auto it = list.begin(); it != list.end() && it->get() != this;) {
        // The reverse of the group header's rule: everything in front of the marker is removed
        // except group headers, whatever its time stamp.
        if ((*it)->kind() != ecokind::groupHeader) {
            it = set->removeEco(it);
            result = 2;
        } else {
            ++it;
        }
    }
    return result;
}

// Gives the copy the class that matches its kind, so that overrides such as mergeEarlier work on
// it. What is copied depends on the constructor of that class. A new kind needs a case here
// besides its keyword entry and, if it is a fieldECO, its entry in kindInfos.
std::unique_ptr<ecoObj> makeEcoOfKind(const ecoObj& s) {
    switch (s.kind()) {
    case ecokind::groupHeader:
        return std::make_unique<groupHeaderECO>(&s);
    case ecokind::synchronized:
        return std::make_unique<synchronizedECO>(&s);
    case ecokind::refRename:
        return std::make_unique<refRenameECO>(&s);
    case ecokind::netRename:
        return std::make_unique<netRenameECO>(&s);
    case ecokind::pinSwap:
        return std::make_unique<pinSwapECO>(&s);
    case ecokind::gateSwap:
        return std::make_unique<gateSwapECO>(&s);
    case ecokind::addComp:
        return std::make_unique<addCompECO>(&s);
    case ecokind::delComp:
        return std::make_unique<delCompECO>(&s);
    case ecokind::addPinToNet:
        return std::make_unique<addPinToNetECO>(&s);
    case ecokind::delPinFromNet:
        return std::make_unique<delPinFromNetECO>(&s);
    case ecokind::addAttrToNet:
        return std::make_unique<addAttrToNetECO>(&s);
    case ecokind::delAttrFromNet:
        return std::make_unique<delAttrFromNetECO>(&s);
    case ecokind::changeNetAttrVal:
        return std::make_unique<changeNetAttrValECO>(&s);
    case ecokind::footprintChange:
        return std::make_unique<footprintChangeECO>(&s);
    case ecokind::compChange:
        return std::make_unique<compChangeECO>(&s);
    case ecokind::addAttrToComp:
        return std::make_unique<addAttrToCompECO>(&s);
    case ecokind::delAttrFromComp:
        return std::make_unique<delAttrFromCompECO>(&s);
    case ecokind::changeCompAttrVal:
        return std::make_unique<changeCompAttrValECO>(&s);
    case ecokind::addNet:
        return std::make_unique<addNetECO>(&s);
    default:
        // Reached for ecokind::none or a value without a case, so callers must be ready for an
        // empty pointer.
        return nullptr;
    }
}

} // namespace capture
