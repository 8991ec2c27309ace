#pragma once
// What the editing tests read of a design: the netlister's nets of the saved file as sets of
// part pins, the nets expected after a connection, and the wire segments of a page.
#include "capture/copper.h"
#include "capture/message_log.h"
#include "capture/netlist_docs/flatten_document.h"
#include "capture/page.h"
#include "capture/segment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace capture {

// The nets of the saved design as sets of part pins ("R1.1"), their names left out: what the
// netlister sees joined.
inline std::set<std::set<std::string>> savedNets(const std::filesystem::path& file) {
    flatDesign d;
    messageLog log;
    flattenOptions options;
    options.kind = 1;
    options.log = &log;
    int status = -1;
    EXPECT_EQ(flattenSchematicFile(file.string(), options, d, &status), 0);
    std::map<const void*, std::set<std::string>> byNet;
    for (const auto& part : d.parts.parts)
        for (const pinGroup& group : part->groups)
            for (const memberPin& member : group.members)
                if (member.ref && member.ref->net)
                    byNet[member.ref->net].insert(part->refdes() + "." + member.pinNumber);
    std::set<std::set<std::string>> nets;
    for (auto& [net, pins] : byNet)
        nets.insert(pins);
    return nets;
}

// The nets with the pins of `a` and `b` in one.
inline std::set<std::set<std::string>> joined(std::set<std::set<std::string>> nets, const std::string& a,
                                              const std::string& b) {
    std::set<std::string> merged{a, b};
    for (auto it = nets.begin(); it != nets.end();) {
        if (it->count(a) || it->count(b)) {
            merged.insert(it->begin(), it->end());
            it = nets.erase(it);
        } else {
            ++it;
        }
    }
    nets.insert(merged);
    return nets;
}

// Whether a live wire (or bus) segment of the page runs from a to b, in either direction.
inline bool hasSegmentBetween(page& pg, zpoint a, zpoint b, bool bus = false) {
    for (schitem* item : visibleItems(bus ? static_cast<pageItemList&>(pg.buses) : pg.wires))
        if (copper* c = item->getCopper())
            for (segment* s : c->liveSegments())
                if ((s->startPoint() == a && s->endPoint() == b) ||
                    (s->startPoint() == b && s->endPoint() == a))
                    return true;
    return false;
}

} // namespace capture
