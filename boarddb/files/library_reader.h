#pragma once
// The reader under the footprint and padstack library loaders: a library file read record by
// record into a scratch database of its own, until the handler has found what it looks for.
// Damaged contents are a miss, never the end of the process.

#include "files/pending_names.h"
#include "files/record_names.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace boarddb::files {

class LibraryReader {
public:
    enum class Step { Next, Found, Miss };
    // Takes each record after the Header; the names in front of it are cleared afterwards.
    using Handler = std::function<Step(int32_t kind, uint8_t* record, int32_t length)>;

    // The scratch database's name; a database of that name is deleted first.
    explicit LibraryReader(const char* scratchName);

    // The scratch database's number when the handler found its object, else 0 (the scratch
    // database is gone). The database active before is active again either way.
    uint8_t run(const char* path, const Handler& handler);

    // The steps every library shares: the design header, Name records and layers.
    void common(int32_t kind, uint8_t* record, int32_t length);
    // The first padstacks of the file, up to its permanent count, overwrite the scratch
    // design's permanent padstacks with their names; true when the record was one of them.
    bool permanentPadstack(uint8_t* record);
    int32_t pendingNames() const { return names_.count(); }
    // The pending names into the record's name fields, in order.
    void takeNames(int32_t kind, uint8_t* record, int32_t length);
    // Whether the file is in the V7 layouts.
    bool old() const;

private:
    void designHeader(uint8_t* image);

    std::string scratchName_;
    PendingNames names_;
    NameFields fields_;
    bool seenHeader_ = false;
    int32_t permanent_ = 0;
    int32_t padstacks_ = 0;
    int32_t layers_ = 0;
};

} // namespace boarddb::files
