#pragma once
// Set-ups of the active design that the shell's tests and its window walks share (the caller
// holds the engine's bracket where the program runs).
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace pcbshell {

// Every layer's clearance and every net's widths (minimum, use and maximum) set to the pitch a
// test wants, finer or coarser than the routing grid can carry.
inline void setPitch(int32_t clearance, int32_t width) {
    DbRec h;
    DbGet(&h);
    uint8_t lev[boarddb::LevRec::size] = {};
    for (int l = 1; l <= h.layerCount; ++l) {
        LevGet(l, lev);
        boarddb::setField(lev, boarddb::LevRec::length(2), clearance);
        LevPut(l, lev);
    }
    uint8_t net[boarddb::NetRec::size] = {};
    for (int n = 1; n <= h.netCount; ++n) {
        NetGet(n, net);
        boarddb::setField(net, boarddb::NetRec::minWidth, width);
        boarddb::setField(net, boarddb::NetRec::width, width);
        boarddb::setField(net, boarddb::NetRec::maxWidth, width);
        NetPut(n, net);
    }
}

// The stack-up drawing: a part named BOARD STACKUP (a copy of the first part) with a text on
// layer 1, `line`, that names the design's file ("FILE: board.qel").
inline void addStackupDrawing(const std::string& line) {
    uint8_t c[boarddb::CompRec::size] = {};
    CompGet(1, c);
    boarddb::setField(c, boarddb::CompRec::name, int32_t(NameCreate("BOARD STACKUP")));
    boarddb::setField(c, boarddb::CompRec::uid, int32_t(0));
    const int32_t drawing = CompCreate();
    CompPut(drawing, c);
    uint8_t t[boarddb::TextRec::size] = {};
    const int32_t text = TextCreate();
    DbDefault(boarddb::DbKind::Text, t, text);
    boarddb::setField(t, boarddb::TextRec::owner, int16_t(-drawing));
    boarddb::setField(t, boarddb::TextRec::layer, uint8_t(1));
    char* stored = reinterpret_cast<char*>(boarddb::bytesAt(t, boarddb::TextRec::text));
    std::strncpy(stored, line.c_str(), boarddb::TextRec::maxLength); // the record ends in a zero
    TextPut(text, t);
}

} // namespace pcbshell
