/*
 * Walks the component records and then the net records by id, from 1 to the counts in the design
 * header, and returns the result by value, keyed by name. Both passes name components through
 * boardName(), so the part of a pin text before the dot equals a key in parts. The record buffers
 * are reused from one read to the next, so names are turned into strings before the next record is
 * loaded.
 */
#pragma once
// The active board's components and nets as a netlist view: what a forward ECO compares with.
#include "capture/eco/forward_eco.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/sym_rec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace capture::ecotest {

// Id 0 and a null name both give "", so unnamed records share one key.
inline std::string boardName(int32_t id) {
    const char* s = id ? NameStr(NameId(id)) : nullptr;
    return s ? s : "";
}

// Components ("NAME" -> footprint; no part type) and nets (name -> "COMP.PAD") of the active
// design's records.
inline ecoNetlist activeBoardNetlist() {
    using boarddb::getField;
    ecoNetlist out;
    DbRec h{};
    DbGet(&h);
    uint8_t comp[boarddb::CompRec::size];
    std::vector<uint8_t> fp(size_t{boarddb::SymRec::bufferSize});
    for (int32_t id = 1; id <= h.compCount; ++id) {
        CompGet(id, comp);
        const int32_t f = getField(comp, boarddb::CompRec::footprint);
        std::string footprint;
        if (f > 0) {
            SymGetHeader(f, fp.data());
            // A symbol with an original above 0 takes its name from that original, whose header
            // overwrites the buffer.
            if (const int16_t original = getField(fp.data(), boarddb::SymRec::original); original > 0)
                SymGetHeader(original, fp.data());
            footprint = boardName(getField(fp.data(), boarddb::SymRec::name));
        }
        out.parts[boardName(getField(comp, boarddb::CompRec::name))] = {"", footprint};
    }
    std::vector<uint8_t> conn(size_t{boarddb::ConnRec::bufferSize});
    uint8_t net[boarddb::NetRec::size];
    for (int32_t id = 1; id <= h.netCount; ++id) {
        NetGet(id, net);
        // Looking the net up first creates its entry even when it has no connections.
        auto& pins = out.nets[boardName(getField(net, boarddb::NetRec::name))];
        for (int32_t c = ConnNetFirst(id); c > 0; c = ConnNetNext(c)) {
            ConnGet(c, conn.data());
            // An end with no component adds nothing; an end whose pad is not found adds "NAME.?".
            for (auto end : {boarddb::ConnEnd::From, boarddb::ConnEnd::To})
                if (const int32_t endComp = getField(conn.data(), boarddb::ConnRec::comp(end)); endComp > 0) {
                    CompGet(endComp, comp);
                    const auto* pad = static_cast<const uint8_t*>(
                        SymGetPadPtr(getField(comp, boarddb::CompRec::footprint),
                                     getField(conn.data(), boarddb::ConnRec::pin(end))));
                    pins.insert(boardName(getField(comp, boarddb::CompRec::name)) + "." +
                                (pad ? boardName(getField(pad, boarddb::SymPad::pinName)) : "?"));
                }
        }
    }
    return out;
}

} // namespace capture::ecotest
