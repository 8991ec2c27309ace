/*
 * Lets many zfile objects share a limited number of open streams. objects is ordered by use:
 * ensureOpen moves a file to the front, and once openCount reaches maxOpen it first has
 * closeLeastRecent close a stream from the tail end. A readable file seeks back to savedOffset_
 * when it is reopened. The single cache object is created on first use and lasts until shutdown
 * destroys the listed files.
 */
#include "capture/zfile_cache.h"

#include "capture/zfile.h"

#include <cstring>

namespace capture {

namespace {
zfileCache* theCache = nullptr;
}

zfileCache* zfileCache::instance() {
    if (!theCache)
        theCache = new zfileCache;
    return theCache;
}

zfileCache* zfileCache::create() {
    return instance();
}

void zfileCache::shutdown() {
    if (!theCache)
        return;
    // theCache is still set here, so a file destructor that calls instance() reaches this object
    // instead of creating another.
    theCache->destroyAll();
    delete theCache;
    theCache = nullptr;
}

void zfileCache::add(zfile* f) {
    objects.prepend(f);
}

void zfileCache::remove(zfile* f) {
    objects.remove(f);
}

int zfileCache::closeLeastRecent() {
    for (list2pNode* n = objects.tail; n; n = n->prev) {
        auto* f = static_cast<zfile*>(n->item);
        if (f->state_ == zfileState::open && f->fp_) {
            f->closeKeepingOffset();
            return 0;
        }
    }
    return 1;
}

int zfileCache::ensureOpen(zfile* f, int truncate) {
    list2pPos pos = nullptr;
    if (objects.find(f, &pos))
        objects.moveToFront(&pos);
    if (f->state_ == zfileState::failed)
        return 1;
    if (f->state_ == zfileState::open || f->state_ == zfileState::detached)
        return 0;
    // Room is made before opening; if no listed stream can be closed, the file is refused with 1.
    if (openCount >= maxOpen && closeLeastRecent() != 0)
        return 1;
    // A writer pushed out of the cache appends when it comes back instead of emptying its file.
    if (!truncate)
        if (char* w = std::strchr(f->mode_, 'w'))
            *w = 'a';
    f->fp_ = f->openStream(f->mode_, truncate != 0);
    if (!f->fp_) {
        f->state_ = zfileState::failed;
        return 809;
    }
    ++openCount;
    f->state_ = zfileState::open;
    if (f->readable() && fseeko(f->fp_, f->savedOffset_, SEEK_SET) != 0) {
        f->state_ = zfileState::failed;
        return 809;
    }
    return 0;
}

zfile* zfileCache::findOtherOpen(const zpath& path, const zfile* skip) {
    for (list2pNode* n = objects.head; n; n = n->next) {
        auto* f = static_cast<zfile*>(n->item);
        if (f != skip && f->state_ != zfileState::detached && f->path_.compareTo(path.fullPath()) == 0)
            return f;
    }
    return nullptr;
}

void zfileCache::destroyAll() {
    // Deleting an item has to unlink it, since the loop advances only when head changes.
    while (objects.head)
        delete static_cast<zfile*>(objects.head->item);
    objects.clear();
}

} // namespace capture
