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
        if (f->state == 0 && f->fp) {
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
    if (f->state == 2)
        return 1;
    if (f->state == 0 || f->state == 3)
        return 0;
    if (openCount >= maxOpen && closeLeastRecent() != 0)
        return 1;
    // A writer pushed out of the cache appends when it comes back instead of emptying its file.
    if (!truncate)
        if (char* w = std::strchr(f->mode, 'w'))
            *w = 'a';
    f->fp = f->openStream(f->mode, truncate != 0);
    if (!f->fp) {
        f->state = 2;
        return 809;
    }
    ++openCount;
    f->state = 0;
    if (f->readable() && fseeko(f->fp, f->savedOffset, SEEK_SET) != 0) {
        f->state = 2;
        return 809;
    }
    return 0;
}

zfile* zfileCache::findOtherOpen(const zpath& path, const zfile* skip) {
    for (list2pNode* n = objects.head; n; n = n->next) {
        auto* f = static_cast<zfile*>(n->item);
        if (f != skip && f->state != 3 && f->path.compareTo(path.fullPath()) == 0)
            return f;
    }
    return nullptr;
}

void zfileCache::destroyAll() {
    while (objects.head)
        delete static_cast<zfile*>(objects.head->item);
    objects.clear();
}

} // namespace capture
