/*
 * Implements ports, the symbols that give a net its name on a page, together with the twin that
 * stands for a deleted port. A port's name comes from its own label or from the items its
 * junctions join it to, and the label checks, stimulus names and file lines build on that lookup.
 * Label changes pass through assignAttributes, which replaces the attribute, collects junctions
 * again and drops a stimulus that belonged to the old label. Page calls keep ownerPage in step,
 * and later checks and messages fall back on it.
 */
#include "capture/port.h"

#include "capture/attr_list.h"
#include "capture/bus_names.h"
#include "capture/copper_helpers.h"
#include "capture/display_layer.h"
#include "capture/error_reporter.h"
#include "capture/item_dialogs.h"
#include "capture/item_strings.h"
#include "capture/junction.h"
#include "capture/message_log.h"
#include "capture/name_checks.h"
#include "capture/page_store.h"
#include "capture/pindef.h"
#include "capture/schematic.h"
#include "capture/symdef.h"
#include "capture/zfile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace capture {

namespace {

// A member name is formed in a buffer of this many characters, the terminator included.
constexpr size_t kPortMemberSize = 101;

// Set while a port asks the items it touches for their net name, so that two ports joined to
// each other do not ask one another without end.
bool portNameLookupBusy = false;

// Clears the flag on each way out of the lookup, including the return from inside the loop. It
// does not restore an earlier value, so it must be created only while the flag is clear, as
// getPinName makes sure.
class portNameGuard {
public:
    portNameGuard() { portNameLookupBusy = true; }
    ~portNameGuard() { portNameLookupBusy = false; }
    portNameGuard(const portNameGuard&) = delete;
    portNameGuard& operator=(const portNameGuard&) = delete;
};

const char* nonEmpty(const char* text) {
    return text && *text ? text : nullptr;
}

bool hasBlank(const char* text) {
    for (const char* p = text; p && *p; ++p)
        if (std::isspace(static_cast<unsigned char>(*p)))
            return true;
    return false;
}

// The net names of the items the port's junctions join it to.
std::vector<std::string> connectedNetNames(const port& p) {
    std::vector<std::string> names;
    for (const list2pNode* n = p.junctions.items.head; n; n = n->next) {
        const auto* j = static_cast<const junction*>(n->item);
        const schitem* far = j->otherItem(&p);
        // Items sharing this port's id are passed over as well as the port itself, so a name
        // reported under its own id is not taken for a neighbour's.
        if (!far || far == &p || far->id == p.id)
            continue;
        if (const char* name = far->getPinName(-1, nullptr))
            if (*name)
                names.emplace_back(name);
    }
    return names;
}

} // namespace

port::port(const char* name, symdef* sym) : epart(name, sym) {}

port::port(const char* name, symdef* sym, const char* orientation, int32_t x, int32_t y, uint32_t itemId,
           pageStore* pg)
    : epart(name, sym, orientation, x, y, itemId), ownerPage(pg) {}

// Copies through basepart::copyFrom only and leaves ownerPage to be set when the copy joins a
// page. The caller owns the result.
schitem* port::clone() const {
    auto copy = std::make_unique<port>(symbolName, symbol);
    copy->basepart::copyFrom(this);
    return copy.release();
}

schitem* port::makeUndoCopy(pageStore* pg) {
    if (!pg)
        return nullptr;
    return fillVersionCopy(std::make_unique<port>(nullptr, nullptr), [&](port& copy) {
        // The page is assigned before copying starts, so the copy already knows its owner while
        // epart::copyFrom runs.
        copy.ownerPage = pg;
        return copy.epart::copyFrom(pg, this);
    });
}

schitem* port::makeDeletedTwin(pageStore* pg) {
    return delPort::makeFor(pg, this);
}

// ---- page membership ----

int port::addToPage(pageStore* pg, list2p* deleted) {
    ownerPage = pg;
    return pg ? pg->addBasepart(this, deleted, 0) : 1;
}

int port::reinsertInPage(pageStore* pg, list2p* deleted) {
    ownerPage = pg;
    return pg ? pg->addBasepart(this, deleted, 1) : 1;
}

// Junctions are detached whether or not removePort found the port, but the page is marked as
// modified only when removal returned 0. Without a page nothing beyond ownerPage is touched.
int port::removeFromPage(pageStore* pg, list2p*) {
    ownerPage = nullptr;
    if (!pg)
        return 0;
    if (pg->removePort(this) == 0)
        pg->markModified(1);
    detachAllJunctions(pg);
    return 0;
}

int port::registerWithPage(pageStore* pg) {
    if (!pg)
        return 1;
    pg->ports.append(this);
    return 0;
}

// Brings the ancestor back before this version goes: the net items are detached from this port,
// the copper is rejoined to the ancestor, and then its superseded flag is cleared.
int port::revertVersion(pageStore* pg) {
    if (schitem* before = getAncestor()) {
        detachNetItems(pg, 0);
        before->syncPageAttributeIndex(pg);
        rejoinCopper(pg, before);
        before->clearFlag(itemflag::superseded);
    }
    setFlag(itemflag::removed);
    if (pg)
        pg->removePort(this);
    return schitem::revertVersion(pg);
}

// ---- kinds and names ----

int port::isInterfacePort() const {
    return symbol && symbol->typeLetter == 'h' ? 1 : 0;
}

int port::isGlobalPort() const {
    return symbol && symbol->typeLetter == 'g' ? 1 : 0;
}

// Interface and global ports answer with their own label, which may be null. Other ports prefer
// the first non-empty name among the joined items and fall back on their label.
const char* port::getPinName(int, int* flagOut) const {
    if (flagOut)
        *flagOut = 1;
    const char* label = attrs ? nonEmpty(attrs->valueOfKind(akLABEL)) : nullptr;
    if (isInterfacePort() || isGlobalPort())
        return label;
    // Reached when a joined port asks back. If ports labelled X and Y are joined and X is asked, Y
    // finds the flag set and returns null, so X falls back on its own label.
    if (portNameLookupBusy)
        return nullptr;
    {
        const portNameGuard guard;
        for (const list2pNode* n = junctions.items.head; n; n = n->next) {
            const auto* j = static_cast<const junction*>(n->item);
            const schitem* far = j->otherItem(this);
            if (!far || far == this)
                continue;
            if (const char* name = nonEmpty(far->getPinName(-1, nullptr)))
                return name;
        }
    }
    return label;
}

// Returns 1 if the port has a stimulus or is an interface port on the top level, and 0 otherwise.
// The outputs are cleared first, so a top-level port without a stimulus returns 1 with empty texts
// and width 0.
int port::getSignalType(char* buffer, int size, int* width, char* kind, int kindSize) {
    if (buffer && size > 0)
        buffer[0] = '\0';
    if (kind && kindSize > 0)
        kind[0] = '\0';
    if (width)
        *width = 0;
    const pageStore* pg = ownerPage;
    // A port without a page, or whose page has no owner, counts as being on the top level.
    const bool topInterface = isInterfacePort() && (!pg || !pg->owner || pg->owner->root() == pg->owner);
    const attribute* stimulus = attrs ? attrs->findByKind(akSTIMULUS) : nullptr;
    if (!stimulus)
        return topInterface ? 1 : 0;
    if (buffer && size > 0)
        std::snprintf(buffer, static_cast<size_t>(size), "%s", stimulus->value().c_str());
    const char* type = attrs->valueOfKind(akSTIMTYPE);
    if (kind && kindSize > 0)
        std::snprintf(kind, static_cast<size_t>(kindSize), "%s", type ? type : "DIGITAL");
    if (width && symbol && symbol->getPinCount() > 0)
        *width = pinWidth(0);
    return 1;
}

// Rewrites the net name in three passes: brackets are dropped, then comparison signs and
// backslashes are spelled out, then separators are replaced. "D[7..0]" becomes "D7..0" and finally
// "D7-0", while "A<=B" becomes "AlteqB". A port without a name yields an empty string.
char* port::stimulusName(char* buffer, int size, int* width) {
    if (!buffer || size <= 0)
        return buffer;
    const char* name = getPinName(0, nullptr);
    std::string text;
    for (const char* p = name; p && *p; ++p)
        if (*p != '[' && *p != ']')
            text += *p;
    std::string spelled;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<')
            spelled += "lt";
        else if (c == '=')
            spelled += "eq";
        else if (c == '>')
            spelled += "gt";
        else if (c == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            spelled += "bar";
            ++i;
        } else if (c != '\\')
            spelled += c;
    }
    std::string out;
    for (size_t i = 0; i < spelled.size(); ++i) {
        const char c = spelled[i];
        if (c == ':')
            out += '-';
        else if (c == '.' && i + 1 < spelled.size() && spelled[i + 1] == '.') {
            out += '-';
            ++i;
        } else if (c == ',')
            out += '_';
        else
            out += c;
    }
    std::snprintf(buffer, static_cast<size_t>(size), "%s", out.c_str());
    if (width && symbol && symbol->getPinCount() > 0)
        *width = pinWidth(0);
    return buffer;
}

// ---- labels ----

int port::checkLabel(const char* label, pageStore* pg) const {
    if (!label || !*label)
        return itemerr::unlabeledPort;
    const int count = busMemberCount(label);
    if (count < 1)
        return itemerr::invalidFormat;
    const std::vector<std::string> connected = connectedNetNames(*this);
    // The port and the nets it touches must have the same number of members; a label of four on a
    // net of eight is refused.
    for (const std::string& name : connected)
        if (busMemberCount(name.c_str()) != count)
            return itemerr::portWidthDiffers;
    for (int i = 0; i < count; ++i) {
        char signal[kPortMemberSize];
        if (!busMemberName(label, i, signal, sizeof signal))
            return itemerr::invalidFormat;
        // A member already carried by a joined net belongs to the same signal, so finding it on
        // the page is no conflict. The page is asked only about the remaining members, and not at
        // all when pg is null.
        bool covered = false;
        for (const std::string& name : connected)
            covered = covered || findBusMember(name.c_str(), signal) != -1;
        if (!covered && pg && pg->labelInUse(this, signal))
            return itemerr::labelInUse;
    }
    if (hasBlank(label))
        return itemerr::labelWithSpaces;
    return 0;
}

int port::checkAttributeValue(attribute* a, pageStore* pg, int* out) {
    return checkNetLabelValue(a, out, [this, pg](const char* name) { return checkLabel(name, pg ? pg : ownerPage); });
}

// Takes either a whole list or one attribute; the list wins if both are given. A result of 1 means
// that a was empty and has been dropped, so the caller must not use the pointer again.
int port::assignAttributes(attrList* list, attribute* a, pageStore* pg, schematic*) {
    if (!attrs)
        attrs = std::make_unique<attrList>();
    bool labelChanged = false;
    int result = 0;
    if (list) {
        schitem::assignAttributes(list, nullptr, pg, nullptr);
        for (const attribute* x : *attrs)
            labelChanged = labelChanged || x->isKind(akLABEL);
    } else if (a) {
        // Another attribute of the same name is removed. If a itself is already in the list it is
        // only detached, because the append below would otherwise enter it twice.
        if (attribute* same = attrs->findByName(a->name()); same && same != a)
            attrs->remove(same);
        else if (same)
            attrs->detach(same);
        if (!a->value().empty() || !(a->flags & afDeletable)) {
            a->flags &= ~afInherited;
            attrs->append(a);
        } else {
            // With the port's own value gone, the symbol's matching attribute takes its place at
            // the head of the list.
            if (symbol)
                if (attribute* fromSymbol = symbol->findAttributeLike(a))
                    attrs->prepend(fromSymbol);
            result = 1;
            // Must be read before the delete, since a is gone afterwards.
            const bool wasLabel = a->isKind(akLABEL);
            if (a->ownedByHolder())
                delete a;
            a = nullptr;
            labelChanged = wasLabel;
        }
        labelChanged = labelChanged || (a && a->isKind(akLABEL));
    } else {
        return 0;
    }
    // A new label can change which items belong together, and the stimulus was made for the old
    // name, so neither is carried over.
    if (labelChanged) {
        collectJunctions(nullptr);
        if (attribute* stimulus = attrs->findByKind(akSTIMULUS))
            attrs->remove(stimulus);
    }
    return result;
}

// Works on a copy of the current label, so the attribute in the list stays untouched until the new
// one is assigned. With textValue the label is set directly; without it editAttribute takes over.
// The returned pointer is null when no label remains from the call.
attribute* port::labelPort(schematic* sch, pageStore* pg, const char* textValue, int* accepted, int* code) {
    if (code)
        *code = 0;
    if (accepted)
        *accepted = 1;
    const attribute* current = attrs ? attrs->findByKind(akLABEL) : nullptr;
    std::unique_ptr<attribute> label =
        current ? current->ownCopy() : std::make_unique<attribute>(akLABEL, "", 13);
    if (!current)
        label->flags = afEditable | afPredefined;
    if (textValue) {
        label->setValue(textValue);
        int outCode = 0;
        registerItemStrings();
        if (int rc = checkAttributeValue(label.get(), pg, &outCode))
            errorReporter::showError(rc);
        if (outCode)
            errorReporter::showError(outCode);
        attribute* raw = label.release();
        const int assigned = assignAttributes(nullptr, raw, pg, sch);
        if (code)
            *code = assigned;
        // A non-zero result means assignAttributes has dropped the attribute, so raw may already
        // be deleted.
        return assigned == 0 ? raw : nullptr;
    }
    attribute* raw = label.release();
    int consumed = 0;
    if (!editAttribute(&raw, &consumed, sch, pg, 0)) {
        if (accepted)
            *accepted = 0;
        // Ownership stays here unless editAttribute reports the attribute as consumed; deleting it
        // in that case would free it twice.
        if (!consumed)
            delete raw;
        return nullptr;
    }
    return consumed ? nullptr : raw;
}

int port::setNetLabel(const char* label, pageStore* pg, list2p*, int, int) {
    if (!label)
        return 0;
    int accepted = 0;
    int code = 0;
    return labelPort(pg ? pg->owner : nullptr, pg, label, &accepted, &code) ? 1 : 0;
}

// Returns 1 when a label came out of the edit and 0 otherwise. Passing no text to labelPort is
// what selects editing.
int port::editProperties(schematic* sch, pageStore* pg, int, int) {
    if (pg && pg->isInstanceEdit()) {
        registerItemStrings();
        errorReporter::showError(itemerr::instanceEditRefused);
        return 0;
    }
    attribute* old = attrs ? attrs->findByKind(akLABEL) : nullptr;
    if (old)
        drawAttributeNow(old);
    int accepted = 0;
    int code = 0;
    attribute* label = labelPort(sch, pg, nullptr, &accepted, &code);
    if (!label) {
        // Editing may have removed the old label, so its pointer is looked up in the list before
        // it is used for drawing again.
        if (old && attrs && attrs->indexOf(old) >= 0)
            drawAttribute(old, nullptr);
        return 0;
    }
    drawAttribute(label, nullptr);
    if (pg)
        pg->markModified(1);
    return 1;
}

// Works on a copy of an existing stimulus or creates a new one, then passes it to
// assignAttributes, which takes it over.
int port::setStimulus(const char* name, schematic* sch, pageStore* pg) {
    if (!name)
        return -1;
    const attribute* current = attrs ? attrs->findByKind(akSTIMULUS) : nullptr;
    std::unique_ptr<attribute> stimulus;
    if (current) {
        stimulus = current->ownCopy();
    } else {
        stimulus = std::make_unique<attribute>(akSTIMULUS, name, 0);
        stimulus->flags |= 13;
        stimulus->setLayers(0, 0);
    }
    stimulus->setValue(name);
    // Lets an empty name remove the stimulus: assignAttributes drops an attribute that is both
    // empty and deletable. An empty one without this flag would be kept.
    stimulus->flags |= afDeletable;
    int outCode = 0;
    if (int rc = checkAttributeValue(stimulus.get(), pg, &outCode))
        errorReporter::showError(rc);
    if (outCode)
        errorReporter::showError(outCode);
    assignAttributes(nullptr, stimulus.release(), pg, sch);
    return 0;
}

int port::matchAttributes(attrList* patterns, list2p* result) {
    if (!attrs || (dragState() == dragstate::selected))
        return 0;
    if (!matchesNetQuery(patterns, getPinName(0, nullptr), *attrs))
        return 0;
    if (result)
        result->append(this);
    return 1;
}

// ---- drawing and file lines ----

int port::drawItem(const zbox* clip) {
    return layerAt(LAYER_PORT).isShown() ? basepart::drawItem(clip) : 0;
}

int port::eraseItem(const zbox* clip) {
    return layerAt(LAYER_PORT).isShown() ? basepart::eraseItem(clip) : 0;
}

int port::writeLine(zfile* file) {
    if (!symbol)
        return itemerr::noSymbolDefinition;
    if (!file)
        return 1;
    if (int rc = file->printf("port "))
        return rc;
    return writeItemLine(*file);
}

// Writes a short '+ s' line for at most one junction entry. With more, '+ S' is followed by one
// line for each entry that names a member, holding that member's name.
int port::writeExtraLines(zfile* file, const jconnArray* entries) {
    // strchr also finds the terminating zero of "hgo", so a zero type letter has to be excluded
    // separately.
    if (!file || !symbol || !std::strchr("hgo", symbol->typeLetter) || symbol->typeLetter == '\0')
        return itemerr::dataCorruption;
    const unsigned long itemId = id;
    const int count = entries ? entries->entryCount() : 0;
    if (count <= 1)
        return file->printf("+ s %lu%s", itemId, "\n");
    if (int rc = file->printf("+ S %lu%s", itemId, "\n"))
        return rc;
    registerItemStrings();
    schematic* sch = ownerPage ? ownerPage->owner : nullptr;
    auto report = [&](const std::string& text) {
        logErrHandler::report(itemerr::dataCorruption, text.c_str(), sch ? sch->instanceLocation() : nullptr,
                              ownerPage ? ownerPage->pageNumber() : 0, position.x, position.y,
                              sch ? sch->getMessageLog() : nullptr);
    };
    const char* name = getPinName(0, nullptr);
    const char* labelText = attrs ? attrs->valueOfKind(akLABEL) : nullptr;
    int result = 0;
    for (int i = 0; i < count; ++i) {
        const jconnEntry* e = entries->entry(i);
        // An entry without a member is reported and gets no line; the loop goes on so that the
        // other entries are still written.
        if (!e || e->member == -1) {
            char text[256];
            std::snprintf(text, sizeof text, "%s, id %lu", labelText ? labelText : "", itemId);
            report(text);
            result = itemerr::dataCorruption;
            continue;
        }
        char member[kPortMemberSize] = "";
        const char* written = member;
        // A name starting with '*' is written whole for each entry instead of being split into
        // members.
        if (name && name[0] == '*') {
            written = name;
        } else if (!name || !busMemberName(name, e->member, member, sizeof member)) {
            char text[256];
            std::snprintf(text, sizeof text, "junction connecting %s, id %lu\n", name ? name : "", itemId);
            report(text);
            // Clears whatever the failed call may have left in the buffer, so the entry is written
            // as an empty name and the result reports the corruption.
            member[0] = '\0';
            result = itemerr::dataCorruption;
        }
        if (int rc = file->printf(" %s%s", written, "\n"))
            return rc;
    }
    return result;
}

// ---- the deleted twin ----

int delPort::addToPage(pageStore* pg, list2p* deleted) {
    return pg ? pg->addBasepart(this, deleted, 0) : 1;
}

// Unlike a live port, the twin neither detaches junctions nor marks the page as modified here, and
// a missing page counts as failure.
int delPort::removeFromPage(pageStore* pg, list2p*) {
    return pg ? pg->removePort(this) : 1;
}

int delPort::registerWithPage(pageStore* pg) {
    if (!pg)
        return 1;
    pg->ports.append(this);
    return 0;
}

} // namespace capture
