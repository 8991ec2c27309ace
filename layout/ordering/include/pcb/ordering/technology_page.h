#pragma once
// The ordering wizard's Technology page without its window: which technologies are offered, the
// analysis against the chosen one, the quantity and lead-time checks and when Next is allowed.
// The presets come through a lookup (the manufacturing presets library in the program, a table
// in tests); the question about advanced vias goes to the caller's answer function.

#include "pcb/ordering/technology_analysis.h"

#include <functional>
#include <string>
#include <vector>

namespace pcb::ordering {

using PresetLookup = std::function<const INimbConfig*(const std::string& name)>;

// One entry of the "Analyze Against" list: its text and the technology index it selects.
struct OfferedTechnology {
    std::string text;
    int index = -1;
};

class CPCBOrderingWizard_TechnologyPage {
public:
    // `names`: the standard technologies (2, 4, 6 layers) then the full-feature one.
    CPCBOrderingWizard_TechnologyPage(std::vector<std::string> names, PresetLookup lookup);

    // The page's start against the board's figures; false leaves the page uninitialised (a
    // standard technology without preset), and then no analysis ever runs.
    bool OnInitDialog(const DesignFigures& design);
    bool initialised() const { return initialised_; }

    const std::vector<OfferedTechnology>& offered() const { return offered_; }
    // Selects an entry of "Analyze Against" and analyses.
    void selectOffered(size_t item);
    // The quantity box's text (empty: -1) and the lead time in days; each analyses again.
    void setQuantityText(const std::string& text);
    void setLeadTime(int days);
    void Analyze();

    bool nextEnabled() const;
    // Leaving forward: with advanced vias, `askRfq` is asked; No declines (the wizard closes:
    // `closeWizard` true) and keeps the page; Yes switches to full feature and goes on.
    bool CanGoNext(const std::function<bool(const std::string&)>& askRfq, bool& closeWizard);

    static const std::vector<std::pair<std::string, int>>& leadTimes();

    int selected() const { return selected_; }
    bool orderStandard() const { return standard_; }
    bool orderFullFeature() const { return fullFeature_; }
    bool passed() const { return passed_; }
    const TechnologyAnalysisResult& result() const { return result_; }
    const std::vector<AnalysisRow>& rows() const { return rows_; }
    const std::string& quantityVerdict() const { return quantityVerdict_; }
    const std::string& leadTimeVerdict() const { return leadVerdict_; }
    const std::string& resultsText() const { return resultsText_; }
    bool resultsInRed() const { return !passed_; }
    int quantity() const { return quantity_; }
    int leadTime() const { return leadTime_; }
    const std::string& selectedName() const;
    // "Show Standard Technology Specifications" is offered while a standard technology is
    // selected; its dialog lists the selected technology's properties.
    bool standardSpecsOffered() const { return selected_ >= 0 && selected_ < fullFeatureIndex(); }
    std::vector<TechSpecRow> standardSpecRows() const {
        return StandardTechSpecRows(preset(selected_), design_.metric);
    }

private:
    int fullFeatureIndex() const { return int(names_.size()) - 1; }
    const INimbConfig* preset(int index) const;

    std::vector<std::string> names_;
    PresetLookup lookup_;
    DesignFigures design_;
    std::vector<OfferedTechnology> offered_;
    std::vector<AnalysisRow> rows_;
    TechnologyAnalysisResult result_;
    std::string quantityVerdict_, leadVerdict_, resultsText_;
    int selected_ = -1, quantity_ = 1, leadTime_ = 14;
    bool standard_ = false, fullFeature_ = false, passed_ = false, rfqDeclined_ = false, initialised_ = false;
};

} // namespace pcb::ordering
