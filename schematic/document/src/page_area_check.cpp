// The page area of a design's file as the open found it, and what a save may say of it.
//
// A page text that runs past the end of the file or holds bytes that are no text, or an area
// that no longer matches the checksum of its version line, is reported when the design opens.
// A save that copies such a text as it was read writes a checksum that does not match the area,
// so that the damage stays detectable; a page the user changed is written from memory and
// loses its mark.
#include "capture/document_strings.h"
#include "capture/page.h"
#include "capture/page_loc.h"
#include "capture/sch_err_handler.h"
#include "capture/schematic.h"
#include "capture/zfile.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace capture {

namespace {

// True when the bytes of the file from `offset` on, `length` of them, hold a NUL.
bool holdsNul(zfile& file, int64_t offset, int64_t length) {
    if (file.seek(offset, SEEK_SET) != 0)
        return false;
    char block[64 * 1024];
    while (length > 0) {
        size_t got = 0;
        const size_t want =
            static_cast<size_t>(std::min<int64_t>(length, static_cast<int64_t>(sizeof block)));
        if (file.read(block, 1, want, &got) != 0 || got == 0)
            return false;
        if (std::find(block, block + got, '\0') != block + got)
            return true;
        length -= static_cast<int64_t>(got);
    }
    return false;
}

} // namespace

void schematic::checkPageArea() {
    pageAreaStale = false;
    if (!file)
        return;
    registerDocumentStrings();
    int64_t size = 0;
    if (file->seek(0, SEEK_END) != 0 || file->tell(&size) != 0)
        return;
    auto warn = [&](const std::string& detail) {
        schematicErrorHandler().report(docerr::damagedFile, detail.c_str(), instanceLocation(), -1,
                                       schErrHandler::kNoPosition, schErrHandler::kNoPosition,
                                       getMessageLog(), true);
    };
    for (auto& entry : pageIndex) {
        entry->textDamaged = false;
        if (!textInDesignFile(*entry))
            continue;
        const int64_t end = static_cast<int64_t>(entry->offset) + entry->length;
        const char* why = end > size                                      ? "runs past the end of the file"
                          : holdsNul(*file, entry->offset, entry->length) ? "holds bytes that are no text"
                                                                          : nullptr;
        if (!why)
            continue;
        entry->textDamaged = true;
        warn("page " + std::to_string(entry->number) + " (" + entry->name + ") " + why + " in " + filePath);
    }
    pageAreaStale = storedChecksum != 0 && file->checksumFrom(pageAreaStart) != storedChecksum;
    if (pageAreaStale)
        warn("the pages of " + filePath +
             " do not match the checksum they were saved with: the file was changed or damaged outside the "
             "program");
    file->seek(pageAreaStart, SEEK_SET);
}

bool schematic::textSuspect(const pageLoc& entry) const {
    if (!textInDesignFile(entry))
        return false;
    if (entry.textDamaged)
        return true;
    const page* pg = entry.loaded();
    return pageAreaStale && !(pg && !(pg->stateFlags & (pageflag::readProblems | pageflag::unread)));
}

uint32_t schematic::checksumToWrite(uint32_t fresh, bool suspect) const {
    if (!suspect)
        return fresh;
    uint32_t marked = storedChecksum != 0 && storedChecksum != fresh ? storedChecksum : fresh + 1;
    if (marked == 0) // 0 reads as "no checksum"
        marked = fresh + 2;
    return marked;
}

} // namespace capture
