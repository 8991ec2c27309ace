// The length rules of a net checked after a manual route.
#include "pcb/route/interactive/net_length.h"

#include "route_tool_internal.h"

#include "pcb/drc/checks.h"
#include "pcb/messages.h"

#include "boarddb/args.h"
#include "boarddb/names.h"
#include "boarddb/units.h"

#include <algorithm>
#include <cmath>

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace {
bool lengthSwitch() {
    // The switches are indexed by letter, so this one is entry 20. A missing table counts as
    // switched off.
    return Flags && Flags['u' - 'a'] != 0;
}
} // namespace

NetLengthRules netLengthRules(int net) {
    uint8_t n[NetRec::size];
    netRecord(net, n);
    NetLengthRules r;
    r.group = getField(n, NetRec::setting28);
    // Negative limits become 0, which the checks read as no limit.
    r.minimum = std::max<int32_t>(getField(n, NetRec::minLength), 0);
    r.maximum = std::max<int32_t>(getField(n, NetRec::maxLength), 0);
    return r;
}

// Returns the first problem found, or an empty string for none.
std::string NetLengthProblem(int net, double length, double groupTarget) {
    const NetLengthRules r = netLengthRules(net);
    if (r.minimum > 0 && length < r.minimum)
        return "Net is shorter than minimum";
    if (r.maximum > 0 && length > r.maximum)
        return "Net is longer than maximum";
    const double tolerance = 10.0 * baseGrid();
    // Only a net that is too short fails. With a base grid of 10 the tolerance is 100, so against
    // a target of 1000 a length of 900 fails and 901 passes.
    if (r.group > 0 && groupTarget > 0 && length <= groupTarget - tolerance)
        return "Net length is not matched";
    return {};
}

// Returns 0 only when a problem was reported. A disabled check or a net without rules gives 1.
int NetLengthCheckNet(int net) {
    if (!lengthSwitch() || net < 1)
        return 1;
    const NetLengthRules r = netLengthRules(net);
    if (!r.group && !r.minimum && !r.maximum)
        return 1;
    double target = 0;
    if (r.group) {
        const int nets = designHeader().netCount;
        for (int n = 1; n <= nets; ++n)
            if (netLengthRules(n).group == r.group)
                target = std::max(target, NetLength(n, 0));
    }
    const std::string problem = NetLengthProblem(net, NetLength(net, 0), target);
    if (problem.empty())
        return 1;
    // The design's markers come from the rule check (CheckMatchedLengths); the route only says so.
    uint8_t n[NetRec::size];
    netRecord(net, n);
    const char* name = NameStr(getField(n, NetRec::name));
    UStatusBeepTimed(5, std::string(name ? name : "") + ": " + problem + " (" +
                            BaseToStr(int32_t(std::lround(NetLength(net, 0)))) + ")");
    return 0;
}

} // namespace pcb
