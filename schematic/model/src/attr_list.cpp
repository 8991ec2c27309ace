/*
 * Keeps attributes as an ordered list of raw pointers in two parts: a shared front group that ends
 * at lastShared_, and the list's own entries behind it. Ownership follows position, so remove and
 * release delete nothing in the front group, while privatize replaces a shared or inherited entry
 * by a copy at the end before it is edited. Methods that take out a single entry go through
 * unlinkAt, which keeps the marker valid. Reading records bad lines in the innermost refusedLines
 * object if there is one, and otherwise stops with an error.
 */
#include "capture/attr_list.h"

#include "capture/refused_lines.h"

#include "line_scan.h"

#include <platform/text.h>

#include <algorithm>

namespace capture {

// Returns null outside the list, which is also how attrListIter signals its end.
attribute* attrList::at(int32_t index) const {
    return index >= 0 && index < count() ? items_[static_cast<size_t>(index)] : nullptr;
}

// A mask of 0 accepts whatever mask the attribute has; otherwise one common bit is enough. The
// first match wins, so the front group comes before the list's own entries.
attribute* attrList::findByName(const char* name, int32_t mask) const {
    if (!name)
        return nullptr;
    for (attribute* a : items_)
        if (a->hasName(name) && (mask == 0 || (a->mask & mask)))
            return a;
    return nullptr;
}

attribute* attrList::findByKind(int32_t kind, int32_t mask) const {
    for (attribute* a : items_)
        if (a->isKind(kind) && (mask == 0 || (a->mask & mask)))
            return a;
    return nullptr;
}

// Predefined attributes are matched by kind number, others by name.
attribute* attrList::findLike(const attribute& attr, int32_t mask) const {
    if (attr.flags & afPredefined)
        return findByKind(attr.kindId, mask);
    return findByName(attr.name(), mask);
}

// An attribute with an empty value gives an empty string here, whereas valueOfName returns null
// for it.
const char* attrList::valueOfKind(int32_t kind) const {
    const attribute* a = findByKind(kind, 0);
    return a ? a->value().c_str() : nullptr;
}

const char* attrList::valueOfName(const char* name, int32_t mask) const {
    const attribute* a = findByName(name, mask);
    return (a && !a->value().empty()) ? a->value().c_str() : nullptr;
}

int32_t attrList::indexOf(const attribute* attr) const {
    const auto it = std::find(items_.begin(), items_.end(), attr);
    return it == items_.end() ? -1 : static_cast<int32_t>(it - items_.begin());
}

bool attrList::isShared(const attribute* attr) const {
    if (!lastShared_)
        return false;
    const int32_t i = indexOf(attr);
    return i >= 0 && i <= indexOf(lastShared_);
}

bool attrList::owns(const attribute* attr) const {
    return attr && attr->ownedByHolder() && indexOf(attr) >= sharedEnd();
}

bool attrList::needsOwnCopy(const attribute* attr) const {
    return attr && (isShared(attr) || (!attr->isTargetAttr() && attr->isInherited()));
}

// Callers must go on with the returned pointer, which is a different object when a copy was made.
attribute* attrList::privatize(attribute* attr) {
    return needsOwnCopy(attr) ? replaceWithOwnCopy(attr) : attr;
}

attribute* attrList::replaceWithOwnCopy(attribute* attr) {
    // One the list owns may also be held by a later version that borrowed it (an edit undone
    // and waiting for its redo): it is changed where it stands, so that the redo shows the
    // change and holds nothing freed.
    if (owns(attr))
        return attr;
    // The copy is complete before the entry is removed. It goes to the end, so the attribute
    // changes its position in the list.
    std::unique_ptr<attribute> copy = attr->ownCopy();
    remove(attr);
    return adopt(std::move(copy));
}

attribute* attrList::adopt(std::unique_ptr<attribute> attr) {
    attribute* raw = attr.release();
    append(raw);
    return raw;
}

// Lets a caller walk the entries while the list itself changes. The pointers are copied, not the
// attributes, so deleting one leaves it dangling in the snapshot.
std::vector<attribute*> snapshotOf(const attrList* list) {
    return list ? std::vector<attribute*>(list->begin(), list->end()) : std::vector<attribute*>{};
}

void attrList::append(attribute* attr) {
    if (attr)
        items_.push_back(attr);
}

// Extends the front group. Starting from [x], prepending p gives [p, x] with p as the marker;
// prepending q gives [q, p, x], and the marker stays on p, so both belong to the group.
void attrList::prepend(attribute* attr) {
    if (!attr)
        return;
    items_.push_back(attr);
    std::rotate(items_.begin(), items_.end() - 1, items_.end());
    if (!lastShared_)
        lastShared_ = attr;
}

// Inserts directly behind the front group, so the entry comes first among the list's own.
void attrList::prependOwn(attribute* attr) {
    if (attr)
        items_.insert(items_.begin() + sharedEnd(), attr);
}

void attrList::add(attribute* attr) {
    if (attr && attr->isInherited())
        prepend(attr);
    else
        append(attr);
}

// Returns 0 when the attribute was appended, 1 when one of the same kind or name has the same
// value, and 2 when its value differs. For 1 and 2 the list does not take attr, which stays with
// the caller. Kind -1 means no kind, so such attributes are compared by name.
int attrList::addUnique(attribute* attr) {
    for (const attribute* a : items_) {
        const bool same = (attr->kindId != -1 && attr->kindId == a->kindId) || a->hasName(attr->name());
        if (same)
            return a->sameValue(*attr) ? 1 : 2;
    }
    append(attr);
    return 0;
}

int attrList::copyPointersFrom(const attrList* other) {
    if (!other)
        return 1;
    for (attribute* a : other->items_)
        items_.push_back(a);
    // Entries that were in this list beforehand stand before the marker and so fall inside the
    // copied front group.
    lastShared_ = other->lastShared_;
    return 0;
}

int attrList::borrowAll(const attrList* other) {
    if (!other)
        return 1;
    // Walking backwards keeps the order, because prepend puts each entry in front of the last: [p,
    // q] borrowed into [x] gives [p, q, x]. The flag is set on the shared object, so the lender
    // sees it too.
    for (auto it = other->items_.rbegin(); it != other->items_.rend(); ++it) {
        (*it)->flags |= afBorrowed;
        prepend(*it);
    }
    return 0;
}

void attrList::privatizeBorrowed() {
    if (!lastShared_) {
        for (attribute* a : items_)
            a->flags &= ~uint32_t(afBorrowed);
        return;
    }
    // The loop reorders items_, so it works from a copy of the group. From the group [p, q] and
    // own entry x, the list becomes [q, x, p'] and then [x, p', q'], where the primes are clones,
    // and the marker ends as null. The originals are unlinked without being deleted.
    const std::vector<attribute*> group(items_.begin(), items_.begin() + indexOf(lastShared_) + 1);
    for (attribute* a : group) {
        a->flags &= ~uint32_t(afBorrowed);
        if (!a->ownedByHolder())
            continue;
        unlinkAt(static_cast<size_t>(indexOf(a)));
        items_.push_back(a->cloneAttribute());
    }
}

void attrList::unlinkAt(size_t index) {
    if (index >= items_.size())
        return;
    // The marker steps back to the previous entry, or to null when the group becomes empty. This
    // must happen before the erase, which would leave it naming an entry no longer in the list.
    if (items_[index] == lastShared_)
        lastShared_ = index > 0 ? items_[index - 1] : nullptr;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

// Unlinks without deleting and returns 1 on success, whereas erase returns 0 on success.
int attrList::detach(attribute* attr) {
    const int32_t i = indexOf(attr);
    if (i < 0)
        return 0;
    unlinkAt(static_cast<size_t>(i));
    return 1;
}

void attrList::remove(attribute* attr) {
    // The search runs from the back, so a pointer present in both parts loses the list's own entry
    // first.
    const auto it = std::find(items_.rbegin(), items_.rend(), attr);
    if (it == items_.rend())
        return;
    const size_t index = static_cast<size_t>(items_.rend() - it - 1);
    // Ownership is settled before unlinking, which can move the end of the front group.
    const bool owned = attr->ownedByHolder() && static_cast<int32_t>(index) >= sharedEnd();
    unlinkAt(index);
    if (owned)
        delete attr;
}

// Deletes the attribute whichever part it stands in and without asking ownedByHolder, unlike
// remove.
int attrList::erase(attribute* attr) {
    const int32_t i = indexOf(attr);
    if (i < 0)
        return 1;
    unlinkAt(static_cast<size_t>(i));
    delete attr;
    return 0;
}

void attrList::deleteAllExcept(uint32_t keepMask) {
    // Going backwards keeps the indexes still to be visited valid. A keepMask of 0 deletes
    // everything, the front group included.
    for (size_t i = items_.size(); i-- > 0;) {
        attribute* a = items_[i];
        if (keepMask == 0 || !(a->flags & keepMask)) {
            unlinkAt(i);
            delete a;
        }
    }
}

void attrList::release() {
    for (int32_t i = count() - 1; i >= sharedEnd(); --i) {
        attribute* a = items_[static_cast<size_t>(i)];
        if (a->ownedByHolder())
            delete a;
    }
    items_.clear();
    lastShared_ = nullptr;
}

void attrList::releaseSaved(bool keepFrontGroup) {
    // Ownership of each entry is asked before the first delete, so no question is put while part
    // of the list is already freed.
    std::vector<attribute*> owned;
    for (int32_t i = keepFrontGroup ? sharedEnd() : 0; i < count(); ++i)
        if (attribute* a = items_[static_cast<size_t>(i)]; ownsSavedEntry(a))
            owned.push_back(a);
    for (attribute* a : owned)
        delete a;
    items_.clear();
    lastShared_ = nullptr;
}

void attrList::removeAt(int32_t index) {
    if (index >= 0)
        unlinkAt(static_cast<size_t>(index));
}

void attrList::moveBy(const zpoint& offset) {
    for (attribute* a : items_)
        a->moveBy(offset);
}

void attrList::rotate90(const zpoint& pivot) {
    for (attribute* a : items_)
        a->rotate90(pivot);
}

void attrList::drawInverted(const zpoint& position, const zpoint* symbolOrigin, int32_t rot, bool mirrored) {
    for (attribute* a : items_)
        a->drawInverted(&position, symbolOrigin, rot, mirrored);
}

void attrList::drawInverted2(const zpoint& position, const zpoint* symbolOrigin, int32_t rot, bool mirrored) {
    for (attribute* a : items_)
        a->drawInverted2(&position, symbolOrigin, rot, mirrored);
}

void attrList::drawAll(bool drawFlag) {
    for (attribute* a : items_)
        a->drawDisplayString(zpoint{}, nullptr, 0, false, nullptr, drawFlag);
}

void attrList::drawAllPlaced(const zpoint& position, const zpoint* symbolOrigin, int32_t rot, bool mirrored,
                             const zbox* clip, bool drawFlag) {
    for (attribute* a : items_)
        a->drawDisplayString(position, symbolOrigin, rot, mirrored, clip, drawFlag);
}

void attrList::invalidateAllPlaced(const zpoint& position, const zpoint* symbolOrigin, int32_t rot,
                                   bool mirrored, const zbox* clip) {
    for (attribute* a : items_)
        a->invalidatePlaced(position, symbolOrigin, rot, mirrored, clip);
}

int attrList::unionPlacedBox(const zpoint& position, const zpoint* symbolOrigin, int32_t rot, bool mirrored,
                             zbox& out) {
    out = zbox{};
    bool any = false;
    for (attribute* a : items_) {
        if (!a->isShown())
            continue;
        zbox box;
        a->placedBox(box, position, symbolOrigin, rot, mirrored);
        // The first shown box replaces the default one, which would otherwise be drawn into the
        // union.
        if (!any) {
            box.normalize();
            out = box;
        } else {
            out.extend(box);
        }
        any = true;
    }
    return any ? 1 : 0;
}

int attrList::write(zfile& file, uint32_t skipMask) const {
    for (const attribute* a : items_) {
        if (a->isTargetAttr() || (a->flags & skipMask))
            continue;
        // The first failure ends the writing, and the entries after it are not written.
        if (const int r = a->write(file))
            return r;
    }
    return 0;
}

// Consumes consecutive lines that begin with 'a' and returns the first other line, or null at the
// end of the input. Null with err set means a refused line and no refusedLines object to record
// it.
char* attrList::readLines(zfile& file, char* line, int32_t size, int32_t& err, uint32_t flagWord) {
    while (line && line[0] == 'a') {
        int32_t code = 0;
        auto a = std::make_unique<attribute>(line, code);
        if (code) {
            refusedLines* refused = refusedLines::current();
            if (!refused) {
                err = code;
                return nullptr;
            }
            refused->add(code, line);
        } else {
            adopt(std::move(a))->addFlags(flagWord);
        }
        line = nextLine(file, line, size);
    }
    return line;
}

attribute* attrListIter::next() {
    if (!started_) {
        started_ = true;
        pos_ = 0;
    } else if (removed_) {
        // After a removal the following entry has moved into pos_, so the position stays. In [a,
        // b, c], removing b at 1 leaves c at 1, and next returns c.
        removed_ = false;
    } else {
        ++pos_;
    }
    return current();
}

attribute* attrListIter::current() const {
    return list_.at(static_cast<int32_t>(pos_));
}

// The entry is unlinked and not deleted; the caller receives it.
attribute* attrListIter::remove() {
    attribute* a = started_ ? current() : nullptr;
    if (!a)
        return nullptr;
    list_.unlinkAt(pos_);
    removed_ = true;
    return a;
}

} // namespace capture

namespace capture {

namespace {
refusedLines* innermostRefusedLines = nullptr;
} // namespace

// Objects nest like a stack: the newest receives the refusals, and its destructor brings back the
// one before. They therefore have to be destroyed in reverse order of creation.
refusedLines::refusedLines() : previous_(innermostRefusedLines) {
    innermostRefusedLines = this;
}

refusedLines::~refusedLines() {
    innermostRefusedLines = previous_;
}

refusedLines* refusedLines::current() {
    return innermostRefusedLines;
}

} // namespace capture
