#pragma once
// "Design and Technology Analyzer" (template 1190): the design compared, row by row, with a
// fabricator's manufacturing preset: the smallest standard technology whose copper layer count
// fits, or full feature (the only choice when the design has advanced vias). The analysis is
// the ordering path's own (`AnalyzeDesignTechnology`); the opener hands in the technology
// names, the preset lookup and the design's measured figures.

#include "pcb/dialogs/layout_dialog.h"
#include "pcb/ordering/technology_analysis.h"

#include <functional>
#include <string>
#include <vector>

namespace pcb::dialogs {

inline constexpr int AnalyzeDesignTemplate = 1190;
enum AnalyzeControl { AdAgainst = 2687, AdRescan = 2688, AdRows = 2689, AdResults = 2692 };

using TechnologyPresets = std::function<const ordering::INimbConfig*(const std::string& name)>;

// The result rows as a read-only grid: parameter, value in design, status, description.
class AnalysisTable : public TableModel {
public:
    std::vector<std::string> columns() const override;
    int rowCount() const override { return int(rows.size()); }
    std::string cell(int row, int column) const override;
    bool editable(int, int) const override { return false; }
    bool edit(const std::vector<int>&, int, const std::string&) override { return false; }
    std::vector<ordering::AnalysisRow> rows;
};

class CAnalyzeDesignDlg : public LayoutDialog {
public:
    // `names`: the standard technologies (2, 4, 6 layers) then the full-feature one.
    CAnalyzeDesignDlg(LayoutDialogHost& host, std::vector<std::string> names, TechnologyPresets presets,
                      ordering::DesignFigures design);
    int templateId() const override { return AnalyzeDesignTemplate; }
    std::string caption() const override { return "Design and Technology Analyzer"; }
    void OnInitDialog() override;
    // "Rescan", and a new choice in "Analyze Against".
    void OnCommand(int id) override;
    bool OnOK() override { return true; }
    TableModel* table(int id) override { return id == AdRows ? &table_ : nullptr; }

    int selectedTechnology() const { return selected_; }
    bool complies() const { return result_ != 0; }
    int analyses() const { return analyses_; }

private:
    void analyse();
    int fullFeatureIndex() const { return int(names_.size()) - 1; }

    std::vector<std::string> names_;
    TechnologyPresets presets_;
    ordering::DesignFigures design_;
    std::vector<int> offered_; // technology index of each "Analyze Against" entry
    AnalysisTable table_;
    int selected_ = -1, result_ = 0, analyses_ = 0;
    bool ready_ = false;
};

// Opens the analyzer over the design; the result is not used.
void RunAnalyzeDesign(LayoutDialogHost& host, std::vector<std::string> names, TechnologyPresets presets,
                      const ordering::DesignFigures& design);

} // namespace pcb::dialogs
