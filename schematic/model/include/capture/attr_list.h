#pragma once
// The list of attributes an item, symbol or pin owns or shares. Attributes shared with a
// symbol definition (or borrowed from another list) form a group at the front, head to
// lastShared. The list owns an attribute when it stands after that group and the attribute's
// own rule (attribute::ownedByHolder) says so; nothing else decides it.

#include "capture/attribute.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace capture {

class zfile;
class targetAttr;

class attrList {
public:
    attrList() = default;
    attrList(const attrList&) = delete;
    attrList& operator=(const attrList&) = delete;
    ~attrList() = default;

    int32_t count() const { return static_cast<int32_t>(items_.size()); }
    bool empty() const { return items_.empty(); }
    attribute* at(int32_t index) const;
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    attribute* lastShared() const { return lastShared_; }

    attribute* findByName(const char* name, int32_t mask = 0) const;
    attribute* findByKind(int32_t kind, int32_t mask = 0) const;
    attribute* findLike(const attribute& attr, int32_t mask = 0) const;
    const char* valueOfKind(int32_t kind) const;
    const char* valueOfName(const char* name, int32_t mask = 0) const;
    int32_t indexOf(const attribute* attr) const;
    bool isShared(const attribute* attr) const;
    // Whether the list owns the attribute: it stands after the shared front group and is
    // neither inherited nor a target attribute. What the list owns it frees.
    bool owns(const attribute* attr) const;
    // Whether the holder must copy the attribute before changing it: it is shared (in the
    // front group) or, unless it is a target attribute, inherited from a symbol.
    bool needsOwnCopy(const attribute* attr) const;
    // The attribute the holder may change: one that needs an own copy is replaced by that copy
    // at the end of the list (the original stays with its owner); any other is answered as it is.
    attribute* privatize(attribute* attr);
    // The attribute as one the list owns: one the list owns already is answered as it is (a
    // later version of the holder may borrow it); any other is replaced by an own copy at the
    // end of the list (the original stays with its owner), and the copy answered.
    attribute* replaceWithOwnCopy(attribute* attr);

    void append(attribute* attr);
    // Appends an attribute the list takes over; the attribute.
    attribute* adopt(std::unique_ptr<attribute> attr);
    // Puts the attribute in front of the shared group, which it joins (the list does not own it).
    void prepend(attribute* attr);
    // Puts an attribute the list takes over first after the shared front group (first of all
    // when there is none), so that it stays the list's own.
    void prependOwn(attribute* attr);
    void add(attribute* attr);
    int addUnique(attribute* attr);
    int copyPointersFrom(const attrList* other);
    int borrowAll(const attrList* other);
    void privatizeBorrowed();
    int detach(attribute* attr);
    void remove(attribute* attr);
    int erase(attribute* attr);
    void deleteAllExcept(uint32_t keepMask);
    void release();
    // Frees and empties a list whose front group may also hold attributes its holder owns (an
    // item's saved list): every entry whose rule says it is owned and that is not borrowed from
    // another version is freed; with keepFrontGroup the front group is left alone whole.
    void releaseSaved(bool keepFrontGroup);
    // Whether an entry of such a list is its holder's own: the attribute's rule says so, and it
    // stands behind the front group or, in the front group, is not borrowed from another
    // version. Behind the front group the borrowed mark is a later version's, which borrowed
    // the attribute from this holder: it does not take the attribute from its owner.
    bool ownsSavedEntry(const attribute* attr) const {
        return attr->ownedByHolder() && (indexOf(attr) >= sharedEnd() || !(attr->flags & afBorrowed));
    }
    // Lets go of every entry without freeing any: the list held them for their owners.
    void forgetAll() {
        items_.clear();
        lastShared_ = nullptr;
    }
    // Unlinks the node at a position (not deleted), keeping lastShared valid.
    void removeAt(int32_t index);

    void moveBy(const zpoint& offset);
    void rotate90(const zpoint& pivot);
    int mirror(const zpoint&) { return 0; }
    void drawInverted(const zpoint& position, const zpoint* symbolOrigin, int32_t rot, bool mirrored);
    void drawInverted2(const zpoint& position, const zpoint* symbolOrigin, int32_t rot, bool mirrored);
    void drawAll(bool drawFlag);
    void drawAllPlaced(const zpoint& position, const zpoint* symbolOrigin, int32_t rot, bool mirrored,
                       const zbox* clip, bool drawFlag);
    void invalidateAllPlaced(const zpoint& position, const zpoint* symbolOrigin, int32_t rot, bool mirrored,
                             const zbox* clip);
    int unionPlacedBox(const zpoint& position, const zpoint* symbolOrigin, int32_t rot, bool mirrored,
                       zbox& out);

    // Writes every attribute that is not a target attribute and whose flags share no bit with
    // the skip mask; the first non-zero result.
    int write(zfile& file, uint32_t skipMask) const;
    // Reads consecutive "a" lines; returns the first line that is not one, or null (at the
    // end, or on an error stored in err).
    char* readLines(zfile& file, char* line, int32_t size, int32_t& err, uint32_t flagWord);

private:
    friend class attrListIter;
    // Keeps lastShared valid before the node at index is unlinked.
    void unlinkAt(size_t index);
    int32_t sharedEnd() const { return lastShared_ ? indexOf(lastShared_) + 1 : 0; }

    std::vector<attribute*> items_;
    attribute* lastShared_ = nullptr;
};

// The attributes of a list as they stand now, for walks that change the list; empty for null.
std::vector<attribute*> snapshotOf(const attrList* list);
inline std::vector<attribute*> snapshotOf(const std::unique_ptr<attrList>& list) {
    return snapshotOf(list.get());
}

// Walks a list; remove() unlinks the current attribute and moves on to the following one.
class attrListIter {
public:
    explicit attrListIter(attrList& list) : list_(list) {}
    // The next attribute (the first on the first call), or null at the end.
    attribute* next();
    attribute* current() const;
    attribute* remove();

private:
    attrList& list_;
    size_t pos_ = 0;
    bool started_ = false;
    bool removed_ = false;
};

} // namespace capture
