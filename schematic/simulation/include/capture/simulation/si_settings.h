#pragma once
// The signal-integrity settings of a root design: the extractor's options and the simulations
// that use its results, kept in the design's optional "@kestrin" section as key=value lines,
// each written only when it differs from its default:
//   autowith= autowithout= opmode= boardstack= pcbfile= mindelay= mode= maxcond= maxradius=
//   minparlength= kestrsetup= combinedata=YES|NO coupled=YES|NO
//   extractsig=a,b,c (external mode only)   simulatesig=a,b,c (the selected signals)

#include <string>
#include <vector>

namespace capture {

class siSettings {
public:
    int autowith = 0, autowithout = 0, kestrsetup = 0, combinedata = 0;
    std::string boardstack;
    std::string mode = "victim"; // "victim", "list" or "all"
    int maxcond = 8;
    std::string maxradius = "20mils", minparlength = "500mils", mindelay = "250mils";
    int opmode = 0;              // 0 native, 1 external (extraction from `pcbfile`)
    int sigselmode = 0;
    int coupled = 1;
    std::string pcbfile;
    std::vector<std::string> simulateSignals; // the selected ones
    std::vector<std::string> extractSignals;
    bool hasExtractList = false;
    bool changed = false;

    bool operator==(const siSettings&) const = default;

    // Reads the section's lines (after "@kestrin"); a bad value takes its key's default and
    // answers true (the loader then reports 2894 once). Clears the change mark.
    bool readLines(const std::vector<std::string>& lines);
    // The section, keyword first; nothing when every value is its default and nothing changed.
    // Clears the change mark.
    std::vector<std::string> sectionLines();
    bool externalMode() const { return opmode != 0; }
};

} // namespace capture
