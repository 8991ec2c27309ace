/*
 * Keeps name and value pairs and named items in lists that own them, and reads and writes the
 * pairs as text lines. Lookups ignore case, walk from the front and return the first match as a
 * plain pointer that the list still owns. Items are handed over by reference to a unique_ptr, so a
 * refused item stays with the caller, while an accepted one leaves the caller's pointer empty. The
 * sorted lists differ from the plain one in where they insert and whether they refuse a name
 * already listed.
 */
#include "capture/named_items.h"

#include "capture/zfile.h"
#include "line_scan.h"

#include <platform/text.h>

#include <cstring>

namespace capture {

int nameValuePair::setName(const char* text) {
    // A null text is refused with -1 and the old name stays; an empty text is accepted.
    if (!text)
        return -1;
    name = text;
    return 0;
}

int nameValuePair::setValue(const char* text) {
    if (!text)
        return -1;
    value = text;
    return 0;
}

int nameValuePair::copyFrom(const nameValuePair* other) {
    if (!other)
        return -1;
    name = other->name;
    value = other->value;
    flags = other->flags;
    return 0;
}

nameValuePair* nameValueList::at(int i) const {
    return i >= 0 && i < count() ? pairs_[static_cast<size_t>(i)].get() : nullptr;
}

nameValuePair* nameValueList::append(std::unique_ptr<nameValuePair> pair) {
    if (!pair)
        return nullptr;
    pairs_.push_back(std::move(pair));
    return pairs_.back().get();
}

nameValuePair* nameValueList::append(const char* name, const char* value, uint32_t flags) {
    auto pair = std::make_unique<nameValuePair>();
    pair->name = name ? name : "";
    pair->value = value ? value : "";
    pair->flags = flags;
    return append(std::move(pair));
}

nameValuePair* nameValueList::findByName(const char* name) const {
    for (const auto& p : pairs_)
        if (name && equalNoCase(p->name, name))
            return p.get();
    return nullptr;
}

const char* nameValueList::findValue(const char* name) const {
    const nameValuePair* p = findByName(name);
    return p ? p->value.c_str() : nullptr;
}

// Ownership goes back to the caller. The pair is matched by address, not by name, and is moved out
// before the erase, which would otherwise destroy it.
std::unique_ptr<nameValuePair> nameValueList::remove(const nameValuePair* pair) {
    for (auto it = pairs_.begin(); it != pairs_.end(); ++it) {
        if (it->get() == pair) {
            std::unique_ptr<nameValuePair> out = std::move(*it);
            pairs_.erase(it);
            return out;
        }
    }
    return nullptr;
}

// Zero means equal whatever the order of the pairs. Different counts give their difference, so 5
// pairs against 3 give 2; otherwise the first pair with a missing name or a different value
// decides, and a missing name gives 1.
int nameValueList::compare(const nameValueList& other) const {
    if (count() != other.count())
        return count() - other.count();
    for (const auto& p : pairs_) {
        const nameValuePair* q = other.findByName(p->name.c_str());
        if (!q)
            return 1;
        if (const int c = platform::compareNoCase(p->value, q->value))
            return c < 0 ? -1 : 1;
    }
    return 0;
}

int nameValueList::write(zfile& file) const {
    for (const auto& p : pairs_) {
        // Inherited pairs are left out of the file.
        if (p->flags & kPairInherited)
            continue;
        if (int rc = writeLine(file, p->name, p->value))
            return rc;
    }
    return 0;
}

int nameValueList::writeLine(zfile& file, const std::string& name, const std::string& value) {
    return file.printf("a %s=%s\n", name.c_str(), value.c_str());
}

bool nameValueList::parseLine(const char* line, std::string& name, std::string& value) {
    const char* eq = line ? std::strchr(line, '=') : nullptr;
    if (!eq)
        return false;
    // The name runs back from the first '=' to the nearest blank, and everything after that '=' is
    // the value: "a W=x=y" gives the name "W" and the value "x=y".
    const char* start = eq;
    while (start > line && start[-1] != ' ' && start[-1] != '\t')
        --start;
    name.assign(start, eq);
    value = eq + 1;
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
        value.pop_back();
    return true;
}

char* nameValueList::read(zfile& file, char* line, int size, int* malformedOut, int inheritedFlag) {
    // Expects the first line to be read already. It takes lines as long as they start with 'a' and
    // returns the first other one, so the caller goes on from there. A line without '=' sets the
    // malformed mark but does not stop the reading.
    while (line && line[0] == 'a') {
        std::string name;
        std::string value;
        if (parseLine(line, name, value))
            append(name.c_str(), value.c_str(), (inheritedFlag & 1) ? kPairInherited : 0);
        else if (malformedOut)
            *malformedOut = 1;
        line = nextLine(file, line, size);
    }
    return line;
}

const char* namedItem::setName(const char* text) {
    name = text ? text : "";
    return name.c_str();
}

namedItem* itemList::at(int i) const {
    return i >= 0 && i < count() ? items_[static_cast<size_t>(i)].get() : nullptr;
}

int itemList::add(std::unique_ptr<namedItem>& item) {
    if (!item)
        return 0;
    items_.push_back(std::move(item));
    return 1;
}

namedItem* itemList::findByName(const char* itemName) const {
    for (const auto& it : items_)
        if (itemName && equalNoCase(it->name, itemName))
            return it.get();
    return nullptr;
}

namedItem* itemList::find(std::unique_ptr<namedItem>& probe, bool addFlag, int* addedOut) {
    if (addedOut)
        *addedOut = 0;
    if (!probe)
        return nullptr;
    if (namedItem* listed = findByName(probe->name.c_str()))
        return listed;
    if (!addFlag)
        return nullptr;
    // The plain pointer is taken before add, because a successful add leaves the probe empty.
    namedItem* raw = probe.get();
    if (!add(probe))
        return nullptr;
    if (addedOut)
        *addedOut = 1;
    return raw;
}

// A new item goes to the end here, without a search for its sorted place.
int itemList::addIfMissing(std::unique_ptr<namedItem>& item) {
    if (!item || findByName(item->name.c_str()))
        return 0;
    items_.push_back(std::move(item));
    return 1;
}

// The item must not be null, which both callers check first. It goes before the first name that is
// not smaller, so a new item lands in front of those with an equal name.
void itemList::insertSorted(std::unique_ptr<namedItem>& item) {
    auto it = items_.begin();
    while (it != items_.end() && platform::compareNoCase((*it)->name, item->name) < 0)
        ++it;
    items_.insert(it, std::move(item));
}

int sortedItemList::add(std::unique_ptr<namedItem>& item) {
    if (!item)
        return 0;
    insertSorted(item);
    return 1;
}

int sortedUniqueItemList::add(std::unique_ptr<namedItem>& item) {
    if (!item || findByName(item->name.c_str()))
        return 0;
    insertSorted(item);
    return 1;
}

} // namespace capture
