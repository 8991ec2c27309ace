/*
 * Writes a design as an EDIF 2 0 0 netlist: one cell per component name, then a top cell holding
 * part instances and the nets that join their pins. The base class drives the run: collectParts
 * fills cells_ through notePart, and the header, parts and nets are then appended to one string.
 * The parentheses span several methods, because writeHeader leaves four forms open, beginParts
 * adds a fifth and endNets closes them all, so the call order is fixed. Names that EDIF cannot
 * hold go through legalName, whose memory keeps a definition and its later references alike.
 */
#include "capture/netlist_writers/edif_netlist.h"

#include "capture/cfg_keys.h"
#include "capture/netlist/name_rules.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_status.h"
#include "capture/netlist_writers/writer_messages.h"
#include "capture/pin_out_type.h"
#include "capture/pkgdef.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

namespace capture {

namespace {

// Upper bound in characters for the indentation of one line; deeper nesting stops adding units
// instead of growing the line further.
constexpr size_t kEdifIndentMax = 1024;

// The cast matters because the ctype functions are undefined for negative values, which a plain
// char above 127 may have.
bool isEdifLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isEdifWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// '&' in front of a name that begins with a digit, as EDIF wants its identifiers.
std::string edifRef(const std::string& name) {
    if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0])))
        return "&" + name;
    return name;
}

// Replaces every character that is not a letter or digit, so "my-board.v2" becomes "my_board_v2".
// The header and the closing design form both use it and so carry the same name.
std::string edifDesignName(const std::string& base) {
    std::string out = base;
    for (char& c : out)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return out;
}

// A property value as an EDIF string: a double quote or a per cent sign inside would end the
// string or start an escape, so both are written as their escapes (%34% and %37%).
std::string edifString(const std::string& value) {
    // Built in one pass over the input, so the per cent signs of the escapes just written are not
    // escaped again: 5" comes out as 5%34%.
    std::string out;
    for (char c : value) {
        if (c == '"')
            out += "%34%";
        else if (c == '%')
            out += "%37%";
        else
            out += c;
    }
    return out;
}

// The letters are compared as they stand, in lower case, and any letter not listed falls to INOUT.
const char* edifDirection(char erc) {
    switch (erc) {
    case 'c':
    case 'e':
    case 'h':
    case 'o':
        return "OUTPUT";
    case 'i':
    case 'p':
        return "INPUT";
    default:
        return "INOUT";
    }
}

} // namespace

// One counter for the whole process, shared by all writers: a second netlist continues the EDIF_
// numbers instead of starting at 0 again.
int& edifNetlist::generatedNameCounter() {
    static int counter = 0;
    return counter;
}

// The setting must hold its unit between double quotes; without a closing quote, or with nothing
// between the quotes, there is no indentation. Text after the closing quote is ignored.
std::string edifNetlist::indentUnit(const std::string& setting) {
    if (setting.size() < 3 || setting[0] != '"')
        return {};
    const size_t close = setting.find('"', 1);
    if (close == std::string::npos || close == 1)
        return {};
    std::string unit = setting.substr(1, close - 1);
    // Only blanks and tabs may reach the file as indentation, so a unit such as "ab" turns into
    // two spaces, keeping the width.
    if (unit.find_first_not_of(" \t") != std::string::npos)
        unit.assign(unit.size(), ' ');
    return unit;
}

// Gives no value for names that begin with "ipin" in any case, which tells writeParts to leave the
// property out. Otherwise leading characters are dropped up to the first letter or '&', and later
// characters outside letters, digits and '_' become '_': "1st-Val" gives "st_Val".
std::optional<std::string> edifNetlist::propertyName(const std::string& name, bool& changed) {
    changed = false;
    if (startsWithNoCase(name, "ipin"))
        return std::nullopt;
    size_t from = 0;
    while (from < name.size() && !isEdifLetter(name[from]) && name[from] != '&')
        ++from;
    std::string out;
    // No letter or '&' anywhere: the first character is overwritten, not preceded, so "123" gives
    // "&23". An empty name stays empty and counts as unchanged.
    if (from >= name.size()) {
        out = name;
        if (!out.empty())
            out[0] = '&';
    } else {
        out = name.substr(from);
        // Starts at 1 because the first character is already known to be a letter or '&', and the
        // '&' must survive.
        for (size_t i = 1; i < out.size(); ++i)
            if (!isEdifWordChar(out[i]))
                out[i] = '_';
    }
    changed = out != name;
    return out;
}

edifNetlist::edifNetlist(const translatorDef& def, const std::string& designPath, layoutWriterSettings settings)
    : pcbPsectionNsectionNetlist(def, designPath, std::move(settings)), unit_(indentUnit(cfg::edifindent.c_str())) {}

std::string edifNetlist::legalName(const std::string& text, bool& changed) {
    // One leading '&' is allowed and not checked; what follows must be non-empty and made of word
    // characters, so an empty text or a lone "&" is replaced too.
    const size_t from = !text.empty() && text[0] == '&' ? 1 : 0;
    changed = false;
    if (from < text.size() && std::all_of(text.begin() + static_cast<long>(from), text.end(), isEdifWordChar))
        return text;
    changed = true;
    // A text met before gets the name it was given the first time, without a second warning. Cells
    // and the instances that refer to them depend on this: if "A-B" became EDIF_0 in the header,
    // it is EDIF_0 in the parts list as well.
    auto [at, added] = generated_.try_emplace(text);
    if (!added)
        return at->second;
    at->second = "EDIF_" + std::to_string(generatedNameCounter()++);
    writerWarning(writerMsg::illegalName, nullptr, {text, at->second});
    messaged_ = true;
    return at->second;
}

// Adds no line end; the callers pass it within the text.
void edifNetlist::line(std::string& out, const std::string& text) const {
    std::string indent;
    for (int i = 0; i < depth_ && indent.size() + unit_.size() < kEdifIndentMax; ++i)
        indent += unit_;
    out += indent;
    out += text;
}

void edifNetlist::open(std::string& out, const std::string& text) {
    line(out, text);
    ++depth_;
}

// The depth drops before the parenthesis is written, so it lines up with the line that open wrote.
// Each open needs exactly one close.
void edifNetlist::close(std::string& out) {
    depth_ = std::max(0, depth_ - 1);
    line(out, ")\n");
}

// Keeps cells_ sorted without regard to case, which the binary search relies on. The first part
// with a name stands for the cell and supplies its ports; later ones are ignored. Only a pointer
// is kept, so the part must live until writeHeader has run.
void edifNetlist::notePart(const std::string& component, flatPart& part) {
    auto at = std::lower_bound(cells_.begin(), cells_.end(), component, [](const cellItem& c, const std::string& n) {
        return strcasecmp(c.name.c_str(), n.c_str()) < 0;
    });
    if (at != cells_.end() && sameName(at->name, component))
        return;
    cells_.insert(at, cellItem{component, &part});
}

void edifNetlist::writeCellPorts(std::string& out, const cellItem& cell) {
    const flatPart& part = *cell.part;
    auto port = [&](const std::string& number) {
        bool changed = false;
        // checkPins has already put the pin numbers of the nets through legalName, so a replaced
        // number gets the same name here as in the portRef lines.
        line(out, "(port " + edifRef(legalName(number, changed)) + ")\n");
    };
    const std::optional<std::string> pkgtype = part.attribute("PKGTYPE");
    const pinOutType* type = part.packageDef && pkgtype ? part.packageDef->findType(pkgtype->c_str()) : nullptr;
    if (type) {
        const auto& gateTypes = part.packageDef->gateTypes();
        // Each row holds one pin with a value per gate, and the ports come out gate by gate: rows
        // {1,4}, {2,5}, {3,6} give 1, 2, 3, 4, 5, 6. The cell thus covers the whole package, not
        // only the gate that this part draws.
        for (size_t e = 0; e < type->entries.size() && e < gateTypes.size(); ++e) {
            const pinNoList& entry = *type->entries[e];
            const size_t gates = entry.gateType ? entry.gateType->gates.size() : 0;
            for (size_t g = 0; g < gates; ++g)
                for (const nameArray& row : entry.rows)
                    if (g < row.values.size() && !row.values[g].empty())
                        port(row.values[g]);
        }
        // Shared pins belong to no single gate, so all their values are listed once after the
        // gates.
        if (type->shared)
            for (const nameArray& row : type->shared->rows)
                for (const std::string& number : row.values)
                    if (!number.empty())
                        port(number);
        return;
    }
    // Without a usable package type only the pins of this one part are known. The warning is given
    // only when a package definition exists.
    if (part.packageDef) {
        if (pkgtype)
            writerWarning(writerMsg::noPinAssignment, &part, {*pkgtype, cell.name});
        else
            writerWarning(writerMsg::missingPkgtype, &part, {cell.name});
        messaged_ = true;
    }
    for (const pinGroup& group : part.groups)
        for (const memberPin& pin : group.members)
            port(pin.pinNumber);
}

int edifNetlist::writeHeader(std::string& out, const flatConnectorList& connectors) {
    const std::string design = edifDesignName(designBaseName());
    // The depth is a member and outlives a run, so it is reset before the first form.
    depth_ = 0;
    open(out, "(edif &" + design + "\n");
    line(out, "(edifVersion 2 0 0)\n");
    line(out, "(edifLevel 0)\n");
    line(out, "(keywordMap (keywordLevel 0))\n");
    open(out, "(status\n");
    open(out, "(written\n");
    const std::tm now = localNow();
    // std::tm counts years from 1900 and months from 0, hence the two additions.
    line(out, formatMessage("(timeStamp %04d %d %d %d %d %d)\n", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday,
                            now.tm_hour, now.tm_min, now.tm_sec));
    line(out, formatMessage("(program \"VschEd\" (Version \"%s - %s\"))\n", "16.6.0", "March 2013"));
    close(out);
    close(out);
    open(out, "(library partDefs\n");
    line(out, "(edifLevel 0)\n");
    line(out, "(technology (numberDefinition))\n");
    for (const cellItem& cell : cells_) {
        // A cell without a name could not be referred to, so it is reported against the part that
        // brought it and skipped.
        if (cell.name.empty()) {
            writerWarning(writerMsg::noPartAttribute, cell.part, {cell.part->refdes()});
            messaged_ = true;
            continue;
        }
        bool changed = false;
        open(out, "(cell " + edifRef(legalName(cell.name, changed)) + " (cellType Generic)\n");
        open(out, "(view PCBnetlist (viewType netlist)\n");
        open(out, "(interface\n");
        writeCellPorts(out, cell);
        close(out);
        close(out);
        close(out);
    }
    open(out, "(cell top (cellType Generic)\n");
    open(out, "(view PCBnetlist (viewType netlist)\n");
    open(out, "(interface\n");
    for (const auto& connector : connectors) {
        if (connector->kind != 'h')
            continue;
        for (const memberPin& pin : connector->group.members) {
            const std::string net = pin.ref && pin.ref->net ? pin.ref->net->storedName() : std::string();
            line(out, formatMessage("(port &%s (direction %s))\n", net.c_str(), edifDirection(connector->group.erc)));
        }
    }
    // Closes the interface only. The view, the top cell, the library and the edif form stay open,
    // at depth 4, for the contents that follow.
    close(out);
    return messaged_ ? nlcode::warnings : 0;
}

int edifNetlist::beginParts(std::string& out) {
    open(out, "(contents\n");
    out += "\n";
    line(out, "(comment \"Part list\")\n");
    out += "\n";
    return 0;
}

int edifNetlist::writeParts(std::string& out, layoutPartTree& parts) {
    for (const auto& [key, entry] : parts) {
        bool renamed = false;
        const std::string component = entry.component.value_or("");
        // An empty component is passed on as it is, since legalName would invent an EDIF_ name for
        // it that no cell carries.
        open(out, "(instance " + edifRef(entry.key) + " (viewRef PCBnetlist (cellRef " +
                      edifRef(component.empty() ? component : legalName(component, renamed)) + "))\n");
        if (!entry.parts.empty()) {
            // Indents the properties one step more without opening a form; it is taken back below,
            // before the instance is closed.
            ++depth_;
            std::vector<std::pair<std::string, std::string>> written;
            for (const flatPart* part : entry.parts)
                for (const flatAttr& a : part->attrs) {
                    if (!a.value || sameName(a.name, "GATE") || sameName(a.name, "REFDES") || sameName(a.name, "PKGREF"))
                        continue;
                    // The gates of one package share an instance and mostly repeat each other's
                    // attributes, so an equal name and value is written once. The same name with
                    // another value is written again.
                    if (std::any_of(written.begin(), written.end(), [&](const auto& w) {
                            return sameName(w.first, a.name) && sameName(w.second, *a.value);
                        }))
                        continue;
                    written.emplace_back(a.name, *a.value);
                    if (sameName(a.name, "PKGTYPE")) {
                        // The part map may rename the footprint; without an entry the attribute's
                        // own value is used, and an empty result writes no property.
                        std::string mapped = partMap_.valueOf(*a.value);
                        const std::string& type = mapped.empty() ? *a.value : mapped;
                        if (!type.empty())
                            line(out, "(property PKGTYPE (string \"" + edifString(type) + "\"))\n");
                        continue;
                    }
                    bool changed = false;
                    const auto property = propertyName(a.name, changed);
                    if (!property)
                        continue;
                    if (changed)
                        writerWarning(writerMsg::illegalName, nullptr, {a.name, *property});
                    line(out, "(property " + *property + " (string \"" + edifString(*a.value) + "\"))\n");
                }
            depth_ = std::max(0, depth_ - 1);
        }
        close(out);
    }
    return 0;
}

int edifNetlist::beginNets(std::string& out) {
    out += "\n";
    line(out, "(comment \"Net list\")\n");
    out += "\n";
    return 0;
}

int edifNetlist::writeNets(std::string& out, layoutNetTree& nets, netList&) {
    for (const auto& [name, entry] : nets) {
        const flatNet& net = *entry.net;
        // A net with fewer than two pins joins nothing and is left out, as is the no-connect net.
        if (sameName(net.storedName(), "$D_NC") || net.pinEntries.size() < 2)
            continue;
        bool changed = false;
        // The tree's key is the name after mapping by netName; the stored name is used only when
        // that is empty.
        const std::string legal = legalName(name.empty() ? net.storedName() : name, changed);
        open(out, "(net &" + legal + "\n");
        open(out, "(joined\n");
        for (const flatNet::pinEntry& pin : net.pinEntries)
            line(out, " (portRef " + edifRef(pin.pinName) + " (instanceRef " + edifRef(pin.partName) + "))\n");
        close(out);
        close(out);
    }
    return 0;
}

// Undoes the forms left open by writeHeader and beginParts. The design line sits between the last
// two closes because it belongs inside the edif form but outside the library.
int edifNetlist::endNets(std::string& out) {
    close(out); // contents
    close(out); // view
    close(out); // cell top
    close(out); // library
    line(out, "(design &" + edifDesignName(designBaseName()) + " (cellref top (libraryRef partDefs)))\n");
    close(out); // edif
    return 0;
}

} // namespace capture
