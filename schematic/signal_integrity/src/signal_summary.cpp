// The signal summary of an extraction.

#include "capture/signal_integrity/signal_summary.h"

#include "capture/signal_integrity/net_name_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace capture::si {

namespace fs = std::filesystem;

// Turns an extraction file into one row of electrical totals per net and marks the nets coupled to
// a chosen one. The constructor reads the file through tlnFile, adds up segments, vias and
// couplings net by net and sorts the rows; lines() then formats them. The net name comes first in
// such a line, so entryNet can cut it out again for selectCoupled to compare with the segment
// ends. model_ outlives the constructor because selectCoupled still walks its coupling groups.
std::string entryNet(const std::string& text) {
    const size_t end = text.find_first_of(" \t");
    return text.substr(0, end);
}

namespace {

// Node references are built as "net^node", so "CLK^U1.3" gives "CLK"; a text without '^' comes
// back whole.
std::string netOfRef(const std::string& ref) { return ref.substr(0, ref.find('^')); }

} // namespace

signalSummary::signalSummary(const fs::path& tlnPath, int sortColumn, int direction, const std::string& netMapFile) {
    const fs::path folder = tlnPath.parent_path();
    const nameMapTable map = readNetNameMap(folder, netMapFile);
    auto translate = [&map](const std::string& name) { return map.reverseLookup(name); };
    model_ = std::make_unique<tlnFile>(tlnPath, "0", folder);
    // An unreadable file leaves rows_ empty, so lines() returns nothing.
    error_ = model_->error();
    if (error_)
        return;
    while (auto name = model_->nextNetSection()) {
        model_->readNetSection(translate(*name));
        model_->finishSection();
    }
    // Couplings refer to segments by name, so the net sections have to be read first.
    model_->readCouplings();
    model_->mergeCouplings(false);

    for (const tlnNet& net : model_->nets) {
        signalRow row;
        row.name = net.name;
        for (const tlnSegment& s : model_->segments)
            if (s.net == net.index) {
                ++row.segments;
                row.length += s.length;
                row.inductance += s.inductance;
                row.resistance += s.resistance;
                row.capacitance += s.capacitance;
            }
        for (const tlnVia& v : model_->vias)
            if (v.net == net.index)
                row.viaCapacitance += v.capacitance;
        double lm = 0, cm = 0;
        // A coupling between two nets counts in full for both; one within a single net counts
        // once.
        for (const tlnCoupling& c : model_->couplings)
            if (model_->segments[c.first].net == net.index || model_->segments[c.second].net == net.index) {
                lm += c.mutualInductance;
                cm += c.mutualCapacitance;
            }
        // Coupled 2 nH against 10 nH of its own gives 0.2, and 0.1 pF against 1 pF gives 0.1,
        // which combine to about 0.224. A net whose own total is zero gets 0 for that part instead
        // of a division by zero.
        const double rl = row.inductance > 0 ? lm / row.inductance : 0;
        const double rc = row.capacitance > 0 ? cm / row.capacitance : 0;
        row.crosstalk = std::sqrt(rl * rl + rc * rc);
        rows_.push_back(std::move(row));
    }
    // Column numbers outside 0 to 5 fall back to the nearest end, so 9 sorts by via capacitance.
    const int column = std::clamp(sortColumn, 0, 5);
    auto value = [column](const signalRow& r) {
        switch (column) {
        case 0: return r.crosstalk;
        case 1: return r.length;
        case 2: return r.inductance;
        case 3: return r.resistance;
        case 4: return r.capacitance;
        default: return r.viaCapacitance;
        }
    };
    // A positive direction puts the largest first, zero or a negative one the smallest. Rows with
    // equal values keep the order of the model's nets.
    std::stable_sort(rows_.begin(), rows_.end(), [&](const signalRow& a, const signalRow& b) {
        return direction > 0 ? value(a) > value(b) : value(a) < value(b);
    });
}

std::vector<std::string> signalSummary::lines() const {
    std::vector<std::string> out;
    for (const signalRow& r : rows_) {
        // A net without capacitance has no impedance: its column stays empty rather than "inf".
        char impedance[32] = "";
        if (r.capacitance > 0)
            std::snprintf(impedance, sizeof impedance, "%-6.2f", std::sqrt(r.inductance / r.capacitance));
        char line[512];
        std::snprintf(line, sizeof line, "%-10s  %-5f  %-5f  %-6.2f  %-5f  %-6.2f  %-6.2f  %-6s  %-5f", r.name.c_str(),
                      r.crosstalk, r.length, r.inductance * 1e9, r.resistance, r.capacitance * 1e12,
                      r.viaCapacitance * 1e12, impedance, std::sqrt(r.inductance * r.capacitance) * 1e9);
        out.emplace_back(line);
    }
    return out;
}

void signalSummary::selectCoupled(signalEntry& victim, std::vector<signalEntry>& entries) const {
    victim.selected = true;
    const std::string net = entryNet(victim.text);
    for (const std::vector<size_t>& group : model_->couplingGroups) {
        // Calls visit with the net name at both ends of both segments of each coupling in the
        // group.
        auto ends = [&](auto&& visit) {
            for (size_t k : group)
                for (size_t seg : {model_->couplings[k].first, model_->couplings[k].second})
                    for (const tlnEnd& e : model_->segments[seg].ends)
                        visit(netOfRef(e.node));
        };
        bool touches = false;
        ends([&](const std::string& n) { touches = touches || strcasecmp(n.c_str(), net.c_str()) == 0; });
        if (!touches)
            continue;
        // One match is enough to select the entries of the whole group, including nets that are
        // coupled to the victim only through others.
        ends([&](const std::string& n) {
            for (signalEntry& e : entries)
                if (strcasecmp(entryNet(e.text).c_str(), n.c_str()) == 0)
                    e.selected = true;
        });
    }
}

} // namespace capture::si
