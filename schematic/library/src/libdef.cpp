/*
 * Implements the part that a library definition plays towards its index entry: binding to it,
 * reading names through it, and writing the definition out. The definition and its entry point at
 * each other, and bindEntry, entryGone and the destructor keep the two pointers in step. Storing
 * goes to a named file, to a stream the caller already has open, or to a private temporary file
 * that is then handed to a library or to the entry.
 */
#include "capture/libdef.h"

#include "capture/generic_lib.h"
#include "capture/index_entry.h"
#include "capture/lib_messages.h"
#include "capture/path_search.h"
#include "capture/zfile.h"

#include <cstring>

namespace capture {

libdef::libdef(genericLib* library) : library_(library) {}

// The entry may by now refer to another definition, so its pointer is cleared only if it still
// names this one. An owned entry is a member and is destroyed after this body, so it still exists
// here.
libdef::~libdef() {
    if (entry_ && entry_->definition() == this)
        entry_->setDefinition(nullptr);
    entry_ = nullptr;
}

// An entry passed in wins over ownEntry, which is kept alive either way. With neither, the
// definition is left unbound.
void libdef::bindEntry(indexlib* entry, std::unique_ptr<indexlib> ownEntry) {
    ownEntry_ = std::move(ownEntry);
    entry_ = entry ? entry : ownEntry_.get();
    if (entry_)
        entry_->setDefinition(this);
}

const char* libdef::name() const {
    return entry_ ? entry_->name().c_str() : "";
}

// Prefers the base name recorded in the entry, then the name of the bound base definition. Unlike
// name(), it returns null when there is none.
const char* libdef::getName() const {
    if (entry_ && entry_->baseName())
        return entry_->baseName()->c_str();
    if (base_ && base_->entry())
        return base_->entry()->name().c_str();
    return nullptr;
}

// Replaces the whole alias list. Leading blanks are skipped, reading stops at the next blank and
// empty items are dropped, so " A,,B C" gives A and B. Null or empty text clears the list.
int libdef::setAliasText(const char* text) {
    if (!entry_)
        return 0;
    std::vector<std::string> aliases;
    const char* p = text ? text : "";
    while (*p == ' ')
        ++p;
    std::string item;
    for (; *p && *p != ' '; ++p) {
        if (*p == ',') {
            if (!item.empty())
                aliases.push_back(item);
            item.clear();
        } else {
            item += *p;
        }
    }
    if (!item.empty())
        aliases.push_back(item);
    return entry_->setAliases(std::move(aliases), library_);
}

void libdef::markModified() {
    state = defState::modified;
    if (library_)
        library_->modified = true;
}

// The flag is held both here and in the entry, so the two must change together.
void libdef::setBasePart(bool on) {
    if (on)
        flags |= defFlagBasePart;
    else
        flags &= ~defFlagBasePart;
    if (entry_)
        entry_->setBasePartFlag(on);
    markModified();
}

void libdef::setOwnsEntry(bool on) {
    if (on)
        flags |= defFlagOwnsEntry;
    else
        flags &= ~defFlagOwnsEntry;
}

// Called with the entry that is going away; a different entry leaves the binding untouched.
void libdef::entryGone(const indexlib* entry) {
    if (entry_ == entry)
        entry_ = nullptr;
}

std::unique_ptr<indexlib> libdef::releaseOwnEntry() {
    return std::move(ownEntry_);
}

// The entry name becomes part of a file name, so it is cut to 99 characters and characters with a
// meaning in paths or shells become '_': "NE555/SO:8" gives "NE555_SO_8".
int libdef::openPrivateFile(std::unique_ptr<zfile>& out) {
    std::string base = entry_ ? entry_->name().substr(0, 99) : std::string("newdef");
    for (char& c : base)
        if (c == '"' || c == '\\' || std::strchr("/:*<>|+=,?!&()[].;", c))
            c = '_';
    zfile* made = nullptr;
    const int err = openTempFile("w+b", &made, nullptr, nullptr, base.c_str(), nullptr);
    out.reset(made);
    return err;
}

int libdef::storeWithExtension(const char* path, genericLib* library, zfile* file, const char* extension) {
    if (!entry_)
        return libmsg::cannotOpenFile;
    std::unique_ptr<zfile> made;
    zfile* target = nullptr;
    std::string names;
    if (path && *path) {
        made = std::make_unique<zfile>(std::string(path), "w+");
        // Only a file with its own path lists the aliases, as in "R,RES,RX"; the other two targets
        // get the bare name.
        names = entry_->name();
        for (const std::string& a : entry_->aliases())
            names += "," + a;
        target = made->getState() == 0 ? made.get() : nullptr;
    } else if (file) {
        target = file;
        names = entry_->name();
    } else {
        if (const int err = openPrivateFile(made)) {
            libraryReport(err, entry_->name());
            return err;
        }
        target = made.get();
        names = entry_->name();
    }
    if (!target) {
        libraryReport(libmsg::cannotOpenFile, path && *path ? path : entry_->name());
        return libmsg::cannotOpenFile;
    }
    if (base_ && file) {
        libraryReport(libmsg::blockCannotBeAko, entry_->name());
        return libmsg::symbolReadin;
    }
    // Only a file made here is discarded on failure. The caller's stream is left for the caller to
    // deal with.
    if (const int err = writeBody(*target, names.c_str())) {
        if (made)
            made->discardChanges();
        return err;
    }
    int64_t written = 0;
    if (!file) {
        // The length is the write position, so it has to be read before the file is closed.
        if (const int err = target->tell(&written))
            return err;
    }
    if (file) {
        entry_->ownsFile_ = true;
    } else if (path && *path) {
        if (const int err = made->close())
            return err;
    } else {
        if (const int err = made->close())
            return err;
        genericLib* lib = library ? library : library_;
        if (library)
            library_ = library;
        const int32_t length = static_cast<int32_t>(written);
        if (lib) {
            // Ownership of the file moves to the library. On failure the function returns before
            // state becomes stored.
            if (const int err = lib->attachDefinitionFile(*this, std::move(made), length, extension))
                return err;
        } else {
            entry_->attachPrivateFile(std::move(made), length, extension);
        }
    }
    state = defState::stored;
    return 0;
}

} // namespace capture
