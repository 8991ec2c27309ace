#pragma once
// Verify Board Design: the old error markers cleared (the known-good ones kept when the
// preference says so), the chosen checks run one after the other through the dispatcher, and
// one message with the number of errors that remain.

#include <string>

namespace pcb {

struct VerifyOptions {
    bool windowChecks = false; // the routing window's checks (30274, 30284) instead of the design's
    bool first = true;         // 30284 (window) or the spacing check 30246 (design)
    bool second = false;       // the placement check 30178 (design)
    bool pour = false;         // the copper pour check (both)
};
// The options as the design rules' switches set them: "Check within DRC Boundary only", "Global
// Spacing", "Part interference and height restrictions", "Copper Pour Spacing".
VerifyOptions verifyOptionsFromPreferences();
VerifyOptions& verifyOptions();

// Clears the error markers before the checks; with DELETE_KNOWN_GOOD_DRC set the known-good
// ones stay. An open level holding markers is discarded.
void VerifyErrorsPrepare();

// Runs the verification with verifyOptions(): in the design, the enabled rule checks first; the
// text of its closing message (also shown, except in batch runs).
std::string VerifyBoardDesign();

// The closing message for a count of remaining errors.
std::string verifyMessage(bool interrupted, int errors);

} // namespace pcb
