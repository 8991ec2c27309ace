/*
 * Keeps, for each page, where its text lies in a file, and owns the page object while it is
 * loaded. An entry reads either from a file shared by the whole list, with its offset moved by
 * rebasePageLocs, or from a private temporary file that it owns and removes. openForRead places
 * the file at the start of the text, and checkEnd confirms afterwards that reading stopped where
 * the index said. Changes of name and number are passed on to the loaded page, so entry and page
 * agree.
 */
#include "capture/page_loc.h"

#include "capture/attribute.h"
#include "capture/file_errors.h"
#include "capture/page_store.h"
#include "capture/zfile.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace capture {

pageLoc::pageLoc(int pageNumber, int32_t textOffset, int32_t textLength, const char* pageName)
    : offset(textOffset), length(textLength), number(pageNumber), name(pageName ? pageName : "") {}

// The page goes first, while the entry that its location points to is still whole.
pageLoc::~pageLoc() {
    loadedPage.reset();
    releaseTempFile();
}

// Frees a page held before and points the new one back at this entry. A null argument just
// unloads.
void pageLoc::takePage(std::unique_ptr<pageStore> pg) {
    loadedPage = std::move(pg);
    if (loadedPage)
        loadedPage->location = this;
}

void pageLoc::adoptPage(std::nullptr_t) {
    loadedPage.reset();
}

std::unique_ptr<pageStore> pageLoc::releasePage() {
    return std::move(loadedPage);
}

// The outputs are filled before the checks. An entry with no file returns 0 with a null file, so
// the caller must look at the file as well as the code.
int pageLoc::openForRead(int32_t* lengthOut, zfile** fileOut) {
    if (lengthOut)
        *lengthOut = length;
    if (fileOut)
        *fileOut = file;
    if (!file)
        return 0;
    const std::string mode = file->getMode();
    // A mode such as "wb" cannot read and is switched; "rb" and "w+b" are left as they are.
    if (mode.find('+') == std::string::npos && mode.find('r') == std::string::npos)
        if (int rc = file->setMode("r+b"))
            return rc;
    // The offset and length come from the file's own index: a text that would lie outside the
    // file is a damaged index, not a read past the end.
    if (offset < 0 || length < 0)
        return errInvalidPageOffset;
    if (int rc = file->seek(0, SEEK_END))
        return rc;
    int64_t size = 0;
    if (int rc = file->tell(&size))
        return rc;
    // The sum is made in 64 bits: offset 2147483000 with length 1000 would not fit in 32. A text
    // ending exactly at the file's end is accepted.
    if (static_cast<int64_t>(offset) + length > size)
        return errInvalidPageOffset;
    return file->seek(offset, SEEK_SET);
}

// Moves the entry to its new place and writes its line. With offset 100 and length 250, nextOffset
// becomes 350, ready for the following entry; it is left untouched when the write fails.
int pageLoc::writeIndexLine(zfile& out, int32_t newOffset, int32_t* nextOffset) {
    offset = newOffset;
    const int rc = out.printf("pageloc %d %ld %ld %s%s", number, static_cast<long>(offset),
                              static_cast<long>(length), name.c_str(), "\n");
    if (rc == 0 && nextOffset)
        *nextOffset = offset + length;
    return rc;
}

int pageLoc::checkEnd(zfile& in, const char* pendingLine) {
    if (!file)
        return errInvalidPageOffset;
    int64_t position = 0;
    if (int rc = in.tell(&position))
        return rc;
    int64_t allowance = 0;
    // Pages of the older formats were read one line past their end.
    if (loadedPage && pendingLine &&
        (loadedPage->version[0] < 8 || loadedPage->version[1] < 0 || loadedPage->version[2] <= 0))
        allowance = static_cast<int64_t>(std::strlen(pendingLine)) + 1;
    // The match must be exact. For offset 100 and length 250 the position must be 350; for an
    // older page with a pending line of 12 characters it must be 363, the extra one being the
    // line's end.
    return position == static_cast<int64_t>(offset) + length + allowance ? 0 : errInvalidPageOffset;
}

void pageLoc::releaseTempFile() {
    if (!privateFile)
        return;
    // The path is copied out before the reset destroys the object that supplies it. An entry
    // without a private file has already returned and keeps its shared one.
    const zpath path = privateFile->getPath();
    privateFile.reset();
    path.removeFile();
    file = nullptr;
}

// An earlier temporary file is removed first. The text is taken to start at the beginning of the
// new one, hence offset 0.
void pageLoc::adoptTempFile(std::unique_ptr<zfile> temp, int32_t textLength) {
    releaseTempFile();
    privateFile = std::move(temp);
    file = privateFile.get();
    offset = 0;
    length = textLength;
}

void pageLoc::setName(const char* newName) {
    name = newName ? newName : "";
    if (loadedPage)
        loadedPage->setAttributeValue(akPAGETITLE, name.c_str());
}

void pageLoc::setNumber(int newNumber) {
    number = newNumber;
    if (loadedPage) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", number);
        loadedPage->setAttributeValue(akPAGENO, text);
    }
}

pageLoc* findPageLoc(const pageLocList& list, int number) {
    for (const auto& entry : list)
        if (entry->number == number)
            return entry.get();
    return nullptr;
}

std::unique_ptr<pageLoc> takePageLoc(pageLocList& list, int number) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->number == number) {
            // Moved out before the erase, which would otherwise destroy the entry. The remaining
            // entries keep their numbers.
            std::unique_ptr<pageLoc> entry = std::move(*it);
            list.erase(it);
            return entry;
        }
    }
    return nullptr;
}

// Shifts entry numbers from first onward, first included. After page 3 is taken out, first 4 and
// delta -1 turn 4 and 5 into 3 and 4.
void renumberPageLocs(pageLocList& list, int first, int delta) {
    for (auto& entry : list)
        if (entry->number >= first)
            entry->setNumber(entry->number + delta);
}

bool rebasePageLocs(pageLocList& list, int32_t base, zfile* shared) {
    // Offsets come from the file's index: one that the page-area start would carry past the
    // largest offset an entry holds is refused whole, nothing changed.
    for (const auto& entry : list)
        if (static_cast<int64_t>(entry->offset) + base > INT32_MAX ||
            static_cast<int64_t>(entry->offset) + base < 0)
            return false;
    // The slot is the entry's position in the list, counted from 0, not its page number.
    int slot = 0;
    for (auto& entry : list) {
        entry->offset += base;
        entry->setSharedFile(shared);
        entry->fileSlot = slot++;
    }
    return true;
}

} // namespace capture
