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

// The first line of a placed item.
struct placedLine {
    unsigned long id = 0;
    char name[101] = {0};
    int x = 0;
    int y = 0;
    char orientation[101] = {0};
};

// An item of the class the kind calls for, placed as its first line says, with the list it
// joins; null for a kind this model has no class for.
struct madeItem {
    std::unique_ptr<schitem> item;
    pageItemList* list = nullptr;
    bool withPackages = false; // reads its lines with the package libraries of the chain
};

madeItem makePlacedItem(page& pg, itemKind kind, const placedLine& p, symdef* sym) {
    madeItem made;
    const auto id = static_cast<uint32_t>(p.id);
    switch (kind) {
    case itemKind::annotation:
        made.item = std::make_unique<annotation>(p.name, sym, p.orientation, p.x, p.y, id);
        made.list = &pg.annotations;
        break;
    case itemKind::part:
        made.item = std::make_unique<part>(p.name, sym, p.orientation, p.x, p.y, id, &pg);
        made.list = &pg.parts;
        made.withPackages = true;
        break;
    case itemKind::marker:
        made.item = std::make_unique<marker>(p.name, sym, p.orientation, p.x, p.y, id);
        made.list = &pg.markers;
        break;
    case itemKind::viewPoint:
        made.item = std::make_unique<setviewpt>(p.name, sym, p.orientation, p.x, p.y, id);
        made.list = &pg.viewPoints;
        break;
    case itemKind::port:
        made.item = std::make_unique<port>(p.name, sym, p.orientation, p.x, p.y, id, &pg);
        made.list = &pg.ports;
        break;
    default:
        break;
    }
    return made;
}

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

// The list an item of the subsection belongs in: parts for "@parts", ports for "@ports".
bool fitsSubsection(const page& pg, const pageItemList* list, const char* keyword) {
    const bool portSection = strcasecmp(keyword, "port") == 0;
    return portSection ? list == &pg.ports : list != &pg.ports;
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
        if (std::sscanf(l, "%*s %lu %100s %d %d %100s", &p.id, p.name, &p.x, &p.y, p.orientation) < 5 ||
            !isDrawable(p.x) || !isDrawable(p.y)) {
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
        madeItem made;
        if (isBlock) {
            made.item = std::make_unique<block>(p.name, p.orientation, p.x, p.y, static_cast<uint32_t>(p.id), this);
            made.list = &parts;
            made.withPackages = true;
        } else {
            made = makePlacedItem(*this, itemKindForType(sym->typeLetter), p, sym);
        }
        if (!made.item) {
            *error = pageerr::invalidPartFormat;
            reportAt(*this, *error, l, p.x, p.y);
            return nullptr;
        }
        if (made.list == &annotations && made.item->id == 0)
            made.item->id = newItemId();

        // Lines of the item that cannot be taken are reported and left out; the item and the
        // rest of the page are read on.
        refusedLines refused;
        int status = 0;
        schitem* item = made.item.get();
        char* next = made.withPackages
                         ? static_cast<part*>(item)->readLineWithSymbol(&packages, &file, l, size, &status)
                         : item->readLine(&file, l, size, &status);
        made.list->append(made.item.release());
        stampUndoLevel(item);
        for (const refusedLines::entry& e : refused.entries)
            reportAt(*this, pageerr::invalidFormat, e.line.c_str(), p.x, p.y);

        if (made.list == &parts && !subparamSeen && owner) {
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
        if (!fitsSubsection(*this, made.list, keyword)) {
            const bool toPort = made.list == &ports;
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
