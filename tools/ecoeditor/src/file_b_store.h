#pragma once
// File B in memory: the records of the netlist (or of a second design) as they were read, each
// name already a name id of board A's name table, so that a record can be put into A as it is.
// Index i of every list is B's object number i + 1, except layers, whose index is the layer
// number (layer 0 first).

#include "boarddb/db_rec.h"
#include "boarddb/names.h"

#include <cstdint>
#include <map>
#include <vector>

namespace ecoeditor {

using Record = std::vector<uint8_t>;

// The pin number of a connection entry whose pin is given by name.
inline constexpr int16_t PinByName = 10000;
// At most this many names precede one record.
inline constexpr int32_t MaxNamesPerRecord = 6403;

struct BComponent {
    Record rec;               // CompRec
    NameId footprintName = 0; // upper-cased footprint name from the netlist, 0 when none
    bool removed = false;     // a later section of a component read before it
};

// One pin that file B puts on a net: a pin reference (the pin by name) or one end of a full
// connection record (the pin by its pad number). A record with two ends gives two entries.
struct BConnection {
    int32_t ordinal = 0; // 1-based, in reading order
    int16_t comp = 0;    // B component number
    int16_t net = 0;     // B net number
    int16_t pin = 0;     // PinByName when `pinName` names the pin, else the pad number
    NameId pinName = 0;
};

struct FileBStore {
    DbRec header{};
    bool haveHeader = false;
    std::vector<Record> layers, padstacks, footprints, packages, nets, obstacles, texts, attributes, pinMaps;
    std::vector<BComponent> components;
    std::vector<BConnection> connections;
    std::vector<Record> fullConnections; // the connection records without a pin name, as read
    bool metricByAttribute = false;
    bool sawUnitsAttribute = false;
    // B package number -> the package as read, kept when the package is rebuilt from a
    // footprint, so that a later rebuild starts again from the pins that match B's pads.
    std::map<int32_t, Record> packagesAsRead;
};

} // namespace ecoeditor
