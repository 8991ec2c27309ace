// The design-wide state of a schematic document: its defaults, its modification marks, the
// revision-derived questions (is the netlist current, is it packaged), the netlist settings
// kept in its attributes, and the names it gives its files.
#include "capture/cfg_keys.h"
#include "capture/design_document.h"
#include "capture/document_strings.h"
#include "capture/page.h"
#include "capture/page_loc.h"
#include "capture/rev_record.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/symdef.h"
#include "capture/zpath.h"

#include <ctime>
#include <strings.h>

namespace capture {

namespace {

std::vector<std::pair<std::string, std::string>>& defaultTranslatorEntries() {
    static std::vector<std::pair<std::string, std::string>> entries;
    return entries;
}

} // namespace

// The two view files on disk live only as long as this data, so they are removed with it; an empty
// path means that file was not made.
designDocumentData::~designDocumentData() {
    for (const std::string* path : {&viewFilePath, &viewXrefPath}) {
        if (path->empty())
            continue;
        zpath p;
        p.constructFromText(*path);
        p.removeFile();
    }
}

// Creates the data on first use. Only a root gets the si and xref parts, so code that may run on
// an instance has to test them for null.
designDocumentData& designData(schematic& sch) {
    if (!sch.documentData) {
        auto data = std::make_unique<designDocumentData>();
        if (!sch.parent) {
            data->si = std::make_unique<siSection>();
            data->xref = std::make_unique<xrfFile>();
        }
        sch.documentData = std::move(data);
    }
    return static_cast<designDocumentData&>(*sch.documentData);
}

// Creates nothing: null means designData has not been called for this schematic yet.
const designDocumentData* designDataIf(const schematic& sch) {
    return static_cast<const designDocumentData*>(sch.documentData.get());
}

// The root takes the default translators only when it has none, so entries already there survive.
// The set-up flags are rebuilt from zero, and an option switched off in the configuration is off
// here too.
void schematic::prepareDocumentDefaults() {
    designData(*this);
    if (!parent && translators.empty())
        translators = defaultTranslatorEntries();
    setupFlags = 0;
    if (cfg::UnconnectedPinWarnings.value)
        setupFlags |= setupflag::unconnectedPins;
    if (cfg::ConnectLabels.value)
        setupFlags |= setupflag::connectViaLabel;
    if (cfg::Locallabels.value)
        setupFlags |= setupflag::connectViaLocalLabels;
    if (cfg::NoStim4ExtIFPortsWarnings.value)
        setupFlags |= setupflag::noStimulusWarnings;
    if (cfg::AutoGenStim4ExtIFPorts.value)
        setupFlags |= setupflag::autoStimulus;
}

int schematic::isDocumentModified() const {
    if (isModified() || (stateBits & stateHeaderChanged))
        return 1;
    const designDocumentData* data = designDataIf(*this);
    // An instance has no si part, hence the test before asking whether it was modified.
    return data && (data->analysis.modified() || (data->si && data->si->modified())) ? 1 : 0;
}

// Clearing the mark leaves modificationTime alone, because isNetlistCurrent still compares the
// tools' records with it.
void schematic::setModifiedSinceNetlist(int flag) {
    modifiedSinceNetlist = flag ? 1 : 0;
    if (flag)
        modificationTime = std::time(nullptr);
}

// With a tool, its 'i' record must have ended in success or mere warnings and be no older than the
// root's last change: a change at 1000 and a record at 1000 is current, one at 999 is not.
int schematic::isNetlistCurrent(const char* tool) const {
    const schematic* top = root();
    if (tool && *tool) {
        // An instance's own record decides alone, even when the root's would say otherwise;
        // without one the root's is used.
        if (parent)
            if (const revRecord* own = revisions.find('i', tool))
                return (own->number == 0 || own->number == docerr::ercWarning) &&
                       own->time >= top->modificationTime;
        const revRecord* record = top->revisions.find('i', tool);
        return record && (record->number == 0 || record->number == docerr::ercWarning) &&
                       record->time >= top->modificationTime
                   ? 1
                   : 0;
    }
    // Without a tool, only the mark set by setModifiedSinceNetlist counts.
    return top->modifiedSinceNetlist ? 0 : 1;
}

// Undoing the packaging keeps the record and changes its number, so finding a record is not
// enough.
int schematic::isPackaged() const {
    const revRecord* record = root()->revisions.find('p', nullptr);
    return record && record->number != docerr::packagingUndone ? 1 : 0;
}

void schematic::setAttribute(const char* name, const char* value) {
    setAttributeValue(name, value);
    markHeaderChanged();
}

// A null value removes the attribute; an empty string is stored as a value.
void schematic::setImplementation(const char* value) {
    if (value) {
        setAttributeValue("IMPL", value);
    } else {
        for (auto it = attributes.begin(); it != attributes.end(); ++it) {
            if (strcasecmp(it->first.c_str(), "IMPL") == 0) {
                attributes.erase(it);
                // Erasing makes the iterator invalid, so the loop has to end here.
                break;
            }
        }
    }
    // Comes after the attribute change, because the separator, '/' or '.', is chosen by the
    // implementation now in force.
    setHierarchySeparator();
    markHeaderChanged();
}

void schematic::storeNetlistSettings() {
    setAttributeValue("NetlistFormat", netlistHierarchical ? "Hierarchical" : "Flat");
    setAttributeValue("UseTemplates", templateChoice.c_str());
    setAttributeValue("MakeDotParamGlobal", paramsGlobal ? "TRUE" : "FALSE");
    markIndexModified();
}

// Pages not yet in memory are loaded and stay loaded, which the tree building counts on. A page
// that cannot be loaded is skipped, and the result is 1 all the same.
int schematic::collectChildSchematicNames(std::vector<std::string>& out) {
    for (int n = 1; n <= pageCount(); ++n) {
        page* pg = nullptr;
        loadPageChecked(n, &pg, 0);
        if (!pg)
            continue;
        pageItemListIter it(&pg->parts);
        for (schitem* item = it.first(1); item; item = it.next(1))
            if (const symdef* sym = item->getSymbol())
                sym->collectViewFiles(out);
    }
    return 1;
}

} // namespace capture
