/*
 * Writes a symbol definition as text lines, reads it back, and copies definitions or takes parts
 * out of them in memory. A record opens with a *symbol line and a d line, followed by sections
 * that start with @; the next line starting with * or the end of the input closes it. Reading
 * stays one line ahead: a parser gets the current line and returns the first one it did not use,
 * so readDefinition can choose the next step from it and hand the closing line to its caller.
 */
#include "capture/arc.h"
#include "capture/circle.h"
#include "capture/display_layer.h"
#include "capture/pindef.h"
#include "capture/polyline.h"
#include "capture/symdef.h"
#include "capture/text.h"
#include "capture/zfile.h"
#include "capture/zrect.h"
#include "line_scan.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace capture {

namespace {

constexpr int32_t kRecordLineSize = 4096;

bool recordStartsWith(const char* line, const char* keyword) {
    return line && strncasecmp(line, keyword, std::strlen(keyword)) == 0;
}

bool isPinShapeLetter(char c) {
    // strchr also finds the terminating zero of its string, so without the first test an empty
    // field would pass as a shape.
    return c != '\0' && std::strchr("bciklnoprstuz", c) != nullptr;
}

bool isPinSideLetter(char c) {
    return c == 'h' || c == 'v' || c == 'u' || c == 'd';
}

// A null result makes readDefinition reject the record. Text ignores the layer passed in and goes
// on the symbol text layer.
std::unique_ptr<gprim> recordGraphicFor(char letter, int32_t layer) {
    switch (letter) {
    case 'a':
        return std::make_unique<arc>(layer);
    case 'c':
        return std::make_unique<circle>(layer);
    case 'r':
        return std::make_unique<zrect>(layer);
    case 'v':
        return std::make_unique<polyline>(layer);
    case 's':
    case 'z': {
        auto t = std::make_unique<text>("");
        t->setLayer(LAYER_SYMTEXT);
        return t;
    }
    default:
        return nullptr;
    }
}

} // namespace

// ---- pin lines ----

std::string pindef::lineText() const {
    // Two numbers of at most 11 characters plus letters and blanks come to 28, so the tail is
    // never cut.
    char tail[64];
    std::snprintf(tail, sizeof tail, " %c %d %d %c", shape, pos.x, pos.y, orientation);
    return "p " + nameText.styleText() + tail;
}

int pindef::writeLine(zfile& file) const {
    if (int rc = writeText(file, lineText() + "\n"))
        return rc;
    return attrs.write(file, 0);
}

// Reads a pin line and the attribute lines below it, and returns the next unused line. The ten
// fields are checked together before a member changes, so a bad pin line leaves the pin as it was.
// The scan starts behind the leading letter, and the width 100 leaves room for the closing zero in
// the 101-byte buffers.
char* pindef::parseLine(zfile& file, char* line, int32_t size, int32_t& err) {
    err = 0;
    int32_t textLayer = 0, tx = 0, ty = 0, x = 0, y = 0;
    long textSize = 0;
    char style[101] = {0}, pinName[101] = {0}, type[101] = {0}, side[101] = {0};
    if (!line ||
        std::sscanf(line + 1, "%d %d %d %100s %ld %100s %100s %d %d %100s", &textLayer, &tx, &ty, style,
                    &textSize, pinName, type, &x, &y, side) != 10 ||
        std::strlen(style) < 3 || !isOrientationLetter(style[0]) || !isHJustLetter(style[1]) ||
        !isVJustLetter(style[2]) || !isPinShapeLetter(type[0]) || !isPinSideLetter(side[0]) ||
        !isDrawable(x) || !isDrawable(y) || !isValidLayer(textLayer)) {
        err = errSymbolRecordBad;
        return nullptr;
    }
    nameText.setTextStyle(textLayer, tx, ty, style[0], style[1], style[2], static_cast<int32_t>(textSize),
                          pinName);
    shape = type[0];
    pos = {x, y};
    orientation = side[0];
    int e = 0;
    // Reads into the same buffer that held the pin line, so the fields must have been taken out of
    // it by now.
    char* next = file.getLine(line, size, &e);
    if (e) {
        err = e;
        return nullptr;
    }
    if (next && next[0] == 'a') {
        int32_t attrErr = 0;
        next = attrs.readLines(file, next, size, attrErr, 0);
        if (attrErr) {
            err = errSymbolRecordBad;
            return nullptr;
        }
    }
    return next;
}

// ---- the symbol record ----

int symdef::writeDefinition(zfile& file, const char* names) const {
    // Writing stops at the first failing step and returns its code, so a failure can leave part of
    // a record in the file. A non-null names takes the place of the symbol's own name in the head
    // line.
    std::string head = std::string("*symbol ") + (names ? names : name.c_str()) + "\nd " + description + "\n";
    head += std::string("@type ") + typeLetter + "\n@attributes\n";
    if (int rc = writeText(file, head))
        return rc;
    if (int rc = attrs.write(file, afNotWritten))
        return rc;
    if (!views.empty()) {
        if (int rc = writeText(file, "@views\n"))
            return rc;
        // A temporary attribute formats the view, so the section consists of attribute lines that
        // readDefinition can parse with an attrList.
        for (const auto& [viewName, value] : views)
            if (int rc = attribute(viewName.c_str(), value.c_str()).write(file))
                return rc;
    }
    if (int rc = writeText(file, "@pins\n"))
        return rc;
    for (const auto& p : pins)
        if (int rc = p->writeLine(file))
            return rc;
    char box[96];
    std::snprintf(box, sizeof box, "@graphics %d %d %d %d %d\n", width, height, origin.x, origin.y, layer);
    if (int rc = writeText(file, box))
        return rc;
    for (const auto& g : graphics)
        if (int rc = g->write(file))
            return rc;
    return 0;
}

// The line argument works both ways. A non-empty string is used as the first line instead of
// reading one; on success it receives the line that closed the record, or becomes empty at the end
// of the input, so records can be read one after another. On failure the string is unchanged, but
// members set before the error keep their new values.
int symdef::readDefinition(genericLib* fromLibrary, zfile* file, std::string* line) {
    if (!file)
        return errSymbolRecordBad;
    std::vector<char> buffer(kRecordLineSize);
    char* cur = nullptr;
    int err = 0;
    if (line && !line->empty()) {
        std::snprintf(buffer.data(), buffer.size(), "%s", line->c_str());
        cur = buffer.data();
    } else {
        cur = file->getLine(buffer.data(), kRecordLineSize, &err);
    }
    // Only the keyword is checked. The name on this line is not stored, so the symbol keeps the
    // name it already has.
    if (!recordStartsWith(cur, "*symbol"))
        return errSymbolRecordBad;
    cur = file->getLine(buffer.data(), kRecordLineSize, &err);
    if (!cur || cur[0] != 'd')
        return errSymbolRecordBad;
    const char* d = cur + 1;
    while (*d == ' ' || *d == '\t')
        ++d;
    description = d;
    library = fromLibrary ? fromLibrary : library;
    cur = file->getLine(buffer.data(), kRecordLineSize, &err);
    // Sections may come in any order. A branch must move cur past its own header line, or the loop
    // would meet the same header again.
    while (cur && cur[0] != '*') {
        int32_t sectionErr = 0;
        if (recordStartsWith(cur, "@type")) {
            char letter[3] = {0};
            if (std::sscanf(cur, "%*s %2s", letter) != 1)
                return errSymbolRecordBad;
            typeLetter = letter[0];
            cur = file->getLine(cur, kRecordLineSize, &err);
        } else if (recordStartsWith(cur, "@attributes")) {
            cur = file->getLine(cur, kRecordLineSize, &err);
            if (cur)
                cur = attrs.readLines(*file, cur, kRecordLineSize, sectionErr, afFromSymbol);
        } else if (recordStartsWith(cur, "@views")) {
            cur = file->getLine(cur, kRecordLineSize, &err);
            attrList read;
            if (cur)
                cur = read.readLines(*file, cur, kRecordLineSize, sectionErr, 0);
            for (attribute* a : read)
                setView(a->name(), a->value().c_str());
            // Runs before the error check below the branches, so the scratch attributes are freed
            // after a bad line too.
            read.deleteAllExcept(0);
        } else if (recordStartsWith(cur, "@pins")) {
            cur = file->getLine(cur, kRecordLineSize, &err);
            while (cur && cur[0] == 'p' && !sectionErr) {
                auto pin = std::make_unique<pindef>("", 'n');
                cur = pin->parseLine(*file, cur, kRecordLineSize, sectionErr);
                if (!sectionErr)
                    pins.push_back(std::move(pin));
            }
        } else if (recordStartsWith(cur, "@graphics")) {
            int32_t w = 0, h = 0, ox = 0, oy = 0, l = LAYER_SYMBOLS;
            // The layer is optional: with four numbers l keeps its default, with three or fewer
            // the record is rejected. A layer that is present but not valid falls back to the
            // default as well.
            if (std::sscanf(cur, "%*s %d %d %d %d %d", &w, &h, &ox, &oy, &l) < 4 || !isDrawable(w) ||
                !isDrawable(h) || !isDrawable(ox) || !isDrawable(oy))
                return errSymbolRecordBad;
            width = w;
            height = h;
            origin = {ox, oy};
            layer = isValidLayer(l) ? l : LAYER_SYMBOLS;
            cur = file->getLine(cur, kRecordLineSize, &err);
            while (cur && cur[0] != '*' && cur[0] != '@' && !sectionErr) {
                std::unique_ptr<gprim> g = recordGraphicFor(cur[0], layer);
                if (!g)
                    return errSymbolRecordBad;
                // Both s and z lines create a text, but an s line goes through read and all others
                // through parseLine.
                cur = cur[0] == 's' ? g->read(*file, cur, kRecordLineSize, sectionErr)
                                    : g->parseLine(*file, cur, kRecordLineSize, sectionErr);
                if (!sectionErr)
                    graphics.push_back(std::move(g));
            }
        } else {
            return errSymbolRecordBad;
        }
        if (sectionErr || err)
            return errSymbolRecordBad;
    }
    if (err)
        return errSymbolRecordBad;
    // Has to wait until the sections are read, since @attributes may come after @pins. A pin CLK
    // becomes implicit when an attribute named ipin(CLK) exists.
    for (const auto& p : pins) {
        char key[128];
        std::snprintf(key, sizeof key, "ipin(%s)", p->getName());
        p->implicit = attrs.findByName(key) != nullptr;
    }
    if (line) {
        if (cur)
            *line = cur;
        else
            line->clear();
    }
    return 0;
}

// Clones attributes, graphics and pins, so the two definitions share none of them. The name is not
// taken over. Assigning to itself must return early, because the attributes would be deleted
// before they could be cloned.
int symdef::assignFrom(const symdef& source, genericLib* fromLibrary) {
    if (&source == this)
        return 0;
    attrs.deleteAllExcept(0);
    for (attribute* a : source.attrs)
        attrs.append(a->cloneAttribute());
    views = source.views;
    typeLetter = source.typeLetter;
    description = source.description;
    origin = source.origin;
    width = source.width;
    height = source.height;
    layer = source.layer;
    library = fromLibrary ? fromLibrary : source.library;
    graphics.clear();
    for (const auto& g : source.graphics)
        graphics.emplace_back(g->clone());
    pins.clear();
    for (const auto& p : source.pins)
        pins.push_back(p->clone());
    return 0;
}

// Searches by address and passes ownership to the caller. Later pins move down by one index, so an
// index obtained earlier may now name another pin. A pin that isn't in the list gives null.
std::unique_ptr<pindef> symdef::removePin(const pindef* pin) {
    for (auto it = pins.begin(); it != pins.end(); ++it) {
        if (it->get() == pin) {
            std::unique_ptr<pindef> out = std::move(*it);
            pins.erase(it);
            return out;
        }
    }
    return nullptr;
}

// Hands the primitive over in the same way; if the caller drops the result, the graphic is
// destroyed.
std::unique_ptr<gprim> symdef::removeGraphic(const gprim* graphic) {
    for (auto it = graphics.begin(); it != graphics.end(); ++it) {
        if (it->get() == graphic) {
            std::unique_ptr<gprim> out = std::move(*it);
            graphics.erase(it);
            return out;
        }
    }
    return nullptr;
}

} // namespace capture
