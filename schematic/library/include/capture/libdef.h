#pragma once
// The base of every definition a library holds (symbols, packages): it ties the definition
// to its index entry and its library, keeps its edit state, and writes a changed definition
// out (store) so that the entry points at the new text.

#include <cstdint>
#include <memory>

namespace capture {

class genericLib;
class indexlib;
class zfile;

enum class defState : int32_t {
    fresh = 0,    // made, not read
    read = 1,     // read from its library
    stored = 2,   // its text was written by store
    modified = 4, // changed since it was read or stored
};

// Bits of a definition's flags.
constexpr int32_t defFlagBasePart = 0x01; // the 'b' word of the header line and the index line
constexpr int32_t defFlagOwnsEntry = 0x02;

class libdef {
public:
    // The subclass constructor gives the entry (or makes a free one) through bindEntry.
    explicit libdef(genericLib* library);
    virtual ~libdef();
    libdef(const libdef&) = delete;
    libdef& operator=(const libdef&) = delete;

    // Writes the definition's text. path: exported into a new file there (the entry does not
    // change); file: written into that open file; neither: into a private file that the
    // entry then points at (through the library when there is one).
    virtual int store(const char* path, genericLib* library, zfile* file) = 0;
    // The definition's text, starting with its header line; names is the header's name text.
    virtual int writeBody(zfile& file, const char* names) = 0;

    indexlib* entry() const { return entry_; }
    genericLib* library() const { return library_; }
    void setLibrary(genericLib* library) { library_ = library; }
    // The definition's name (the entry's), empty without an entry.
    const char* name() const;
    // The name of the definition this one is derived from: the entry's base name, else the
    // base definition's name; null when there is none.
    const char* getName() const;
    libdef* baseDefinition() const { return base_; }

    // Parses a comma-separated alias list (leading blanks skipped, it ends at a blank; empty
    // items skipped) into the entry's aliases; 1212 when an alias could not be written back.
    int setAliasText(const char* text);
    void markModified();
    void setBasePart(bool on);
    bool isBasePart() const { return (flags & defFlagBasePart) != 0; }
    void setOwnsEntry(bool on);
    bool isModified() const { return state == defState::modified; }
    bool isNew() const { return state == defState::fresh; }
    // Called by an entry that is going away.
    void entryGone(const indexlib* entry);
    // Hands the definition's own (free) entry over, for a library to adopt; the definition
    // keeps pointing at it.
    std::unique_ptr<indexlib> releaseOwnEntry();

    defState state = defState::fresh;
    int32_t flags = defFlagOwnsEntry;

protected:
    // Makes the entry the definition's and points it back; with a null entry, a free entry
    // made by the factory is owned by the definition.
    void bindEntry(indexlib* entry, std::unique_ptr<indexlib> ownEntry);
    // The protocol of store, with the extension the subclass gives its private files.
    int storeWithExtension(const char* path, genericLib* library, zfile* file, const char* extension);
    // A new temporary file named after the entry's name, opened "w+b"; 0 or an error.
    int openPrivateFile(std::unique_ptr<zfile>& out);

    libdef* base_ = nullptr;
    genericLib* library_ = nullptr;

private:
    indexlib* entry_ = nullptr;
    std::unique_ptr<indexlib> ownEntry_;
};

} // namespace capture
