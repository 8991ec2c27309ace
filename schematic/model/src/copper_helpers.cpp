/*
 * Checks a value meant as a net label and matches a net against a query of attributes, through two
 * free functions that keep no state.
 */
#include "capture/copper_helpers.h"

#include "capture/attr_list.h"
#include "capture/bus_names.h"
#include "capture/name_checks.h"

namespace capture {

int checkNetLabelValue(const attribute* a, int* out, const std::function<int(const char*)>& check) {
    if (out)
        *out = 0;
    if (!a || !a->isKind(akLABEL))
        return 0;
    if (const int code = checkSignalName(a->value().c_str()))
        return code;
    // The caller's verdict leaves through out, not the return value. An empty check function would
    // throw here.
    const int own = check(a->value().c_str());
    if (out)
        *out = own;
    return 0;
}

int matchesNetQuery(const attrList* query, const char* netName, const attrList& own) {
    if (!query)
        return 1;
    for (const attribute* q : *query) {
        if (q->hasName("HASSIGNAL")) {
            // A net without a name fails any HASSIGNAL entry.
            if (!netName || findBusMember(netName, q->value().c_str()) == -1)
                return 0;
            continue;
        }
        bool matched = false;
        for (const attribute* a : own)
            matched = matched || a->matchesPattern(*q);
        if (!matched)
            return 0;
    }
    return 1;
}

} // namespace capture
