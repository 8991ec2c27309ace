#pragma once
// The summary of an extraction: one row per net (crosstalk, length, inductance, resistance,
// capacitance, via capacitance), sorted by a column, formatted as the signal list shows it; and
// the selection of the nets coupled to a victim.

#include "capture/signal_integrity/tln_file.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace capture::si {

struct signalRow {
    std::string name;
    int segments = 0;
    double crosstalk = 0, length = 0, inductance = 0, resistance = 0, capacitance = 0, viaCapacitance = 0;
};

// An entry of a signal list: its text's first word is the net; `selected` is what the user chose.
struct signalEntry {
    std::string text;
    bool selected = false;
};

class signalSummary {
public:
    // Reads the ".tln" file; net names are translated back through the layout format's ".xnt"
    // name map in the file's folder (`netMapFile`, empty for none). Columns: 0 crosstalk,
    // 1 length, 2 inductance, 3 resistance, 4 capacitance, 5 via capacitance (clamped); a
    // direction above 0 sorts descending.
    signalSummary(const std::filesystem::path& tlnPath, int sortColumn, int direction,
                  const std::string& netMapFile = "pads.xnt");

    int error() const { return error_; }
    const std::vector<signalRow>& rows() const { return rows_; }
    // One line per row: name, crosstalk, length, nH, ohms, pF, via pF, impedance, ns.
    std::vector<std::string> lines() const;
    // Selects the victim and every entry whose net is coupled to it through a coupling group.
    void selectCoupled(signalEntry& victim, std::vector<signalEntry>& entries) const;
    const tlnFile& model() const { return *model_; }

private:
    std::unique_ptr<tlnFile> model_;
    int error_ = 0;
    std::vector<signalRow> rows_;
};

// The first word of an entry's text (blanks or tabs end it).
std::string entryNet(const std::string& text);

} // namespace capture::si
