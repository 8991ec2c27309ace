// The "BOARD STACKUP" drawing: a component with texts and outlines that shows the stored
// stackup on the board, and the unit change that rewrites the stored values and redraws it.
#include "boarddb/stackup.h"

#include "boarddb/args.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/rpt_rec.h"
#include "boarddb/stackup_rec.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/union_access.h"
#include "boarddb/units.h"
#include "files/files_internal.h"
#include "files/stackup_text.h"
#include "platform/paths.h"
#include "records/records_internal.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace boarddb::files {
namespace {

// Title of the drawing and also the name of its component and footprint. removeStackDwg finds the
// drawing by this name, so after a change it would no longer recognise those already in a design.
constexpr char kDrawingName[] = "BOARD STACKUP";
constexpr uint16_t kDrawingCompState = 0x9001;
// Bit in a layer's flags that addStackDwg requires of the layer it draws on.
constexpr int16_t kLevFlagDocumentation = 0x4;
// Distance to the left of the drill chart position at which a drawing without a remembered place
// is put.
constexpr int32_t kDrawingOffsetX = 350000;
constexpr int32_t kHeaderTextX = 75000;
// Width of the widest row; narrower rows are centred within it.
constexpr int32_t kRowWidth = 100000;
constexpr int32_t kSecondColumn = 150000;
constexpr int32_t kRowGap = 4000;
constexpr int32_t kOutlineTop = 2000;
constexpr int32_t kFrameRight = 300000;
constexpr uint8_t kObsKindDetail = 7;
constexpr uint8_t kObsKindFreeTrack = 0;
// Indexed by the ninth header field, which addStackDwg checks to be 0 to 4 first.
constexpr const char* kViaProtection[] = {"None", "Tent", "Fill", "Plug", "Cap"};

std::string nameOf(int32_t id) {
    return NameStr(NameId(id));
}

std::string upperText(std::string s) {
    // toupper is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char.
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The output file name of a report as a row label shows it.
std::string expandOutputName(const std::string& output, const std::string& ownName) {
    // These are device names, not files, so they are shown unchanged, without an extension.
    for (const char* device : {"LPT1", "LPT2", "COM1", "COM2", "COM3"})
        if (output == device)
            return output;
    const std::filesystem::path p = platform::toNativePath(output);
    std::string base = p.stem().string(), ext = p.extension().string();
    // extension() includes the point; it is removed here and put back when the name is joined at
    // the end.
    if (!ext.empty())
        ext.erase(0, 1);
    // The upper-case copy serves the comparison alone; the label keeps the extension as it was
    // written.
    const std::string upperExt = upperText(ext);
    std::string baseFile = (!ownName.empty() && (upperExt == "GBR" || upperExt == "GBX" ||
                                                 upperExt == "DXF" || upperExt == "PRN"))
                               ? ownName
                               : std::string(LoadFilename ? LoadFilename : "");
    // A star takes its base name from baseFile. For "*.GBR" with the own name "TOP" the result is
    // "TOP.GBR"; for an extension not in the list above, a design file demo.max gives "demo" as
    // the base.
    if (base == "*" || base.empty())
        base = platform::toNativePath(baseFile).stem().string();
    if (ext.empty())
        ext = "PLT";
    return base + "." + ext;
}

// The output file name of the report that belongs to a stackup layer, "" when none does.
std::string outputNameOfLayer(const std::string& layer) {
    // Without a reader for reports there is nothing to search, and the row is labelled without a
    // file name.
    if (!rec::kindAccess(DbKind::Rpt).get)
        return {};
    uint8_t r[ReportRec::size];
    for (int32_t id = 1, n = rec::kindCount(DbKind::Rpt); id <= n; ++id) {
        UnionGet(DbKind::Rpt, id, r);
        std::string own = nameOf(getField(r, ReportRec::colourSet));
        // The name is compared up to its first point, or whole when it has none, and with exact
        // case. The first report that matches decides.
        const std::string cut = own.substr(0, own.find('.'));
        if (cut != layer)
            continue;
        const std::string output = nameOf(getField(r, ReportRec::output));
        // Names without "*." are returned as stored, including any folder; expanded names keep
        // just base and extension.
        return output.find("*.") != std::string::npos ? expandOutputName(output, own) : output;
    }
    return {};
}

// Adds texts and outlines to one component on one layer. Each record is tied to the component by
// its negated id as owner. Callers give text depth as a positive distance downwards, while
// rectangle corners are already in drawing coordinates, where down is negative.
class DrawingBuilder {
public:
    DrawingBuilder(int32_t comp, int32_t layer) : comp_(comp), layer_(layer) {}

    // A text of the drawing at (x, y); returns its height.
    int32_t text(const std::string& s, int32_t x, int32_t yTop, bool title = false) {
        // The default height is returned even though nothing is drawn, so the caller's row spacing
        // still works.
        if (!kindUsable(DbKind::Text))
            return kDefaultHeight;
        const int32_t id = UnionCreate(DbKind::Text);
        uint8_t t[TextRec::size];
        // The defaults supply the name, height and stroke width that are read below, so this must
        // come before the other fields are set.
        DbDefault(DbKind::Text, t, id);
        setField(t, TextRec::name,
                 int32_t(NameCreate(("SUI_" + nameOf(getField(t, TextRec::name))).c_str())));
        const int32_t h = getField(t, TextRec::height);
        setField(t, TextRec::x, x);
        // y lies one text height below the given top: yTop 9000 with height 4500 gives -13500.
        setField(t, TextRec::y, -(h + yTop));
        setField(t, TextRec::owner, int16_t(-comp_));
        setField(t, TextRec::layer, uint8_t(layer_));
        if (title)
            setField(t, TextRec::strokeWidth, 2 * getField(t, TextRec::strokeWidth));
        // The field is cleared and at most size - 1 bytes are copied, so a long text is cut and
        // stays terminated.
        std::memset(bytesAt(t, TextRec::text), 0, TextRec::text.size);
        std::memcpy(bytesAt(t, TextRec::text), s.c_str(), std::min<size_t>(s.size(), TextRec::text.size - 1));
        UnionPut(DbKind::Text, id, t);
        return h;
    }
    // A closed rectangle of five corners.
    void rectangle(uint8_t kind, int32_t left, int32_t top, int32_t right, int32_t bottom) {
        if (!kindUsable(DbKind::Obs))
            return;
        std::vector<uint8_t> o(static_cast<size_t>(ObsRec::bufferSize));
        const int32_t id = UnionCreate(DbKind::Obs);
        DbDefault(DbKind::Obs, o.data(), id);
        setField(o.data(), ObsRec::obsKind, kind);
        setField(o.data(), ObsRec::layer, uint8_t(layer_));
        setField(o.data(), ObsRec::owner, int16_t(-comp_));
        // The fifth corner repeats the first, which closes the outline.
        const int32_t xs[5] = {left, right, right, left, left}, ys[5] = {top, top, bottom, bottom, top};
        setField(o.data(), ObsRec::cornerCount, int16_t(5));
        for (int32_t i = 0; i < 5; ++i) {
            setField(element(o.data(), ObsRec::corners, i), ObsCorner::x, xs[i]);
            setField(element(o.data(), ObsRec::corners, i), ObsCorner::y, ys[i]);
        }
        UnionPut(DbKind::Obs, id, o.data());
    }
    static constexpr int32_t kDefaultHeight = 4500;

private:
    int32_t comp_, layer_;
};

// The plane's edge: the width of the layer's free track, or a copy of the board outline.
void planeEdge(const std::string& nickname, float edge) {
    // An edge of 0 means that the plane has none, so the design is left untouched.
    if (edge == 0 || !kindUsable(DbKind::Obs))
        return;
    int32_t layer = 0;
    uint8_t lev[LevRec::size];
    // The loop ends at the first layer with this nickname; layer stays 0 when there is none.
    for (int32_t l = 1, n = activeHeader().layerCount; l <= n && layer == 0; ++l) {
        LevGet(l, lev);
        if (nameOf(getField(lev, LevRec::nickname)) == nickname)
            layer = l;
    }
    // An edge that is no length the board holds (negative, out of reach, not a number) draws no
    // outline: its doubled width came out negative and ended the program in the obstacle's put.
    const int32_t half = UiUnitsToBase(fixedText(edge, 6).c_str(), 0);
    if (layer == 0 || half == DbNoValue || half <= 0 || half > INT32_MAX / 2)
        return;
    // A track extends half its width to each side of its path, so it needs twice the edge to cover
    // that distance from the outline. The limit of INT32_MAX / 2 above keeps the doubling from
    // overflowing.
    const int32_t width = 2 * half;
    std::vector<uint8_t> o(static_cast<size_t>(ObsRec::bufferSize));
    int32_t outline = 0;
    for (int32_t id = 1, n = rec::kindCount(DbKind::Obs); id <= n; ++id) {
        UnionGet(DbKind::Obs, id, o.data());
        const uint8_t kind = getField(o.data(), ObsRec::obsKind);
        // If the layer already has a free track, that one gets the new width and the search ends.
        // Drawing the stackup again therefore does not add another copy of the outline.
        if (kind == kObsKindFreeTrack && getField(o.data(), ObsRec::layer) == layer) {
            setField(o.data(), ObsRec::width, width);
            UnionPut(DbKind::Obs, id, o.data());
            return;
        }
        // Remembers the first board outline for the case that the whole search finds no free track
        // on the layer.
        if (kind == ObsKindBoardOutline && outline == 0)
            outline = id;
    }
    if (outline == 0)
        return;
    // The buffer holds the last obstacle visited by the loop, so the outline has to be read again
    // before it is copied.
    UnionGet(DbKind::Obs, outline, o.data());
    setField(o.data(), ObsRec::layer, uint8_t(layer));
    setField(o.data(), ObsRec::obsKind, kObsKindFreeTrack);
    // The copy must not carry the uid and name of the outline it came from.
    setField(o.data(), ObsRec::uid, 0);
    setField(o.data(), ObsRec::name, -1);
    setField(o.data(), ObsRec::width, width);
    UnionPut(DbKind::Obs, UnionCreate(DbKind::Obs), o.data());
}

} // namespace
} // namespace boarddb::files

using namespace boarddb;
using namespace boarddb::files;

// Deletes the drawing's components and footprints and notes where the drawing stood, so that
// addStackDwg can put the next one there. Returns 1 if a component was found. The second argument
// is not used.
int32_t removeStackDwg(uint8_t database, int32_t) {
    if (database == 0)
        return 0;
    const ActiveDatabaseScope scope(database);
    StackupDesignState& state = stackupState();
    bool found = false;
    uint8_t c[CompRec::size];
    // Runs from the highest id down, so a deletion that moves later ids does not disturb those
    // still to be visited.
    for (int32_t id = activeHeader().compCount; id >= 1; --id) {
        CompGet(id, c);
        if (nameOf(getField(c, CompRec::name)) != kDrawingName)
            continue;
        // The position must be saved before CompDelete. With several drawings the one with the
        // lowest id is visited last, and its position remains.
        state.drawingX = getField(c, CompRec::x);
        state.drawingY = getField(c, CompRec::y);
        state.noDrawingRemoved = false;
        CompDelete(id);
        found = true;
    }
    uint8_t head[SymRec::storedHeadSize];
    // Footprints go after the components that refer to them. A name that merely contains the
    // drawing's name is enough here, while a component must match exactly.
    for (int32_t id = activeHeader().footprintCount; id >= 1; --id) {
        SymGetHeader(id, head);
        if (nameOf(getField(head, SymRec::name)).find(kDrawingName) != std::string::npos)
            SymDelete(id);
    }
    if (!found) {
        // Nothing was found, so an older remembered place is dropped and addStackDwg falls back to
        // the drill chart position.
        state.noDrawingRemoved = true;
        state.drawingX = state.drawingY = 0;
    }
    return found ? 1 : 0;
}

// Builds the drawing from the stored texts and returns 1. It returns 0, before creating anything,
// without a loaded file name, without stackup texts, or when the header names no documentation
// layer.
int32_t addStackDwg(uint8_t database) {
    if (database == 0)
        return 0;
    const ActiveDatabaseScope scope(database);
    if (!LoadFilename || !*LoadFilename)
        return 0;
    const std::vector<std::string> texts = stackupTexts();
    if (texts.empty())
        return 0;
    const auto header = splitFields(texts[0]);
    // A missing header field gives an empty string, which the number readers turn into 0.
    const auto field = [&](size_t i) { return i < header.size() ? std::string(header[i]) : std::string(); };
    const int32_t layer = integerOf(field(0));
    // The layer number comes from stored text, so it is checked against the design's layers before
    // LevGet uses it.
    if (layer < 1 || layer > activeHeader().layerCount)
        return 0;
    uint8_t lev[LevRec::size];
    LevGet(layer, lev);
    if (!(getField(lev, LevRec::flags) & kLevFlagDocumentation))
        return 0;

    // The component needs a footprint to refer to, so an empty one without pads is made first.
    const int32_t fp = SymCreate();
    std::vector<uint8_t> sym(static_cast<size_t>(SymRec::bufferSize));
    DbDefault(DbKind::Sym, sym.data(), fp);
    setField(sym.data(), SymRec::name, int32_t(NameCreate(kDrawingName)));
    setField(sym.data(), SymRec::padCount, int16_t(0));
    SymPut(fp, sym.data());
    const StackupDesignState& state = stackupState();
    const DbRec& h = activeHeader();
    uint8_t c[CompRec::size] = {};
    setField(c, CompRec::name, int32_t(NameCreate(kDrawingName)));
    setField(c, CompRec::footprint, int16_t(fp));
    setField(c, CompRec::state, kDrawingCompState);
    setField(c, CompRec::x, state.noDrawingRemoved ? h.drillChartPos[0] - kDrawingOffsetX : state.drawingX);
    setField(c, CompRec::y, state.noDrawingRemoved ? h.drillChartPos[1] : state.drawingY);
    // The component must exist before the texts and outlines, because each of them stores its id
    // as owner.
    const int32_t comp = CompCreate();
    CompPut(comp, c);

    const std::string unit = stackupUnitText(storedStackupUnit());
    DrawingBuilder draw(comp, layer);
    // Distance from the top of the drawing to the next row, growing downwards.
    int32_t depth = 0;
    // Each line moves down by twice its text height. With height 4500 the lines start at 0, 9000,
    // 18000 and 27000, and the first layer row at 36000.
    const auto headerText = [&](const std::string& s, bool title = false) {
        depth += 2 * draw.text(s, kHeaderTextX, depth, title);
    };
    headerText(kDrawingName, true);
    headerText("TOTAL BOARD THICKNESS =" + field(1) + "(" + unit + ") +/-" + field(3) + "%");
    headerText("BOARD IMPEDANCE =" + field(2) + " ohms");
    const int32_t protection = integerOf(field(8));
    headerText(std::string("Via Protection : ") +
               (protection >= 0 && protection <= 4 ? kViaProtection[protection] : ""));

    const float topPlating = float(numberOf(field(4))), topWeight = float(numberOf(field(5)));
    const float bottomPlating = float(numberOf(field(6))), bottomWeight = float(numberOf(field(7)));
    // Used for the spacing until a row draws a text; a row without any text takes the height of
    // the row before.
    int32_t rowHeight = DrawingBuilder::kDefaultHeight;
    uint8_t r[StackupRec::size];
    for (size_t i = 1; i < texts.size(); ++i) {
        parseStackRec(texts[i].c_str(), r);
        const int32_t type = getField(r, StackupRec::type);
        const std::string name(reinterpret_cast<const char*>(bytesAt(r, StackupRec::name)));
        const std::string material(reinterpret_cast<const char*>(bytesAt(r, StackupRec::material)));
        // Gives the row width by type, and the next line centres it: 50000 starts at 25000, 75000
        // at 12500, the full width at 0. The range tests need the signal and plane codes to stay
        // consecutive.
        const int32_t w = type == StackupDielectric2                           ? 50000
                          : (type >= StackupTopSignal && type <= StackupPlane) ? 75000
                                                                               : kRowWidth;
        const int32_t left = (kRowWidth - w) / 2;
        std::string first, second;
        const float thickness = getFloat(r, StackupRec::thickness);
        if (type == StackupDielectric || type == StackupDielectric2) {
            first = name + " " + material;
            if (thickness != 0)
                second = fixedText(thickness, 6) + "(" + unit + ")";
        } else if (type >= StackupTopSignal && type <= StackupPlane) {
            first = outputNameOfLayer(name) + (type == StackupPlane ? " (Plane)" : " (Signal)");
            // The header's plating is added to the outer signal layers, so a thickness of 1.4 with
            // a plating of 0.7 is shown as 2.100000.
            const float t = thickness + (type == StackupTopSignal      ? topPlating
                                         : type == StackupBottomSignal ? bottomPlating
                                                                       : 0.0f);
            if (type == StackupTopSignal || type == StackupBottomSignal) {
                const float weight = type == StackupTopSignal ? topWeight : bottomWeight;
                // Outer layers show their weight even when the total thickness is 0; inner signals
                // and planes then have no second text.
                second = t == 0 ? fixedText(weight, 2) + "(oz)"
                                : fixedText(t, 6) + "(" + unit + ") " + fixedText(weight, 2) + "(oz)";
            } else if (t != 0) {
                second = fixedText(t, 6) + "(" + unit + ")";
            }
            // This changes the plane's own layer in the design, not the drawing.
            if (type == StackupPlane)
                planeEdge(name, getFloat(r, StackupRec::value524));
        } else if (type == StackupMaskTop || type == StackupMaskBottom) {
            first = outputNameOfLayer(name) + " (" + material + ")";
        } else {
            first = outputNameOfLayer(name);
        }
        if (!first.empty())
            rowHeight = draw.text(first, left, depth);
        // The second text starts to the right of the column by the height that the first one
        // returned, so the order of the two calls matters.
        if (!second.empty())
            rowHeight = draw.text(second, rowHeight + kSecondColumn, depth);
        // Mask, paste and silk rows are text without a box. For a row at depth 36000 with height
        // 4500 the box runs from -34000 down to -40500, the y of its text.
        if (type >= StackupDielectric && type <= StackupPlane)
            draw.rectangle(kObsKindDetail, left, kOutlineTop - depth, left + w, -depth - rowHeight);
        // A height of 4500 moves the next row down by 13000.
        depth += 2 * rowHeight + kRowGap;
    }
    const int32_t d = 2 * rowHeight;
    // The frame can be drawn only now that depth covers all rows. It leaves a margin of two text
    // heights, except at the right, where the edge is fixed.
    draw.rectangle(ObsKindComponentOutline, -d, d, kFrameRight, -depth - d);
    if (void* stored = CompGetPtr(comp))
        setBox(stored, CompRec::extents,
               {h.datumX - d, h.datumY - depth - d, h.datumX + kFrameRight, h.datumY + d});
    return 1;
}

// Converts the stored texts from the unit they are in to the design's display unit, then redraws.
// Returns 0 when both units are already the same, which keeps a second call from converting again.
int32_t changeStackUpRecUnits(uint8_t database) {
    if (database == 0)
        return 0;
    const ActiveDatabaseScope scope(database);
    const int32_t from = storedStackupUnit(), to = activeHeader().displayUnit;
    if (from == to)
        return 0;
    std::vector<std::string> texts = stackupTexts();
    int32_t layer = 0;
    if (!texts.empty()) {
        // Splitting into three keeps the commas behind the thickness inside f[2]. From mils to mm,
        // "20,62,50,10" becomes "20,1.574800, 50,10"; numberOf and integerOf skip the added blank.
        const auto f = splitFields(texts[0], 3);
        layer = integerOf(f[0]);
        const float total = convertStackupUnits(float(numberOf(f.size() > 1 ? f[1] : "")), from, to);
        texts[0] =
            std::string(f[0]) + "," + fixedText(total, 6) + ", " + std::string(f.size() > 2 ? f[2] : "");
        uint8_t r[StackupRec::size];
        for (size_t i = 1; i < texts.size(); ++i) {
            parseStackRec(texts[i].c_str(), r);
            setFloat(r, StackupRec::thickness,
                     convertStackupUnits(getFloat(r, StackupRec::thickness), from, to));
            // In a plane value524 is the edge that addStackDwg passes to planeEdge, a length, so
            // it has to follow the unit as well.
            if (getField(r, StackupRec::type) == StackupPlane)
                setFloat(r, StackupRec::value524,
                         convertStackupUnits(getFloat(r, StackupRec::value524), from, to));
            // Room for the 255 characters that createStackUpStorageStr writes at most, and the
            // terminator.
            char text[256];
            createStackUpStorageStr(r, text);
            texts[i] = text;
        }
        putStackupTexts(texts);
    }
    // Comes after the conversion, which needs the old unit, and before addStackDwg, which labels
    // the values with the remembered one. It also runs for a design without texts, so values
    // stored later count as being in the new unit.
    rememberStackupUnit(to);
    // Removal comes first because it records the place that addStackDwg uses. The result is 1 even
    // if no new drawing could be made.
    removeStackDwg(database, layer);
    addStackDwg(database);
    return 1;
}
