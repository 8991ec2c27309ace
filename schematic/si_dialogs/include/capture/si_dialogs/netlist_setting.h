#pragma once
// Netlist Setting: how a design's simulator netlist is made. The format (one flat netlist or one
// subcircuit per schematic), the template attribute names the writers try on each part, in
// order, and whether ".PARAM" commands of child schematics move to the top level. The values
// live in the root design (its file's netlist settings), with defaults in the configuration
// section "NETLIST SETTING" that "Save as Default" writes.
//
// The names are edited in place in the editable file list (New opens its last row, Edit the
// selected one, a second click on a selected row too); a comma is refused as it is typed, since
// the names are stored joined with commas and such a name would come back as two. A name longer
// than the design's file takes is refused the same way.

#include "capture/capture_controls/file_list_box.h"
#include "capture/commands.h"
#include "capture/dialogs/dialog.h"

#include <string>
#include <vector>

namespace capture {

class schematic;

namespace nsid {
inline constexpr int templateId = 161;
inline constexpr int flat = 1083, hierarchical = 1084, templates = 1087, paramGlobal = 1086;
inline constexpr int saveDefault = 1088, help = cmd::help;
inline constexpr int newName = 1009, editName = 1008, deleteName = 1007, moveUp = 1006, moveDown = 1001;
} // namespace nsid

namespace nsmsg {
inline constexpr int nameTooLong = 2698;        // "A template name is at most 255 characters long."
inline constexpr int defaultsNotWritten = 2699; // "The defaults could not be written to "
} // namespace nsmsg

class CNetlistSettingDlg : public dlgMgr {
public:
    // format: 0 Flat, 1 Hierarchical. The template text is split at commas (an empty text counts
    // as "template").
    CNetlistSettingDlg(int format, const std::string& templateText, int makeParamGlobal);

    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

    int format() const { return format_; }
    int makeParamGlobal() const { return paramGlobal_; }
    const std::vector<std::string>& names() const { return names_; }
    // The names joined with commas, as the design stores them.
    std::string templateText() const;

    // The configuration file "Save as Default" writes (empty: the program's).
    std::string profileFile;
    // The template list (control 1087).
    CFileListBox& templateList() { return list_; }

    static constexpr size_t longestName = 255;

private:
    void takeControls();

    int format_ = 0;
    int paramGlobal_ = 0;
    std::vector<std::string> names_;
    CFileListBox list_;
};

// The Netlist Setting command on a design's root: the dialog, then on OK the three values stored
// in the root and, when any of them changed (the names compared ignoring case), in its netlist
// settings that the file keeps. 1 when something changed, else 0.
int editNetlistSettings(schematic& design);

void registerNetlistSettingStrings();

} // namespace capture
