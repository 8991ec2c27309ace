/*
 * Reads, writes, derives and copies symbol definitions, text records with a *symbol header, a
 * description and @ sections. readDefinition passes each section to a reader that gets the current
 * line and returns the next unread one. A derived symbol, marked ako, is stored without pins and
 * graphics; resolveBase copies these from the base, together with the attributes and views the
 * symbol lacks. Those copied attributes carry afNotWritten, which writeDefinition, dropBase and
 * assignFlattened use to tell them from the symbol's own.
 */
#include "capture/symdef.h"

#include "capture/arc.h"
#include "capture/circle.h"
#include "capture/display_layer.h"
#include "capture/error_reporter.h"
#include "capture/generic_lib.h"
#include "capture/index_entry.h"
#include "capture/lib_messages.h"
#include "capture/polyline.h"
#include "capture/string_table.h"
#include "capture/symbol_picture.h"
#include "capture/symlib.h"
#include "capture/zfile.h"
#include "capture/zrect.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <cstring>
#include <strings.h>

namespace capture {

namespace {

constexpr int32_t kSymbolLineSize = 4096;
// resolveBase registers the table below and then shows the note by this number, so the two must
// agree.
constexpr int kCopyDerivativeNote = 827;

const resString kSymdefTexts[] = {
    {kCopyDerivativeNote, "You are attempting to copy a derivative part which references a base part in the same "
                          "library. The base part must be copied first."},
};

// "reading symbol <name> (<section>), line = "<line>"" without the line's own line end.
std::string symbolLineText(const char* name, const char* section, const char* line) {
    // getLine gives null when there is no further line, and a std::string must not be built from
    // null.
    std::string l = line ? line : "";
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r'))
        l.pop_back();
    return std::string("reading symbol ") + name + " (" + section + "), line = \"" + l + "\"";
}

bool startsWithNoCase(const char* line, const char* keyword) {
    return line && strncasecmp(line, keyword, std::strlen(keyword)) == 0;
}

// Stops after five words, the most a header uses: *symbol, name, b, ako and base name. The p > s
// test keeps trailing blanks from adding an empty word.
std::vector<std::string> headerWords(const char* line) {
    std::vector<std::string> out;
    const char* p = line;
    while (*p && out.size() < 5) {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
            ++p;
        const char* s = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
            ++p;
        if (p > s)
            out.emplace_back(s, p);
    }
    return out;
}

int32_t boxArea(gprim& g) {
    const zbox b = g.bounds();
    return b.width() * b.height();
}

} // namespace

// Gives the display layer for a type letter. The -1 for an unknown letter also serves as the
// validity test: checkTypeLetter turns it into an error, while setType falls back to
// LAYER_SYMBOLS.
int32_t symbolTypeLayer(char letter) {
    switch (letter) {
    case 'a':
        return LAYER_ANN_GRAPHICS;
    case 'b':
    case 'c':
    case 'd':
    case 'i':
    case 'm':
    case 'n':
    case 'p':
    case 'r':
    case 't':
        return LAYER_SYMBOLS;
    case 'e':
    case 'j':
    case 'v':
        return LAYER_MARKER;
    case 'g':
    case 'h':
    case 'o':
        return LAYER_PORT;
    case 'k':
        return LAYER_TITLEBLOCK;
    case 's':
        return LAYER_STIMULUS;
    default:
        return -1;
    }
}

// One shared set of dialog hooks, built on the first call. chooseView and editViews read it and
// return their cancelled result when the hook they need is empty.
symdefDialogs& installedSymdefDialogs() {
    static symdefDialogs dialogs;
    return dialogs;
}

// Without an index entry the symbol makes its own indexsym, with an empty name if name is null,
// and hands ownership to bindEntry. With an entry given, own stays null and name is not used here.
symdef::symdef(const char* name, genericLib* library, indexlib* entry) : libdef(library) {
    registerLibraryStrings();
    std::unique_ptr<indexlib> own;
    if (!entry)
        own = std::make_unique<indexsym>(nullptr, name ? name : "", 0, 0);
    bindEntry(entry, std::move(own));
    if (entry && !name)
        (void)0;
}

symdef::~symdef() {
    clearGraphics();
    pins.clear();
    deleteAttributes();
}

void symdef::deleteAttributes() {
    attrs.deleteAllExcept(0);
    views.deleteAllExcept(0);
}

int symdef::store(const char* path, genericLib* library, zfile* file) {
    return storeWithExtension(path, library, file, ".sym");
}

// The letter x is turned into g, so a symbol read with x is written back as g. error is set only
// for an unknown letter and otherwise left alone, so the caller has to zero it first.
char symdef::checkTypeLetter(char letter, int& error) {
    if (letter == 'x')
        return 'g';
    if (symbolTypeLayer(letter) < 0) {
        error = libmsg::invalidSymbolType;
        return letter;
    }
    return letter;
}

void symdef::setType(char letter) {
    typeLetter = letter;
    const int32_t l = symbolTypeLayer(letter);
    layer = l < 0 ? LAYER_SYMBOLS : l;
    // Shapes already present move to the new layer too, which lets a @type line follow @graphics.
    // Shapes of kind s stay where they are, since readGraphics puts text on LAYER_SYMTEXT.
    for (const auto& g : graphics)
        if (g->kindLetter() != 's')
            g->display.setLayerInfo(layerInfo(layer));
}

// ---- reading ----

int symdef::readDefinition(genericLib* library, zfile* file, std::string* line) {
    // A definition is read once. Later calls report success without touching file or line, so pins
    // and graphics are not appended a second time.
    if (state != defState::fresh)
        return 0;
    if (!library)
        library = library_;
    // Noted before file is filled in from the index entry, because derived symbols are refused
    // below only when the caller supplied the file.
    const bool callerFile = file != nullptr;
    const char* nm = name();
    if (!file) {
        int32_t length = 0;
        file = entry() ? entry()->openForRead(&length, this) : nullptr;
        if (!file)
            return libmsg::symbolFileInit;
    }
    std::vector<char> buffer(kSymbolLineSize);
    char* cur = nullptr;
    int err = 0;
    // A caller reading several symbols from one file passes in the header line that the previous
    // call handed back, since that line has already been consumed.
    if (line && !line->empty()) {
        std::snprintf(buffer.data(), buffer.size(), "%s", line->c_str());
        cur = buffer.data();
    } else {
        cur = file->getLine(buffer.data(), kSymbolLineSize, &err);
    }
    // Null with err still zero means a plain end of input, which gets a message of its own. Both
    // cases return symbolRecordBad.
    if (!cur) {
        if (err)
            libraryReport(err, {});
        else
            libraryReport(libmsg::symUnexpectedEnd, std::string("reading symbol ") + nm);
        return libmsg::symbolRecordBad;
    }
    if (!startsWithNoCase(cur, "*symbol")) {
        libraryReport(libmsg::symInvalidFormat, symbolLineText(nm, "header", cur));
        return libmsg::symbolRecordBad;
    }
    std::vector<std::string> words = headerWords(cur);
    // Pads a short header with empty strings so that words[1] to words[4] can be read.
    words.resize(5);
    // words[0] is "*symbol"; then the name text and up to three words.
    std::string headName = words[1], w2 = words[2], w3 = words[3], w4 = words[4];
    // Brings both header forms to one layout. "*symbol A b ako B" already has ako in w3 and B in
    // w4. "*symbol A ako B" has them one place earlier, so they move up, w4 first because w3 is
    // overwritten next.
    if (strcasecmp(w2.c_str(), "ako") == 0) {
        w4 = w3;
        w3 = "ako";
    } else if (!w2.empty() && w2[0] == 'b') {
        flags |= defFlagBasePart;
        if (entry())
            entry()->setBasePartFlag(true);
    }
    const bool derived = strcasecmp(w3.c_str(), "ako") == 0;
    if (derived && callerFile) {
        libraryReport(libmsg::blockAko, nm);
        return libmsg::symbolRecordBad;
    }
    // A base name already held by the index entry wins over the one in the header.
    if (derived && entry() && !entry()->baseName())
        entry()->setAkoName(w4.c_str(), nullptr);
    // Text after the first comma holds the aliases: R,RES passes RES to setAliasText. The symbol's
    // name itself is not taken from the header.
    if (const size_t comma = headName.find(','); comma != std::string::npos)
        if (const int code = setAliasText(headName.c_str() + comma + 1))
            return code;

    cur = file->getLine(buffer.data(), kSymbolLineSize, &err);
    if (!cur || cur[0] != 'd') {
        libraryReport(libmsg::symInvalidFormat, symbolLineText(nm, "description", cur));
        return libmsg::symbolRecordBad;
    }
    const char* d = cur + 1;
    while (*d == ' ' || *d == '\t')
        ++d;
    description = d;

    cur = file->getLine(buffer.data(), kSymbolLineSize, &err, 1);
    // Each branch has to move cur to the next unread line or set an error, or the loop would not
    // end. A line starting with * opens the next record and is left for the caller.
    while (cur && cur[0] != '*') {
        int32_t sectionErr = 0;
        const char* section = "unknown";
        if (startsWithNoCase(cur, "@pins")) {
            section = "@pin";
            cur = readPins(*file, cur, kSymbolLineSize, sectionErr);
        } else if (startsWithNoCase(cur, "@attributes")) {
            section = "@attributes";
            cur = file->getLine(cur, kSymbolLineSize, &err);
            if (cur)
                cur = attrs.readLines(*file, cur, kSymbolLineSize, sectionErr, afFromSymbol);
        } else if (startsWithNoCase(cur, "@graphics")) {
            section = "@graphics";
            cur = readGraphics(*file, cur, kSymbolLineSize, sectionErr);
        } else if (startsWithNoCase(cur, "@views")) {
            section = "@views";
            cur = file->getLine(cur, kSymbolLineSize, &err);
            if (cur)
                cur = views.readLines(*file, cur, kSymbolLineSize, sectionErr, 0);
        } else if (startsWithNoCase(cur, "@type")) {
            section = "@type";
            cur = readTypeLine(*file, cur, kSymbolLineSize, sectionErr);
        } else {
            sectionErr = libmsg::symInvalidFormat;
        }
        // The section's own error takes precedence; a read error held in err counts only when the
        // section reported none.
        if (!sectionErr && err)
            sectionErr = err;
        if (sectionErr) {
            libraryReport(sectionErr, symbolLineText(nm, section, cur ? cur : buffer.data()));
            return libmsg::symbolRecordBad;
        }
    }

    int result = 0;
    // The base is resolved after the sections, because resolveBase has to see which attributes the
    // symbol has itself. A symbol naming itself as its base is treated as not found. After either
    // failure the state still becomes read, and the code is returned at the end.
    if (derived) {
        const char* baseName = getName();
        indexlib* baseEntry = library && baseName ? library->index().find(baseName) : nullptr;
        if (!baseEntry || baseEntry == entry()) {
            libraryReport(libmsg::baseNotFound, nm);
            result = libmsg::baseNotFound;
        } else if (resolveBase(baseName, library, static_cast<symdef*>(baseEntry->definition())) != 0) {
            libraryReport(libmsg::akoReadin, nm);
            result = libmsg::akoReadin;
        }
    }
    markImplicitPins();
    state = defState::read;
    // Hands back the unread line, or an empty string when the input has ended.
    if (line) {
        if (cur)
            *line = cur;
        else
            line->clear();
    }
    return result;
}

// Depends on both the pins and the attributes, so it has to run after both are in place;
// readDefinition and resolveBase call it last for that reason.
void symdef::markImplicitPins() {
    for (const auto& p : pins)
        p->implicit = findPinAttribute(p->getName()) != nullptr;
}

char* symdef::readPins(zfile& file, char* line, int32_t size, int32_t& err) {
    int e = 0;
    line = file.getLine(line, size, &e);
    while (line && line[0] == 'p') {
        // The pin joins the list only after its line has parsed. On an error the unique_ptr frees
        // it, and the pins before it stay.
        auto pin = std::make_unique<pindef>("", 'n');
        line = pin->parseLine(file, line, size, err);
        if (err)
            return line;
        pins.push_back(std::move(pin));
    }
    if (e)
        err = e;
    return line;
}

char* symdef::readTypeLine(zfile& file, char* line, int32_t size, int32_t& err) {
    char letter[3] = {0};
    // The present version serves as the default. "@type p 8.2" makes sscanf return 3 and sets 8
    // and 2, while "@type p" returns 1 and leaves the version alone. The word skipped by %*s is
    // not counted.
    short major = versionMajor, minor = versionMinor;
    const int n = std::sscanf(line, "%*s %2s %hd.%hd", letter, &major, &minor);
    int typeErr = 0;
    const char checked = n >= 1 ? checkTypeLetter(letter[0], typeErr) : 0;
    // A missing or unknown letter still leaves the symbol with a valid type, p, before the error
    // ends the read.
    if (n < 1 || typeErr) {
        libraryReport(libmsg::invalidSymbolType, std::string(": ") + (n >= 1 ? letter[0] : ' '));
        setType('p');
        err = libmsg::errorReadingTypeLine;
        return line;
    }
    setType(checked);
    if (n >= 3) {
        versionMajor = major;
        versionMinor = minor;
    }
    int e = 0;
    char* next = file.getLine(line, size, &e);
    if (e)
        err = e;
    return next;
}

char* symdef::readGraphics(zfile& file, char* line, int32_t size, int32_t& err) {
    // Read as 64-bit numbers so that a value such as 3000000000, too big for int32_t, reaches
    // isDrawable whole and is not cut by the casts below first. The fifth number may be missing,
    // as writeDefinition omits it when layer is -1.
    long long w = 0, h = 0, ox = 0, oy = 0, l = LAYER_SYMBOLS;
    if (std::sscanf(line, "%*s %lld %lld %lld %lld %lld", &w, &h, &ox, &oy, &l) < 4 || !isDrawable(w) ||
        !isDrawable(h) || !isDrawable(ox) || !isDrawable(oy)) {
        err = libmsg::errorReadingGraphics;
        return line;
    }
    // Sets layer before the shapes are built, since their constructors take it. It follows the
    // type letter, not the fifth number on the line.
    setType(typeLetter);
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    origin = {static_cast<int32_t>(ox), static_cast<int32_t>(oy)};
    int e = 0;
    line = file.getLine(line, size, &e);
    while (line && line[0] != '*' && line[0] != '@') {
        std::unique_ptr<gprim> g;
        switch (line[0]) {
        case 'a':
            g = std::make_unique<arc>(layer);
            break;
        case 'c':
            g = std::make_unique<circle>(layer);
            break;
        case 'r':
            g = std::make_unique<zrect>(layer);
            break;
        case 'v':
            g = std::make_unique<polyline>(layer);
            break;
        case 'i':
            g = std::make_unique<symbolPicture>(layer);
            break;
        case 's':
        case 'z':
            g = std::make_unique<text>("");
            static_cast<text&>(*g).setLayer(LAYER_SYMTEXT);
            break;
        default:
            break;
        }
        // A shape that cannot be built is reported and only its line is skipped, so the rest of
        // the symbol still loads. Only an unknown letter has its line shown in the message.
        if (!g) {
            const int code = line[0] == 'p'   ? libmsg::polygonsUnsupported
                             : line[0] == 'R' ? libmsg::filledRectUnsupported
                             : line[0] == 'C' ? libmsg::filledCircleUnsupported
                             : line[0] == 'P' ? libmsg::filledPolyUnsupported
                                              : libmsg::unknownGraphic;
            std::string shown = line;
            while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r'))
                shown.pop_back();
            libraryReport(code, code == libmsg::unknownGraphic ? shown : std::string());
            line = file.getLine(line, size, &e);
            continue;
        }
        int32_t gErr = 0;
        if (line[0] == 's')
            line = g->read(file, line, size, gErr);
        else
            line = g->parseLine(file, line, size, gErr);
        if (gErr) {
            err = gErr;
            return line;
        }
        graphics.push_back(std::move(g));
    }
    if (e)
        err = e;
    // Symbols below version 8 get their shapes in order of falling box area: 100, 400, 100 becomes
    // 400, 100, 100, and the equal ones keep their file order. The version on a @type line counts
    // here only if that line comes before @graphics, as writeDefinition places it.
    if (versionMajor < 8 && graphics.size() > 1)
        std::stable_sort(graphics.begin(), graphics.end(),
                         [](const std::unique_ptr<gprim>& a, const std::unique_ptr<gprim>& b) {
                             return boxArea(*a) > boxArea(*b);
                         });
    return line;
}

int symdef::peekDescription(indexlib& entry, std::string& out) {
    // Read straight from the file rather than through the file object: the part search asks
    // for descriptions on its own thread, and the file objects share one handle cache.
    zfile* file = entry.file();
    if (!file)
        return libmsg::symbolFileInit;
    std::ifstream in(file->getPath().existingNativePath(), std::ios::binary);
    if (!in || !in.seekg(entry.offset()))
        return libmsg::symbolFileInit;
    // Reads at most 4096 bytes and treats a negative length as zero; gcount then cuts the buffer
    // to what the file really gave.
    std::string head(static_cast<size_t>(std::clamp(entry.length(), 0, 4096)), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    std::vector<std::string> lines;
    size_t pos = 0;
    while (lines.size() < 2 && pos < head.size()) {
        size_t end = head.find('\n', pos);
        if (end == std::string::npos)
            end = head.size();
        std::string line = head.substr(pos, end - pos);
        pos = end + 1;
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Blank lines, # lines and lines starting with 0x1A, the old end-of-file character, do not
        // count towards the two lines wanted. As no kept line is empty, lines[1][0] below is
        // valid.
        if (line.empty() || line[0] == '#' || line[0] == 0x1A)
            continue;
        lines.push_back(line);
    }
    if (lines.size() < 2 || !startsWithNoCase(lines[0].c_str(), "*symbol") || lines[1][0] != 'd')
        return libmsg::symbolRecordBad;
    // The search starts at 1 to pass the d itself: "d  10k resistor" gives "10k resistor", and a
    // bare d gives an empty description.
    const size_t d = lines[1].find_first_not_of(" \t", 1);
    out = d == std::string::npos ? std::string() : lines[1].substr(d);
    return 0;
}

// ---- writing ----

int symdef::writeDefinition(zfile& file, const char* names) {
    std::string head = std::string("*symbol ") + (names ? names : name());
    if (flags & defFlagBasePart)
        head += " b";
    const bool derived = isDerived();
    if (derived && getName())
        head += std::string(" ako ") + getName();
    head += "\nd " + description + "\n";
    // Only a modified symbol gets the present version number. An unchanged one keeps the version
    // it was read with, which readGraphics uses to decide whether to sort.
    if (state == defState::modified) {
        versionMajor = symbolVersionMajor;
        versionMinor = symbolVersionMinor;
    }
    char typeLine[64];
    if (versionMajor != 0 || versionMinor != 0)
        std::snprintf(typeLine, sizeof typeLine, "@type %c %d.%d\n", typeLetter, versionMajor, versionMinor);
    else
        std::snprintf(typeLine, sizeof typeLine, "@type %c\n", typeLetter);
    head += typeLine;
    head += "@attributes\n";
    if (const int err = file.write(head.data(), 1, head.size()))
        return err;
    if (const int err = attrs.write(file, afNotWritten))
        return err;
    if (!views.empty()) {
        if (const int err = file.write("@views\n", 1, 7))
            return err;
        if (const int err = views.write(file, afNotWritten))
            return err;
    }
    // The pins and graphics of a derived symbol are copies of the base's, and resolveBase fetches
    // them again on the next read, so the record ends here.
    if (derived)
        return 0;
    if (const int err = file.write("@pins\n", 1, 6))
        return err;
    for (const auto& p : pins)
        if (const int err = p->writeLine(file))
            return err;
    char box[96];
    if (layer == -1)
        std::snprintf(box, sizeof box, "@graphics %d %d %d %d\n", width, height, origin.x, origin.y);
    else
        std::snprintf(box, sizeof box, "@graphics %d %d %d %d %d\n", width, height, origin.x, origin.y, layer);
    if (const int err = file.write(box, 1, std::strlen(box)))
        return err;
    for (const auto& g : graphics)
        if (const int err = g->write(file))
            return err;
    return 0;
}

// ---- derivation and copies ----

int symdef::resolveBase(const char* baseName, genericLib* library, symdef* baseDefinition) {
    const bool wasDerived = base_ != nullptr;
    symdef* found = nullptr;
    int result = 0;
    // A definition handed in is used directly if no library is given or it belongs to that
    // library. Otherwise the base is looked up by name, and a symbol returned with a nonzero code
    // is accepted too.
    if (baseDefinition && (!library || baseDefinition->library() == library)) {
        found = baseDefinition;
    } else if (auto* lib = dynamic_cast<symlib*>(library); lib && baseName) {
        symdef* looked = nullptr;
        if (lib->findSymbol(baseName, &looked) == 0 || looked)
            found = looked;
    }
    // A symbol cannot be its own base: the code below clears its pins and graphics before copying
    // from the base.
    if (found == this)
        found = nullptr;
    if (!found) {
        addResStrings(kSymdefTexts);
        libraryReport(libmsg::baseNotReadable, baseName ? baseName : "");
        errorReporter::showError(kCopyDerivativeNote);
        // With no definition handed in, the symbol is left as it was. Otherwise the work goes on
        // without a base: the name is recorded, pins and graphics are emptied, and the error is
        // returned at the end.
        if (!baseDefinition)
            return libmsg::baseNotReadable;
        result = libmsg::baseNotReadable;
    }
    if (entry()) {
        const char* recorded = baseName ? baseName : (found ? found->name() : nullptr);
        if (recorded)
            entry()->setAkoName(recorded, nullptr);
    }
    // The new base name was recorded just above, so dropBase must not clear it. Dropping also
    // removes what the old base supplied, which would otherwise hide attributes of the same name
    // in the new base.
    if (wasDerived)
        dropBase(false);
    base_ = found;
    clearGraphics();
    pins.clear();
    if (found) {
        // What the base has and this definition does not, copied and marked inherited.
        for (auto [from, to] : {std::pair{&found->attrs, &attrs}, std::pair{&found->views, &views}}) {
            // Collected first and appended afterwards, so the name test sees only what the symbol
            // had before. If the base holds two attributes of one name that the symbol lacks, both
            // are copied.
            std::vector<attribute*> inherited;
            for (attribute* a : *from)
                if (!to->findByName(a->name()))
                    inherited.push_back(a->cloneAttribute());
            for (attribute* a : inherited) {
                a->flags |= afNotWritten;
                to->append(a);
            }
        }
        for (const auto& p : found->pins)
            pins.push_back(p->clone());
        for (const auto& g : found->graphics)
            graphics.emplace_back(g->clone());
        width = found->width;
        height = found->height;
        origin = found->origin;
        layer = found->layer;
        markImplicitPins();
    }
    return result;
}

void symdef::dropBase(bool clearIndexName) {
    if (!isDerived())
        return;
    for (attrList* list : {&attrs, &views}) {
        // Only entries flagged afNotWritten go; the symbol's own stay. Each is taken out of the
        // list before it is deleted, so the walk can continue.
        attrListIter it(*list);
        while (attribute* a = it.next())
            if (a->flags & afNotWritten)
                delete it.remove();
    }
    pins.clear();
    clearGraphics();
    width = height = 0;
    origin = {0, 0};
    layer = LAYER_SYMBOLS;
    base_ = nullptr;
    // While the entry still names a base, isDerived stays true even though base_ is null.
    if (clearIndexName && entry())
        entry()->setAkoName(nullptr, nullptr);
}

int symdef::assignFrom(const symdef& source, genericLib* library) {
    deleteAttributes();
    for (attribute* a : source.attrs)
        attrs.append(a->cloneAttribute());
    for (attribute* a : source.views)
        views.append(a->cloneAttribute());
    state = source.state;
    // defFlagOwnsEntry tells whether this object owns its index entry, so it keeps its own value;
    // the other flags come from the source.
    flags = (flags & defFlagOwnsEntry) | (source.flags & ~defFlagOwnsEntry);
    layer = source.layer;
    typeLetter = source.typeLetter;
    description = source.description;
    origin = source.origin;
    width = source.width;
    height = source.height;
    versionMajor = source.versionMajor;
    versionMinor = source.versionMinor;
    // A derived source is not copied pin by pin: its base is resolved again for this symbol, in
    // the source's library if the caller names none.
    if (source.isDerived()) {
        const char* baseName = source.getName();
        return resolveBase(baseName, library ? library : source.library(), source.base());
    }
    clearGraphics();
    for (const auto& g : source.graphics)
        graphics.emplace_back(g->clone());
    for (const auto& p : source.pins)
        pins.push_back(p->clone());
    return 0;
}

void symdef::assignFlattened(const symdef& source) {
    deleteAttributes();
    for (attribute* a : source.attrs) {
        attribute* c = a->cloneAttribute();
        // Clearing the flag makes an inherited attribute the symbol's own, so it is written and a
        // later dropBase leaves it in place.
        c->flags &= ~uint32_t(afNotWritten);
        attrs.append(c);
    }
    for (attribute* a : source.views) {
        attribute* c = a->cloneAttribute();
        c->flags &= ~uint32_t(afNotWritten);
        views.append(c);
    }
    state = source.state;
    layer = source.layer;
    typeLetter = source.typeLetter;
    description = source.description;
    origin = source.origin;
    width = source.width;
    height = source.height;
    clearGraphics();
    pins.clear();
    for (const auto& g : source.graphics)
        graphics.emplace_back(g->clone());
    for (const auto& p : source.pins)
        pins.push_back(p->clone());
    // isDerived checks both base_ and the entry's base name, so both must go. With either left,
    // writeDefinition would omit the pins and graphics just copied.
    base_ = nullptr;
    if (entry())
        entry()->setAkoName(nullptr, nullptr);
}

// Attributes, views, graphics, description and version do not count. Pins are compared place by
// place, so the same pins in another order make the symbols unequal. Names are compared without
// regard to case.
bool symdef::equals(const symdef& other) const {
    if (this == &other)
        return true;
    if (strcasecmp(name(), other.name()) != 0 || typeLetter != other.typeLetter || origin != other.origin ||
        width != other.width || height != other.height || pins.size() != other.pins.size())
        return false;
    for (size_t i = 0; i < pins.size(); ++i) {
        const pindef& a = *pins[i];
        const pindef& b = *other.pins[i];
        if (strcasecmp(a.getName(), b.getName()) != 0 || a.pos != b.pos || a.orientation != b.orientation ||
            a.implicit != b.implicit)
            return false;
    }
    return true;
}

// The entry can name a base before resolveBase has set base_, so a symbol counts as derived even
// while its base is unresolved.
bool symdef::isDerived() const {
    return base_ != nullptr || (entry() && entry()->baseName().has_value());
}

} // namespace capture
