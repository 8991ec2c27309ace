/*
 * Parses, writes, derives and reports package definitions held as text bodies with a "*package"
 * header and "@types" and "@pinout" sections. A lookup goes from getPackage through loadPackage to
 * readBody, which reads the sections, attaches the base named after "ako", and is followed by
 * validate. gateTypes_ is the list the methods work on, while ownGates_ holds the gates this
 * object must free. A derived package borrows its base's gate pointers and copies its pinouts, so
 * after a base replaces its gates, rebindAkoChildren has to hand the new ones to the packages
 * derived from it.
 */
#include "capture/pkgdef.h"

#include "capture/index_entry.h"
#include "capture/lib_messages.h"
#include "capture/string_table.h"
#include "capture/zfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace capture {

namespace {

// Lines of a package body held in memory. next() skips empty lines and lines starting with
// '#' or Ctrl-Z and strips the line end, as the file object's line reader does; raw() takes
// the next line exactly as it stands.
class bodyLines {
public:
    explicit bodyLines(const std::string& text, size_t start = 0) : text_(text), pos_(start) {}

    bool next(std::string& out) {
        for (;;) {
            if (!raw(out))
                return false;
            // An empty string is given 0 here, so the tests below never index into it.
            const unsigned char first = out.empty() ? 0 : static_cast<unsigned char>(out[0]);
            if (first == '#' || first == 0x1A || first == '\n')
                continue;
            while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
                out.pop_back();
            // A carriage return left inside the line cuts it there, so "p A\rB" comes back as "p
            // A".
            if (const size_t cr = out.find('\r'); cr != std::string::npos)
                out.erase(cr);
            // A line that held only "\r\n" is empty by now and the loop goes on. A true result
            // therefore means at least one character, which lets callers test line[0] once they
            // have checked the result.
            if (!out.empty())
                return true;
        }
    }
    bool raw(std::string& out) {
        // At the end out is left as it was, so callers must go by the result and not by the
        // string.
        if (pos_ >= text_.size())
            return false;
        const size_t end = text_.find('\n', pos_);
        // The newline belongs to the line. With "ab\ncd" the first call finds it at 2, stops at 3
        // and gives "ab\n"; the second finds none, stops at 5 and gives "cd".
        const size_t stop = end == std::string::npos ? text_.size() : end + 1;
        out = text_.substr(pos_, stop - pos_);
        pos_ = stop;
        return true;
    }
    size_t position() const { return pos_; }

private:
    // Held by reference, so the body string must outlive the reader; a temporary passed to the
    // constructor would leave this dangling.
    const std::string& text_;
    size_t pos_;
};

// Compares only as many characters as the keyword has, so "@pino" accepts "@pinout" and "@PINOUT"
// alike.
bool startsNoCase(const std::string& line, const char* keyword) {
    return strncasecmp(line.c_str(), keyword, std::strlen(keyword)) == 0;
}

std::string withoutLineEnd(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

std::string fillText(int id, const std::string& a, const std::string& b = {}, const std::string& c = {}) {
    return messageText(id, {a, b, c});
}

} // namespace

// Without a library entry the definition makes an entry of its own to carry the name, and a null
// name becomes an empty one.
pkgdef::pkgdef(const char* name, genericLib* library, indexlib* entry) : libdef(library) {
    registerLibraryStrings();
    std::unique_ptr<indexlib> own;
    if (!entry)
        own = std::make_unique<indexpkg>(nullptr, name ? name : "", 0, 0);
    bindEntry(entry, std::move(own));
}

// The copy gets an entry of its own rather than sharing the other's. Gate types are duplicated
// even where the other borrowed them from a base, so the copy's gate list does not depend on the
// lifetime of those objects.
pkgdef::pkgdef(const pkgdef& other, int* checkResult) : libdef(other.library()) {
    bindEntry(nullptr, std::make_unique<indexpkg>(nullptr, other.entry() ? other.entry()->namesText().c_str() : "",
                                                  0, 0));
    state = other.state;
    flags = other.flags;
    base_ = other.base_;
    totalGates = other.totalGates;
    loaded_ = other.loaded_;
    for (const gateDesc* g : other.gateTypes_) {
        ownGates_.push_back(std::make_unique<gateDesc>(*g));
        gateTypes_.push_back(ownGates_.back().get());
    }
    int first = 0;
    std::string message;
    for (const auto& t : other.pinOuts_) {
        pinOuts_.push_back(std::make_unique<pinOutType>(*t, true));
        // Resolved against the list just copied, not the source's. A failure does not stop the
        // loop: the remaining pinouts are still copied, and checkResult receives the first nonzero
        // code, or 0.
        const int r = pinOuts_.back()->resolveGates(gateTypes_, message);
        if (r && !first)
            first = r;
    }
    if (checkResult)
        *checkResult = first;
}

pkgdef::~pkgdef() = default;

int pkgdef::store(const char* path, genericLib* library, zfile* file) {
    return storeWithExtension(path, library, file, ".pkg");
}

void pkgdef::dropOwnContent() {
    // The pointer list goes first because its entries may point into ownGates_.
    gateTypes_.clear();
    ownGates_.clear();
    pinOuts_.clear();
}

// Empties the lists without touching ownGates_, which suits a package whose gates belong to its
// base. Clearing gateTypes_ does not follow the pointers, so it can be done even after the base
// has replaced its gates.
void pkgdef::emptyArrays() {
    gateTypes_.clear();
    pinOuts_.clear();
    totalGates = 0;
}

// ---- reading ----

int pkgdef::readBody(genericLib* library) {
    // A definition is read once; later calls return 0 straight away, even if the first one
    // returned a code for a missing base.
    if (loaded_)
        return 0;
    if (!library)
        library = library_;
    const std::string nm = name();
    int32_t length = 0;
    zfile* file = entry() ? entry()->openForRead(&length) : nullptr;
    if (!file)
        return libmsg::packageFileInit;
    // The index may promise more text than the file holds (a damaged index line can name a
    // length of 2 GB): measure what is left before allocating, so such a line is reported
    // instead of building a string of that size.
    int64_t here = 0;
    int64_t end = 0;
    // The last seek returns to the start of the body, where the read below has to begin.
    if (file->tell(&here) != 0 || file->seek(0, SEEK_END) != 0 || file->tell(&end) != 0 ||
        file->seek(here, SEEK_SET) != 0)
        return libmsg::packageFileInit;
    // With the body at offset 1000 of a 1500-byte file, 500 bytes are left: a length of 500 passes
    // and 501 is refused.
    if (length < 0 || length > end - here) {
        libraryReport(libmsg::unexpectedEnd, fillText(libmsg::readingPackage, nm));
        return libmsg::packageReadin;
    }
    std::string text(static_cast<size_t>(length), '\0');
    size_t got = 0;
    if (length > 0 && file->read(text.data(), 1, text.size(), &got) != 0)
        return libmsg::packageFileInit;
    if (got < text.size()) {
        // The index promises more text than the file holds.
        libraryReport(libmsg::unexpectedEnd, fillText(libmsg::readingPackage, nm));
        return libmsg::packageReadin;
    }
    bodyLines lines(text);
    std::string line;
    if (!lines.next(line)) {
        libraryReport(libmsg::unexpectedEnd, fillText(libmsg::readingPackage, nm));
        return libmsg::packageReadin;
    }
    if (!startsNoCase(line, "*package")) {
        libraryReport(libmsg::invalidFormat,
                      fillText(libmsg::readingPackageLine, nm, resText(libmsg::headerWord), line));
        return libmsg::packageReadin;
    }
    std::vector<std::string> words = packageWords(line);
    // Pads short headers with empty words so that indexes 1 to 4 exist. "*package P ako Q" gives
    // w2 "ako" and w3 "Q"; "*package P b ako Q" gives w2 "b", w3 "ako" and w4 "Q".
    words.resize(5);
    std::string headName = words[1], w2 = words[2], w3 = words[3], w4 = words[4];
    std::string baseName;
    if (strcasecmp(w2.c_str(), "ako") == 0) {
        baseName = w3;
    } else {
        if (!w2.empty() && w2[0] == 'b') {
            flags |= defFlagBasePart;
            entry()->setBasePartFlag(true);
        }
        if (strcasecmp(w3.c_str(), "ako") == 0)
            baseName = w4;
    }
    // Only the text after the first comma is the alias list: "A,B,C" passes "B,C" to setAliasText.
    if (const size_t comma = headName.find(','); comma != std::string::npos)
        if (const int code = setAliasText(headName.c_str() + comma + 1))
            return code;
    // The sections must be read before the base is attached. setAko discards them once it has a
    // base, and if none can be found they stay as the package's content.
    if (const int code = readSections(text, lines.position()))
        return code;

    int result = 0;
    // The index is searched first, to tell a base that does not exist from one that cannot be
    // read. A base that is listed but not loaded yet has no definition to pass, and setAko then
    // loads it by name.
    if (!baseName.empty()) {
        indexlib* baseEntry = library ? library->index().find(baseName.c_str()) : nullptr;
        if (!baseEntry) {
            libraryReport(libmsg::noPackageAko, nm);
            // The name is recorded although nothing was found, so the derivation is not lost with
            // the missing base.
            entry()->setAkoName(baseName.c_str(), nullptr);
            result = libmsg::noPackageAko;
        } else if (setAko(baseName.c_str(), library, dynamic_cast<pkgdef*>(baseEntry->definition())) != 0) {
            libraryReport(libmsg::packageAkoReadin, nm);
            result = libmsg::packageAkoReadin;
        }
    }
    // Set even when the base is missing. The two ako codes are returned with a usable definition,
    // and loadPackage goes on to validate it.
    loaded_ = true;
    return result;
}

int pkgdef::readSections(const std::string& text, size_t headerEnd) {
    const std::string nm = name();
    // A second reader over the same text, starting just behind the header line that readBody
    // consumed.
    bodyLines lines(text, headerEnd);
    std::string line;
    // Taken with raw(), so a blank or '#' line directly after the header is not skipped and ends
    // as invalidFormat below.
    bool have = lines.raw(line);
    // A line starting with '*' or the end of the text ends the body, so a header alone is valid.
    // Each section leaves in line the first line it could not use, and this loop then judges that
    // line as the next section.
    while (have && !line.empty() && line[0] != '*') {
        int code = 0;
        const char* section = "unknown";
        if (startsNoCase(line, "@pino")) {
            section = "pinout";
            have = lines.next(line);
            // The nesting is one 't' line, one or more 'g' lines each followed by its 'p' rows,
            // then optional 's' rows shared by the whole type.
            while (!code && have && line[0] == 't') {
                auto type = std::make_unique<pinOutType>();
                const std::vector<std::string> words = packageWords(line);
                type->names = words.size() > 1 ? words[1] : std::string();
                if (type->names.size() > pkgWordMax) {
                    code = libmsg::invalidPackageType;
                    break;
                }
                have = lines.next(line);
                if (!have || line[0] != 'g') {
                    code = libmsg::missingGateType;
                    break;
                }
                while (!code && have && line[0] == 'g') {
                    const std::vector<std::string> g = packageWords(line);
                    if (g.size() < 2 || g[1].size() > pkgWordMax) {
                        code = libmsg::errorReadingGateTypes;
                        break;
                    }
                    auto entryRows = std::make_unique<pinNoList>();
                    // If "@types" came first, the gate type is looked up at once and an unknown
                    // name is an error. If "@pinout" comes first there is nothing to search yet,
                    // so the name is kept and resolving is left to validate.
                    if (!gateTypes_.empty()) {
                        gateDesc* found = findGateType(g[1].c_str());
                        if (!found) {
                            code = libmsg::invalidGateType;
                            break;
                        }
                        entryRows->gateType = found;
                    } else {
                        entryRows->gateTypeName = g[1];
                    }
                    have = lines.next(line);
                    while (!code && have && line[0] == 'p') {
                        nameArray row;
                        code = row.parse(line);
                        entryRows->rows.push_back(std::move(row));
                        have = lines.next(line);
                    }
                    type->entries.push_back(std::move(entryRows));
                }
                while (!code && have && line[0] == 's') {
                    nameArray row;
                    code = row.parse(line);
                    // Created with the first 's' row, so a null shared list means the type has no
                    // shared pins; reportText relies on that.
                    if (!type->shared)
                        type->shared = std::make_unique<pinNoList>();
                    type->shared->rows.push_back(std::move(row));
                    have = lines.next(line);
                }
                pinOuts_.push_back(std::move(type));
            }
        } else if (startsNoCase(line, "@attributes")) {
            // Everything up to the next section line is skipped; the body's length bounds it.
            while ((have = lines.next(line)) && line[0] != '@') {
            }
            // line already holds the next '@' line, or have is false, so control goes straight
            // back to the loop test.
            continue;
        } else if (startsNoCase(line, "@types")) {
            section = "types";
            // Skips the keyword and reads the number, so "@types 4" sets 4. The value is
            // provisional, as validate replaces it with the sum over the gate types.
            if (std::sscanf(line.c_str(), "%*s %d", &totalGates) < 1) {
                code = libmsg::errorReadingTypes;
            } else {
                have = lines.next(line);
                while (!code && have && (line[0] == 'g' || line[0] == 'w')) {
                    if (line[0] == 'g') {
                        auto g = std::make_unique<gateDesc>();
                        code = g->readRow(line);
                        // The raw pointer is stored before ownership moves to ownGates_. The gate
                        // itself stays at its address when the vector grows, so the pointer
                        // remains valid.
                        gateTypes_.push_back(g.get());
                        ownGates_.push_back(std::move(g));
                    } else if (!ownGates_.empty()) {
                        // A 'w' row belongs to the gate read last; one that comes before any gate
                        // is passed over.
                        ownGates_.back()->addSwapRow(line);
                    }
                    // After a failed row the line is kept, so that the report below quotes the row
                    // that failed.
                    if (!code)
                        have = lines.next(line);
                }
            }
        } else {
            code = libmsg::invalidFormat;
        }
        if (code) {
            // The specific code goes into the report, while the caller gets the general
            // packageReadin.
            libraryReport(code, fillText(libmsg::readingPackageLine, nm, section, withoutLineEnd(have ? line : "")));
            return libmsg::packageReadin;
        }
    }
    return 0;
}

// ---- writing ----

std::string pkgdef::bodyText(const char* names) const {
    // The order of the header words matters to readBody, which looks for "ako" only as the third
    // or fourth word; " b" must therefore come before it.
    std::string out = std::string("*package ") + (names ? names : name());
    if (flags & defFlagBasePart)
        out += " b";
    const char* akoName = getName();
    if (akoName)
        out += std::string(" ako ") + akoName;
    out += '\n';
    // A derived package is its header line; own sections are kept only while its base is
    // missing, so that they are not lost.
    if (akoName && base_)
        return out;
    char types[48];
    // The types are written ahead of the pinouts, so that reading the body back can look up each
    // gate type while parsing.
    std::snprintf(types, sizeof types, "@types %d\n", totalGates);
    out += types;
    for (const gateDesc* g : gateTypes_)
        out += g->rowText();
    out += "@pinout\n";
    for (const auto& t : pinOuts_)
        out += t->rowsText();
    return out;
}

int pkgdef::writeBody(zfile& file, const char* names) {
    const std::string body = bodyText(names);
    return file.write(body.data(), 1, body.size());
}

// ---- derivation ----

int pkgdef::setAko(const char* baseName, genericLib* library, pkgdef* baseDefinition) {
    pkgdef* base = nullptr;
    int stepOne = 0;
    // A definition passed in is used directly when no name is given or when it belongs to the
    // given library. Otherwise the base is fetched by name, which may load it and, in turn, its
    // own base.
    if (baseDefinition && (!baseName || baseDefinition->library() == library)) {
        base = baseDefinition;
    } else if (auto* lib = dynamic_cast<pkglib*>(library); lib && baseName) {
        pkgdef* found = nullptr;
        // The returned code is not consulted: a definition that came back with a code still serves
        // as the base.
        lib->getPackage(baseName, &found);
        base = found;
    }
    // A package cannot be its own base: its content would be dropped below and then copied from
    // the emptied lists. It counts as not readable instead.
    if (base == this)
        base = nullptr;
    if (!base) {
        libraryReport(libmsg::baseNotReadable, baseName ? baseName : "");
        stepOne = libmsg::baseNotReadable;
        // With neither a definition nor a base found, nothing has been changed yet: content, old
        // base and recorded name all stay. If a definition was passed but rejected, the code goes
        // on and detaches the old base.
        if (!baseDefinition)
            return stepOne;
    }
    const bool hadBase = base_ != nullptr;
    // With an old base the lists hold borrowed gates and copied pinouts, so they are cleared here.
    // Own content is dropped only further down, once a new base is certain.
    if (hadBase)
        emptyArrays();
    if (!baseName && base)
        baseName = base->name();
    if (!baseName) {
        base_ = nullptr;
        if (!stepOne && entry())
            entry()->setAkoName(nullptr, nullptr);
        return stepOne;
    }
    if (entry())
        entry()->setAkoName(baseName, nullptr);
    if (!base) {
        base_ = nullptr;
        return stepOne;
    }
    base_ = base;
    if (!hadBase)
        dropOwnContent();
    totalGates = base->totalGates;
    // Only the pointers are copied; the gates stay owned elsewhere and do not enter ownGates_. If
    // the base has two gate types, both packages point to the same two objects.
    for (gateDesc* g : base->gateTypes_)
        gateTypes_.push_back(g);
    std::string message;
    for (const auto& t : base->pinOuts_) {
        // Pinouts are copied, unlike the gates, because each copy is marked as coming from the
        // base and resolved against this list.
        auto copy = std::make_unique<pinOutType>(*t, true);
        copy->flags |= pinOutFromBase;
        copy->resolveGates(gateTypes_, message);
        pinOuts_.push_back(std::move(copy));
    }
    return stepOne;
}

void pkgdef::clearAko(bool clearName) {
    // Without a base the lists hold the package's own content, which must survive this call.
    if (base_)
        emptyArrays();
    base_ = nullptr;
    // With clearName false the entry keeps the base's name, so the derivation stays on record
    // although no base is attached.
    if (clearName && entry())
        entry()->setAkoName(nullptr, nullptr);
}

int pkgdef::copyFrom(const pkgdef& other, genericLib* library) {
    // Gates borrowed from a different base must go before the new content comes in. If the base is
    // the same, setAko clears and refills the lists itself.
    if (base_ && base_ != other.base_) {
        emptyArrays();
        base_ = nullptr;
    }
    loaded_ = other.loaded_;
    state = other.state;
    totalGates = other.totalGates;
    int result = 0;
    if (other.base_) {
        // When library is null the base's own library is passed, so setAko finds the two equal and
        // takes the definition directly instead of loading it by name.
        result = setAko(other.getName(), library ? library : other.base_->library(),
                        static_cast<pkgdef*>(other.base_));
    } else {
        dropOwnContent();
        for (const gateDesc* g : other.gateTypes_) {
            ownGates_.push_back(std::make_unique<gateDesc>(*g));
            gateTypes_.push_back(ownGates_.back().get());
        }
        std::string message;
        for (const auto& t : other.pinOuts_) {
            pinOuts_.push_back(std::make_unique<pinOutType>(*t, true));
            pinOuts_.back()->resolveGates(gateTypes_, message);
        }
    }
    // The loaded packages derived from this one shared the gate types just replaced: they take
    // the new ones. A copy outside the library (a dialog's working copy) has no children.
    if (auto* lib = dynamic_cast<pkglib*>(library_); lib && entry() && lib->index().find(name()) == entry())
        lib->rebindAkoChildren(name(), this);
    return result;
}

int pkgdef::validate(std::string* message) {
    int code = 0;
    std::string text;
    for (const auto& t : pinOuts_) {
        code = t->resolveGates(gateTypes_, text);
        // Stops at the first pinout that cannot be resolved, so code and text both describe that
        // one.
        if (code)
            break;
    }
    if (code && message)
        *message = text;
    // Recomputed even after a failure: gate types with counts 4 and 1 give 5, whatever number
    // "@types" held.
    totalGates = 0;
    for (const gateDesc* g : gateTypes_)
        totalGates += g->count();
    return code;
}

// ---- report ----

std::string pkgdef::reportText() const {
    std::string out;
    // snprintf cuts anything longer than this buffer, such as a very long gate list, instead of
    // writing past it.
    char line[2048];
    const std::string from = library_ && library_->getPath().isNotEmpty() ? library_->getPath().fullPath()
                                                                           : std::string("local copy");
    if (getName())
        std::snprintf(line, sizeof line, "\nPackage:\n  %s    AKO: %s      from  %s\n", name(), getName(), from.c_str());
    else
        std::snprintf(line, sizeof line, "\nPackage:\n  %s      from  %s\n", name(), from.c_str());
    out += line;
    const size_t typeCount = gateTypes_.size();
    if (typeCount > 1)
        std::snprintf(line, sizeof line, "    Number of Gates:\n      %d\n    Number of Gate Types:\n      %zu\n",
                      totalGates, typeCount);
    else
        std::snprintf(line, sizeof line, "    Number of Gates:\n      %d\n", totalGates);
    out += line;
    // The gate column appears if there are several gate types, or a single one with several gates.
    bool multi = typeCount > 1;
    for (const gateDesc* g : gateTypes_)
        multi = multi || g->count() > 1;
    for (const gateDesc* g : gateTypes_) {
        const std::string list = joinPackageList(g->gates);
        if (typeCount > 1) {
            std::snprintf(line, sizeof line, "        Gates for Gate Type %s:\n          %s\n", g->name.c_str(),
                          list.empty() ? "unnamed" : list.c_str());
            out += line;
        } else if (totalGates > 1) {
            std::snprintf(line, sizeof line, "        Gates:\n          %s\n", list.c_str());
            out += line;
        }
    }
    for (const auto& t : pinOuts_) {
        out += "        Pinout for Package Types (Footprints):\n";
        std::string typeNames = t->names;
        // Commas become blanks so that packageWords splits the names: "X,Y" prints as two lines.
        std::replace(typeNames.begin(), typeNames.end(), ',', ' ');
        for (const std::string& part : packageWords(typeNames))
            out += "          " + part + "\n";
        std::snprintf(line, sizeof line, "\n        %14.14s = Pin Name\n\n", "Pin Number");
        out += line;
        std::vector<std::string> rows;
        // Entry i is paired with gate type i by position, and entries beyond the last gate type
        // are not listed.
        for (size_t i = 0; i < t->entries.size() && i < typeCount; ++i) {
            const gateDesc* paired = gateTypes_[i];
            for (const nameArray& r : t->entries[i]->rows) {
                // Value j is the pin of gate j. A row named A with values 1 and 4 and gates U and
                // V gives "1 = A     gate U" and "4 = A     gate V".
                for (size_t j = 0; j < r.values.size(); ++j) {
                    std::string row = r.values[j] + " = " + r.name;
                    if (multi)
                        row += "     gate " + (j < paired->gates.size() ? paired->gates[j] : std::string());
                    rows.push_back(row);
                }
            }
        }
        if (t->shared)
            for (const nameArray& r : t->shared->rows)
                for (const std::string& v : r.values)
                    rows.push_back(v + " = " + r.name + "     shared");
        // Rows sort as text, not by number, so pin "10" comes before pin "2".
        std::sort(rows.begin(), rows.end());
        for (const std::string& r : rows) {
            // Every row was built with " = ", so the search always succeeds. For "4 = A" eq is 1:
            // "4" is right-aligned in 14 columns and the rest prints from the equals sign.
            const size_t eq = r.find(" =");
            std::snprintf(line, sizeof line, "        %14.14s %s\n", r.substr(0, eq).c_str(), r.c_str() + eq + 1);
            out += line;
        }
        out += "\n";
    }
    return out;
}

int pkgdef::writeReport(zfile& file) const {
    const std::string text = reportText();
    file.write(text.data(), 1, text.size());
    // The file is closed here, so the caller cannot go on writing to it.
    file.close();
    return 0;
}

// ---- the package library ----

int indexlib::loadPackage(genericLib* library, pkgdef** out, int* newlyLoaded) {
    // loadOnce receives one function that makes the definition and one that fills it, plus the two
    // codes for a base that is missing or could not be read.
    const int result = loadOnce(
        library, newlyLoaded, [&] { return std::make_unique<pkgdef>(name_.c_str(), library, this); },
        [&](libdef& d) {
            auto& def = static_cast<pkgdef&>(d);
            int code = def.readBody(library);
            // A package without its base still has its own sections, so it is validated too. A
            // validation code then replaces the ako code.
            if (code == 0 || code == libmsg::packageAkoReadin || code == libmsg::noPackageAko) {
                std::string message;
                if (const int check = def.validate(&message)) {
                    libraryReport(check, message);
                    code = check;
                }
            }
            return code;
        },
        {libmsg::packageAkoReadin, libmsg::noPackageAko});
    // Filled in whatever the result is, so a caller can receive a definition together with a
    // nonzero code; setAko depends on this.
    if (out)
        *out = dynamic_cast<pkgdef*>(definition_);
    return result;
}

pkglib::pkglib() : genericLib(std::make_unique<indexpkglist>()) {}

pkglib::pkglib(const indexCacheRecord& record) : genericLib(std::make_unique<indexpkglist>(), record) {}

pkglib::~pkglib() = default;

int pkglib::getPackage(const char* name, pkgdef** out, int* loadedNow) {
    // Loading a derived package calls getPackage again on the same thread through setAko, so the
    // mutex has to be recursive; a plain one would deadlock.
    std::lock_guard<std::recursive_mutex> lock(mutex());
    // Cleared first, so that an unknown name leaves the caller with null and not an old pointer.
    if (out)
        *out = nullptr;
    indexlib* e = index().find(name);
    if (!e)
        return libmsg::partNotFound;
    int result = e->loadPackage(this, out, loadedNow);
    // A caller that passes loadedNow gets the definition validated here as well, on top of the
    // check made while loading.
    if (loadedNow && result == 0 && out && *out) {
        std::string message;
        if (const int check = (*out)->validate(&message)) {
            libraryReport(check, message);
            result = check;
        }
    }
    return result;
}

void pkglib::entryRemoving(indexlib& entry) {
    // A null base detaches the derived packages, so they stop pointing at this entry's gates.
    rebindAkoChildren(entry.name().c_str(), nullptr);
}

int pkglib::rebindAkoChildren(const char* name, pkgdef* newBase) {
    return forEachDerivedOf(name, newBase, [this, newBase](libdef& d) {
        auto& def = static_cast<pkgdef&>(d);
        // The null name makes setAko take newBase as given, with no lookup, and record that base's
        // own name.
        if (newBase)
            def.setAko(nullptr, this, newBase);
        else
            def.clearAko(false);
    });
}

} // namespace capture
