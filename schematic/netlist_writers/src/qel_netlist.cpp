/*
 * Builds the text of a board netlist that opens with *Torvy and closes with *END, with blocks for
 * packages, symbols, components and nets between. notePart gathers the distinct packages in name
 * order, beginParts writes them numbered, and writeParts names a package on a component only if it
 * is among them, so the parts have to be noted before either runs. quoteReported_ is shared by the
 * whole run: writeHeader empties it, quoted adds names that hold a double quote, and writeParts
 * and writeNets turn a non-empty set into an error code.
 */
#include "capture/netlist_writers/qel_netlist.h"

#include "capture/gate_desc.h"
#include "capture/netlist/name_rules.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_status.h"
#include "capture/pin_out_type.h"
#include "capture/pkgdef.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <strings.h>

namespace capture {

namespace {

constexpr size_t kQelNameMax = 39;
// The blank is one of the refused characters, so an accepted net name is a single word.
constexpr const char* kQelForbidden = "^[]&* {}()@?=\\";
constexpr size_t kFootprintNameMax = 99;
// The preset unit codes that take the inch header (the preset library's mils and inches).
constexpr int kPresetUnitsMils = 0;
constexpr int kPresetUnitsInches = 1;

bool isAsciiAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isAsciiAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

std::string trimBlanksTabs(const std::string& text) {
    const size_t from = text.find_first_not_of(" \t");
    if (from == std::string::npos)
        return {};
    const size_t to = text.find_last_not_of(" \t");
    return text.substr(from, to - from + 1);
}

// Trims each piece but keeps empty ones: "A, B" gives "A" and "B", "A,,B" has an empty middle
// name, and an empty text gives one empty name.
std::vector<std::string> splitCommaNames(const std::string& text) {
    std::vector<std::string> out;
    size_t from = 0;
    // The test includes the end of the text so that a trailing comma yields its empty last piece:
    // for "A," the second round starts at 2, the size, and the third start, 3, ends the loop.
    while (from <= text.size()) {
        const size_t comma = std::min(text.size(), text.find(',', from));
        out.push_back(trimBlanksTabs(text.substr(from, comma - from)));
        from = comma + 1;
    }
    return out;
}

// The row's number: its pad's position in the footprint, else the leading number of its pin
// number text, else one past the highest number so far.
int pinRowNumber(const std::string& pinNumber, const std::vector<std::string>& pads, int highest) {
    auto pad = std::find(pads.begin(), pads.end(), pinNumber);
    if (pad != pads.end())
        return static_cast<int>(pad - pads.begin()) + 1;
    // "12A" gives 12, while "A1" gives 0 and falls through to the next free number. The upper
    // limit bounds the row array that packagePinRows sizes by the highest number.
    const long leading = std::strtol(pinNumber.c_str(), nullptr, 10);
    if (leading > 0 && leading < 100000)
        return static_cast<int>(leading);
    return highest + 1;
}

} // namespace

qelNetlist::qelNetlist(const translatorDef& def, const std::string& designPath, layoutWriterSettings settings)
    : pcbPsectionNsectionNetlist(def, designPath, std::move(settings)) {
    // padsOf finds footprints by binary search with this same case-sensitive order, so the list
    // has to be sorted before the first lookup.
    std::sort(settings_.footprints.begin(), settings_.footprints.end(),
              [](const footprintPads& a, const footprintPads& b) { return a.name < b.name; });
}

// Returns 0 for an accepted name and 1 for a refused one: "R12" passes, "1R" fails on its first
// character and "R_1" on the underscore.
int qelNetlist::checkRefdes(const std::string& text) {
    if (text.empty() || text.size() > kQelNameMax || !isAsciiAlpha(text[0]))
        return 1;
    return std::all_of(text.begin() + 1, text.end(), isAsciiAlnum) ? 0 : 1;
}

int qelNetlist::checkNetName(const std::string& text) {
    if (text.empty() || text.size() > kQelNameMax)
        return 1;
    return text.find_first_of(kQelForbidden) == std::string::npos ? 0 : 1;
}

// Hands the text back unchanged and logs a double quote once per distinct text. The pointer
// belongs to the argument, so the string has to live until the line is formatted.
const char* qelNetlist::quoted(const std::string& text) {
    if (text.find('"') != std::string::npos && quoteReported_.insert(text).second)
        writerError(writerMsg::quoteInName, nullptr, {text});
    return text.c_str();
}

int qelNetlist::writeHeader(std::string& out, const flatConnectorList&) {
    quoteReported_.clear();
    out += "*Torvy\n\n\n";
    const bool mils = settings_.presetUnits &&
                      (*settings_.presetUnits == kPresetUnitsMils || *settings_.presetUnits == kPresetUnitsInches);
    if (mils)
        out += "*USER            60\n*INCH            0.00001666666666666667\n*METRIC          NO\n\n\n";
    else
        out += "*USER            100\n*INCH            0.0000003937007874016\n*METRIC          YES\n\n\n";
    out += "*START\n";
    return 0;
}

// A part without a PKGTYPE, without a package definition or with a type its package does not know
// adds nothing, and its component is then written without Package=. The stored type is borrowed
// from the package definition, which has to outlive packages_.
void qelNetlist::notePart(const std::string& component, flatPart& part) {
    const std::optional<std::string> pkgtype = part.attribute("PKGTYPE");
    if (!pkgtype || !part.packageDef)
        return;
    const pinOutType* type = part.packageDef->findType(pkgtype->c_str());
    if (!type)
        return;
    // Inserting at the lower bound keeps the list in case-insensitive order, which this search
    // relies on and which also fixes the numbering of the blocks.
    auto at = std::lower_bound(packages_.begin(), packages_.end(), component,
                               [](const packageItem& item, const std::string& name) {
                                   return strcasecmp(item.name.c_str(), name.c_str()) < 0;
                               });
    if (at != packages_.end() && sameName(at->name, component))
        return; // the first part that named it keeps its place
    packages_.insert(at, packageItem{component, part.packageDef, type});
}

// Leaves out empty names just as beginParts does, so the answer agrees with the blocks really
// written.
bool qelNetlist::packageWritten(const std::string& component) const {
    return std::any_of(packages_.begin(), packages_.end(), [&](const packageItem& item) {
        return !item.name.empty() && sameName(item.name, component);
    });
}

// The first name in the type's list that has a footprint wins. Names are cut to 99 characters
// before the lookup, and null means that none was found.
const std::vector<std::string>* qelNetlist::padsOf(const pinOutType& type) const {
    for (std::string name : splitCommaNames(type.names)) {
        if (name.size() > kFootprintNameMax)
            name.resize(kFootprintNameMax);
        auto at = std::lower_bound(settings_.footprints.begin(), settings_.footprints.end(), name,
                                   [](const footprintPads& f, const std::string& n) { return f.name < n; });
        if (at != settings_.footprints.end() && at->name == name)
            return &at->pads;
    }
    return nullptr;
}

// Works in two steps: it collects a row for each pin number of the gates and shared pins, then
// gives each row its number and puts it at index number - 1. The result has no gaps, so row 1 is
// at index 0.
std::vector<qelNetlist::pinRow> qelNetlist::packagePinRows(const pkgdef& package, const pinOutType& type,
                                                           const std::vector<std::string>& pads) {
    struct pending {
        std::string pinNumber;
        pinRow row;
    };
    std::vector<pending> rows;
    for (const gateDesc* gateType : package.gateTypes()) {
        std::vector<std::string> swappable;
        if (gateType->swaps)
            for (const std::string& group : *gateType->swaps)
                for (std::string& name : splitCommaNames(group))
                    swappable.push_back(std::move(name));
        // The pin rows of the gate type's entry: its pins in order, one pin number per gate.
        const pinNoList* entry = type.findGate(gateType->name.c_str());
        if (!entry)
            continue;
        for (size_t g = 0; g < gateType->gates.size(); ++g) {
            const std::string& gateName = gateType->gates[g];
            for (const nameArray& row : entry->rows) {
                // Column g of a pin row belongs to gate g: with gates A and B and the values "1"
                // and "4", A gets pin number 1 and B gets 4. A short row or an empty value means
                // the gate lacks that pin.
                if (g >= row.values.size() || row.values[g].empty())
                    continue;
                pinRow r;
                r.gate = gateName;
                // An unnamed pin gets the name "A" only when it is the sole pin of its gate type.
                r.pin = row.name.empty() && entry->rows.size() == 1 ? std::string("A") : row.name;
                r.swappable = std::find(swappable.begin(), swappable.end(), gateName) != swappable.end() ? 1 : 0;
                rows.push_back({row.values[g], r});
            }
        }
    }
    if (type.shared)
        for (const nameArray& row : type.shared->rows) {
            if (row.values.empty() || row.values.front().empty())
                continue;
            // A pin outside the gates (a power pin) belongs to no gate: its own name is the pin's.
            pinRow r;
            r.pin = row.name;
            rows.push_back({row.values.front(), r});
        }

    // Counting starts at the pad count, so a pin number that is neither a pad nor numeric lands
    // behind the pads: with 8 pads, "EP" becomes row 9.
    int highest = static_cast<int>(pads.size());
    for (pending& p : rows) {
        p.row.number = pinRowNumber(p.pinNumber, pads, highest);
        highest = std::max(highest, p.row.number);
    }
    std::vector<pinRow> placed(static_cast<size_t>(highest));
    std::vector<bool> taken(placed.size(), false);
    for (const pending& p : rows) {
        const size_t at = static_cast<size_t>(p.row.number - 1);
        if (taken[at])
            continue; // the first row of a number keeps its place
        placed[at] = p.row;
        taken[at] = true;
    }
    // Numbers that no pin claimed still get a row with empty gate and pin names, so that the
    // numbering stays unbroken.
    for (size_t i = 0; i < placed.size(); ++i)
        if (!taken[i])
            placed[i].number = static_cast<int>(i) + 1;
    return placed;
}

// A package and its symbol share one number, and unnamed packages use none up. Without a matching
// footprint the *SYMBOL heading is still written, with no pad rows under it.
int qelNetlist::beginParts(std::string& out) {
    int n = 0;
    for (const packageItem& item : packages_) {
        if (item.name.empty())
            continue;
        ++n;
        out += formatMessage("*PACKAGE %d \"%s\"\n", n, quoted(item.name));
        static const std::vector<std::string> kNoPads;
        const std::vector<std::string>* pads = padsOf(*item.type);
        // Each pin as the board's package keeps it: the gate's name (empty outside the gates),
        // then the pin's name within its gate.
        for (const pinRow& r : packagePinRows(*item.package, *item.type, pads ? *pads : kNoPads))
            out += formatMessage("%d  \"%s\"  \"%s\" %d %d\n", r.number, quoted(r.gate), quoted(r.pin), 1,
                                 r.swappable);
        out += "\n";
        // The name went through quoted on the *PACKAGE line, so it needs no second check here.
        out += formatMessage("*SYMBOL %d \"%s\"\n", n, item.name.c_str());
        if (pads)
            for (size_t i = 0; i < pads->size(); ++i)
                out += formatMessage("%d  \"%s\"\n", static_cast<int>(i) + 1, quoted((*pads)[i]));
        out += "\n";
    }
    return 0;
}

int qelNetlist::writeParts(std::string& out, layoutPartTree& parts) {
    bool missing = false;
    for (auto& [key, entry] : parts) {
        const std::string component = entry.component.value_or("");
        const std::string footprint = entryFootprint(entry, missing);
        // Package= names a *PACKAGE block; without one the reader would drop the component as
        // one of an undefined package, so it is named only when its block was written.
        if (packageWritten(component))
            out += formatMessage("*COMP %s \"%s\" Footprint=\"%s\" Package=\"%s\"\n", entry.key.c_str(),
                                 quoted(component), quoted(footprint), component.c_str());
        else
            out += formatMessage("*COMP %s \"%s\" Footprint=\"%s\"\n", entry.key.c_str(), quoted(component),
                                 quoted(footprint));
        // Starting with the footprint keeps it from being listed as its own alternative. Each name
        // is written once per component, and Count restarts at 1 for the next one.
        std::vector<std::string> seen{footprint};
        int counter = 0;
        for (const flatPart* p : entry.parts) {
            if (!p->packageDef)
                continue;
            for (const auto& type : p->packageDef->pinOutTypes())
                for (const std::string& name : splitCommaNames(type->names)) {
                    if (name.empty() || std::any_of(seen.begin(), seen.end(),
                                                    [&](const std::string& s) { return sameName(s, name); }))
                        continue;
                    out += formatMessage("*ATTR Key=\"AltSym\" \"Comp\" \"%s\" \"Count\" %d \"%s\" 0\n",
                                         entry.key.c_str(), ++counter, quoted(name));
                    seen.push_back(name);
                }
        }
    }
    // A quote error outranks a missing footprint, which yields only the warnings code.
    if (!quoteReported_.empty())
        return nlcode::ercError;
    return missing ? nlcode::warnings : 0;
}

// This loop writes nothing: it runs the names of the nets that will appear through quoted, since
// writeNetLines gets the formats and not the checked texts.
int qelNetlist::writeNets(std::string& out, layoutNetTree& nets, netList&) {
    for (const auto& [name, entry] : nets) {
        if (entry.net->pinEntries.size() < 2)
            continue; // not written
        quoted(name);
        for (const flatNet::pinEntry& pin : entry.net->pinEntries)
            quoted(pin.pinName);
    }
    // Two passes: the first passes no pin format and declares the nets, the second gives each net
    // again with its pins as part."pin".
    writeNetLines(out, nets, "*NET \"%s\"\n", "", "");
    writeNetLines(out, nets, "*NET \"%s\"", "  %s.\"%s\"", "");
    return quoteReported_.empty() ? 0 : nlcode::ercError;
}

int qelNetlist::writeTrailer(std::string& out) {
    out += "*END\n";
    return 0;
}

} // namespace capture
