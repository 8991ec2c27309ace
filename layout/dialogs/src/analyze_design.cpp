/*
 * Compares the design's figures with a technology preset and shows the verdict beside a table of
 * parameters. Opening the dialog works out which technologies the list offers and keeps, in step
 * with the list, the preset index each entry stands for. Choosing an entry or rescanning then runs
 * the same analysis on the selected index. Presets come from a callback that may return nothing,
 * and then no analysis is made.
 */
#include "pcb/dialogs/analyze_design.h"

#include "nimbconfig/nimb_config.h"

namespace pcb::dialogs {

namespace {

constexpr const char* StandardFailure =
    "Design contains features that exclude it from being built with Standard Technology. Correct errors and "
    "rescan or proceed and order as Full Feature Technology.\r\n\r\nIt is recommended that you rescan against "
    "Full Feature technology before proceeding.";
constexpr const char* Complies = "Design complies with the manufacturer's requirements. OK to proceed.";
constexpr const char* FullFeatureFailure =
    "Design contains features that exclude it from being built with Full Feature Technology.";
constexpr const char* AdvancedVias =
    "Advanced via technologies are present in the design, but the design is designated as Standard Technology. "
    "Designs must be analyzed as Full Feature Technology when advanced via technologies are present.\n\nNote: "
    "Advanced via technologies include blind or buried vias, or a via drill size less than the minimum "
    "for Standard Technology.";

} // namespace

std::vector<std::string> AnalysisTable::columns() const {
    return {"PCB Parameters", "Value In Design", "Status", "Description"};
}

std::string AnalysisTable::cell(int row, int column) const {
    const ordering::AnalysisRow& r = rows.at(size_t(row));
    switch (column) {
    case 0: return r.label;
    case 1: return r.value;
    case 2: return r.pass ? "Pass" : "Fail";
    case 3: return r.description;
    default: return {};
    }
}

CAnalyzeDesignDlg::CAnalyzeDesignDlg(LayoutDialogHost& host, std::vector<std::string> names,
                                     TechnologyPresets presets, ordering::DesignFigures design)
    : LayoutDialog(host), names_(std::move(names)), presets_(std::move(presets)), design_(std::move(design)) {
    // A longer list is cut as well, so that unchecked indexing with 0 to 3 stays valid.
    names_.resize(4); // a missing name is an empty entry
}

void CAnalyzeDesignDlg::OnInitDialog() {
    DialogControl& against = controls[AdAgainst];
    against.items.clear();
    against.selected = -1;
    offered_.clear();
    const auto preset = [this](int i) -> const ordering::INimbConfig* {
        return presets_ && !names_[size_t(i)].empty() ? presets_(names_[size_t(i)]) : nullptr;
    };
    // Takes the first preset before the full feature one that has room for the design's copper
    // layers. If the presets allowed 2, 4 and 6 layers, a design with 3 would take index 1; a
    // preset without the layer count entry is passed over.
    int standard = -1;
    for (int i = 0; i < fullFeatureIndex(); ++i) {
        const ordering::INimbConfig* p = preset(i);
        if (!p)
            return; // a technology without its preset: nothing offered, nothing analysed
        int32_t layers = 0;
        if (p->GetInt("Copper Layer Count", &layers) && layers >= design_.copperLayers) {
            standard = i;
            break;
        }
    }
    // Advanced vias withhold the standard entry even when a preset has enough layers.
    if (design_.advancedVias) {
        host().information(AdvancedVias);
    } else if (standard >= 0) {
        against.items.push_back("Standard Technology");
        offered_.push_back(standard);
    }
    against.items.push_back("Full Feature Technology");
    // With a standard match at index 1, entry 0 maps to 1 and entry 1 to full feature; without a
    // match, entry 0 is full feature.
    offered_.push_back(fullFeatureIndex());
    // An early return above skips this, and analyse() does nothing while the flag is unset.
    ready_ = true;
    against.selected = 0;
    selected_ = offered_[0];
    analyse();
}

void CAnalyzeDesignDlg::OnCommand(int id) {
    if (id == AdAgainst) {
        const int item = controls[AdAgainst].selected;
        // A selection of -1 or past the list keeps the earlier technology, which is then analysed
        // again.
        if (item >= 0 && size_t(item) < offered_.size())
            selected_ = offered_[size_t(item)];
        analyse();
    } else if (id == AdRescan) {
        analyse();
    }
}

void CAnalyzeDesignDlg::analyse() {
    if (!ready_)
        return;
    // Cleared before the preset is looked up, so that a missing preset cannot leave an earlier
    // pass in the result.
    result_ = 0;
    const ordering::INimbConfig* p =
        presets_ && selected_ >= 0 && !names_[size_t(selected_)].empty() ? presets_(names_[size_t(selected_)]) : nullptr;
    if (!p)
        return;
    ordering::TechnologyAnalysisResult figures;
    result_ = ordering::AnalyzeDesignTechnology(*p, table_.rows, design_, figures);
    ++analyses_;
    const bool full = selected_ == fullFeatureIndex();
    controls.setText(AdResults, result_ ? Complies : full ? FullFeatureFailure : StandardFailure);
}

void RunAnalyzeDesign(LayoutDialogHost& host, std::vector<std::string> names, TechnologyPresets presets,
                      const ordering::DesignFigures& design) {
    CAnalyzeDesignDlg dialog(host, std::move(names), std::move(presets), design);
    host.runModal(dialog);
}

} // namespace pcb::dialogs
