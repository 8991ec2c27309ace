#pragma once
// The work a loaded design needs that no single record can do (older files brought up to the
// current conventions, footprint graphics spread to components, private footprints, values and
// heights from attributes), and the opposite for a design that becomes a footprint library.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace boarddb::files {

// What the fix-ups know of the file that was loaded.
struct LateFixupFile {
    int16_t major = 0; // the file's format version
    int16_t minor = 0;
    bool fullSave = false; // written by a full save (its records went in without per-record work)
};

// Runs after every successful load with the load's flags; does nothing unless the load took
// footprints, packages and components.
void performLateFixups(uint16_t flags, const LateFixupFile& file);

// The most obstacles and texts a design holds (their tables' limits).
inline constexpr int32_t kObjectTableLimit = 32000;

// The copies of footprint obstacles (kind Obs) or texts (Text) that a load of the design as it
// stands would give its components.
int64_t footprintCopiesOnLoad(int32_t kind);

// The components to which a load of the design as it stands would give footprints of their own.
int32_t privateFootprintsOnLoad();

// The entries of a section of the product INI file, in file order.
std::vector<std::pair<std::string, std::string>> iniSection(const char* section);

// The SYMATTR attribute number of a key, its default when absent or out of range.
int32_t symAttrNumber(const char* key, int32_t fallback);

// Deletes every free-via and test-point component and footprint.
void removeFreeViaComponents();

} // namespace boarddb::files
