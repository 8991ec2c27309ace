/*
 * Answers lookups on a package definition: which package type to use, which gates and pins a gate
 * type has, and which number a pin carries in a given type. Names are compared without regard to
 * case, and a null name counts as empty. Results go into the caller's buffer or string, while the
 * return value tells success from an error code, except in typeNames, which returns a count.
 */
#include "capture/pkgdef.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace capture {

namespace {

bool same(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b ? b : "") == 0;
}

} // namespace

// The order of candidates decides, not that of pinouts: with types A and B defined, "B,A" gives B.
// The buffer must hold 100 characters. Blanks around commas are not trimmed, so "X, A" looks for "
// A".
int pkgdef::chooseType(const char* candidates, char* buffer) const {
    if (!buffer || pinouts.empty())
        return errNoDefaultPackageType;
    if (!candidates || !*candidates) {
        std::snprintf(buffer, 100, "%s", pinouts.front().name.c_str());
        return 0;
    }
    std::string list(candidates);
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        std::string candidate = list.substr(start, end - start);
        for (const pinoutType& t : pinouts) {
            if (same(t.name, candidate.c_str())) {
                std::snprintf(buffer, 100, "%s", t.name.c_str());
                return 0;
            }
        }
        start = end + 1;
    }
    return errNoDefaultPackageType;
}

int pkgdef::gateName(const char* gateTypeName, int n, std::string& out) const {
    for (const gateType& g : gateTypes) {
        if (same(g.name, gateTypeName) && n >= 0 && static_cast<size_t>(n) < g.gates.size()) {
            out = g.gates[static_cast<size_t>(n)];
            return 0;
        }
    }
    return errInvalidGateType;
}

// A null name is accepted when exactly one gate type exists; otherwise the choice would be
// ambiguous and the call fails.
int pkgdef::gatePins(const char* gateTypeName, std::vector<std::string>& out) const {
    const gateType* found = nullptr;
    if (gateTypeName) {
        for (const gateType& g : gateTypes)
            if (same(g.name, gateTypeName))
                found = &g;
    } else if (gateTypes.size() == 1) {
        found = &gateTypes.front();
    }
    if (!found)
        return errInvalidGateType;
    if (found->pins.empty())
        return errNoGates;
    out = found->pins;
    return 0;
}

int pkgdef::pinNumber(const char* packageType, const char* gate, const char* pinName, const char*,
                      std::string& out) const {
    out.clear();
    for (const pinoutType& t : pinouts) {
        if (!same(t.name, packageType))
            continue;
        for (const pinEntry& e : t.pins) {
            if (same(e.pin, pinName) && same(e.gate, gate)) {
                out = e.number;
                return 0;
            }
        }
        // The first type with a matching name settles the search; a pin missing there is not
        // looked up in later types, and out stays empty.
        return errInvalidPackageType;
    }
    return errInvalidPackageType;
}

int pkgdef::typeNames(std::string& out) const {
    out.clear();
    for (const pinoutType& t : pinouts) {
        if (!out.empty())
            out += ',';
        out += t.name;
    }
    return static_cast<int>(pinouts.size());
}

} // namespace capture
