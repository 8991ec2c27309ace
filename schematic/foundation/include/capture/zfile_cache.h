#pragma once
// The process-wide registry of file objects that keeps at most five system handles open,
// most recently used first.

#include "capture/list2p.h"
#include "capture/zpath.h"

namespace capture {

class zfile;

class zfileCache {
public:
    static constexpr int maxOpen = 5;

    zfileCache() = default;
    ~zfileCache() = default;
    zfileCache(const zfileCache&) = delete;
    zfileCache& operator=(const zfileCache&) = delete;

    list2p objects;
    int openCount = 0;

    void add(zfile* f);
    void remove(zfile* f);
    int ensureOpen(zfile* f, int truncate);
    int closeLeastRecent();
    zfile* findOtherOpen(const zpath& path, const zfile* skip);
    void destroyAll();

    // The cache of this process, created on first use (or by the start-up).
    static zfileCache* instance();
    // Creates the cache when none exists.
    static zfileCache* create();
    // Destroys every registered file object and frees the cache (shutdown).
    static void shutdown();
};

} // namespace capture
