#pragma once
// The file layer shared by the symbol (.slb), package (.plb) and footprint (.flb) libraries.
//
// Library file, "\n" line ends, decimal numbers:
//   *version <major>.<minor> <checksum>    the writing program's version; checksum of the
//                                          definition area (zfile::checksumFrom)
//   @index                                 "@index" (any case, first six characters)
//   symloc <names> <offset> <length> [b]   one line per definition, in the order of the texts
//   <definition texts>                     back to back, each exactly <length> bytes, each
//                                          starting with its header line ("*symbol", "*package")
// Offsets count from the first byte of the definition area (the byte after the last index
// line's end). Before "*version" and between it and "@index", empty lines and lines starting
// with '#' or Ctrl-Z are skipped. The index ends at the first line starting with '*' or at the
// end of the file; an empty index is valid.
//
// Opening reads the version line and the index only; a definition's text is read the first
// time it is asked for. A changed definition is stored in a private file until the library is
// saved; saving writes a complete new file beside the old one and renames it over it.
//
// Threads: a library may be read from the part-search thread while the user-interface thread
// works with it; every operation here takes the library's lock.

#include "capture/index_list.h"
#include "capture/zpath.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace capture {

class libdef;
class nameSet;
class zfile;

// What the index cache keeps of a library (one "*symlib" line).
struct indexCacheRecord {
    std::string path;
    uint32_t areaStart = 0; // start of the definition area
    uint32_t fileTime = 0;  // the library file's modification time in seconds
    int32_t major = 0;
    int32_t minor = 0;
};

enum class libState : int32_t {
    inStep = 1,  // the entries point into the library file
    changed = 2, // some entries point into private files
    fresh = 4,   // no readable library file behind the index
};

// One row of a name table: a definition name or alias, the base name (when asked for) and
// whether an earlier entry already has that name.
struct nameRow {
    std::string name;
    std::optional<std::string> baseName;
    bool duplicate = false;
};

class genericLib {
public:
    explicit genericLib(std::unique_ptr<indexliblist> index);
    // A library known from the index cache: in step, no file open yet.
    genericLib(std::unique_ptr<indexliblist> index, const indexCacheRecord& record);
    virtual ~genericLib();
    genericLib(const genericLib&) = delete;
    genericLib& operator=(const genericLib&) = delete;

    // The step a library kind may add before saving (symbols and packages have none).
    virtual int preSaveHook() { return 0; }
    // The extension of the files its definitions are exported to (".sym", ".pkg").
    virtual const char* definitionExtension() const = 0;
    // Called by deleteEntry before the entry and its loaded definition go.
    virtual void entryRemoving(indexlib& /*entry*/) {}

    // Binds the library to a file opened with the mode: 0, or 1028.
    int openFile(const zpath& path, const char* mode);
    // Opens the file and reads its version line and index: 0, or 1050 after reporting why.
    int load(const zpath& path);
    // Reads "symloc" lines from a file up to a line starting with '*' or the end, and makes
    // the entries (offsets relative). Answers the line that ended them, empty at the end of
    // the file; 0 or an error in err.
    std::optional<std::string> readIndexLinesFrom(zfile& file, int& err);
    // The version line (with the checksum) and the index with offsets from 0 and the given
    // lengths (none: the entries' own).
    std::string headerAndIndexText(uint32_t checksum, const std::vector<int32_t>* lengths = nullptr) const;
    // Saves to the path (null: the library's own); 0 or an error, the old file intact.
    int saveAs(const zpath* path);
    int save() { return saveAs(nullptr); }
    // Before a first save to a new file: 0, 1045, 1036, 1017 or 1034.
    int checkWritable(const zpath& path);
    // Writes the library with its current changes to another file without rebinding.
    int writeCopyTo(const zpath& path);
    // One row per entry name and alias (entries flagged 'b' only when asked).
    std::vector<nameRow> buildNameTable(bool withBase, bool withFlagged) const;

    // Index operations of the part editor, the dialogs and the part search.
    int hasAlias(const char* name) const;
    int countNames(bool includeHidden) const;
    std::vector<std::string> listNames(bool includeHidden) const;
    void deleteEntry(const char* name);
    // Makes the entry of a stored definition point at its private file (adopting the
    // definition's own entry when the index has none of that name).
    int attachDefinitionFile(libdef& def, std::unique_ptr<zfile> file, int32_t length, const char* extension);
    int closeFile();
    // Calls fn on every loaded definition (other than except) whose entry names baseName as
    // its base; 1 for a null name, else 0.
    int forEachDerivedOf(const char* baseName, const libdef* except, const std::function<void(libdef&)>& fn);
    // Takes a definition made in memory (a new symbol, a test's) into the index; the library
    // owns it from now on, and a save writes its text from memory.
    libdef* adoptDefinition(std::unique_ptr<libdef> def);
    // Names a library that has no file yet (the path its first save writes).
    void setPath(const zpath& path) { path_ = path; }

    // The bound file's name with extension, empty when none is bound.
    std::string getFileName() const;
    const zpath& getPath() const { return path_; }
    zfile* file() const { return file_.get(); }
    indexliblist& index() const { return *index_; }

    // The name filter: false when the library certainly has no entry of that name.
    bool mayHold(const char* name) const;
    void enterName(const char* name);

    std::recursive_mutex& mutex() const { return mutex_; }

    uint32_t pageAreaChecksum = 0;
    int32_t fileMajor = 0;
    int32_t fileMinor = 0;
    int64_t pageAreaStart = 0;
    libState state = libState::fresh;
    bool modified = false;

protected:
    // Deletes the loaded definitions, the index, the name filter, and the file.
    void destroyBody();

private:
    int readIndex(const std::string& atLine, std::string& stopLine);
    // The definition texts in index order, with each one's length. A loaded definition writes
    // itself from memory when it has no text file, and with changesFromMemory also when it is
    // new or modified; every other text is copied.
    int gatherBodies(std::string& bodies, std::vector<int32_t>& lengths, bool changesFromMemory);
    // Writes the version line, the index and the texts to the path as one new file.
    int writeLibraryFile(const zpath& target, const std::string& bodies, const std::vector<int32_t>& lengths,
                         std::string* error) const;
    std::string backupFolder() const;

    std::unique_ptr<indexliblist> index_;
    std::unique_ptr<zfile> file_;
    std::unique_ptr<nameSet> names_;
    zpath path_;
    mutable std::recursive_mutex mutex_;
};

} // namespace capture
