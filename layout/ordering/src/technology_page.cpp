/*
 * Decides which technologies a design can be ordered under and whether the chosen one passes
 * together with its quantity and lead time. OnInitDialog stores the design figures, builds the
 * offered list and selects its first entry. After that, a new technology, quantity or lead time is
 * stored and Analyze recomputes the verdicts, the result text and passed_. nextEnabled and
 * CanGoNext rely on what the last analysis left, and CanGoNext can itself move the selection to
 * full feature.
 */
#include "pcb/ordering/technology_page.h"

#include "format_text.h"
#include "nimbconfig/nimb_config.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace pcb::ordering {
namespace {

constexpr const char* StandardFailure =
    "Your Design contains features that exclude it from being fabricated as a Standard Technology PCB. Change "
    "your design features to be in compliance with Standard Technology and rescan. Alternatively, choose to "
    "order as a Full Feature Technology and proceed.\r\n\r\nIt is recommended that you rescan against Full "
    "Feature technology before proceeding.";
constexpr const char* FullFeatureFailure =
    "Your Design contains features that exclude it from being fabricated as a Full Fearure Technology PCB.";
constexpr const char* PassText = "Design complies with the manufacturer's requirements. OK to proceed.";

} // namespace

CPCBOrderingWizard_TechnologyPage::CPCBOrderingWizard_TechnologyPage(std::vector<std::string> names,
                                                                     PresetLookup lookup)
    : names_(std::move(names)), lookup_(std::move(lookup)) {
    names_.resize(4); // a missing name is an empty entry: the list always has four
}

const std::vector<std::pair<std::string, int>>& CPCBOrderingWizard_TechnologyPage::leadTimes() {
    // Built on the first call and shared afterwards, so the returned reference stays valid. The
    // number is in days: "2 Weeks" is stored as 14.
    static const std::vector<std::pair<std::string, int>> table{{"1 Day", 1},  {"2 Days", 2},  {"3 Days", 3},
                                                                {"4 Days", 4}, {"5 Days", 5},  {"7 Days", 7},
                                                                {"2 Weeks", 14}, {"3 Weeks", 21}};
    return table;
}

const INimbConfig* CPCBOrderingWizard_TechnologyPage::preset(int index) const {
    // An index out of range, an empty name and an unset lookup all end in null, so callers need a
    // single check.
    if (index < 0 || index >= int(names_.size()) || names_[size_t(index)].empty() || !lookup_)
        return nullptr;
    return lookup_(names_[size_t(index)]);
}

const std::string& CPCBOrderingWizard_TechnologyPage::selectedName() const {
    static const std::string none;
    return selected_ >= 0 && selected_ < int(names_.size()) ? names_[size_t(selected_)] : none;
}

bool CPCBOrderingWizard_TechnologyPage::OnInitDialog(const DesignFigures& design) {
    design_ = design;
    int offeredIndex = -1;
    for (int i = 0; i <= fullFeatureIndex() - 1; ++i) {
        // The loop runs on after a match because one missing standard preset fails the whole page.
        // The first match wins, so names belong in rising layer order: with presets for 2, 4 and 6
        // layers, a 5-layer design gets index 2.
        const INimbConfig* p = preset(i);
        if (!p)
            return false;
        int32_t layers = 0;
        if (p->GetInt("Copper Layer Count", &layers) && layers >= design.copperLayers && offeredIndex < 0)
            offeredIndex = i;
    }
    offered_.clear();
    if (offeredIndex >= 0)
        offered_.push_back({"Standard Technology", offeredIndex});
    offered_.push_back({"Full Feature Technology", fullFeatureIndex()});
    // Must precede selectOffered, whose call to Analyze returns at once while this flag is unset.
    initialised_ = true;
    selectOffered(0);
    return true;
}

// The item is a position in offered_, not a preset index: when no standard fits, item 0 is full
// feature.
void CPCBOrderingWizard_TechnologyPage::selectOffered(size_t item) {
    if (item >= offered_.size())
        return;
    selected_ = offered_[item].index;
    standard_ = selected_ != fullFeatureIndex();
    fullFeature_ = !standard_;
    Analyze();
}

void CPCBOrderingWizard_TechnologyPage::setQuantityText(const std::string& text) {
    // Empty text becomes -1, which is below even the default minimum of 0. Text without leading
    // digits becomes 0, and "12x" becomes 12.
    quantity_ = text.empty() ? -1 : int(std::strtol(text.c_str(), nullptr, 10));
    Analyze();
}

void CPCBOrderingWizard_TechnologyPage::setLeadTime(int days) {
    leadTime_ = days;
    Analyze();
}

void CPCBOrderingWizard_TechnologyPage::Analyze() {
    if (!initialised_)
        return;
    // Cleared first, so the early return for a missing preset leaves Next disabled.
    passed_ = false;
    const INimbConfig* p = preset(selected_);
    if (!p) {
        resultsText_.clear();
        return;
    }
    passed_ = AnalyzeDesignTechnology(*p, rows_, design_, result_) == 1;

    // These defaults stand for no limits; a maximum of -1 switches the upper check off.
    int32_t minimum = 0, maximum = -1;
    p->GetInt("Minimum Quantity", &minimum);
    p->GetInt("Maximum Quantity", &maximum);
    quantityVerdict_.clear();
    if (quantity_ < minimum)
        quantityVerdict_ = formatText("Value is less than minimum quantity of %d items", minimum);
    else if (maximum != -1 && quantity_ > maximum)
        quantityVerdict_ = formatText("Value exceeds maximum quantity of %d items", maximum);

    minimum = 0, maximum = -1;
    p->GetInt("Minimum Lead Time (Days)", &minimum);
    p->GetInt("Maximum Lead Time (Days)", &maximum);
    leadVerdict_.clear();
    if (leadTime_ < minimum)
        leadVerdict_ = formatText("Value is less than minimum lead time of %d days", minimum);
    else if (maximum != -1 && leadTime_ > maximum)
        leadVerdict_ = formatText("Value exceeds maximum lead time of %d days", maximum);

    // An empty verdict means within limits, so one non-empty verdict fails a design whose
    // technology rows all pass.
    passed_ = passed_ && quantityVerdict_.empty() && leadVerdict_.empty();
    const bool full = selected_ == fullFeatureIndex();
    resultsText_ = passed_ ? PassText : (full ? FullFeatureFailure : StandardFailure);
}

bool CPCBOrderingWizard_TechnologyPage::nextEnabled() const {
    return passed_ && !(result_.advancedVias && rfqDeclined_);
}

bool CPCBOrderingWizard_TechnologyPage::CanGoNext(const std::function<bool(const std::string&)>& askRfq,
                                                  bool& closeWizard) {
    closeWizard = false;
    if (!result_.advancedVias)
        return true;
    // Forgets an earlier refusal, which would otherwise keep nextEnabled false after a yes.
    rfqDeclined_ = false;
    const std::string question =
        "Advanced via technologies are present in the design. Designs with advanced via technologies require "
        "custom pricing calculations. OK to forward the design to the PCB Fabricator for a pricing "
        "quotation(RFQ)?\n\nNote: Advanced via technologies include blind or buried vias, or a via drill size "
        "less than the minimum for Standard Technology.";
    if (askRfq && askRfq(question)) {
        // Full feature is the last entry: item 1 beside a standard, item 0 when alone.
        selectOffered(offered_.size() == 2 ? 1 : 0);
        return true;
    }
    rfqDeclined_ = true;
    closeWizard = true;
    return false;
}

} // namespace pcb::ordering
