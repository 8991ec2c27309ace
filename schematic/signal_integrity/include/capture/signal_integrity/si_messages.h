#pragma once
// The messages of the signal-integrity front end: what a step found, each with its code, in the
// order met. A caller hands them on to the design's message log.

#include <string>
#include <vector>

namespace capture {
class messageLog;
}

namespace capture::si {

namespace sicode {
inline constexpr int badFormat = 2801;        // a line of an extraction or parasitics file
inline constexpr int ercError = 2402;         // a device pin missing or on another net
inline constexpr int unsupportedFormat = 2445; // "Unsupported PCB format specified"
inline constexpr int noPartMap = 2446;        // "No part/device map table generated"
inline constexpr int badPackage = 2450;       // "Invalid or undefined package type "
inline constexpr int floatingPin = 2451;      // "Fixed floating pin "
inline constexpr int noModel = 2452;          // "No model available for component "
inline constexpr int noApm = 2454;            // "Alternate pin model file not found"
inline constexpr int badApm = 2456;           // "Invalid format in .apm file"
inline constexpr int badValue = 2920;         // a value that cannot be written (zero length, ...)
inline constexpr int cannotOpen = 2533;       // "Cannot open file "
inline constexpr int sameName = 2458;         // layout file named like the schematic
} // namespace sicode

struct siMessage {
    int code = 0;
    std::string text;
};

class siMessages {
public:
    void add(int code, std::string text) { list.push_back({code, std::move(text)}); }
    bool has(int code) const;
    // Every message as "<code> <text>" lines.
    std::string text() const;
    // Posts each to the log as an error.
    void postTo(messageLog& log) const;
    std::vector<siMessage> list;
};

} // namespace capture::si
