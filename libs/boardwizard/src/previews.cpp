/*
 * Draws the wizard's two previews with cairo and fills the technology data sheets from the
 * presets. For the board outline, the painter measures its labels, formFactorLayout turns them and
 * the design into pixel positions without drawing, and the painter then draws the result. The
 * stackup preview keeps a handle between paints: RebuildBoardPreview creates it, paint draws it,
 * and destroy or the destructor releases it. The data sheets are lists of label and text, where a
 * value that cannot be read is left blank.
 */
#include "boardwizard/previews.h"

#include "boardwizard/design_data.h"
#include "boardwizard/technology.h"

#include "boarddb/database.h"
#include "stackup/stackup_exports.h"

#include <nimbconfig/data_sheet.h>
#include <nimbconfig/nimb_config.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace boardwizard {
namespace {

constexpr double LabelFont = 14;

struct TextSize {
    int width = 0, height = 0;
};

// Uses the font set in the context at that moment, so labelFont has to run first. The height is
// the font's and not the text's, which gives every label the same line height.
TextSize measure(cairo_t* dc, const std::string& text) {
    cairo_text_extents_t e;
    cairo_text_extents(dc, text.c_str(), &e);
    cairo_font_extents_t f;
    cairo_font_extents(dc, &f);
    return {int(std::ceil(e.x_advance)), int(std::ceil(f.height))};
}

// The text centred (both ways) in the rectangle, on one line.
void centred(cairo_t* dc, const std::string& text, const PreviewRect& r) {
    cairo_text_extents_t e;
    cairo_text_extents(dc, text.c_str(), &e);
    cairo_font_extents_t f;
    cairo_font_extents(dc, &f);
    const double x = r.left + (r.width() - e.x_advance) / 2;
    // Cairo places text by its baseline, hence the ascent. In a rectangle 40 high, a font 16 high
    // with an ascent of 13 gets its baseline at 12 + 13 = 25 below the top.
    const double y = r.top + (r.height() - f.height) / 2 + f.ascent;
    cairo_move_to(dc, x, y);
    cairo_show_text(dc, text.c_str());
}

// The words centred inside the rectangle, as many to a line as fit with a small margin; left out
// when one word alone is wider than the rectangle or the lines are taller than it (a small board's
// area does not cover its labels).
void centredInside(cairo_t* dc, const std::vector<std::string>& words, const PreviewRect& r) {
    constexpr int margin = 4;
    std::vector<std::string> lines;
    int height = 0;
    for (const std::string& w : words) {
        const TextSize t = measure(dc, w);
        // The margin counts on both sides, so a word 60 wide needs 68. Returning here, before any
        // drawing, avoids a label with words missing.
        if (t.width + 2 * margin > r.width())
            return;
        height = std::max(height, t.height);
        const std::string joined = lines.empty() ? w : lines.back() + " " + w;
        // The joined line is measured as a whole, with its blank, and replaces the last line only
        // if it still fits.
        if (!lines.empty() && measure(dc, joined).width + 2 * margin <= r.width())
            lines.back() = joined;
        else
            lines.push_back(w);
    }
    const int total = int(lines.size()) * (height + 2);
    // Only a label of several lines is dropped for its height; a single line is drawn even in a
    // rectangle lower than the text.
    if (lines.size() > 1 && total > r.height())
        return;
    if (lines.size() == 1) {
        centred(dc, lines.front(), r);
        return;
    }
    int top = r.top + (r.height() - total) / 2;
    for (const std::string& line : lines) {
        centred(dc, line, {r.left, top, r.right, top + height});
        top += height + 2;
    }
}

// The words of a text, split at blanks.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        // Without a further blank, find gives npos, which min turns into the end of the text.
        // Several blanks in a row give empty pieces, which the next test skips.
        const size_t end = std::min(text.find(' ', at), text.size());
        if (end > at)
            words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// Also sets the colour to white, so it has to come after black(), which leaves black as the
// source.
void labelFont(cairo_t* dc) {
    cairo_select_font_face(dc, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(dc, LabelFont);
    cairo_set_source_rgb(dc, 1, 1, 1);
}

void black(cairo_t* dc, int width, int height) {
    cairo_set_source_rgb(dc, 0, 0, 0);
    cairo_rectangle(dc, 0, 0, width, height);
    cairo_fill(dc);
}

// The technology's database active for one scope, the previous one again after.
class PreviewDatabase {
public:
    // Must be held in a named variable: a temporary would restore the previous database before the
    // work begins. The destructor restores whether or not the selection succeeded, and the design
    // data has to outlive this object.
    explicit PreviewDatabase(CPCBDesignData& data) : data_(data) { selected_ = data.SelectDatabase(); }
    ~PreviewDatabase() { data_.RestoreDatabase(); }
    bool selected() const { return selected_; }

private:
    CPCBDesignData& data_;
    bool selected_ = false;
};

} // namespace

FormFactorLayout formFactorLayout(const CPCBDesignData& d, int width, int height, int heightLabelWidth,
                                  int widthLabelHeight) {
    FormFactorLayout out;
    // The scale divides by both sizes, so an empty board returns here with no rectangle and no
    // holes.
    if (d.sizeX <= 0 || d.sizeY <= 0)
        return out;
    // The left and top margins leave room for the labels plus 15 pixels; the other two are 10.
    const int left = heightLabelWidth + 15, right = width - 10, top = widthLabelHeight + 15,
              bottom = height - 10;
    if (right <= left || bottom <= top)
        return out;
    // The tighter direction sets one scale for both, which keeps the board's proportions. With a
    // 310 by 205 preview and labels 35 wide and 15 high, the free area is 250 by 165; a 100 by 50
    // board gets min(2.5, 3.3) = 2.5 and becomes 250 by 125.
    const double scale = std::min(double(right - left) / d.sizeX, double(bottom - top) / d.sizeY);
    const int w = int(d.sizeX * scale), h = int(d.sizeY * scale);
    // Half the spare room goes to each side: in that example dy is 20 and the board runs from 50
    // to 175. An odd remainder loses its half pixel, so the rectangle can be one pixel larger than
    // the scaled board.
    const int dx = (right - left - w) / 2, dy = (bottom - top - h) / 2;
    out.board = true;
    out.boardRect = {left + dx, top + dy, right - dx, bottom - dy};
    const PreviewRect& b = out.boardRect;
    for (int i = 0; i < 4; ++i) {
        const ToolingHole& hole = d.holes[size_t(i)];
        if (!hole.enabled)
            continue;
        // Holes that scale to a pixel or less are drawn 2 pixels wide, so they stay visible.
        int s = int(hole.diameter * scale);
        if (s <= 1)
            s = 2;
        const int x0 = int(hole.offsetX * scale), y0 = int(hole.offsetY * scale);
        // Holes 0 and 2 are on the left, 0 and 1 at the bottom. Offsets run inwards from the
        // hole's own corner to the near edge of its box, so on the right and at the bottom the
        // size is subtracted as well: right edge 300, offset 10 and size 6 give 284.
        const bool leftSide = i == 0 || i == 2, lower = i == 0 || i == 1;
        const int x = leftSide ? b.left + x0 : b.right - x0 - s;
        const int y = lower ? b.bottom - y0 - s : b.top + y0;
        out.holes.push_back({x, y, s});
    }
    return out;
}

void paintFormFactorPreview(cairo_t* dc, int width, int height, const CPCBDesignData* data) {
    cairo_save(dc);
    black(dc, width, height);
    // Without design data the preview stays black.
    if (data) {
        labelFont(dc);
        const CPCBDesignData& d = *data;
        if (d.formFactorType != 0) {
            // Broken into lines where the preview is narrower than the sentence.
            centredInside(dc, wordsOf(PreviewNotAvailable), {0, 0, width, height});
        } else {
            const double x = d.toDisplay(d.sizeX), y = d.toDisplay(d.sizeY);
            const std::string widthLabel = d.FormatValue(x, false) + " " + d.UnitsName(false);
            const std::string heightLabel = d.FormatValue(y, false);
            // Measured before the layout, which needs the width of the height label and the height
            // of the width label for its margins.
            const TextSize wl = measure(dc, widthLabel), hl = measure(dc, heightLabel);
            const FormFactorLayout layout = formFactorLayout(d, width, height, hl.width, wl.height);
            if (layout.board) {
                const PreviewRect& b = layout.boardRect;
                centred(dc, widthLabel, {b.left, b.top - wl.height - 5, b.right, b.top - 5});
                centred(dc, heightLabel, {b.left - hl.width - 5, b.top, b.left - 5, b.bottom});
                centredInside(dc, {d.FormatValue(x * y, false), "Square " + d.UnitsName(false)}, b);
                cairo_set_line_width(dc, 2);
                cairo_set_source_rgb(dc, 1, 242 / 255.0, 0);
                cairo_rectangle(dc, b.left, b.top, b.width(), b.height());
                cairo_stroke(dc);
                cairo_set_source_rgb(dc, 1, 0, 0);
                for (const PreviewCircle& c : layout.holes) {
                    // cairo_arc draws a line from the current point if there is one; a new
                    // sub-path begins the circle without it.
                    cairo_new_sub_path(dc);
                    cairo_arc(dc, c.left + c.size / 2.0, c.top + c.size / 2.0, c.size / 2.0, 0, 2 * M_PI);
                    cairo_stroke(dc);
                }
            }
        }
    }
    cairo_restore(dc);
}

// After destroy() the pointer is null and nothing is released twice.
BoardPresetPreview::~BoardPresetPreview() {
    if (stackup_)
        destroyStackUpData(stackup_);
}

void BoardPresetPreview::RebuildBoardPreview(CPCBDesignData& data) {
    const PreviewDatabase active(data);
    if (stackup_)
        destroyStackUpData(stackup_);
    // Cleared before the new handle is requested, so a failed database selection leaves null and
    // not a released pointer; paint then shows only the text.
    stackup_ = nullptr;
    if (active.selected())
        initStackUpData(&stackup_);
}

void BoardPresetPreview::destroy(CPCBDesignData& data) {
    const PreviewDatabase active(data);
    if (stackup_)
        destroyStackUpData(stackup_);
    stackup_ = nullptr;
}

void BoardPresetPreview::paint(cairo_t* dc, int width, int height, CPCBDesignData& data) {
    const PreviewDatabase active(data);
    cairo_save(dc);
    black(dc, width, height);
    // Passed by address and compared afterwards: a changed rectangle tells where the stackup was
    // drawn, and the text goes into a band 100 high below it.
    stackup::StackRect r{0, 0, width, height};
    if (stackup_)
        drawStackUpData(stackup_, dc, &r);
    labelFont(dc);
    const std::string selected = "Selected: " + data.TechnologyName();
    if (r == stackup::StackRect{0, 0, width, height}) // nothing drawn: the text alone, in the middle
        centred(dc, selected, {0, 0, width, height});
    else
        centred(dc, selected, {r.left, r.bottom, r.right, r.bottom + 100});
    cairo_restore(dc);
}

std::string presetValue(const CPCBDesignData& data, nimbconfig::INimbConfig* preset, const char* property,
                        bool number) {
    if (!preset)
        return {};
    // Text properties are returned as stored; numbers are lengths and go from the preset's units
    // through base units to display units.
    if (!number) {
        std::string s;
        preset->GetString(property, s);
        return s;
    }
    double v = 0;
    if (!preset->GetDouble(property, &v))
        return {};
    return data.FormatValue(data.toDisplay(presetToBase(*preset, *data.unitSet, v)), true);
}

namespace {

// A square measure of the preset in square display units.
std::string areaValue(const CPCBDesignData& data, nimbconfig::INimbConfig* preset, const char* property) {
    double v = 0;
    if (!preset || !preset->GetDouble(property, &v))
        return {};
    const double base = BaseUnitSize(*data.unitSet, preset->GetUnits()), shown = data.BaseUnitSize();
    // Cut to whole square base units, then scaled by the display factor squared: 7 with a base of
    // 0.25 is 112, and a shown size of 0.5 makes it 28.
    const double squareBase = std::trunc(v / (base * base));
    return data.FormatValue(squareBase * shown * shown, true);
}

enum class Kind { Text, Number, Area };
// The name is both the label in the dialog and the key looked up in the preset, so rewording it
// changes what is read.
struct SpecProperty {
    const char* name;
    Kind kind;
};

// The full-feature dialog's own rows; the standard data sheet's rows follow them.
const SpecProperty FullFeatureRows[] = {{"Copper Layer Count", Kind::Text},
                                        {"Min Trace Width", Kind::Number},
                                        {"Min Trace Spacing", Kind::Number},
                                        {"Min Hole Size", Kind::Number},
                                        {"Number of Drill Sizes (tools)", Kind::Text},
                                        {"Maximum Board Sq Area", Kind::Area},
                                        {"Minimum Board Sq Area", Kind::Area},
                                        {"Solder Mask Top", Kind::Text},
                                        {"Solder Mask Bottom", Kind::Text},
                                        {"Silkscreen Top", Kind::Text},
                                        {"Silkscreen Bottom", Kind::Text},
                                        {"Via Technology", Kind::Text},
                                        {"Laser Drill", Kind::Text}};

template <size_t N>
void fillRows(CTechSpecsDlg& dlg, const CPCBDesignData& data, nimbconfig::INimbConfig* preset,
              const SpecProperty (&rows)[N]) {
    for (const SpecProperty& p : rows)
        dlg.rows.push_back({p.name, p.kind == Kind::Area
                                        ? areaValue(data, preset, p.name)
                                        : presetValue(data, preset, p.name, p.kind == Kind::Number)});
}

void fillDataSheet(CTechSpecsDlg& dlg, const CPCBDesignData& data, nimbconfig::INimbConfig* preset) {
    // Here label and property are separate, and the row's length flag decides whether the value is
    // converted or shown as text.
    for (const nimbconfig::DataSheetRow& r : nimbconfig::StandardDataSheet)
        dlg.rows.push_back({r.label, presetValue(data, preset, r.property, r.length)});
}

} // namespace

CTechSpecsDlg standardSpecs(const CPCBDesignData& data) {
    CTechSpecsDlg dlg;
    dlg.caption = "Standard Technology Data Sheets";
    dlg.title = "Standard PCB Technology Data Sheet";
    dlg.columns = {{"Property", 175}, {"Value", 92}};
    // Without a preset the rows are still listed, with empty values.
    fillDataSheet(dlg, data, TechnologyPreset(data.standardTechnology));
    return dlg;
}

CTechSpecsDlg fullFeatureSpecs(const CPCBDesignData& data) {
    CTechSpecsDlg dlg;
    dlg.caption = "Full Feature Technology Data Sheets";
    dlg.title = "Full Feature Data Sheets";
    dlg.fullFeature = true;
    dlg.columns = {{"Property", 180}, {"Full Feature", 320}};
    // Reads the Full Feature preset whatever technology the design currently uses.
    nimbconfig::INimbConfig* preset = TechnologyPreset(FullFeature);
    fillRows(dlg, data, preset, FullFeatureRows);
    fillDataSheet(dlg, data, preset);
    if (preset)
        preset->GetString("Manufacturing Service", dlg.manufacturer);
    return dlg;
}

// Here measure is the caller's function and hides the cairo helper of the same name.
int widestLine(const std::string& message, const std::function<int(const std::string&)>& measure) {
    int widest = 0;
    size_t start = 0;
    // The test includes the end position, so an empty message or a trailing newline still measures
    // one empty line. For "ab\ncd" start goes 0, 3, 6, and 6 is past the size of 5.
    while (start <= message.size()) {
        size_t end = message.find('\n', start);
        if (end == std::string::npos)
            end = message.size();
        std::string line = message.substr(start, end - start);
        // Drops the carriage return of a CRLF ending, which would otherwise be measured as part of
        // the line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        widest = std::max(widest, measure(line));
        start = end + 1;
    }
    return widest;
}

} // namespace boardwizard
