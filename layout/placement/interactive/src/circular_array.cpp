// The circular part array.
#include "pcb/placement/interactive/circular_array.h"

#include "pcb/placement/interactive/place_commit.h"
#include "place_internal.h"

#include "pcb/angle_text.h"
#include "pcb/board_edit/footprint_change.h"
#include "pcb/edit/edit_context.h"
#include "pcb/messages.h"
#include "pcb/program_ini.h"
#include "pcb/placement/placer_text.h"

#include "boarddb/components.h"
#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "boarddb/names.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace pcb::place {

using namespace boarddb;

namespace {

int16_t turn(double minutes) {
    double r = std::fmod(minutes, 21600.0);
    if (r < 0)
        r += 21600;
    return int16_t(std::lround(r) % 21600);
}

// The size of a part of the footprint: the diagonal of its pads' box (turned as it may be).
double partSize(int32_t footprint) {
    CompBuf c{};
    DbDefault(DbKind::Comp, c.data(), 1);
    setField(c.data(), CompRec::footprint, int16_t(footprint));
    CompIsOffBoard(c.data());
    const DbBox b = getBox(c.data(), CompRec::extents);
    return std::hypot(double(b.right) - b.left, double(b.top) - b.bottom);
}

// A component record of the footprint (for the footprint's base).
CompBuf footprintHolder(int32_t footprint) {
    CompBuf c{};
    setField(c.data(), CompRec::footprint, int16_t(footprint));
    return c;
}

std::string nextName(std::string name) {
    char text[256] = {};
    std::snprintf(text, sizeof text, "%s", name.c_str());
    NameIncr(text, 255);
    return text;
}

// The point of an unturned part at the origin that the place-by choice puts on the circle.
std::array<int32_t, 2> referencePoint(int32_t footprint, int placeBy) {
    if (placeBy == 4) {
        uint8_t head[SymRec::storedHeadSize] = {};
        SymGetHeader(footprint, head);
        return {getField(head, SymRec::originX), getField(head, SymRec::originY)};
    }
    if (placeBy != 2 && placeBy != 3)
        return {0, 0};
    CompBuf c{};
    DbDefault(DbKind::Comp, c.data(), 1);
    setField(c.data(), CompRec::footprint, int16_t(footprint));
    const auto pads = padCentres(c.data());
    if (pads.empty())
        return {0, 0};
    if (placeBy == 3)
        return pads[0];
    int32_t l = pads[0][0], r = l, b = pads[0][1], t = b;
    for (const auto& p : pads)
        l = std::min(l, p[0]), r = std::max(r, p[0]), b = std::min(b, p[1]), t = std::max(t, p[1]);
    return {int32_t((int64_t(l) + r) / 2), int32_t((int64_t(b) + t) / 2)};
}

// The parts whose footprint is a copy of `base` (and that the edit does not hold) take
// `footprint`, keeping their pins' nets, in the open level; false (and nothing switched) when
// one of them lacks a connected pin or the designer cancelled.
bool switchCopiedFootprints(int32_t base, int32_t footprint) {
    if (base <= 0 || base == baseFootprint(footprintHolder(footprint)))
        return true;
    std::vector<int32_t> parts;
    for (int32_t id = 1, n = compCount(); id <= n; ++id) {
        if (AltFind(DbKind::Comp, id) != 0)
            continue;
        const CompBuf c = altComp(id);
        if (getField(c.data(), CompRec::footprint) != base && baseFootprint(c) == base)
            parts.push_back(id);
    }
    AltPush();
    for (const int32_t id : parts)
        if (CompReplaceFootprint(id, footprint) != 1) {
            AltPop(0);
            return false;
        }
    AltPop(1);
    return true;
}

} // namespace

std::vector<ArrayPlace> circularArrayPlaces(const CircularArray& a) {
    std::vector<ArrayPlace> out;
    const auto ref = a.footprint >= 1 && a.footprint <= designHeader().footprintCount
                         ? referencePoint(a.footprint, a.placeBy)
                         : std::array<int32_t, 2>{0, 0};
    for (int k = 0; k < a.count; ++k) {
        int32_t dx = a.startX - a.centreX, dy = a.startY - a.centreY;
        ArcRotateDbl(&dx, &dy, k * a.between);
        const int16_t rot = turn(double(a.partAngle) + a.addedAngle + k * double(RoundToInt(a.increment)));
        int32_t x = a.centreX + dx, y = a.centreY + dy;
        // The reference point turned with the part: exact on whole quarter turns (the cosine of a
        // quarter turn in floating point is not 0, and truncating lost a unit there).
        int32_t rx = ref[0], ry = ref[1];
        if (rot != 0)
            ArcRotateDbl(&rx, &ry, rot);
        x -= rx, y -= ry;
        out.push_back({x, y, rot});
    }
    return out;
}

std::string circularArrayRefusal(const CircularArray& a) {
    if (a.refdes.empty() || a.refdes.size() > 31)
        return "Give the first reference designator (at most 31 characters).";
    if (CompFind(a.refdes.c_str()) > 0)
        return "A component named " + a.refdes + " exists already.";
    if (a.group < 0 || a.group > 100)
        return "The group lies in 0..100.";
    if (a.firstPart != 0 && (a.firstPart < 1 || a.firstPart > designHeader().compCount ||
                             baseFootprint(altComp(a.firstPart)) != baseFootprint(footprintHolder(a.footprint))))
        return "The selected part is not of the array's footprint.";
    if (a.count < 1 || a.count > 32000 || designHeader().compCount + int64_t(a.count) > 32000)
        return "The part count lies in 1..32000, and the design holds at most 32000 components.";
    if (a.footprint < 1 || a.footprint > designHeader().footprintCount)
        return "Choose the footprint of the parts.";
    if (!std::isfinite(a.between) || !std::isfinite(a.increment) ||
        std::abs(a.count * a.between) > 21600.0 + 1e-6)
        return "The parts do not fit one turn of the circle.";
    if (!inWorkspace(std::min(a.centreX, a.startX), std::min(a.centreY, a.startY),
                     std::max(a.centreX, a.startX), std::max(a.centreY, a.startY)))
        return placement::placerText(52900);
    if (a.count > 1) {
        // Neighbours stand a chord apart: it must hold a part.
        const double radius = std::hypot(double(a.startX) - a.centreX, double(a.startY) - a.centreY);
        const double chord = 2 * radius * std::abs(std::sin(a.between * M_PI / 21600.0));
        if (chord < partSize(a.footprint))
            return placement::placerText(52902);
    }
    for (const ArrayPlace& p : circularArrayPlaces(a))
        if (!inWorkspace(p.x, p.y, p.x, p.y))
            return placement::placerText(52900);
    return {};
}

int circularArrayApply(const CircularArray& a) {
    const std::string why = circularArrayRefusal(a);
    if (!why.empty()) {
        UMessageInfo(why);
        return 0;
    }
    // The held parts' level (the first part's) or a new one takes the array.
    while (AltGetDepth() > (a.firstPart > 0 ? 1 : 0))
        AltPop(1);
    if (AltGetDepth() == 0)
        AltPush();
    if (a.firstPart == 0 && !switchCopiedFootprints(a.switchFrom, a.footprint)) {
        AltPop(0);
        return 0;
    }
    const std::vector<ArrayPlace> places = circularArrayPlaces(a);
    size_t first = 0;
    if (a.firstPart > 0) {
        // The selected part takes the first place (it stays when it stands there already).
        CompBuf c = altComp(a.firstPart);
        const ArrayPlace& p = places[0];
        shiftComp(c, p.x - getField(c.data(), CompRec::x), p.y - getField(c.data(), CompRec::y));
        setField(c.data(), CompRec::rotation, p.rotation);
        setField(c.data(), CompRec::group, int16_t(a.group));
        CompIsOffBoard(c.data());
        putComp(a.firstPart, c);
        first = 1;
    }
    std::string name = a.refdes;
    int32_t id = designHeader().compCount;
    for (size_t k = first; k < places.size(); ++k) {
        const ArrayPlace& p = places[k];
        while (CompFind(name.c_str()) > 0)
            name = nextName(name);
        CompBuf c{};
        DbDefault(DbKind::Comp, c.data(), ++id);
        // The part's own copy of the footprint, with the footprint's obstacles and texts.
        const int copy = CompPrivateFootprint(id, name, a.footprint);
        setField(c.data(), CompRec::name, int32_t(NameCreate(name.c_str())));
        setField(c.data(), CompRec::footprint, int16_t(copy > 0 ? copy : a.footprint));
        setField(c.data(), CompRec::group, int16_t(a.group));
        setField(c.data(), CompRec::x, p.x);
        setField(c.data(), CompRec::y, p.y);
        setField(c.data(), CompRec::rotation, p.rotation);
        CompIsOffBoard(c.data()); // the extents of its pads
        const int32_t at = AltPut(DbKind::Comp, id, 0, c.data());
        edit::setEntryFlags(at, kAltViewNew, 0);
        name = nextName(name);
    }
    UNotifyPanes(30050);
    placeCommit(false);
    return 1;
}

} // namespace pcb::place
