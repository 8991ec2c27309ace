// The line network of an extraction file as simulator elements.

#include "capture/signal_integrity/tln_file.h"

#include "first_index.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <strings.h>
#include <unordered_map>

namespace capture::si {

namespace {

// The text is formatted twice: a first vsnprintf without a buffer returns the length, and a second
// one fills a string of exactly that size. The size() + 1 passed to the second call lets the
// closing null land on the string's own terminator. A failed or empty formatting gives an empty
// string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // vsnprintf uses up the va_list it is given, so the measuring call works on a copy and args
    // stays fresh for the real one.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0)
        std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    va_end(args);
    return out;
}

} // namespace

// Each byte is folded to upper case before it is mixed in, so "clk" and "CLK" get the same hash.
// This has to agree with noCaseEqual: two names equal there but hashed differently here would
// become two entries in a noCaseMap. The cast to unsigned char is needed because toupper is
// undefined for negative char values.
size_t noCaseHash::operator()(const std::string& text) const {
    size_t hash = 1469598103934665603ull;
    for (const char ch : text)
        hash = (hash ^ static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(ch)))) *
               1099511628211ull;
    return hash;
}

// The sizes are compared first because strcasecmp stops at a null character and would ignore
// whatever follows it in the longer string.
bool noCaseEqual::operator()(const std::string& a, const std::string& b) const {
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The counter goes up before it is used, and nameDeviceNodes draws on the same one, so a generated
// line node and a generated pin node cannot share a number. Three digits are a minimum width: 7
// gives $$P007 and 1000 gives $$P1000.
std::string tlnFile::nextNodeName() { return format("$$P%03ld", ++nodeCount); }
// The result starts with an underscore because the callers put the element letter in front, as in
// X_P_004 or L_P_004_1.
std::string tlnFile::nextElementName() { return format("_P_%03ld", ++elementCount); }

// Reduces the couplings to one per pair of segments. With sumDuplicates the values of the dropped
// entries are added to the one that stays; without it they are discarded and couplingGroups is
// built anew. The groups hold positions in couplings, so they fit only the order the list has at
// the moment they are built.
void tlnFile::mergeCouplings(bool sumDuplicates) {
    // A pass that removed something is followed by another, and the loop ends with a pass that
    // finds no duplicate.
    for (bool changed = true; changed;) {
        changed = false;
        for (tlnCoupling& c : couplings)
            c.visited = false;
        for (size_t i = 0; i < couplings.size(); ++i) {
            tlnCoupling& c = couplings[i];
            if (c.visited || c.removed)
                continue;
            c.visited = true;
            for (size_t j = 0; j < couplings.size(); ++j) {
                tlnCoupling& d = couplings[j];
                // An entry already visited had its own turn as c and was compared with this one
                // then.
                if (j == i || d.visited || d.removed)
                    continue;
                // A pair has no direction: T1 with T2 and T2 with T1 are the same coupling.
                if ((d.first == c.first && d.second == c.second) || (d.first == c.second && d.second == c.first)) {
                    d.removed = true;
                    changed = true;
                    if (sumDuplicates) {
                        c.mutualInductance += d.mutualInductance;
                        c.mutualCapacitance += d.mutualCapacitance;
                    }
                }
            }
        }
        std::vector<tlnCoupling> kept;
        // The order is preserved and the earliest entry of a pair survives, but later entries move
        // down. The groups are therefore made after this loop and not during it.
        for (tlnCoupling& c : couplings)
            if (!c.removed)
                kept.push_back(c);
        couplings = std::move(kept);
    }
    if (sumDuplicates)
        return;
    couplingGroups.clear();
    for (size_t i = 0; i < couplings.size(); ++i) {
        // Finds the group that already has a coupling touching the segment, or -1. A segment
        // cannot be in two groups, because a coupling that links two groups merges them as soon as
        // it is met.
        auto groupOf = [&](size_t segment) -> long {
            for (size_t g = 0; g < couplingGroups.size(); ++g)
                for (size_t k : couplingGroups[g])
                    if (couplings[k].first == segment || couplings[k].second == segment)
                        return static_cast<long>(g);
            return -1;
        };
        long a = groupOf(couplings[i].first), b = groupOf(couplings[i].second);
        // This coupling bridges two groups. With T1-T2, T3-T4 and T2-T3 the first two make groups
        // {0} and {1}; the third finds a = 0 and b = 1, moves 1 over to give {0, 1}, and is then
        // added itself to give {0, 1, 2}.
        if (a >= 0 && b >= 0 && a != b) {
            auto& from = couplingGroups[static_cast<size_t>(b)];
            couplingGroups[static_cast<size_t>(a)].insert(couplingGroups[static_cast<size_t>(a)].end(), from.begin(),
                                                         from.end());
            couplingGroups.erase(couplingGroups.begin() + b);
            // Erasing a group in front of a shifts it down: with a = 2 and b = 0 the merged group
            // is at position 1 afterwards.
            if (b < a)
                --a;
        }
        if (a < 0)
            a = b;
        if (a >= 0)
            couplingGroups[static_cast<size_t>(a)].push_back(i);
        else
            couplingGroups.push_back({i});
    }
}

// Replaces pairs of short, uncoupled segments that meet at a plain joint by one segment with their
// summed values, until nothing more can be joined. The coupled and isLong marks must be set before
// the call, since they decide what may be joined. The originals stay in the list marked consumed,
// and the made segments are appended.
void tlnFile::chainSegments() {
    // Each join makes one segment of two: at most as many as there are now.
    segments.reserve(2 * segments.size());
    // The nodes by number (references ignoring case). Per node: the segments that end there, in
    // the order of the list (a made segment joins the lists of its ends after every older one,
    // so a walk of a node's list meets the segments as a walk of the whole list would), the
    // vias on it, the segment ends the file gave it, and whether it names a device pin.
    noCaseMap<size_t> numberOf;
    std::vector<std::vector<size_t>> atNode, viasAt;
    std::vector<int> uses;
    std::vector<bool> devicePin;
    // A new node's number is the current length of atNode. The four per-node lists grow together
    // here and nowhere else, so one number is valid in each of them.
    auto number = [&](const std::string& node) {
        const auto [it, added] = numberOf.try_emplace(node, atNode.size());
        if (added) {
            atNode.emplace_back();
            viasAt.emplace_back();
            uses.push_back(0);
            devicePin.push_back(node.find('.') != std::string::npos);
        }
        return it->second;
    };
    std::vector<std::array<size_t, 2>> endsOf; // the node numbers of each segment's ends
    // endsOf is indexed by segment, so this must be called once per segment and in list order. A
    // segment with both ends on one node is listed there once, although it counts as two uses.
    auto note = [&](size_t segment, size_t first, size_t second) {
        endsOf.push_back({first, second});
        atNode[first].push_back(segment);
        if (second != first)
            atNode[second].push_back(segment);
    };
    for (size_t i = 0; i < segments.size(); ++i) {
        const size_t first = number(segments[i].ends[0].node), second = number(segments[i].ends[1].node);
        note(i, first, second);
        // The counts come from the file's segments and are not changed by a join: at an outer node
        // the made segment's end simply takes the place of the end it replaces.
        ++uses[first];
        ++uses[second];
    }
    for (size_t v = 0; v < vias.size(); ++v)
        viasAt[number(vias[v].node)].push_back(v);

    auto free = [](const tlnSegment& s) { return !s.visited && !s.consumed && !s.isLong && !s.coupled; };
    for (bool joined = true; joined;) {
        joined = false;
        for (tlnSegment& s : segments)
            s.visited = false;
        // Segments made in this pass wait for the next one.
        const size_t count = segments.size();
        for (size_t p = 0; p < count; ++p) {
            if (!free(segments[p]))
                continue;
            segments[p].visited = true;
            // A chain shrinks pass by pass. Four short segments a-b, b-c, c-d, d-e become a-c and
            // c-e in the first pass and a-e in the second, and a third pass finds nothing to do.
            for (int end = 0; end < 2; ++end) {
                const size_t joint = endsOf[p][end];
                // A third segment end at the joint is a branch that would lose its connection if
                // the node disappeared, and a device pin has to remain a node of the netlist.
                if (uses[joint] > 2 || devicePin[joint])
                    continue;
                size_t f = 0;
                int fEnd = -1;
                for (size_t candidate : atNode[joint]) {
                    if (candidate == p || !free(segments[candidate]))
                        continue;
                    f = candidate;
                    // Tells which end of the partner lies on the joint, so that 1 - fEnd is the
                    // end that survives.
                    fEnd = endsOf[f][0] == joint ? 0 : 1;
                    break;
                }
                if (fEnd < 0)
                    continue;
                // No segment ends at the joint any more.
                atNode[joint].clear();
                const size_t pOtherNumber = endsOf[p][1 - end], fOtherNumber = endsOf[f][1 - fEnd];
                tlnSegment& first = segments[p];
                tlnSegment& other = segments[f];
                other.visited = true;
                const std::string pOther = first.ends[1 - end].node, fOther = other.ends[1 - fEnd].node;
                // The joint is about to vanish, so its vias move to the outer node of the segment
                // being processed. viasAt is updated along with the via itself, because that outer
                // node may be the joint of a later join and the vias must then move again.
                if (!viasAt[joint].empty()) {
                    for (size_t v : viasAt[joint])
                        vias[v].node = pOther;
                    std::vector<size_t>& there = viasAt[pOtherNumber];
                    there.insert(there.end(), viasAt[joint].begin(), viasAt[joint].end());
                    viasAt[joint].clear();
                }
                tlnSegment made;
                made.name = "T" + nextElementName();
                made.ends[0] = {pOther, "0"};
                made.ends[1] = {fOther, "0"};
                made.net = first.net;
                // Length, resistance, inductance, conductance and capacitance are totals here, not
                // values per length, so they add up: two pieces of length 0.01 with 1e-12 each
                // give length 0.02 with 2e-12.
                made.length = first.length + other.length;
                made.resistance = first.resistance + other.resistance;
                made.inductance = first.inductance + other.inductance;
                made.conductance = first.conductance + other.conductance;
                made.capacitance = first.capacitance + other.capacitance;
                // A segment that has grown long enough is no longer free and takes part in no
                // further join.
                made.isLong = reachesMinimum(made.length);
                // note enters the made segment at its outer nodes, where a later segment of this
                // same pass could otherwise pick it as a partner.
                made.visited = true;
                // The pair is marked and not erased, since endsOf and the couplings refer to
                // segments by position.
                first.consumed = other.consumed = true;
                segments.push_back(std::move(made));
                note(segments.size() - 1, pOtherNumber, fOtherNumber);
                joined = true;
                break; // the segment is consumed: its other end is not joined again
            }
        }
    }
}

// Gives each device pin its netlist node, using the node name the device brings or else a
// generated one. It has to run before the lines are written: nodeName would otherwise not find the
// pin's reference and would create a separate line node for it.
void tlnFile::nameDeviceNodes() {
    for (const tlnDevice& d : devices) {
        // The number advances for a named device too: if the count starts at 0, a first device
        // named OUT is followed by $$P002.
        ++nodeCount;
        const std::string name = d.netlistNode.empty() ? format("$$P%03ld", nodeCount) : d.netlistNode;
        deviceNodes.push_back({d.node, d.pin, name, 0});
    }
}

// Returns a reference into nodes or deviceNodes. A later call may grow nodes and leave that
// reference dangling, so callers copy the name at once. The lookup also counts a use.
tlnNode& tlnFile::nodeName(const std::string& ref) {
    // The line nodes first, then the device pins' nodes; a reference met for the first time
    // becomes a line node of its own.
    const auto reference = [](const tlnNode& n) { return &n.node; };
    indexFirst(nodes, nodeIndex_, nodesIndexed_, reference);
    indexFirst(deviceNodes, deviceNodeIndex_, deviceNodesIndexed_, reference);
    if (auto it = nodeIndex_.find(ref); it != nodeIndex_.end()) {
        ++nodes[it->second].uses;
        return nodes[it->second];
    }
    if (auto it = deviceNodeIndex_.find(ref); it != deviceNodeIndex_.end()) {
        ++deviceNodes[it->second].uses;
        return deviceNodes[it->second];
    }
    nodes.push_back({ref, "0", nextNodeName(), 1});
    return nodes.back();
}

// Writes coupled groups first and then whatever is left as single lines. The written mark connects
// the two parts: it is set when a segment is output, replaced by a joined one, or rejected, and it
// keeps the segment from appearing twice. X and T elements get values per length, while L, C and R
// elements get totals.
void tlnFile::writeLines(std::string& out) {
    // A segment without length or inductance would divide by zero: it is reported and left out.
    auto usable = [&](size_t i) {
        const tlnSegment& s = segments[i];
        if (s.length > 0 && s.inductance > 0)
            return true;
        // A segment can take part in several couplings; the mark limits it to one message.
        if (!s.written)
            messages.add(sicode::badValue, path_.string() + ": segment " + (s.name.empty() ? s.ends[0].node + " - " +
                                                                             s.ends[1].node : s.name) +
                                               " has no length or no inductance and is left out");
        segments[i].written = true;
        return false;
    };
    // A consumed segment is represented by the one made from it, so it must not come out again
    // among the uncoupled lines.
    for (tlnSegment& s : segments)
        if (s.consumed)
            s.written = true;
    out += "\n\n** Coupled Lines\n";
    for (const std::vector<size_t>& group : couplingGroups) {
        std::vector<size_t> live;
        for (size_t k : group)
            if (!couplings[k].removed)
                live.push_back(k);
        if (live.empty())
            continue;
        if (live.size() == 1) {
            const tlnCoupling& k = couplings[live[0]];
            // If one of the pair is rejected, the other is still unwritten and goes out later as
            // an uncoupled line.
            if (!usable(k.first) || !usable(k.second))
                continue;
            tlnSegment& s1 = segments[k.first];
            tlnSegment& s2 = segments[k.second];
            // The model has one len for both lines, so the second line's totals are divided by the
            // first line's length as well; len times l2 then gives back the second line's
            // inductance.
            const double len = s1.length;
            const std::string n = nextElementName();
            s1.written = s2.written = true;
            const std::string model = s1.isLong || s2.isLong ? "p/t2c" : "p/l2c";
            // The node order is both first ends and then both second ends. The names are copied
            // because each nodeName call may move the nodes.
            const std::string p1 = nodeName(s1.ends[0].node).name, p2 = nodeName(s2.ends[0].node).name,
                              p3 = nodeName(s1.ends[1].node).name, p4 = nodeName(s2.ends[1].node).name;
            // The comparison is exact: the smallest difference selects the _a model, which takes
            // separate values for the two lines.
            const bool symmetric = s1.inductance == s2.inductance && s1.capacitance == s2.capacitance &&
                                   s1.resistance == s2.resistance && s1.conductance == s2.conductance;
            if (symmetric) {
                out += format("X%s %s %s %s %s %s\n+ params: ", n.c_str(), p1.c_str(), p2.c_str(), p3.c_str(),
                              p4.c_str(), model.c_str());
                // c is what remains after the mutual part is taken out, since that part is passed
                // as cm. With len 0.01, a capacitance of 1e-12 and a mutual capacitance of 1e-13,
                // c is 1e-10 - 1e-11 = 9e-11 and cm is 1e-11.
                out += format("len=%10.3E l=%10.3E c=%10.3E r=%10.3E g=%10.3E lm=%10.3E cm=%10.3E\n\n", len,
                              s1.inductance / len, s1.capacitance / len - k.mutualCapacitance / len,
                              s1.resistance / len, s1.conductance / len, k.mutualInductance / len,
                              k.mutualCapacitance / len);
            } else {
                out += format("X%s %s %s %s %s %s_a\n+ params: ", n.c_str(), p1.c_str(), p2.c_str(), p3.c_str(),
                              p4.c_str(), model.c_str());
                out += format("len=%10.3E l1=%10.3E c1=%10.3E r1=%10.3E g1=%10.3E\n", len, s1.inductance / len,
                              s1.capacitance / len - k.mutualCapacitance / len, s1.resistance / len,
                              s1.conductance / len);
                out += format("+ l2=%10.3E c2=%10.3E r2=%10.3E g2=%10.3E lm=%10.3E cm=%10.3E\n\n", s2.inductance / len,
                              s2.capacitance / len - k.mutualCapacitance / len, s2.resistance / len,
                              s2.conductance / len, k.mutualInductance / len, k.mutualCapacitance / len);
            }
            continue;
        }
        double sumCm = 0;
        for (size_t k : live)
            sumCm += couplings[k].mutualCapacitance;
        // One long segment puts the whole group into T elements. The forms cannot be mixed,
        // because a coupling names either two T elements or the halves of two lumped lines.
        bool longGroup = false;
        for (size_t k : live) {
            for (size_t seg : {couplings[k].first, couplings[k].second}) {
                if (segments[seg].consumed)
                    segments[seg].written = true;
                else if (segments[seg].isLong)
                    longGroup = true;
            }
        }
        for (size_t k : live) {
            const tlnCoupling& c = couplings[k];
            if (!usable(c.first) || !usable(c.second))
                continue;
            const double len = segments[c.first].length;
            for (size_t seg : {c.first, c.second}) {
                tlnSegment& m = segments[seg];
                // In a chain A-B, B-C the line B is written with the first coupling; the second
                // one reuses the element and middle names stored on the segment.
                if (m.written)
                    continue;
                m.written = true;
                const std::string n = nextElementName();
                const std::string e1 = nodeName(m.ends[0].node).name, e2 = nodeName(m.ends[1].node).name;
                if (longGroup) {
                    m.element = "T" + n;
                    out += format("T%s %s 0 %s 0\n+ ", n.c_str(), e1.c_str(), e2.c_str());
                    out += format("len=%10.3E l=%10.3E c=%10.3E r=%10.3E g=%10.3E\n", len, m.inductance / len,
                                  m.capacitance / len - sumCm / len, m.resistance / len, m.conductance / len);
                } else {
                    // The lumped line runs from e1 through half the inductance to b, through the
                    // resistance to a, and through the other half to e2, with the capacitance from
                    // b to ground. An inductance of 2e-9 becomes two of 1e-9. The middle node b is
                    // remembered for the mutual capacitor.
                    const std::string a = nextNodeName(), b = nextNodeName();
                    m.middle = b;
                    m.element = "L" + n;
                    out += format("L%s_1 %s %s %10.3E\n", n.c_str(), e1.c_str(), b.c_str(), m.inductance / 2);
                    out += format("C%s %s 0 %10.3E\n", n.c_str(), b.c_str(), m.capacitance - sumCm);
                    out += format("R%s %s %s %10.3E\n", n.c_str(), b.c_str(), a.c_str(), m.resistance);
                    out += format("L%s_2 %s %s %10.3E\n", n.c_str(), a.c_str(), e2.c_str(), m.inductance / 2);
                }
            }
            const tlnSegment& s1 = segments[c.first];
            const tlnSegment& s2 = segments[c.second];
            const std::string kName = "K__P" + s1.name + s2.name;
            if (longGroup) {
                out += format("%s %s %s lm=%10.3E cm=%10.3E\n\n", kName.c_str(), s1.element.c_str(), s2.element.c_str(),
                              c.mutualInductance / len, c.mutualCapacitance / len);
            } else {
                // The coupling factor is M / sqrt(L1 * L2). Halving the mutual and both self
                // inductances leaves it unchanged, so one factor serves both halves: 2e-10 between
                // two lines of 2e-9 gives 0.1. usable has ensured that both inductances are
                // positive.
                const double factor = c.mutualInductance / std::sqrt(s1.inductance * s2.inductance);
                out += format("%s1 %s_1 %s_1 %10.3E\n", kName.c_str(), s1.element.c_str(), s2.element.c_str(), factor);
                out += format("%s2 %s_2 %s_2 %10.3E\n", kName.c_str(), s1.element.c_str(), s2.element.c_str(), factor);
                out += format("C%s %s %s %10.3E\n\n", kName.c_str(), s1.middle.c_str(), s2.middle.c_str(),
                              c.mutualCapacitance);
            }
        }
    }
    out += "\n\n** Uncoupled Lines\n";
    for (size_t i = 0; i < segments.size(); ++i) {
        // The written test comes first, so a segment already output or reported is not examined
        // again. Segments made by joining come out here.
        if (segments[i].written || !usable(i))
            continue;
        tlnSegment& s = segments[i];
        s.written = true;
        const std::string n = nextElementName();
        const std::string e1 = nodeName(s.ends[0].node).name, e2 = nodeName(s.ends[1].node).name;
        out += format("X%s %s %s %s\n", n.c_str(), e1.c_str(), e2.c_str(), s.isLong ? "p/ts" : "p/ls");
        out += format("+ params: len=%10.3E l=%10.3E c=%10.3E r=%10.3E g=%10.3E\n", s.length, s.inductance / s.length,
                      s.capacitance / s.length, s.resistance / s.length, s.conductance / s.length);
    }
}

// Writes each via as a capacitor to ground. nodeName gives it the same node name the lines use for
// that reference, so chainSegments has to have moved the vias off vanished joints before this.
void tlnFile::writeVias(std::string& out) {
    out += "\n\n** Vias **\n";
    for (const tlnVia& v : vias) {
        const std::string name = format("C__PV_%03ld", ++viaCount);
        out += format("%s %s 0 %.6G\n", name.c_str(), nodeName(v.node).name.c_str(), v.capacitance);
    }
}

// Ties each device pin node to ground through 1E9 ohms, which gives the node a DC path while
// drawing almost no current. The numbering restarts at 1 with each call.
void tlnFile::writeDummyResistors(std::string& out) {
    out += "\n\n** Dummy Resistors **\n";
    long number = 0;
    for (const tlnNode& n : deviceNodes)
        out += format("R__PD_%03ld %s 0 1E9\n", ++number, n.name.c_str());
}

} // namespace capture::si
