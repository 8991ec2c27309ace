#include "pcb/ordering/technology_analysis.h"

#include "format_text.h"
#include "nimbconfig/data_sheet.h"
#include "nimbconfig/nimb_config.h"

#include <cctype>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace pcb::ordering {
namespace {

bool contains(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

// A preset length (or area) in inches; `found` false when the preset lacks the key.
double presetLength(const INimbConfig& preset, const char* key, bool area, bool& found) {
    double v = 0;
    found = preset.GetDouble(key, &v);
    const double f = presetUnitFactor(preset.GetUnits());
    return area ? v / (f * f) : v / f;
}

class RowWriter {
public:
    RowWriter(std::vector<AnalysisRow>& rows) : rows_(rows) {}
    bool put(const char* label, std::string value, bool pass, std::string description) {
        if (next_ >= rows_.size())
            rows_.push_back({label, {}, true, {}});
        AnalysisRow& r = rows_[next_++];
        r.label = label;
        if (r.value != value) // a rescan rewrites only what changed
            r.value = std::move(value);
        r.pass = pass;
        r.description = std::move(description);
        all_ = all_ && pass;
        return pass;
    }
    bool all() const { return all_; }
    void finish() { rows_.resize(next_); }

private:
    std::vector<AnalysisRow>& rows_;
    size_t next_ = 0;
    bool all_ = true;
};

// Minimum and maximum rows: the value within the range, or within 1e-12 of either end.
void rangeRow(RowWriter& out, const INimbConfig& preset, const char* label, const char* minKey, const char* maxKey,
              double value, bool area, bool metric) {
    bool haveMin = false, haveMax = false;
    const double lo = presetLength(preset, minKey, area, haveMin);
    const double hi = presetLength(preset, maxKey, area, haveMax);
    // A preset that lacks a bound sets none on that side.
    const bool aboveMin = !haveMin || value >= lo || std::fabs(value - lo) <= 1e-12;
    const bool belowMax = !haveMax || value <= hi || std::fabs(value - hi) <= 1e-12;
    const bool pass = aboveMin && belowMax;
    std::string why;
    if (!pass)
        why = formatText("Value exceeds %s", FormatDesignValue(area, !aboveMin ? lo : hi, metric, true).c_str());
    out.put(label, FormatDesignValue(area, value, metric, false), pass, why);
}

// The rows of one side of the mask or legend: unused sides pass with a note.
void sideRow(RowWriter& out, const INimbConfig& preset, const char* label, const std::string& sides, bool top,
             const char* failure, const char* note) {
    const char* other = top ? "Bottom" : "Top";
    const bool pass = sides == "None" || sides == other || contains(presetWord(preset, label), "yes");
    out.put(label, sides, pass, !pass ? failure : (sides == other ? note : ""));
}

} // namespace

double presetUnitFactor(int unit) {
    switch (unit) {
    case 1:
        return 1;
    case 2:
        return 2.54;
    case 3:
        return 25.4;
    case 4:
        return 25400;
    default:
        return 1000;
    }
}

std::string FormatDesignValue(bool isArea, double inches, bool metric, bool longUnitName) {
    if (metric)
        return formatText("%.3f %s", inches * (isArea ? 645.16 : 25.4), longUnitName ? "millimeters" : "mm");
    return formatText("%.4f %s", inches, longUnitName ? "inches" : "in");
}

std::string presetWord(const INimbConfig& preset, const char* key) {
    std::string text, word;
    preset.GetString(key, text);
    for (const char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            word += char(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

int AnalyzeDesignTechnology(const INimbConfig& preset, std::vector<AnalysisRow>& rows, const DesignFigures& d,
                            TechnologyAnalysisResult& result) {
    result = {};
    RowWriter out(rows);
    const bool metric = d.metric;
    auto less = [&](double limit) { return formatText("Value is less than %s", FormatDesignValue(false, limit, metric, true).c_str()); };

    int32_t layers = 0;
    const bool haveLayers = preset.GetInt("Copper Layer Count", &layers);
    const bool layersPass = !haveLayers || d.copperLayers <= layers;
    out.put("Copper Layer Count", formatText("%d", d.copperLayers), layersPass,
            layersPass ? "" : formatText("Value exceeds %d layers", layers));

    bool have = false;
    double limit = presetLength(preset, "Min Trace Width", false, have);
    const double width = d.hasNets ? d.minTraceWidth : d.defaultNetWidth;
    bool pass = !d.hasNets || !have || limit <= width;
    out.put("Min Trace Width", FormatDesignValue(false, width, metric, false), pass, pass ? "" : less(limit));
    result.minTraceWidth = width;

    limit = presetLength(preset, "Min Trace Spacing", false, have);
    pass = !d.spacingMeasured || !have || limit <= d.minSpacing;
    out.put("Min Trace Spacing", d.spacingMeasured ? FormatDesignValue(false, d.minSpacing, metric, false) : "", pass,
            pass ? "" : less(limit));
    result.minTraceSpacing = d.spacingMeasured ? d.minSpacing : limit;

    limit = presetLength(preset, "Min Hole Size", false, have);
    const double hole = d.drillTableEmpty ? limit : d.minHole;
    pass = d.drillTableEmpty || !have || limit <= d.minHole;
    out.put("Min Hole Size", FormatDesignValue(false, hole, metric, false), pass, pass ? "" : less(limit));
    result.minHoleSize = hole;

    rangeRow(out, preset, "Board Sq Area", "Minimum Board Sq Area", "Maximum Board Sq Area", d.boardArea, true, metric);
    rangeRow(out, preset, "X Dimension", "Minimum X Dimension", "Maximum X Dimension", d.xExtent, false, metric);
    rangeRow(out, preset, "Y Dimension", "Minimum Y Dimension", "Maximum Y Dimension", d.yExtent, false, metric);

    const std::string smd = presetWord(preset, "SMD");
    pass = d.smdSides == "None" || (d.smdSides == "Two Sides" && contains(smd, "both")) ||
           (d.smdSides == "Top" && contains(smd, "top")) || (d.smdSides == "Bottom" && contains(smd, "bottom"));
    out.put("SMDs", d.smdSides, pass, pass ? "" : "SMDs check failed");

    sideRow(out, preset, "Solder Mask Top", d.maskSides, true, "Soldermask check failed", "This solder mask is not used");
    sideRow(out, preset, "Solder Mask Bottom", d.maskSides, false, "Soldermask check failed",
            "This solder mask is not used");
    sideRow(out, preset, "Silkscreen Top", d.legendSides, true, "Silkscreen check failed",
            "This silkscreen layer is not used");
    sideRow(out, preset, "Silkscreen Bottom", d.legendSides, false, "Silkscreen check failed",
            "This silkscreen layer is not used");

    const std::string vias = presetWord(preset, "Via Technology");
    pass = d.viaTechnology == "None" ||
           !((contains(d.viaTechnology, "Through Holes") && !contains(vias, "through")) ||
             (contains(d.viaTechnology, "Blind/Buried Vias") && !contains(vias, "bbv")) ||
             (contains(d.viaTechnology, "Microvias") && !contains(vias, "micro")));
    out.put("Via Technology", d.viaTechnology, pass, pass ? "" : "Via technology check failed");
    result.advancedVias = d.advancedVias ? 1 : 0;

    const std::string tools = presetWord(preset, "Number of Drill Sizes (tools)");
    // A limit that is not a number sets none, like "nolimit".
    long toolLimit = -1;
    if (tools != "nolimit" && !tools.empty()) {
        char* end = nullptr;
        const long v = std::strtol(tools.c_str(), &end, 10);
        if (end != tools.c_str())
            toolLimit = v;
    }
    pass = toolLimit < 0 || d.drillSizeCount <= toolLimit;
    out.put("Number of Drill Sizes (tools)", formatText("%d", d.drillSizeCount), pass,
            pass ? "" : formatText("Value exceeds %ld drill tools", toolLimit));

    pass = !d.cutouts || presetWord(preset, "Internal Slots and Cut Outs Allowed") == "yes";
    out.put("Internal Slots and Cut Outs Allowed", d.cutouts ? "Yes" : "No", pass,
            pass ? "" : "Internal cutouts are not allowed");
    result.cutouts = d.cutouts ? 1 : 0;

    out.finish();
    return out.all() ? 1 : 0;
}

std::vector<TechSpecRow> StandardTechSpecRows(const INimbConfig* preset, bool metric) {
    std::vector<TechSpecRow> rows;
    if (!preset)
        return rows;
    for (const nimbconfig::DataSheetRow& r : nimbconfig::StandardDataSheet) {
        std::string value;
        if (r.length) {
            bool found = false;
            const double inches = presetLength(*preset, r.property, false, found);
            if (found)
                value = FormatDesignValue(false, inches, metric, false);
        } else {
            preset->GetString(r.property, value);
        }
        rows.push_back({r.label, value});
    }
    return rows;
}

} // namespace pcb::ordering
