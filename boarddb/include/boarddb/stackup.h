#pragma once
// The layer stackup stored in a design (stackup_rec.h): its texts, iteration over its layers,
// the conversion of its values when the display unit changes, and the "BOARD STACKUP" drawing.
// Every operation that takes a database number works on that database and makes the database
// that was active active again; a number of 0 does nothing.

#include "boarddb/export.h"

#include <cstdint>

// Formats the layer record by its type; copies the text into out when out is given. Returns the
// text's length (0 for no record or a type outside 1..12).
BOARDDB_API int32_t createStackUpStorageStr(const void* record, char* out);
// Reads a layer text into a StackupRec.
BOARDDB_API void parseStackRec(const char* text, void* record);
// Copies the design's stackup extended record into out (64072 bytes); 1, or 0 when it has none.
BOARDDB_API int32_t getStackRecFromDB(uint8_t database, void* out);
// Loads the stackup texts of the database for iteration; 1 when the design has a stackup.
BOARDDB_API int32_t InitStackUpDB(uint8_t database);
// The header text of the last InitStackUpDB as a StackupHeaderRec; 1, or 0 when none is loaded.
BOARDDB_API int32_t GetStackUpHeaderRecord(void* out);
BOARDDB_API int32_t GetFirstStackRec(void* out);
BOARDDB_API int32_t GetNextStackRec(void* out);
BOARDDB_API int32_t TotalLayers(void);
// Converts the stored stackup to the design's display unit and draws it again.
BOARDDB_API int32_t changeStackUpRecUnits(uint8_t database);
BOARDDB_API int32_t removeStackDwg(uint8_t database, int32_t layer);
BOARDDB_API int32_t addStackDwg(uint8_t database);
