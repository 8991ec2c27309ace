#pragma once
// The cross-reference file of a root design (".xrf" beside the ".sch"): which reference
// designator, gate, package and pin-out type packaging gave to each instance of a part. One
// entry a line, fields separated by tabs:
//
//   <key>\t<refdes>:<gate>\t<package>\t<pin-out type>\n
//
// The key is the instance's target path. Reading also takes shorter lines (no gate, package or
// pin-out type) and lines separated by blanks. Files of designs older than version 7 name their
// instances in the older path notation, which loading converts.

#include <string>
#include <vector>

namespace capture {

class zpath;

// One line of the file.
struct xrfEntry {
    std::string key;
    std::string refdes;
    std::string gate;
    std::string package;
    std::string pinOutType;
    bool live = true; // replaced entries stay until the next save, not written
};

class xrfFile {
public:
    using entry = xrfEntry;

    // Reads the file once: 0, 2883 when there is no file or it is empty (an empty one is
    // deleted; the object stays empty), 2885 on a line without an instance name or designator
    // (the lines before it are kept).
    int load(const zpath& path, bool oldFormat);
    // Writes the live entries to the path through the atomic writer; 0 or 1034-style file
    // error 801. A design without entries writes no file, unless one is there to be emptied.
    // Entries unchanged since they were read from that very file are not written again: the
    // file holds them already, or a newer cross-reference that a netlist run wrote since.
    int save(const zpath& path);
    // Copies the loaded file into the backup folder; 0 when there is nothing to copy.
    int backup();
    // The live entries and the extra ones into another file; 0 or 801.
    int writeTo(const zpath& path, const std::vector<entry>& extra) const;
    // The text of every live entry (and the extra ones) as the file holds it.
    std::string text(const std::vector<entry>* extra = nullptr) const;
    void clear();

    // The package and pin-out type of a reference designator; 2884 when unknown.
    int lookupColumns(const std::string& refdes, std::string& package, std::string& pinOutType) const;
    // The key of the entry of "<refdes><gate>"; 2884 when unknown.
    int findKey(const std::string& refdesGate, std::string& key) const;
    std::vector<std::string> keysOf(const std::string& refdes) const;
    // Replaces the entry of the key by a copy with a new designator and gate; 2884 when unknown.
    int reassign(const std::string& key, const std::string& refdes, const std::string& gate);
    void add(entry e) {
        entries.push_back(std::move(e));
        changed = true;
    }

    const std::string& loadedPath() const { return loadedPath_; }

    std::vector<entry> entries;
    // The entries differ from the file they were read from (changed here, or converted from
    // the older path notation): they are the working copy, and only a save writes them.
    bool changed = false;

private:
    std::string loadedPath_; // native path of the file read, for the backup
};

} // namespace capture
