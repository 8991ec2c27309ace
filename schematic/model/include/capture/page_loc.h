#pragma once
// One entry of a schematic's page index: where the text of a page lies (the schematic file, or
// a private temporary file holding a page that was parked), the page's number and name, and the
// page once it is loaded, which the entry owns.
//
// Index line, one per page in the schematic header:
//   pageloc <number> <offset> <length> <name>\n
// The name is the rest of the line and may hold blanks. Offsets count from the end of the
// schematic header, so the page texts follow the header back to back in index order; once the
// index is read they are rebased to absolute file positions.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace capture {

class page;
class pageStore;
class zfile;

// "Invalid Page Offset": a page text that does not lie where its entry says.
constexpr int errInvalidPageOffset = 2944;

class pageLoc {
public:
    pageLoc(int pageNumber, int32_t offset, int32_t length, const char* name);
    // Frees the loaded page and, when the entry owns a private file, that file, from the disk too.
    ~pageLoc();
    pageLoc(const pageLoc&) = delete;
    pageLoc& operator=(const pageLoc&) = delete;

    // The file and length of the page text, the file positioned at its start: 0, or the file's
    // error. Without a file 0 with a null file. A text that would lie outside its file, or a
    // negative offset or length, gives errInvalidPageOffset.
    int openForRead(int32_t* lengthOut, zfile** fileOut);
    // Writes the index line with `offset` as the entry's new offset; the offset after the
    // text in nextOffset. 0 or the file's error.
    int writeIndexLine(zfile& file, int32_t offset, int32_t* nextOffset);
    // Called after the page text was read: 0 when the file stands at the end of the text
    // (allowing for a pending line that an older page format read past), else 2944.
    int checkEnd(zfile& file, const char* pendingLine);
    // Deletes the entry's private file object and the file from the disk; no-op otherwise.
    void releaseTempFile();
    // Takes a private temporary file holding the page text from offset 0; an older private
    // file is deleted.
    void adoptTempFile(std::unique_ptr<zfile> temp, int32_t textLength);
    // Points the entry at a text of the schematic file (not owned).
    void setSharedFile(zfile* shared) {
        releaseTempFile();
        file = shared;
    }

    // The name; a loaded page shows it as its PAGETITLE.
    void setName(const char* newName);
    // The number; a loaded page shows it as its PAGENO.
    void setNumber(int newNumber);
    const char* getName() const { return name.c_str(); }
    int getNumber() const { return number; }
    int ownsFile() const { return privateFile != nullptr ? 1 : 0; }
    zfile* getFile() const { return file; }
    // The loaded page as the item store the model works on, or null.
    pageStore* loadedStore() const { return loadedPage.get(); }
    // The loaded page, or null. Only a `page` (capture/page.h, schematic/document) constructs a
    // store, so the store an entry holds is a page; code that includes that header takes it as one.
    template <class P = page> P* loaded() const { return static_cast<P*>(loadedPage.get()); }
    // The entry takes the page and becomes its location.
    template <class P = page> P* adoptPage(std::unique_ptr<P> pg) {
        P* taken = pg.get();
        takePage(std::move(pg));
        return taken;
    }
    // Frees the loaded page.
    void adoptPage(std::nullptr_t);
    // Lets go of the page without freeing it.
    std::unique_ptr<pageStore> releasePage();

    int32_t offset = 0;
    int32_t length = 0;
    int number = 0;
    std::string name;
    // The place of the entry's text among the page sections of the schematic file, counted from
    // 0 in file order, as of the last read or save; -1 when the file holds no text of it. Page
    // numbers change with inserted and deleted pages, and files written by older versions may
    // carry stale numbers in their "*page" lines, but the sections keep their order: a rebuilt
    // index matches the sections it finds by this place.
    int fileSlot = -1;
    // The text in the design's file could not be read whole when the design was opened (it
    // runs past the end of the file or holds bytes that are no text): a save that copies it as
    // read does not vouch for it with a fresh checksum.
    bool textDamaged = false;

private:
    void takePage(std::unique_ptr<pageStore> pg);

    zfile* file = nullptr;              // the text's file: the private one or the schematic's
    std::unique_ptr<zfile> privateFile; // set when the entry owns its file
    std::unique_ptr<pageStore> loadedPage;
};

// A schematic's page index; the entries are the list's.
using pageLocList = std::vector<std::unique_ptr<pageLoc>>;

// The first entry with the number, or null.
pageLoc* findPageLoc(const pageLocList& list, int number);
// Finds the entry and takes it out of the list; null when absent.
std::unique_ptr<pageLoc> takePageLoc(pageLocList& list, int number);
// Every entry numbered first or higher gets number + delta (loaded pages follow).
void renumberPageLocs(pageLocList& list, int first, int delta);
// Every entry: offset + base, in the shared file, owning none; the entries' places in the file
// follow the list's order. False, nothing changed, when an offset + base would not fit 32 bits.
[[nodiscard]] bool rebasePageLocs(pageLocList& list, int32_t base, zfile* file);

} // namespace capture
