#pragma once
// "Generate Part Samples" (Tools, Ctrl+Alt+F12): a new design with one placed part for every
// part of a symbol library, each bound to its package from the library's companion package
// library (same path, ".plb"), laid out in rows on one large page, and a log of what was done.
// A tool for checking a library. The options dialog and its two session-wide choices are here
// too. The program supplies the library chosen and the new design (`partGenHost`).

#include "capture/dialogs/dialog.h"

#include <filesystem>
#include <string>

namespace capture {

class page;
class pkglib;
class schematic;
class symdef;

namespace partgenid {
inline constexpr int skipMissing = 1568;
inline constexpr int includeBase = 1571;
} // namespace partgenid

// Kept for the session, not saved; both start cleared.
struct partGenOptions {
    bool skipMissingFootprints = false;
    bool includeBaseSymbols = false;
};
partGenOptions& partGeneratorOptions();

// "Part Generator Options": the two choices; OK stores them.
class CPartGenOptionsDlg : public dlgMgr {
public:
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
};

// What the generator asks of the program.
class partGenHost {
public:
    virtual ~partGenHost() = default;
    // The library chosen for the samples (its file name without extension); empty for none.
    virtual std::string selectedLibrary() = 0;
    // The designer cancelled the choice of the library: the command ends without a design.
    virtual bool choiceCancelled() const { return false; }
    // A new empty design, opened for the designer; its schematic and the page to fill (null
    // when none could be made).
    virtual bool newDesign(schematic*& design, page*& pg) = 0;
};

class partGenerator {
public:
    // Where the log goes: part_gen_log.txt in $XDG_STATE_HOME/Tessarine (default
    // ~/.local/state/Tessarine), the folder made when missing.
    static std::filesystem::path logPath();
    static void clearLog();
    static void log(const std::string& text);
    // Whether the package of the symbol's COMPONENT (else its name) is in the package library
    // with at least one footprint named.
    static bool hasFootprint(const symdef* symbol, pkglib* packages);

    // The whole command: 0 when parts were generated (or none needed), 1 when the options or the choice of
    // the library were cancelled or nothing could be started, else the message shown. `placed` counts the
    // parts.
    int run(partGenHost& host);
    int placed = 0;
};

// The messages of the command.
namespace partgenmsg {
inline constexpr const char* noLibrary = "Please select a library in Parts Pane to generate samples for.";
inline constexpr const char* noPackages =
    "No associated package library found. All parts in this library would not package correctly. Stopping.";
} // namespace partgenmsg

} // namespace capture
