// The template of a new design's header: what CreateDatabase, DbDefault of kind 2 and DbGet
// without an active database start from.
#include "boarddb/db_rec.h"
#include "boarddb/net_rec.h"
#include "frame/frame_internal.h"

#include <cstring>

void boarddb::dbRecDefaults(DbRec* rec) {
    std::memset(rec, 0, sizeof *rec);
    std::strcpy(rec->name, "Unnamed");
    rec->inchesPerBase = 1.0 / 60000.0;
    rec->resolution = 60;
    rec->gridDiv = 1500;
    rec->placeGrid[0] = rec->placeGrid[1] = 6000;
    rec->backupInterval = 10;
    rec->reserved126 = 26;
    rec->layerCount = 26;
    rec->viaPadstackCount = 1;
    rec->padstackCount = 100;
    rec->footprintCount = 100;
    rec->compCount = 500;
    rec->netCount = 1000;
    rec->connCount = 5000;
    rec->obsCount = 100;
    rec->minX = rec->minY = 2147483647;
    rec->maxX = rec->maxY = -2147483647;
    // The header is packed: fields are assigned directly, never through references.
    for (size_t i = 0; i < sizeof rec->checkWindow / sizeof rec->checkWindow[0]; ++i)
        rec->checkWindow[i] = 2147483647;
    rec->backupAfterPass = 1;
    rec->drillSetting280 = 1;
    rec->drillTextHeight = 6000;
    rec->drillLineWidth = 480;
    const int32_t dims[6] = {1500, 720, 600, 3000, 900, 1200};
    std::memcpy(rec->defaultDims, dims, sizeof dims);
    rec->versionMajor = 10;
    rec->versionMinor = 2;
    rec->hostSetting1012 = 1;
    const int16_t fanout[10] = {1, 1, 1, 0, 1, 0, 1, 1, 1, 0};
    std::memcpy(rec->fanoutSwitches, fanout, sizeof fanout);
    rec->fanoutSetting1034 = 6000;
    rec->fanoutSetting1044 = 1;
    rec->hostSetting1050 = 6000;
    // The default net record, in its own little-endian layout.
    using boarddb::NetRec;
    boarddb::setField(rec->defaultNet, NetRec::colour, 65535);
    boarddb::setField(rec->defaultNet, NetRec::layerMask, -1);
    boarddb::setField(rec->defaultNet, NetRec::minWidth, 480);
    boarddb::setField(rec->defaultNet, NetRec::width, 480);
    boarddb::setField(rec->defaultNet, NetRec::maxWidth, 480);
    // Weight 50, reconnection style 16.
    boarddb::setField(rec->defaultNet, NetRec::weight, 0x32);
    boarddb::setField(rec->defaultNet, NetRec::style, 0x10);
}
