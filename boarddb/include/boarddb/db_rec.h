#pragma once
// The design header record (kind 2, 1102 bytes) as it lies in memory and in the buffers of
// DbGet and DbPut. The layout is fixed byte for byte; record files write it field by field
// (see frame/db_rec_codec.h), never as a block.

#include "boarddb/export.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct DbRec {
    char name[64];              // 0: design name
    double inchesPerBase;       // 64: inches per base unit
    int32_t resolution;         // 72: base units per mil
    int32_t oldResolution;      // 76: resolution of the older record format (0: byte 72)
    int32_t gridDiv;            // 80: routing grid
    int32_t viaGrid;            // 84
    int32_t displayGrid[2];     // 88
    int32_t placeGrid[2];       // 96
    int32_t shapeGrid[2];       // 104
    int32_t datumX;             // 112
    int32_t datumY;             // 116
    uint16_t flags;             // 120: DbFlag* bits
    int16_t backupInterval;     // 122: minutes
    int16_t noteCount;          // 124
    int16_t reserved126;        // 126
    int16_t layerCount;         // 128
    int16_t viaPadstackCount;   // 130
    int16_t padstackCount;      // 132
    int16_t footprintCount;     // 134
    int16_t compCount;          // 136
    int16_t netCount;           // 138
    int16_t connCount;          // 140
    int16_t obsCount;           // 142
    int16_t textCount;          // 144
    int16_t packageCount;       // 146
    int16_t colourCount;        // 148
    int16_t reportCount;        // 150
    int16_t errorCount;         // 152
    int16_t apertureCount;      // 154
    int32_t minX;               // 156: design extents
    int32_t minY;               // 160
    int32_t maxX;               // 164
    int32_t maxY;               // 168
    int32_t boardShift[2];      // 172
    int32_t visMinX;            // 180: visible window
    int32_t visMaxX;            // 184
    int32_t visMinY;            // 188
    int32_t visMaxY;            // 192
    int32_t batchWindow[4];     // 196: x1, y1, x2, y2
    int32_t checkWindow[4];     // 212: x1, y1, x2, y2
    int32_t hostSetting228;     // 228
    uint8_t strategyIndex;      // 232: 0..8
    uint8_t batchState;         // 233
    int16_t backupAfterPass;    // 234
    int16_t initialised;        // 236
    int16_t modified;           // 238
    int32_t reserved240;        // 240
    int32_t saveMarker;         // 244: DbSaveMarker in a written file
    double displayFactor;       // 248: display units per base unit (derived)
    int32_t displayResolution;  // 256: base units per display step
    uint8_t displayUnit;        // 260: DisplayUnit code 0..6
    uint8_t displayFull;        // 261: decimals of one base unit (derived)
    uint8_t displayStd;         // 262: decimals of one display step (derived)
    uint8_t baseDecimals;       // 263: decimals of the base unit in inches or cm (derived)
    int32_t uidCounter;         // 264: DbCreateUID counts it down
    int16_t rotationIncrement;  // 268: arc minutes
    int16_t rotationSnap;       // 270
    int32_t drillChartPos[2];   // 272
    uint8_t drillSetting280;    // 280
    uint8_t drillSetting281;    // 281
    int32_t drillTextHeight;    // 282
    int32_t drillLineWidth;     // 286
    uint8_t hostTexts[670];     // 290: texts and settings kept for the layout program
    int32_t stateWord;          // 960: DbState* bits
    int32_t defaultDims[6];     // 964: default dimensions in base units
    int32_t scaledValue988;     // 988
    int16_t versionMajor;       // 992
    int16_t versionMinor;       // 994
    int32_t libraryValues[4];   // 996
    int16_t hostSetting1012;    // 1012: the layout program's TRANSLUCENT preference, stored with the design
    int16_t fanoutSwitches[10]; // 1014
    int32_t fanoutSetting1034;  // 1034
    int16_t freeViaCompCount;   // 1038
    int16_t fanoutSetting1040;  // 1040
    int16_t fanoutSetting1042;  // 1042
    uint8_t fanoutSetting1044;  // 1044
    uint8_t fanoutSetting1045;  // 1045
    int16_t hostSetting1046;    // 1046
    int16_t hostSetting1048;    // 1048
    int32_t hostSetting1050;    // 1050
    uint8_t defaultNet[44];     // 1054: a net record (kind 11, NetRec) that new nets copy
    int32_t resizableMarker;    // 1098
};
#pragma pack(pop)

static_assert(sizeof(DbRec) == 1102);
static_assert(offsetof(DbRec, inchesPerBase) == 64 && offsetof(DbRec, flags) == 120);
static_assert(offsetof(DbRec, minX) == 156 && offsetof(DbRec, strategyIndex) == 232);
static_assert(offsetof(DbRec, saveMarker) == 244 && offsetof(DbRec, displayFactor) == 248);
static_assert(offsetof(DbRec, uidCounter) == 264 && offsetof(DbRec, drillTextHeight) == 282);
static_assert(offsetof(DbRec, hostTexts) == 290 && offsetof(DbRec, stateWord) == 960);
static_assert(offsetof(DbRec, versionMajor) == 992 && offsetof(DbRec, fanoutSwitches) == 1014);
static_assert(offsetof(DbRec, fanoutSetting1034) == 1034 && offsetof(DbRec, hostSetting1050) == 1050);
static_assert(offsetof(DbRec, defaultNet) == 1054 && offsetof(DbRec, resizableMarker) == 1098);

inline constexpr int32_t DbRecSize = 1102;
inline constexpr int32_t DbNoValue = 2147483647; // a length or coordinate without a value
inline constexpr int32_t DbSaveMarker = 0x31415926;

// Bits of DbRec::flags.
inline constexpr uint16_t DbFlagFailSave = 0x2; // a save ends with a fatal error once written
inline constexpr uint16_t DbFlagAttrKey3 = 0x4; // an attribute of key 3 was put
inline constexpr uint16_t DbFlagMetric = 0x40;
inline constexpr uint16_t DbRepairNet = 16;
inline constexpr uint16_t DbRepairConn = 32;
inline constexpr uint16_t DbRepairLevJumper = 256;
inline constexpr uint16_t DbRepairComp512 = 512;
inline constexpr uint16_t DbRepairComp1024 = 1024;
inline constexpr uint16_t DbRepairNetSeg = 0x4000;

// Bits of DbRec::stateWord.
inline constexpr int32_t DbStateNetField8Set = 0x1;
inline constexpr int32_t DbStateNoFreeViaSetup = 0x10;
inline constexpr int32_t DbStateConnectThroughPours = 0x20; // the layout program's "Use pours for connectivity"
inline constexpr int32_t DbStateNoStrategySave = 0x80;
inline constexpr int32_t DbStateFreeViaNetsValid = 0x100;
inline constexpr int32_t DbStateViaCacheStale = 0x400;
