// A page and the outside simulator: default stimuli for its interface ports, and the
// bias-point results shown on its wires, part pins and view points.
#include "capture/page_simulation.h"

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/bias_point_cache.h"
#include "capture/copper.h"
#include "capture/epart.h"
#include "capture/marker.h"
#include "capture/message_log.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/page_strings.h"
#include "capture/pindef.h"
#include "capture/port.h"
#include "capture/schematic.h"
#include "capture/sim_name_map.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "capture/zfile.h"

#include <algorithm>
#include <strings.h>

namespace capture {

namespace {

// Names that differ only in case count as the same, so "clk" finds "CLK" and no second definition
// is written for it.
bool listHolds(const std::vector<std::string>& list, const std::string& name) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& n) { return strcasecmp(n.c_str(), name.c_str()) == 0; });
}

// The node name of a wire, port or view point, mapped; none when it cannot be named or mapped.
std::optional<std::string> mappedNodeName(schitem& item, const schematic* sch, const simNameMap& map) {
    // An unnamed item and a name the map lacks both come back as nullopt, so callers need a single
    // test.
    const std::optional<std::string> name = simulatorNodeName(item, sch);
    return name ? map.mapName(*name) : std::nullopt;
}

// The bias-point name of the current into a part's pin: the probe "I(<part>:<pin>)" in the
// simulator's names ("I1(R_R1)"), else the probe itself. (The pin's node name would give the
// node's voltage, not a current.)
std::optional<std::string> pinCurrentName(const schematic* sch, const simNameMap& map, const char* refdes,
                                          const char* pinName) {
    // Both outcomes below yield a string, so unlike mappedNodeName this never returns nullopt; an
    // unmapped probe simply goes on to the lookup under its own text.
    const std::string probe = "I(" + simulatorPinName(sch, refdes, pinName) + ")";
    // A block netlisted flat is no device of the netlist, so the map has no name for its pins:
    // the bias point names the currents into them by the pins themselves.
    return map.mapExpression(probe).value_or(probe);
}

void registerSimulationStrings() {
    // The initializer of a function-local static runs once, on the first call, so repeated calls
    // add the text only once.
    static const bool registered = [] {
        static const resString texts[] = {
            {kUnlabeledStimulusPort, "Unabled to generate digital stimulus for unlabeled port."}};
        addResStrings(texts);
        return true;
    }();
    (void)registered;
}

} // namespace

// Filters the page's ports down to those whose first pin is 'i' or 'b', writes a definition for
// each new name and binds ports that have no signal type yet. definedNames lists names already in
// the output and grows here, so passing the same list for several pages avoids duplicate
// definitions. Returns -1 for a missing file or list or a failed write, otherwise 0 or
// kUnlabeledStimulusPort.
int writeStimulusLine(page& pg, zfile* file, std::vector<std::string>* definedNames, std::vector<schitem*>* handled,
                      const schitem* onlyPort, std::vector<std::string>* runNames) {
    if (!file || !definedNames)
        return -1;
    int result = 0;
    std::vector<schitem*> ports = visibleItems(pg.ports);
    // The walk runs from the last port to the first, so with runNames the last of several ports
    // sharing a name is the one processed.
    for (auto it = ports.rbegin(); it != ports.rend(); ++it) {
        auto* p = dynamic_cast<port*>(*it);
        const symdef* sym = p ? p->getSymbol() : nullptr;
        if (!p || !sym || sym->typeLetter != 'h' || (onlyPort && onlyPort != p))
            continue;
        const char erc = p->firstPinErcType();
        if (erc != 'i' && erc != 'b')
            continue;
        const char* label = p->getPinName(0, nullptr);
        if (!label || !*label) {
            registerSimulationStrings();
            schematic* sch = pg.owner;
            logErrHandler::report(kUnlabeledStimulusPort, nullptr, sch ? sch->instanceLocation() : nullptr,
                                  pg.pageNumber(), p->position.x, p->position.y, sch ? sch->getMessageLog() : nullptr);
            // The code is kept for the return value while the loop goes on, so one unlabeled port
            // does not cost the others their stimuli.
            result = kUnlabeledStimulusPort;
            continue;
        }
        char buffer[512];
        int width = 0;
        p->stimulusName(buffer, sizeof buffer, &width);
        const std::string name = buffer;
        // A repeated name is dropped here, before the binding step. Without runNames a second port
        // of that name writes no definition but can still be bound below.
        if (runNames) {
            if (listHolds(*runNames, name))
                continue;
            runNames->push_back(name);
        }
        bool written = false;
        if (!listHolds(*definedNames, name)) {
            // For name D and width 4 the output is ".STIMULUS D STIM (4, 1111)" followed by "+
            // +0s ZZZZ". The clamp to 0 keeps a negative width from turning into a huge size_t.
            const std::string ones(size_t(std::max(width, 0)), '1'), highZ(size_t(std::max(width, 0)), 'Z');
            if (file->printf(".STIMULUS %s STIM (%d, %s)\n+   +0s %s\n", name.c_str(), width, ones.c_str(),
                             highZ.c_str()) != 0)
                return -1;
            // Recorded only after the write succeeded, so a failed write does not leave the name
            // marked as defined.
            definedNames->push_back(name);
            written = true;
        }
        char current[256] = {0};
        p->getSignalType(current, sizeof current, nullptr, nullptr, 0);
        // An existing signal type is never overwritten. Binding changes the port, hence the page
        // is marked modified only in this branch.
        if (!*current) {
            p->setStimulus(name.c_str(), pg.owner, &pg);
            pg.markModified(1);
        } else if (!written) {
            // A port that was neither bound nor given a definition does not enter handled.
            continue;
        }
        if (handled)
            handled->push_back(p);
    }
    return result;
}

int page::applyBiasValues(const biasPointCache& results) {
    if (!owner)
        return 0;
    const simNameMap* map = owner->nameMap();
    // Clearing comes before the map test, so a page without a name map loses its old values
    // instead of showing stale ones.
    clearPartAndWireValues();
    if (!map)
        return 0;
    for (schitem* item : visibleItems(wires)) {
        auto* c = dynamic_cast<copper*>(item);
        const std::optional<std::string> mapped = c ? mappedNodeName(*item, owner, *map) : std::nullopt;
        if (!mapped)
            continue;
        biasEntry entry;
        // A result for the node takes precedence; only a ground node "0" absent from the results
        // gets the fixed 0V.
        if (results.lookup(*mapped, entry)) {
            for (const biasValue& v : entry.values) {
                attribute a(v.name.empty() ? v.unit.c_str() : v.name.c_str(), v.valueText.c_str());
                a.setLayers(LAYER_SIM_VOLTAGES, 0);
                c->setSimValue(&a, 1);
            }
        } else if (*mapped == "0") {
            attribute a("V", "0V");
            a.setLayers(LAYER_SIM_VOLTAGES, 0);
            c->setSimValue(&a, 1);
        }
    }
    for (schitem* item : visibleItems(parts)) {
        auto* e = dynamic_cast<epart*>(item);
        const symdef* sym = e ? e->getSymbol() : nullptr;
        const char* refdes = e ? e->getRefdes() : nullptr;
        if (!sym || !refdes || !*refdes)
            continue;
        for (int i = 0; i < sym->getPinCount(); ++i) {
            const char* pinName = sym->pinDefAt(i)->getName();
            // A pin whose name finds an attribute on the symbol gets no current.
            if (sym->findPinAttribute(pinName))
                continue;
            const std::optional<std::string> mapped = pinCurrentName(owner, *map, refdes, pinName);
            biasEntry entry;
            if (!mapped || !results.lookup(*mapped, entry))
                continue;
            for (const biasValue& v : entry.values) {
                if (!v.isCurrent)
                    continue;
                attribute a(v.name.empty() ? v.unit.c_str() : v.name.c_str(), v.valueText.c_str());
                a.setLayers(LAYER_SIM_CURRENTS, 0);
                // The index i serves both the symbol's pin definitions and the part's pins, so the
                // two must keep the same order.
                e->setPinAttribute(i, a);
            }
        }
    }
    return 0;
}

void page::clearViewPointValues() {
    std::vector<schitem*> all = visibleItems(viewPoints);
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (auto* v = dynamic_cast<setviewpt*>(*it))
            v->setViewValue("");
}

int page::hasViewPoints() const {
    // Only visible view points count; a page whose view points are all hidden yields 0.
    return visibleItems(const_cast<page*>(this)->viewPoints).empty() ? 0 : 1;
}

// A null results is passed on, and each view point then falls back to the root schematic's cache.
// Failures of single view points are not reported to the caller.
int page::applyViewPointValues(const biasPointCache* results) {
    if (!hasViewPoints())
        return 0;
    clearViewPointValues();
    for (schitem* item : visibleItems(viewPoints))
        showViewPointValue(item, results);
    return 0;
}

// Returns 1 when no lookup could be attempted, for want of a view point, name map, symbol or
// results. A lookup that finds nothing still returns 0 and leaves the display blank.
int page::showViewPointValue(schitem* item, const biasPointCache* results) {
    auto* v = dynamic_cast<setviewpt*>(item);
    if (!v)
        return 1;
    // Blanked first, so that each early return below leaves no value from an earlier run.
    v->setViewValue("");
    schematic* top = owner ? owner->root() : nullptr;
    const simNameMap* map = owner ? owner->nameMap() : nullptr;
    const symdef* sym = v->getSymbol();
    if (!map || !sym)
        return 1;
    if (!results) {
        results = top ? top->biasCache(false) : nullptr;
        if (!results)
            return 1;
    }
    // An entry may mix voltages and currents; the first value of the requested kind wins, 0 for
    // voltage and 1 for current.
    auto firstOfKind = [&](const std::string& name, int isCurrent) -> std::optional<std::string> {
        biasEntry entry;
        if (!results->lookup(name, entry))
            return std::nullopt;
        for (const biasValue& b : entry.values)
            if (b.isCurrent == isCurrent)
                return b.valueText;
        return std::nullopt;
    };
    if (sym->typeLetter == 'v') {
        const std::optional<std::string> mapped = mappedNodeName(*v, owner, *map);
        if (!mapped)
            return 0;
        // The node is stored even if the results hold no voltage for it. Ground then shows "0"
        // without a lookup.
        v->setNode(mapped->c_str());
        if (*mapped == "0")
            v->setViewValue("0");
        else if (const std::optional<std::string> value = firstOfKind(*mapped, 0))
            v->setViewValue(value->c_str());
        return 0;
    }
    // Types other than 'j' get a null refdes and leave with 0, still blank.
    const char* refdes = sym->typeLetter == 'j' ? v->getRefdes() : nullptr;
    if (!refdes || !*refdes)
        return 0;
    for (int i = 0; i < sym->getPinCount(); ++i)
        if (const std::optional<std::string> mapped = pinCurrentName(owner, *map, refdes, sym->pinDefAt(i)->getName()))
            if (const std::optional<std::string> value = firstOfKind(*mapped, 1)) {
                // The first pin with a current decides: if pin 0 has no entry and pin 1 does, pin
                // 1's value is shown and later pins are not tried.
                v->setViewValue(value->c_str());
                break;
            }
    return 0;
}

} // namespace capture
