/*
 * Keeps the indexes of a whole list of libraries in one text file, so that they need not be
 * gathered library by library. Reading walks the configured names and the cached records in step.
 * At the first record that no longer fits, that library and those after it are opened by name
 * instead, and cacheStale is set. Writing does nothing unless that flag is set. Cached offsets
 * count from the start of a library's definition area, so they are rebased on reading.
 */
#include "capture/liblist.h"

#include "capture/lib_messages.h"
#include "capture/path_search.h"
#include "capture/string_table.h"
#include "capture/zfile.h"

#include "platform/atomic_file.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace capture {

namespace {

// The path buffer is as long as the line, so the quoted text cannot overrun it. Unless all five
// fields convert, out is left untouched; an empty path also fails.
bool scanCacheLine(const std::string& line, indexCacheRecord& out) {
    unsigned long start = 0, time = 0;
    int major = 0, minor = 0;
    std::vector<char> path(line.size() + 1, '\0');
    if (std::sscanf(line.c_str(), "*symlib %lu %d.%d %lu \"%[^\"]", &start, &major, &minor, &time, path.data()) < 5)
        return false;
    out.areaStart = static_cast<uint32_t>(start);
    out.major = major;
    out.minor = minor;
    out.fileTime = static_cast<uint32_t>(time);
    out.path = path.data();
    return true;
}

// The definition texts stand back to back from the start of the definition area to the end of
// the file, so an index that still describes the file ends exactly there.
bool indexFillsDefinitionArea(genericLib& lib, uint32_t areaStart, int64_t fileSize) {
    // Needs the offsets as cached, before rebase. With an area start of 120 and entries (0, 300)
    // and (300, 200), end is 500 and the file must hold 620 bytes.
    int64_t end = 0;
    for (const auto& e : lib.index())
        end = std::max(end, int64_t(e->offset()) + e->length());
    return int64_t(areaStart) + end == fileSize;
}

} // namespace

int liblist::readIndexCache(zfile* cache, const std::vector<std::string>& names, libdefStatLine* progress) {
    if (!cache)
        return 0;
    registerLibraryStrings();
    int result = 0;
    bool stale = cache->getState() == 2;
    // One line of lookahead: the head line of the next cached library, or nothing once the cache
    // is used up.
    std::optional<std::string> current;
    if (!stale) {
        char buffer[1024];
        int err = 0;
        if (const char* first = cache->getLine(buffer, sizeof buffer, &err))
            current = first;
        else
            stale = true;
    }
    const std::string search = libraryPathList();
    auto reportProblem = [&](int code, const std::string& detail) {
        if (progress)
            progress->report(code, detail);
        else
            libraryReport(code, detail);
    };
    for (const std::string& name : names) {
        if (progress)
            progress->show(messageText(libmsg::loadingIndexes, {name}));
        indexCacheRecord record;
        zpath resolved;
        if (!stale) {
            findFileOnPath(nullptr, search.c_str(), name.c_str(), nullptr, resolved);
            // The record must name the very file that the search finds today, with the same time.
            // The time is cut to 32 bits because the record holds it that way.
            if (!current || !scanCacheLine(*current, record) || resolved.compareTo(record.path) != 0 ||
                static_cast<uint32_t>(resolved.modifiedTime()) != record.fileTime ||
                record.areaStart > resolved.fileSize())
                stale = true;
        }
        if (!stale) {
            if (libraryRef open = findByPath(resolved.fullPath())) {
                // Already open: its cached index lines are passed over.
                char skip[1024];
                int err = 0;
                // If no further head line follows, current stays empty and the next name turns the
                // cache stale.
                current.reset();
                while (const char* l = cache->getLine(skip, sizeof skip, &err))
                    if (l[0] == '*') {
                        current = l;
                        break;
                    }
                append(open);
                continue;
            }
            libraryRef lib;
            int code = openLibrary(resolved, lib, &record, false);
            if (!code) {
                int err = 0;
                // The line handed back becomes the lookahead, to be tested as a head line on the
                // next pass.
                current = lib->readIndexLinesFrom(*cache, err);
                code = err ? err : lib->openFile(resolved, "rb");
            }
            // A library rewritten within the second its cached time names has an index that
            // moved on: the cached one would read definitions at the wrong places.
            const bool matchesFile =
                !code && indexFillsDefinitionArea(*lib, record.areaStart, resolved.fileSize());
            if (matchesFile) {
                // Turns cached offsets into file offsets: 300 with an area start of 120 becomes
                // 420.
                lib->index().rebase(record.areaStart, lib->file());
                append(lib);
                continue;
            }
            // A cache that cannot be used costs only time: this and the remaining libraries
            // come from their files, and the cache is written anew.
            if (code)
                reportProblem(code, name);
            if (lib)
                dropOpened(lib.get());
            // Never cleared again in this loop, so the position within the cache no longer
            // matters.
            stale = true;
        }
        libraryRef lib;
        if (openLibraryByName(name.c_str(), lib, true, nullptr) == 0)
            append(lib);
        else
            result = 1;
    }
    if (stale)
        cacheStale = true;
    return result;
}

int liblist::writeIndexCache(const zpath& cachePath) const {
    if (cachePath.isEmpty() || !cacheStale)
        return 0;
    std::string out;
    for (const libraryRef& l : snapshot()) {
        std::lock_guard<std::recursive_mutex> lock(l->mutex());
        // Records are matched to names in order, so nothing behind a gap could be used; the cache
        // ends here.
        if (l->state != libState::inStep)
            break;
        char line[1400];
        std::snprintf(line, sizeof line, "*symlib %lu %d.%d %lu \"%s\"\n", static_cast<unsigned long>(l->pageAreaStart),
                      l->fileMajor, l->fileMinor, static_cast<unsigned long>(l->getPath().modifiedTime()),
                      l->getPath().fullPathText());
        out += line;
        // The reverse of the rebase on reading: file offset 420 is written as 300.
        for (const auto& e : l->index())
            e->writeIndexLine(out, e->offset() - l->pageAreaStart);
    }
    std::string error;
    if (!platform::writeFileAtomically(cachePath.nativePath(), out, &error)) {
        libraryReport(libmsg::cannotWrite, cachePath.fullPath() + ": " + error, cachePath.fullPath());
        return libmsg::cannotWrite;
    }
    return 0;
}

} // namespace capture
