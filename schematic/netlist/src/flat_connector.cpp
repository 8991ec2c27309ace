/*
 * Turns a connector symbol into a flatConnector with one member pin, one netRef and one net for
 * each signal in its name, and joins those members to the nets that the page walk traces. A
 * connector is built first, its members are then joined as walks reach them, and an interface
 * port's unused nets can be dropped afterwards. The visited mark on a member tells whether a walk
 * has been there. The remaining functions write the stimulus line of an interface port and tidy
 * include lines.
 */
#include "capture/netlist/flat_connector.h"

#include "capture/bus_names.h"
#include "capture/netlist/name_rules.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_source.h"
#include "capture/netlist/netlist_status.h"
#include "capture/string_table.h"

#include <cctype>

namespace capture {

namespace {

// A value of blanks counts as a missing attribute.
std::optional<std::string> nonBlankValue(const sourceItem& item, const char* name) {
    const sourceAttr* a = item.findAttribute(name);
    if (a && isNonBlank(a->value))
        return a->value;
    return std::nullopt;
}

// The widest LABEL among the items joined to an off-page connector at its junctions.
std::optional<std::string> widestJoinedLabel(const sourceItem& port, int& error) {
    std::vector<const sourceJunction*> junctions;
    port.junctions(junctions);
    std::optional<std::string> best;
    int bestWidth = 0;
    for (const sourceJunction* j : junctions) {
        sourceEnd other;
        int found = j->findConnection({&port, 0, -1}, other);
        if (found == 0)
            continue;
        if (found < 0 || !other.item) {
            // The search goes on after a bad junction, so a label may be returned together with an
            // error, and the caller has to look at both.
            error = nlcode::brokenConnector;
            continue;
        }
        auto label = nonBlankValue(*other.item, "LABEL");
        if (!label)
            continue;
        int width = busMemberCount(label->c_str());
        if (width < 1) {
            error = nlcode::improperName;
            continue;
        }
        // Of equally wide labels the first one stays.
        if (width > bestWidth) {
            bestWidth = width;
            best = label;
        }
    }
    return best;
}

} // namespace

// The pointer leads into the item's own attribute list and is good only as long as that list is
// unchanged. With two attributes of the same name the first is found.
const sourceAttr* sourceItem::findAttribute(const std::string& name) const {
    for (const sourceAttr& a : attributes())
        if (sameName(a.name, name))
            return &a;
    return nullptr;
}

// Returned by reference so that callers can set it back. It is raised before use, which gives the
// first connector serial 1, whereas the first stimulus is numbered 0.
int& connectorSerial() {
    static int serial = 0;
    return serial;
}

int& stimulusCounter() {
    static int counter = 0;
    return counter;
}

void flatConnector::reportHere(int id, const std::string& text) const {
    netlistLog::instance().reportText(id, text.c_str(), x, y, page);
}

// Returns a connector even when error is set, with at least one member and a net for each, so
// later steps need no special case for a faulty symbol.
std::unique_ptr<flatConnector> flatConnector::build(const sourceItem& port, int pageNumber,
                                                    const std::string& pathText, netList& nets, int& error,
                                                    bool atRoot) {
    auto c = std::make_unique<flatConnector>();
    error = 0;
    c->item = &port;
    c->x = port.x();
    c->y = port.y();
    c->page = pageNumber;
    c->kind = port.symbolType();
    c->atRoot = atRoot;
    for (const sourceAttr& a : port.attributes()) {
        // The label is left out of the copied attributes because it becomes the connector's name;
        // EXTERNAL goes to a field of its own.
        if (sameName(a.name, "LABEL"))
            continue;
        if (sameName(a.name, "EXTERNAL")) {
            if (isNonBlank(a.value))
                c->external = a.value;
            continue;
        }
        c->attributes.emplace_back(a.name, a.value, a.shown ? 1 : 0);
    }

    std::optional<std::string> label = nonBlankValue(port, "LABEL");
    if (c->kind == 'g' || c->kind == 'h') {
        if (!label)
            error = nlcode::ercError;
        c->name = label.value_or("??");
    } else if (c->kind == 'o') {
        if (!label)
            label = widestJoinedLabel(port, error);
        if (!label && !error)
            error = nlcode::brokenConnector;
        // The path in front keeps off-page connectors apart that have the same label under
        // different paths.
        c->name = pathText + label.value_or("??");
    } else {
        error = nlcode::ercError;
        c->name = "??";
    }

    const auto& pins = port.pins();
    if (pins.empty() || pins.front().name.empty()) {
        c->reportHere(nlcode::portWithoutPin, std::string(resText(nlcode::portWithoutPin)) + " " + c->name);
        if (!error)
            error = nlcode::brokenConnector;
    }

    int width = busMemberCount(c->name.c_str());
    // A name that does not parse as a bus is treated as a single signal.
    if (width < 1)
        width = 1;
    c->group.x = c->x;
    c->group.y = c->y;
    c->group.kind = 'e';
    c->group.erc = pins.empty() ? 'x' : pins.front().erc;
    if (width > 1)
        c->group.groupName = c->name;
    c->group.members.resize(static_cast<size_t>(width));
    for (int i = 0; i < width; ++i) {
        memberPin& m = c->group.members[static_cast<size_t>(i)];
        char signal[1024];
        // The result may point into signal, which is gone after this turn, so it has to be used up
        // in the next statement.
        const char* member = width > 1 ? busMemberName(c->name.c_str(), i, signal, sizeof signal) : c->name.c_str();
        m.name = memberSignalName(member ? member : "??");
        // Global and off-page connectors meet the nets of their name; an interface port's member
        // has a net of its own until its block joins it.
        m.ref = std::make_unique<netRef>();
        if (error == 0 && (c->kind == 'g' || c->kind == 'o' || (c->kind == 'h' && atRoot)))
            m.ref->net = nets.findOrCreate(m.name);
        else
            m.ref->net = nets.newNet();
        m.ref->net->members.push_back(m.ref.get());
        m.ref->net->noteItem(port.id(), 0);
    }
    c->serial = ++connectorSerial();
    return c;
}

// Called by the page walk for each connector it reaches; a negative index means the first member.
// Returns 0 or the code of the problem it has logged.
int flatConnector::joinMember(bool top, int memberIndex, const pinNetTable* table, netRef& current) {
    int index = memberIndex < 0 ? 0 : memberIndex;
    if (index >= static_cast<int>(group.members.size()) || group.members[static_cast<size_t>(index)].name.empty()) {
        reportHere(nlcode::portWithoutPin, std::string(resText(nlcode::portWithoutPin)) + " " + name);
        return nlcode::brokenConnector;
    }
    // A member reached again (by a second wire at the connector) joins the net once more: its net
    // is then the one it joined first, so the walks of both wires end on one net.
    memberPin& m = group.members[static_cast<size_t>(index)];
    bool again = m.visited != 0;
    m.visited = 1;
    // Inside a block the port's own net is bypassed and the walk's net is merged with that of the
    // block's pin.
    if (kind == 'h' && !top && table) {
        netRef* outside = table->findNet(m.name);
        if (!outside) {
            // The missing pin was reported on the first visit.
            if (again)
                return 0;
            std::string shown = sameName(name, m.name) ? m.name : name + " (" + m.name + ")";
            reportHere(nlcode::noBlockPin, formatMessage("Interface port %s has no corresponding pin", shown.c_str()));
            return nlcode::ercError;
        }
        current.absorbNet(*outside, -1, 0);
        return 0;
    }
    current.absorbNet(*m.ref, -1, 0);
    return 0;
}

// Removes the nets of interface port members that nothing else has joined. The net object stays in
// its list, emptied and flagged as merged, while the member loses its ref, so later code must test
// ref for null.
void flatConnector::dropPrivateNets() {
    if (kind != 'h')
        return;
    for (memberPin& m : group.members) {
        if (!m.ref || !m.ref->net)
            continue;
        flatNet* net = m.ref->net;
        if (net->members.size() == 1 && net->members.front() == m.ref.get()) {
            net->members.clear();
            net->flags |= netflag::merged;
            m.ref.reset();
        }
    }
}

// Returns 1 with the line in out, or 0 with out empty. The first port, with two members on nets A
// and B and the value S, gives U_AUTO_STM_0, a tab, then STIM( 2, 0 ) $G_DPWR $G_DGND A B IO_STM
// STIMULUS=S.
int flatConnector::autoStimulusText(std::string& out) const {
    out.clear();
    if (kind != 'h' || attributes.empty() || (group.erc != 'i' && group.erc != 'b'))
        return 0;
    const flatAttr* stimulus = nullptr;
    // There is no break, so the last non-empty STIMULUS wins.
    for (const flatAttr& a : attributes)
        if (sameName(a.name, "STIMULUS") && a.value && !a.value->empty())
            stimulus = &a;
    if (!stimulus)
        return 0;
    std::string text = formatMessage("U_AUTO_STM_%d\tSTIM( %d, 0 ) $G_DPWR $G_DGND", stimulusCounter()++,
                                     static_cast<int>(group.members.size()));
    for (const memberPin& m : group.members) {
        if (!m.ref || !m.ref->net)
            return 0;
        text += " " + m.ref->netName();
    }
    out = text + " IO_STM STIMULUS=" + *stimulus->value;
    return 1;
}

// Only the beginning is compared, so .include and .library match as well.
int isIncludeLine(const std::string& text) {
    size_t i = 0;
    // The cast is needed because isspace is undefined for negative char values.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    std::string_view rest(text.c_str() + i, text.size() - i);
    return startsWithNoCase(rest, ".lib") || startsWithNoCase(rest, ".inc") || startsWithNoCase(rest, ".stmlib");
}

// Puts quotes around everything after the first word, so a file name may contain blanks: .lib my
// parts.lib becomes .lib "my parts.lib". Returns 1 when the line has quotes at the end, whether
// added or already there, and 0 when it is blank or a single word.
int quoteIncludeFileName(std::string& line) {
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) {
        line.clear();
        return 0;
    }
    size_t last = line.find_last_not_of(" \t");
    line = line.substr(first, last - first + 1);
    if (line.find('"') != std::string::npos)
        return 1;
    size_t gap = line.find_first_of(" \t");
    if (gap == std::string::npos)
        return 0;
    // Always finds a character, because the line was trimmed and cannot end in a blank.
    size_t start = line.find_first_not_of(" \t", gap);
    line.insert(start, 1, '"');
    line += '"';
    return 1;
}

} // namespace capture
