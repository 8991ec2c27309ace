// Reading the "@parts" and "@ports" subsections. The first line of each item is parsed here:
//
//   part|block|port <id> <symbol name> <x> <y> <orientation>
//
// The type letter of the symbol the name resolves to decides the class of the item and the list
// it joins; the item then reads the rest of its lines itself.
#include "capture/annotation.h"
#include "capture/attr_list.h"
#include "capture/block.h"
#include "capture/liblist.h"
#include "capture/marker.h"
#include "capture/message_log.h"
#include "capture/page.h"
#include "capture/page_section.h"
#include "capture/page_strings.h"
#include "capture/part.h"
#include "capture/port.h"
#include "capture/refused_lines.h"
#include "capture/schematic.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "capture/zfile.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>

namespace capture {

namespace {

// The first definition of the name in the symbol libraries any list of the program has opened.
symdef* findInOpenLibraries(const char* name) {
    for (const libraryRef& library : symbolLibraryManager().openLibraries().snapshot()) {
        auto* symbols = dynamic_cast<symlib*>(library.get());
        symdef* found = nullptr;
        if (symbols && symbols->findSymbol(name, &found) == 0 && found)
            return found;
    }
    return nullptr;
}

// Whether an item belongs in the subsection: ports in "@ports", the other items in "@parts".
bool fitsSubsection(const schitem* item, const char* keyword) {
    const bool portSection = strcasecmp(keyword, "port") == 0;
    return portSection == (dynamic_cast<const port*>(item) != nullptr);
}

// The template with its first two "%s" replaced by the texts.
std::string fillTwoTexts(const char* format, const char* first, const char* second) {
    std::string out = format ? format : "";
    for (const char* text : {first, second}) {
        const size_t at = out.find("%s");
        if (at == std::string::npos)
            break;
        out.replace(at, 2, text);
    }
    return out;
}

void reportAt(const page& pg, int code, const char* extra, int x, int y) {
    registerPageStrings();
    const schematic* sch = pg.owner;
    logErrHandler::report(code, extra, sch ? sch->instanceLocation() : nullptr, pg.pageNumber(), x, y,
                          sch ? const_cast<schematic*>(sch)->getMessageLog() : nullptr);
}

} // namespace

char* page::readPartSection(zfile& file, char* line, int size, const char* keyword, int* error,
                            const char* secondKeyword, list2p* fixups) {
    genericLibList packages;
    if (owner)
        owner->gatherPackageLibraries(packages);
    *error = 0;
    int err = 0;
    bool symbolMissing = false;
    bool subparamSeen = false;
    char* l = file.getLine(line, size, &err);
    while (l && (beginsWithKeyword(l, keyword) || (secondKeyword && beginsWithKeyword(l, secondKeyword)))) {
        placedLine p;
        if (!parsePlacedLine(l, p)) {
            *error = pageerr::invalidPartFormat;
            return nullptr;
        }
        // A block carries its own symbol in its record: its name is the symbol's, not a
        // library's.
        const bool isBlock = secondKeyword && beginsWithKeyword(l, secondKeyword);
        symdef* sym = owner && !isBlock ? owner->findSymbol(p.name) : nullptr;
        if (!sym && !isBlock) {
            // Every symbol library the program has open resolves marker symbols only.
            symdef* global = findInOpenLibraries(p.name);
            if (global && global->typeLetter == 'e')
                sym = global;
        }
        if (!sym && !isBlock) {
            char extra[112];
            std::snprintf(extra, sizeof extra, " %s ", p.name);
            reportAt(*this, pageerr::cannotFindSymbol, extra, p.x, p.y);
            symbolMissing = true;
            sym = owner ? owner->findSymbol("UNKNOWN") : nullptr;
            if (!sym) {
                reportAt(*this, pageerr::noUnknownSymbol,
                         "unable to find symbol representing unknown symbols", p.x, p.y);
                *error = pageerr::noUnknownSymbol;
                return nullptr;
            }
        }
        // Lines of the item that cannot be taken are reported and left out; the item and the
        // rest of the page are read on.
        refusedLines refused;
        int status = 0;
        schitem* item = nullptr;
        char* next = nullptr;
        if (isBlock) {
            auto made = std::make_unique<block>(p.name, p.orientation, p.x, p.y, static_cast<uint32_t>(p.id), this);
            next = made->readLineWithSymbol(&packages, &file, l, size, &status);
            if (status == 0) {
                item = made.release();
                parts.append(item);
                stampUndoLevel(item);
            }
        } else if (itemKindForType(sym->typeLetter) == itemKind::none) {
            *error = pageerr::invalidPartFormat;
            reportAt(*this, *error, l, p.x, p.y);
            return nullptr;
        } else {
            next = readPlacedLines(file, l, size, p, sym, &packages, &item, &status);
        }
        for (const refusedLines::entry& e : refused.entries)
            reportAt(*this, pageerr::invalidFormat, e.line.c_str(), p.x, p.y);

        if (dynamic_cast<part*>(item) && !subparamSeen && owner) {
            owner->holdsParts = 1;
            if (sym && strcasecmp(sym->name(), "subparam") == 0) {
                owner->holdsSubcircuitParams = 1;
                subparamSeen = true;
            }
        }
        if (status != 0) {
            *error = status;
            reportAt(*this, status, next ? next : line, p.x, p.y);
            return nullptr;
        }
        if (item && !fitsSubsection(item, keyword)) {
            const bool toPort = dynamic_cast<port*>(item) != nullptr;
            const char* who = item->attrs ? item->attrs->valueOfKind(toPort ? akREFDES : akLABEL) : nullptr;
            const std::string extra =
                fillTwoTexts(resText(toPort ? pagetext::partBecamePort : pagetext::portBecamePart), p.name,
                             who ? who : "");
            reportAt(*this, pageerr::symbolTypesChanged, extra.c_str(), p.x, p.y);
            markModified(0);
            if (*error == 0)
                *error = pageerr::symbolTypesChanged;
            if (fixups && !fixups->contains(item))
                fixups->append(item);
        }
        l = next;
    }
    if (symbolMissing)
        *error = pageerr::cannotFindSymbol;
    return l;
}

} // namespace capture
