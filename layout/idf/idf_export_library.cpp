/*
 * Writes the library file: a header, then the records of the electrical components and after them
 * those of the mechanical ones, with each geometry name used once. IdfOutLibraryFile hands the
 * components to writeLibraryRecord, which collects name, height and part number and then takes the
 * first outline source that yields something, ending with a bounding box. The run object from
 * idfExportRun() carries the shared state: the set of names already written, and the placement
 * outlines, which IdfOutHeight refills for one component at a time and which are therefore valid
 * only after that call.
 */
#include "idf_export.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace pcb {

using boarddb::AttrRec;
using boarddb::CompRec;
using boarddb::element;
using boarddb::getField;
using boarddb::ObsCorner;
using boarddb::ObsRec;
using boarddb::setField;
using boarddb::SymPad;
using boarddb::SymRec;
using boarddb::ThruPad;
using boarddb::ThruRec;

namespace {

std::string libName(int32_t id) {
    const char* s = id ? NameStr(NameId(id)) : nullptr;
    return s ? s : "";
}

bool alreadyWritten(const std::string& geometry) {
    return idfExportRun().writtenGeometries.count(geometry) != 0;
}

void markWritten(const std::string& geometry) {
    idfExportRun().writtenGeometries.insert(geometry);
}

// The pads array is indexed by layer number, so a layer of 0 or below, the default in
// IdfExportRun, counts as no pad instead of reading an element.
bool hasPadOn(const uint8_t* thru, int32_t layer) {
    return layer > 0 && getField(element(thru, ThruRec::pads, layer), ThruPad::shape) != boarddb::ThruShapeNone;
}

// A mechanical component is kept by "Omit Mechanical Components" when it has more than one pad,
// or one pad with copper on an outer layer.
bool mechanicalKept(int32_t footprint) {
    if (footprint <= 0)
        return false;
    std::vector<uint8_t> fp(size_t{SymRec::bufferSize});
    SymGet(footprint, fp.data());
    const int32_t pads = getField(fp.data(), SymRec::padCount);
    if (pads > 1)
        return true;
    if (pads < 1)
        return false;
    const int32_t padstack = getField(element(fp.data(), SymRec::pads, 0), SymPad::padstack);
    if (padstack <= 0)
        return false;
    std::vector<uint8_t> thru(ThruRec::size);
    ThruGet(padstack, thru.data());
    const IdfExportRun& run = idfExportRun();
    return hasPadOn(thru.data(), run.top) || hasPadOn(thru.data(), run.bottom);
}

// A circle counts as closed whatever its corners are; another outline needs its first corner
// repeated exactly as the last. Corners (0,0), (100,0), (100,50), (0,0) pass, and the same list
// without its last entry does not.
bool closedOrCircle(const uint8_t* o) {
    const int32_t n = getField(o, ObsRec::cornerCount);
    if (getField(o, ObsRec::flags) & boarddb::ObsFlagCircle)
        return true;
    if (n < 2)
        return false;
    const uint8_t* a = element(o, ObsRec::corners, 0);
    const uint8_t* b = element(o, ObsRec::corners, n - 1);
    return getField(a, ObsCorner::x) == getField(b, ObsCorner::x) && getField(a, ObsCorner::y) == getField(b, ObsCorner::y);
}

// The loop of a component's outline as seen from the top: a bottom-side component's corners are
// mirrored back and its arcs turn the other way.
void writeLibLoop(int32_t component, std::vector<uint8_t> o) {
    uint8_t comp[CompRec::size];
    CompGet(component, comp);
    if (getField(comp, CompRec::state) & boarddb::CompStateMirrored) {
        const int32_t n = getField(o.data(), ObsRec::cornerCount);
        for (int32_t i = 0; i < n; ++i) {
            uint8_t* c = element(o.data(), ObsRec::corners, i);
            // The record is a copy taken by value, so the mirroring does not reach the database. A
            // corner at (300, 50) becomes (-300, 50).
            setField(c, ObsCorner::x, -getField(c, ObsCorner::x));
            const int16_t f = getField(c, ObsCorner::flags);
            // The direction is cleared in g and then set from the untouched f, so the second test
            // cannot turn back what the first one swapped.
            int16_t g = int16_t(f & ~boarddb::ObsCornerArc);
            if (f & boarddb::ObsCornerClockwise)
                g |= boarddb::ObsCornerCounterClockwise;
            if (f & boarddb::ObsCornerCounterClockwise)
                g |= boarddb::ObsCornerClockwise;
            setField(c, ObsCorner::flags, g);
        }
    }
    IdfOutLoop(o.data(), 0, true);
}

std::vector<uint8_t> obstacleRecord(int32_t id) {
    std::vector<uint8_t> r(ObsRec::bufferSize);
    ObsGet(id, r.data());
    return r;
}

// Last resort for a geometry without a usable outline: writes the bounding rectangle of the
// obstacles of the component and its footprint, or of the footprint's pad positions when those
// obstacles have no corners. Five points are written, the first repeated to close the loop. The
// 64-bit limits leave room for a centre plus its radius.
void writeBoxLoop(int32_t component, int32_t footprint) {
    int64_t minX = 2147483647, minY = 2147483647, maxX = -2147483647, maxY = -2147483647;
    auto add = [&](int64_t x, int64_t y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    };
    bool any = false;
    std::vector<int32_t> owned = IdfObstaclesOf(-component);
    if (footprint > 0) {
        const std::vector<int32_t>& ofFootprint = IdfObstaclesOf(footprint);
        owned.insert(owned.end(), ofFootprint.begin(), ofFootprint.end());
    }
    std::vector<uint8_t> r(ObsRec::bufferSize);
    for (const int32_t id : owned) {
        ObsGet(id, r.data());
        const int32_t n = getField(r.data(), ObsRec::cornerCount);
        // Corner 1 serves as the centre and half the span as the radius: centre (100, 100) with
        // span 40 gives 80 to 120 on both axes.
        if ((getField(r.data(), ObsRec::flags) & boarddb::ObsFlagCircle) && n >= 2) {
            const uint8_t* c = element(r.data(), ObsRec::corners, 1);
            const int64_t radius = IdfOutCircleSpan(r.data()) / 2;
            add(getField(c, ObsCorner::x) - radius, getField(c, ObsCorner::y) - radius);
            add(getField(c, ObsCorner::x) + radius, getField(c, ObsCorner::y) + radius);
        } else {
            for (int32_t i = 0; i < n; ++i) {
                const uint8_t* c = element(r.data(), ObsRec::corners, i);
                add(getField(c, ObsCorner::x), getField(c, ObsCorner::y));
            }
        }
        any = any || n > 0;
    }
    if (!any && footprint > 0) {
        std::vector<uint8_t> fp(size_t{SymRec::bufferSize});
        SymGet(footprint, fp.data());
        for (int32_t p = 0; p < getField(fp.data(), SymRec::padCount); ++p) {
            const uint8_t* pad = element(fp.data(), SymRec::pads, p);
            add(getField(pad, SymPad::x), getField(pad, SymPad::y));
            any = true;
        }
    }
    // With nothing measured the limits still hold their starting extremes, so a box from 0 to 1
    // replaces them. The two tests below widen a box without extent, such as that of a single pad,
    // by one unit.
    if (!any) {
        minX = minY = 0;
        maxX = maxY = 1;
    }
    if (maxX == minX)
        maxX += 1;
    if (maxY == minY)
        maxY += 1;
    const struct {
        int64_t x, y;
    } corners[] = {{minX, minY}, {minX, maxY}, {maxX, maxY}, {maxX, minY}, {minX, minY}};
    for (const auto& c : corners)
        IdfOutRecord("0   " + IdfPad(IdfOutLength(double(c.x)), 14) + "   " + IdfPad(IdfOutLength(double(c.y)), 14) +
                     "   0.00");
}

// Writes the record of one component's geometry, or nothing when the name is already in the set.
// The outline sources are tried in order: a closed detail obstacle of the component, its placement
// outlines, the footprint's component outline, the bounding box. The first that yields an outline
// ends the record and returns.
void writeLibraryRecord(int32_t component, bool mechanical) {
    const IdfExportOptions& options = idfExportOptions();
    const char* kind = mechanical ? "MECHANICAL" : "ELECTRICAL";
    const std::string geometry = IdfOutGeometryName(component);
    if (alreadyWritten(geometry))
        return;
    // Marked before the omit test, so a geometry left out here also stays out for later components
    // of the same name.
    markWritten(geometry);
    uint8_t comp[CompRec::size];
    CompGet(component, comp);
    const int32_t footprint = getField(comp, CompRec::footprint);
    if (mechanical && options.omitMechanical && !mechanicalKept(footprint))
        return;
    IdfOutRecord(std::string(".") + kind);
    // This call also fills placementOutlines for the component, so it must come before they are
    // read further down.
    const std::string height = IdfOutHeight(component);
    std::string part = IdfOutPartNumber(component);
    if (part.empty())
        part = geometry;
    const std::string units = idfExportRun().metric ? "MM" : "THOU";
    IdfOutRecord(IdfPad(geometry, -30) + " " + IdfPad(part, -20) + " " + IdfPad(units, -5) + " " + height);
    const std::string end = std::string(".END_") + kind;
    if (!options.noSilkscreen) {
        for (const int32_t id : IdfObstaclesOf(-component)) {
            std::vector<uint8_t> o = obstacleRecord(id);
            if (getField(o.data(), ObsRec::obsKind) == boarddb::ObsKindDetail && closedOrCircle(o.data())) {
                writeLibLoop(component, std::move(o));
                IdfOutRecord(end);
                return;
            }
        }
    }
    // The list is sorted by falling height, so the tallest outline takes the plain geometry name.
    // The others follow as _extra_1, _extra_2 and so on, each a full record with its own height.
    const auto outlines = idfExportRun().placementOutlines;
    if (!outlines.empty()) {
        writeLibLoop(component, obstacleRecord(outlines[0].obstacle));
        IdfOutRecord(end);
        for (size_t n = 1; n < outlines.size(); ++n) {
            IdfOutRecord(std::string(".") + kind);
            IdfOutRecord(IdfPad(IdfOutExtraName(geometry, int(n)), -30) + " " + IdfPad(part, -20) + " " +
                         IdfPad(units, -5) + " " + IdfOutLength(outlines[n].height));
            writeLibLoop(component, obstacleRecord(outlines[n].obstacle));
            IdfOutRecord(end);
        }
        return;
    }
    // A footprint's outline is written as stored, without the mirroring that writeLibLoop applies
    // to a component's own.
    for (const int32_t id : footprint > 0 ? IdfObstaclesOf(footprint) : std::vector<int32_t>{}) {
        std::vector<uint8_t> o = obstacleRecord(id);
        if (getField(o.data(), ObsRec::obsKind) == boarddb::ObsKindComponentOutline) {
            IdfOutLoop(o.data(), 0, true);
            IdfOutRecord(end);
            return;
        }
    }
    writeBoxLoop(component, footprint);
    IdfOutRecord(end);
}

// Accepts a text that is as a whole a finite number of 0 or more. from_chars takes no leading
// plus, so it is stepped over: "+2.5" passes, while "2.5mm" fails because parsing stops before the
// end.
bool isNumberText(const std::string& text) {
    double v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    if (b != e && *b == '+')
        ++b;
    const auto [end, ec] = std::from_chars(b, e, v);
    return b != e && ec == std::errc() && end == e && std::isfinite(v) && v >= 0;
}

} // namespace

std::string IdfComponentAttribute(int32_t component, const char* name) {
    // Names are searched from the highest number down, ignoring case. A matching name for which
    // the component has no attribute does not end the search.
    for (int32_t n = SchemAttribLimit(0); n >= 0; --n) {
        AttrNameEntry entry{};
        GetQueryAttrib(n, 0, &entry);
        if (!entry.name || strcasecmp(entry.name, name) != 0)
            continue;
        uint8_t attr[AttrRec::size];
        if (AttrGet(boarddb::AttrKeyUser, boarddb::DbKind::Comp, component, entry.number, attr) == 1)
            return libName(getField(attr, AttrRec::text));
    }
    return {};
}

// A MECHANICAL_MODEL attribute replaces the footprint name. That name is marked as written right
// here, so writeLibraryRecord finds it in the set and writes no record for it. Calling this
// function can thus change the run's state.
std::string IdfOutGeometryName(int32_t component) {
    const std::string model = IdfComponentAttribute(component, "MECHANICAL_MODEL");
    if (!model.empty()) {
        const std::string name = IdfOutName(model);
        markWritten(name);
        return name;
    }
    uint8_t comp[CompRec::size];
    CompGet(component, comp);
    int32_t footprint = getField(comp, CompRec::footprint);
    if (footprint <= 0)
        return IdfOutName("NOFOOTPRINT");
    std::vector<uint8_t> fp(size_t(SymRec::sizeFor(0)));
    SymGetHeader(footprint, fp.data());
    if (idfExportOptions().useLibraryFootprints) {
        // Parent links are followed to the end, at most once per footprint.
        DbRec h{};
        DbGet(&h);
        for (int32_t hops = 0; hops < h.footprintCount; ++hops) {
            const int32_t parent = getField(fp.data(), SymRec::original);
            // An empty link, a link to itself or one beyond the footprint count ends the walk at
            // the footprint reached so far; a ring of links ends by the hop limit.
            if (parent <= 0 || parent == footprint || parent > h.footprintCount)
                break;
            footprint = parent;
            SymGetHeader(footprint, fp.data());
        }
    }
    return IdfOutName(libName(getField(fp.data(), SymRec::name)));
}

std::string IdfOutPartNumber(int32_t component) {
    const std::string value = IdfComponentAttribute(component, "VALUE");
    if (!value.empty())
        return IdfOutName(value);
    uint8_t comp[CompRec::size];
    CompGet(component, comp);
    return IdfOutName(libName(getField(comp, CompRec::value)));
}

// True when at least one pad lies on the bottom alone and none on the top alone. Pads with a shape
// on the drill layer count for neither side, so a footprint made only of those gives false.
bool IdfOutBottomOnly(int32_t footprint) {
    if (footprint <= 0)
        return false;
    const IdfExportRun& run = idfExportRun();
    std::vector<uint8_t> fp(size_t{SymRec::bufferSize});
    SymGet(footprint, fp.data());
    std::vector<uint8_t> thru(ThruRec::size);
    bool bottomOnly = false, topOnly = false;
    int32_t previous = -1;
    for (int32_t p = 0; p < getField(fp.data(), SymRec::padCount); ++p) {
        const int32_t padstack = getField(element(fp.data(), SymRec::pads, p), SymPad::padstack);
        if (padstack == previous || padstack <= 0)
            continue;
        previous = padstack;
        ThruGet(padstack, thru.data());
        if (hasPadOn(thru.data(), run.drill))
            continue;
        const bool top = hasPadOn(thru.data(), run.top), bottom = hasPadOn(thru.data(), run.bottom);
        bottomOnly = bottomOnly || (bottom && !top);
        topOnly = topOnly || (top && !bottom);
    }
    return bottomOnly && !topOnly;
}

// Gives the height as text: a numeric COMPHEIGHT attribute exactly as typed, else the largest
// outline height, else the default height option. It rebuilds placementOutlines for this component
// even when the attribute settles the height.
std::string IdfOutHeight(int32_t component) {
    IdfExportRun& run = idfExportRun();
    run.placementOutlines.clear();
    std::string height = IdfComponentAttribute(component, "COMPHEIGHT");
    if (!height.empty() && !isNumberText(height)) {
        TrWarning("COMPHEIGHT \"%s\" of a component is not a height; the component's outlines give it\n",
                  height.c_str());
        height.clear();
    }
    std::vector<uint8_t> r(ObsRec::bufferSize);
    int32_t largest = -1;
    for (const int32_t id : IdfObstaclesOf(-component)) {
        ObsGet(id, r.data());
        if (getField(r.data(), ObsRec::obsKind) != boarddb::ObsKindComponentOutline)
            continue;
        const int32_t value = getField(r.data(), ObsRec::width);
        auto& list = run.placementOutlines;
        size_t at = 0;
        // Keeps the list sorted by falling height. An equal height goes in front of its equals,
        // except when the list holds just that one entry: ids 1, 2, 3, all of height 100, end up
        // as 3, 1, 2.
        while (at < list.size() && list[at].height > value)
            ++at;
        if (at < list.size() && list[at].height == value && list.size() == 1)
            ++at;
        list.insert(list.begin() + std::ptrdiff_t(at), IdfExportRun::Outline{id, value});
        // An outline of height 60 stays in the list but does not count here: 60 and 40 give 40,
        // and 60 alone leaves -1, so the default height is used.
        if (value != 60)
            largest = std::max(largest, value);
    }
    if (!height.empty())
        return height;
    if (largest >= 0)
        return IdfOutLength(largest);
    return TrFixed(idfExportOptions().defaultHeight, 6);
}

// The suffix goes inside a closing quote so that the name stays one field: "CAP 1" with its quotes
// and n of 1 becomes "CAP 1_extra_1".
std::string IdfOutExtraName(const std::string& text, int n) {
    const std::string extra = "_extra_" + std::to_string(n);
    if (!text.empty() && text.back() == '"')
        return text.substr(0, text.size() - 1) + extra + "\"";
    return text + extra;
}

void IdfOutLibraryFile() {
    IdfOutRecord(".HEADER");
    // The program's name as the library file gives it, quoted: it is one field of the record.
    IdfOutRecord("LIBRARY_FILE   2.0   \"Torvy Layout\" " + IdfOutDateText() + " 1.0");
    IdfOutRecord(".END_HEADER");
    DbRec h{};
    DbGet(&h);
    uint8_t comp[CompRec::size];
    // The set of written names spans both passes, so a geometry used by both kinds is not written
    // again as MECHANICAL.
    for (int pass = 0; pass < 2; ++pass) {
        const bool mechanical = pass == 1;
        for (int32_t c = 1; c <= h.compCount; ++c) {
            CompGet(c, comp);
            if (getField(comp, CompRec::kindFlags) & (boarddb::CompKindFreeVia | boarddb::CompKindTestPoint))
                continue;
            if (((getField(comp, CompRec::state) & boarddb::CompStateNonElectric) != 0) != mechanical)
                continue;
            writeLibraryRecord(c, mechanical);
        }
    }
}

} // namespace pcb
