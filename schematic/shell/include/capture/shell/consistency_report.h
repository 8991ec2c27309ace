#pragma once
// The consistency report of the model's self-checks: what a check finds ("schitem, invalid
// object", "bitmap, Not Created", ...) is traced, appended to the trace file and asked about
// as the CIV configuration items say, for reports at or below CIVLevel.

#include <string>

namespace capture::shell {

// What the report needs of the program; the defaults are the program's.
class consistencyReportHost {
public:
    virtual ~consistencyReportHost() = default;
    // The debugging trace (the standard error stream).
    virtual void debugOutput(const std::string& text);
    // The three-button question "Assertion": 1 Yes, 2 No, 3 Yes to All.
    virtual int askAssertion(const std::string& text);
    // "No": stops in the debugger when one is attached, else goes on.
    virtual void breakIntoDebugger();
};

// Report texts, with the level in front and the line feed, hold at most this many characters.
inline constexpr size_t kCivReportLimit = 4095;

// One report: 1 when it was made (or only traced), 0 when it was filtered out or the trace file
// could not be written (nothing is then asked).
int civReportText(int level, const std::string& text, consistencyReportHost& host);
// The default host's.
int civReportText(int level, const std::string& text);
// The model's self-checks report through `civReportText` from now on (until removed).
void installConsistencyReport();
void removeConsistencyReport();

} // namespace capture::shell
