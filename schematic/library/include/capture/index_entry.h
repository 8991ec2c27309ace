#pragma once
// One entry of a library index: the names of a definition (name, aliases, the base name it is
// derived from, a carried extra text), where its text lies (file, offset, length) and the
// definition once it has been loaded.
//
// Index line, after the keyword "symloc" (any case), tokens separated by white space:
//   names offset length [b]                  symbols and packages ('b': base-part flag)
//   names offset length [pins [SMT|THRU]]    footprints
// The names token is "name[,alias...][;extra][:base]"; so a name can hold none of ',' ';' ':'.
// Offsets count from the first byte of the definition area while an index is read or
// written, and are absolute file positions once the library has rebased them.

#include "capture/libdef.h"
#include "capture/zfile.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace capture {

class genericLib;
class pkgdef;
class symdef;

// Where an entry stands.
enum class entryMark : int32_t {
    live = 0,    // in a library's index
    removed = 1, // taken out of an index (kept by whoever removed it)
    free = 2,    // not (yet) in any library: a new definition's own entry
};

// Bit 0 of an entry's flags: the 'b' letter of its index line, the base-part (hidden) flag.
constexpr uint8_t entryFlagBasePart = 0x01;

class indexlib {
public:
    indexlib() = default;
    // An entry made from a names text (split as the grammar above says). With a library its
    // names are entered in the library's name filter; without one the entry is free.
    indexlib(genericLib* library, const char* names, int32_t offset, int32_t length);
    virtual ~indexlib();
    indexlib(const indexlib&) = delete;
    indexlib& operator=(const indexlib&) = delete;

    // Fills the entry from a names text, an offset and a length.
    void set(genericLib* library, const char* names, int32_t offset, int32_t length);
    // Reads an index line (with or without its "symloc" keyword): 0, or 1003 when it has fewer
    // than three tokens, or an offset or length that is not a number from 0 to 2^31-1.
    virtual int parseIndexLine(const char* line, genericLib* library);
    // Appends the entry's index line with the given offset; answers offset + length.
    int64_t writeIndexLine(std::string& out, int64_t offset) const;
    // The names token as an index line writes it.
    std::string namesText() const;

    // Names. The setters refuse (1212, 1213) a text that an index line would split, leaving
    // the entry as it was; a library's name filter learns the new names.
    const std::string& name() const { return name_; }
    int setName(const char* newName, genericLib* library);
    // A name the program gives (a placeholder), taken without the check.
    void forceName(const std::string& text) { name_ = text; }
    // The name an entry made without one holds.
    static constexpr const char* unnamed = "?";
    // True for no name at all: empty, blank, or only the placeholder's question marks.
    static bool isPlaceholderName(const std::string& text);
    const std::optional<std::string>& baseName() const { return baseName_; }
    int setAkoName(const char* base, genericLib* library);
    const std::optional<std::string>& extraText() const { return extra_; }
    void setExtraText(const char* extra) { extra_ = extra ? std::optional<std::string>(extra) : std::nullopt; }
    const std::vector<std::string>& aliases() const { return aliases_; }
    int setAliases(std::vector<std::string> aliases, genericLib* library);
    // 0 when one of the aliases equals the name (any case), else 1.
    int hasNoAlias(const char* text) const;
    // 1 when the name or an alias equals the text (any case).
    bool answersTo(const char* text) const;

    // Where the text lies.
    int32_t offset() const { return offset_; }
    int32_t length() const { return length_; }
    void setOffset(int32_t offset) { offset_ = offset; }
    void setLength(int32_t length) { length_ = length; }
    zfile* file() const { return file_; }
    bool ownsFile() const { return ownsFile_; }
    uint8_t flags() const { return flags_; }
    void setBasePartFlag(bool on);
    bool isBasePart() const { return (flags_ & entryFlagBasePart) != 0; }
    entryMark mark() const { return mark_; }
    void setMark(entryMark m) { mark_ = m; }

    // Binds the entry to a file of its library at an offset moved by the base (rebasing).
    void rebase(int64_t base, zfile* libraryFile);
    // Binds the entry to a private file of its own holding just this text, at offset 0. A
    // private file it held before is deleted from the disk unless its extension is the one to
    // keep (any case); files the entry does not own are never deleted.
    void attachPrivateFile(std::unique_ptr<zfile> file, int32_t length, const char* keepExtension);
    // Releases a private file: the file object goes, and the file itself is deleted from the
    // disk unless its extension is ".sym" (any case). The owns-file mark stays until rebased.
    void syncFile() { dropPrivateFile(".sym"); }
    // The entry's file positioned at its text, with the length; null when it has none or it
    // cannot be positioned. With a definition, that definition becomes the entry's.
    zfile* openForRead(int32_t* length, libdef* definition = nullptr);
    // Appends the entry's text; 1007 (reported) when it cannot be read whole.
    int copyBody(std::string& out);

    // The loaded definition, or null. Definitions the entry loaded itself are owned by it; a
    // definition made elsewhere (an editor's) is only known to it.
    libdef* definition() const { return definition_; }
    void setDefinition(libdef* def) { definition_ = def; }
    void adoptDefinition(std::unique_ptr<libdef> def);
    // Loads the symbol on first use: 0; 3225 or 3261 keep a definition whose base could not
    // be resolved; any other result leaves the entry unloaded. newlyLoaded tells whether this
    // call read it.
    int loadDefinition(genericLib* library, symdef** out, int* newlyLoaded = nullptr);
    // Loads the package on first use and checks it: 0; 1006 or 1041 keep it; other results
    // leave the entry unloaded.
    int loadPackage(genericLib* library, pkgdef** out, int* newlyLoaded = nullptr);
    // The description of the definition (read from the file for an unloaded symbol), cut to
    // size - 1 characters: 0, or -1 when there is none.
    int getDescription(std::string& out, size_t size);
    void deleteDefinition();

private:
    friend class libdef;
    // The common steps of loading on first use: make the definition, read it, keep it when
    // the result is 0 or one of the kept codes, else drop it again.
    int loadOnce(genericLib* library, int* newlyLoaded, const std::function<std::unique_ptr<libdef>()>& make,
                 const std::function<int(libdef&)>& read, std::initializer_list<int> kept);
    void enterNames(genericLib* library) const;
    void dropPrivateFile(const char* keepExtension);

protected:
    // Takes the tokens after the length (the flag letter, or a footprint's pin count and
    // technology).
    virtual void takeTrailingTokens(const std::vector<std::string>& tokens);

    std::string name_;
    std::optional<std::string> baseName_;
    std::optional<std::string> extra_;
    std::vector<std::string> aliases_;
    int32_t offset_ = 0;
    int32_t length_ = 0;
    uint8_t flags_ = 0;
    entryMark mark_ = entryMark::live;
    bool ownsFile_ = false;
    zfile* file_ = nullptr;                // the library's file or the private file
    std::unique_ptr<zfile> privateFile_;   // set while the text lies in a file of its own
    libdef* definition_ = nullptr;
    std::unique_ptr<libdef> ownedDefinition_;
};

// Symbol entries: the base behaviour. Tokens end at ASCII white space only, so a name with
// the byte 0xB1 (a plus-minus sign in the files' code page) stays whole.
class indexsym : public indexlib {
public:
    using indexlib::indexlib;
};

// Package entries.
class indexpkg : public indexlib {
public:
    using indexlib::indexlib;
};

// Footprint entries carry a pin count and a technology ("THRU" or "SMT"), read from the index
// line but not written back.
class indexpfp : public indexlib {
public:
    using indexlib::indexlib;
    int32_t pinCount = 0;
    std::string technology = "THRU";

protected:
    void takeTrailingTokens(const std::vector<std::string>& tokens) override;
};

} // namespace capture
