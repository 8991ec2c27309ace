#pragma once
// The messages and status codes of the netlist driver, in one table: each has its string-table
// number and its text. The layout writers keep theirs in `capture/netlist_writers/writer_messages.h`
// and the flattening in `capture/netlist/netlist_status.h`; these are the ones of the driver itself.

namespace capture {

namespace drvcode {
inline constexpr int ok = 0;
inline constexpr int treeNotBuilt = 1;        // the hierarchy tree could not be built
inline constexpr int ercError = 2402;         // "ERC:" errors reported
inline constexpr int aborted = 2431;          // "Netlisting aborted."
inline constexpr int warnings = 2453;         // "ERC Warning:"
inline constexpr int ignoringTarget = 2507;   // "Ignoring targetted attribute "
inline constexpr int noDirectory = 2510;      // "Can't create directory "
inline constexpr int packagedHierarchy = 2532; // packaged design netlisted hierarchically
inline constexpr int cannotOpen = 2533;       // "Cannot open file "
inline constexpr int notAvailable = 2538;     // the format's netlister is not part of this build
} // namespace drvcode

// The plain texts the driver posts to the design's message log.
namespace drvtext {
inline constexpr const char* creating = "Creating %s netlist...";
inline constexpr const char* collecting = "Collecting parts...";
inline constexpr const char* netlisting = "Netlisting...";
inline constexpr const char* packaging = "Packaging...";
inline constexpr const char* writing = "Writing netlist...";
inline constexpr const char* aborted = "Netlisting aborted.";
inline constexpr const char* failed = "Netlist/ERC errors - netlist not created.";
inline constexpr const char* completed = "Netlist completed.";
inline constexpr const char* packagingComplete = "Packaging complete.";
inline constexpr const char* warned = "Netlist/ERC warnings occurred";
} // namespace drvtext

struct driverMessage {
    int code;
    const char* text;
};

// The driver's numbered messages.
extern const driverMessage kDriverMessages[];
extern const int kDriverMessageCount;

// Registers the driver's texts in the string table (once per process).
void registerDriverStrings();

} // namespace capture
