// The component, net, connection, segment, obstacle and text sections.
#include "section_tools.h"

#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/libraries.h"
#include "boarddb/nets.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/packages.h"
#include "boarddb/reach.h"
#include "boarddb/ratsnest.h"
#include "boarddb/sym_rec.h"
#include "boarddb/texts.h"
#include "keyword_codes.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace interchange {

using namespace boarddb;

namespace {

// objectRef takes its name lookup as a function argument, and this and the next three functions
// give the searches of the four tables one common signature. Callers treat a result of zero or
// less as not found.
int32_t findFootprint(const char* name) {
    return SymFind(name);
}
int32_t findComponent(const char* name) {
    return CompFind(name);
}
int32_t findNet(const char* name) {
    return NetFind(name);
}
int32_t findPackage(const char* name) {
    return PackFind(name);
}

// The pad (1-based) of footprint `fp` named by the current token: a number from 1 to the pad
// count, or a pin name compared with the pads' names (from the first pad on, or from the last
// one back). 0 when there is none.
int32_t padOf(Conversion& c, int32_t fp, bool lastMatch) {
    // Callers may pass a footprint of 0 or one from a stale record. The range is checked here
    // because the record is read by number right after.
    if (fp <= 0 || fp > header().footprintCount)
        return 0;
    std::vector<uint8_t> sym(SymRec::bufferSize);
    SymGet(fp, sym.data());
    // The count comes from the stored record and bounds the loop below, so it is held to the
    // number of pads the buffer can contain.
    const int32_t pads = std::clamp<int32_t>(getField(sym.data(), SymRec::padCount), 0, SymRec::maxPads);
    int32_t found = 0;
    // An integer is the pad's position and is not compared with pin names. On a footprint with 14
    // pads, 14 gives pad 14, while 0 and 15 give none.
    if (c.lex().kind == LEX_INT) {
        found = c.lex().value >= 1 && c.lex().value <= pads ? c.lex().value : 0;
    } else if (c.lex().kind == LEX_NAME) {
        // Pads hold name ids rather than strings, so the token is turned into an id once. An id of
        // 0 means the name is in no table entry; the loop then does not start, which keeps unnamed
        // pads from matching.
        const NameId wanted = NameFind(c.lex().string.c_str());
        for (int32_t i = 0; wanted != 0 && i < pads; ++i) {
            if (uint32_t(getField(sym.data() + SymRec::pads.at(i), SymPad::pinName)) != wanted)
                continue;
            // When pads 2 and 5 share the wanted name, parseConn (lastMatch false) gets 2 and
            // parseObs (lastMatch true) gets 5.
            found = i + 1;
            if (!lastMatch)
                break;
        }
    }
    // The token is consumed only on a match. After a 0 it is still the current one when the caller
    // reports its error.
    if (found > 0)
        c.next();
    return found;
}

// Does no range check of its own: the component number must come from a successful objectRef or
// from an owner field that readOwner filled. The footprint it returns is checked by padOf.
int16_t componentFootprint(int32_t comp) {
    std::vector<uint8_t> rec(CompRec::size);
    CompGet(comp, rec.data());
    return getField(rec.data(), CompRec::footprint);
}

// A layer number from 0 (or `lowest`) to the design's layer count, consumed.
bool layerIn(Conversion& c, int32_t& out, int32_t lowest = 0) {
    return c.intIn(out, lowest, header().layerCount);
}

// The owner of an obstacle or a text: "SYM" footprint (positive) or "COMP" component (negative).
void readOwner(Conversion& c, int32_t code, uint8_t* rec, RecField<int16_t> field, unsigned symUnknown,
               unsigned compUnknown) {
    const DbRec h = header();
    if (code == K_SYM) {
        // An empty SYM list sets the owner back to 0, meaning none. A reference that cannot be
        // resolved leaves the field as it was, for SYM and COMP alike.
        if (c.lex().kind == LEX_CLOSE) {
            setField(rec, field, int16_t(0));
        } else if (const int32_t fp = objectRef(c, h.footprintCount, findFootprint, symUnknown); fp > 0) {
            setField(rec, field, int16_t(fp));
        }
    } else if (const int32_t comp = objectRef(c, h.compCount, findComponent, compUnknown); comp > 0) {
        // The sign tells the two kinds of owner apart in one 16-bit field: footprint 12 is stored
        // as 12, component 12 as -12. parseObs relies on this when it looks up an owner's pad.
        setField(rec, field, int16_t(-comp));
    }
}

// Whether the extents of a record as the store derives them (on a copy) lie within the board's
// reach: a track, via or text as wide as the range around a corner within it would not.
bool extentsWithinReach(Conversion& c, const uint8_t* record, size_t size, void (*calcMinMax)(void*), RecBox box) {
    // calcMinMax writes the extents into the record it is given, so it works on a copy and the
    // caller's record stays as parsed. The size has to cover the whole buffer, corners included,
    // not just the fixed part.
    std::vector<uint8_t> copy(record, record + size);
    calcMinMax(copy.data());
    const DbBox e = getBox(copy.data(), box);
    if (DbBoxWithinReach(e))
        return true;
    // Names the first side found out of range, in the order left, bottom, right, top, and stops
    // there, so one object gives one message.
    for (const int32_t v : {e.left, e.bottom, e.right, e.top})
        if (!DbWithinReach(v)) {
            c.lexer.LexError("The object would reach beyond what the board can hold, to " + std::to_string(v));
            break;
        }
    return false;
}

} // namespace

// Reads one component section into a local record, settles its footprint, stores it and then reads
// it back to learn whether the store took it. The footprint is settled after the loop because
// PART, VALUE and SYM may come in any order.
void parseComp(Conversion& c) {
    // A copy of the counts from before objectNumber runs. Code further down calls header() again
    // where it needs the current footprint count, since loading a footprint can raise it.
    const DbRec h = header();
    const int32_t id =
        objectNumber(c, h.compCount, 31999, 0, 43433, CompCreate, InfoComponents, 43436, h.compCount + 1);
    if (id <= 0)
        return;
    // The stored record is the starting point, so fields that the section does not mention keep
    // the values they had.
    uint8_t comp[CompRec::size] = {};
    CompGet(id, comp);
    if (c.lex().kind == LEX_NAME)
        setField(comp, CompRec::name, int32_t(nameOf(c)));
    // Counts N lists: the first sets the name, the second the part name, the third the value, and
    // further ones are ignored. A name directly after the component's number is not counted, so a
    // first N list replaces it.
    int names = 0;
    bool footprintSet = false;
    // Kept even when the lookup of that name fails, because the part tables are tried with it
    // after the loop.
    std::string footprintName;
    forEachItem(
        c, c.section,
        [&](int32_t code) {
            int32_t v = 0;
            auto state = [&](uint16_t bit, bool inverted = false) {
                readFlag<uint16_t>(c, comp, CompRec::state, bit, inverted);
            };
            auto kind = [&](uint16_t bit) { readFlag<uint16_t>(c, comp, CompRec::kindFlags, bit); };
            switch (code) {
            case K_N: {
                const RecField<int32_t> which[3] = {CompRec::name, CompRec::partName, CompRec::value};
                if (names < 3)
                    setField(comp, which[names++], int32_t(nameOf(c)));
                break;
            }
            case K_PART:
                setField(comp, CompRec::partName, int32_t(nameOf(c)));
                break;
            case K_VALUE:
                setField(comp, CompRec::value, int32_t(nameOf(c)));
                break;
            case K_UID:
                if (anyInt(c, v))
                    setField(comp, CompRec::uid, v);
                break;
            case K_GROUP:
                if (c.intIn(v, 0, 32000))
                    setField(comp, CompRec::group, int16_t(v));
                break;
            case K_R:
                if (rotation(c, v))
                    setField(comp, CompRec::rotation, int16_t(((v % 21600) + 21600) % 21600));
                break;
            case K_MIRROR:
                c.intIn(v, 0, 16000); // accepted, changes nothing
                break;
            case K_ENABLED:
                // The file states the positive sense while the record holds the negative one, so
                // the flag is inverted here and for PLACED. The remaining state keywords match
                // their bits directly.
                state(CompStateDisabled, true);
                break;
            case K_PLACED:
                state(CompStateUnplaced, true);
                break;
            case K_LOCKED:
                state(CompStateLocked);
                break;
            case K_FIXED:
                state(CompStateFixed);
                break;
            case K_KEY:
                state(CompStateKey);
                break;
            case K_MIRRORED:
                state(CompStateMirrored);
                break;
            case K_NONELECTRIC:
                state(CompStateNonElectric);
                break;
            case K_NORENAME:
                state(CompStateNameFrozen);
                break;
            case K_VIA:
                kind(CompKindFreeVia);
                break;
            case K_TESTPT:
                kind(CompKindTestPoint);
                break;
            case K_JUMPER:
                kind(CompKindJumper);
                break;
            case K_BLOCKHOLDER:
                kind(CompKindBlockHolder);
                break;
            case K_SYM: {
                int32_t fp = 0;
                if (c.lex().kind == LEX_INT) {
                    // The count is read afresh, so a footprint loaded earlier in this same section
                    // can already be referred to by number.
                    fp = c.lex().value >= 1 && c.lex().value <= header().footprintCount ? c.lex().value : 0;
                } else if (c.lex().kind == LEX_NAME) {
                    footprintName = c.lex().string;
                    fp = SymFind(footprintName.c_str());
                    // The design is searched first, and the libraries are asked only when it lacks
                    // the name, so a footprint already present is not loaded again.
                    if (fp <= 0)
                        fp = DbLoadSym(footprintName.c_str(), "");
                }
                if (fp <= 0) {
                    // footprintSet stays false here, so the section goes on and the footprint is
                    // looked for in the part tables after the loop.
                    c.lexer.LexErrorMsg(43009);
                    break;
                }
                c.next();
                setField(comp, CompRec::footprint, int16_t(fp));
                footprintSet = true;
                break;
            }
            case K_PACKAGE:
                // A package is given by number or by name. For a number the upper limit is the
                // smaller of 5000 and the design's package count: with 12 packages, 13 is refused.
                // A refused value leaves the field unchanged.
                if (c.lex().kind == LEX_INT) {
                    if (c.intIn(v, 0, std::min<int32_t>(5000, header().packageCount)))
                        setField(comp, CompRec::package, int16_t(v));
                } else if ((v = objectRef(c, header().packageCount, findPackage, 43007)) > 0) {
                    setField(comp, CompRec::package, int16_t(v));
                }
                break;
            default:
                break;
            }
        },
        [&]() {
            int32_t x = 0, y = 0;
            if (readPair(c, x, y))
                setField(comp, CompRec::x, x), setField(comp, CompRec::y, y);
        });
    if (!footprintSet) {
        // The part tables give the footprint: by the part name, else by the footprint name.
        const int32_t partName = getField(comp, CompRec::partName);
        bool loaded = partName != 0 && DbLoadPart(id, comp) != 0;
        if (!loaded && !footprintName.empty()) {
            // DbLoadPart works from the record's part name, so the footprint's name is put there
            // for the second attempt. The real part name, which may be 0, is restored right after;
            // without that the component would be stored under the wrong part.
            setField(comp, CompRec::partName, int32_t(NameCreate(footprintName.c_str())));
            loaded = DbLoadPart(id, comp) != 0;
            setField(comp, CompRec::partName, partName);
        }
        // A part that loads but yields no footprint counts as a failure too, since the record must
        // not go on with a footprint of 0 or less.
        if (!loaded || getField(comp, CompRec::footprint) <= 0) {
            c.lexer.LexErrorMsg(43439);
            setField(comp, CompRec::footprint, int16_t(1));
        }
    }
    // A component on a footprint the design does not hold is never stored.
    if (getField(comp, CompRec::footprint) > header().footprintCount) {
        // This also catches the fallback above in a design without footprints: 1 is greater than
        // 0, so the component is reported and not stored.
        c.lexer.LexErrorMsg(43009);
        return;
    }
    CompPut(id, comp);
    // The store refuses a component whose pins would lie beyond the board's reach, and keeps
    // what it held before.
    uint8_t stored[CompRec::size] = {};
    CompGet(id, stored);
    // These four fields decide where the pins lie. A difference in any one shows that the store
    // kept its earlier record; names and flags need no comparison for that.
    if (getField(stored, CompRec::x) != getField(comp, CompRec::x) ||
        getField(stored, CompRec::y) != getField(comp, CompRec::y) ||
        getField(stored, CompRec::footprint) != getField(comp, CompRec::footprint) ||
        getField(stored, CompRec::rotation) != getField(comp, CompRec::rotation))
        c.lexer.LexErrorMsg(43276);
}

// Reads one net section on top of the stored record and writes it back at the end. A net has no
// coordinates, so this parser walks lists with forEachList, where the others use forEachItem with
// a second callback for coordinate pairs.
void parseNet(Conversion& c) {
    const DbRec h = header();
    const int32_t id =
        objectNumber(c, h.netCount, 9999, 0, 43140, NetCreate, InfoNets, 43144, h.netCount + 1);
    if (id <= 0)
        return;
    uint8_t net[NetRec::size] = {};
    NetGet(id, net);
    if (c.lex().kind == LEX_NAME)
        setField(net, NetRec::name, int32_t(nameOf(c)));
    // Set by a layer that cannot be resolved. From then on the remaining lists are passed over and
    // the net is not written, so changes read earlier in the section are dropped as well.
    bool badLayer = false;
    forEachList(c, c.section, [&](int32_t code) {
        if (badLayer)
            return;
        int32_t v = 0;
        auto flag = [&](uint16_t bit, bool inverted = false) {
            readFlag<uint16_t>(c, net, NetRec::flags, bit, inverted);
        };
        // A field is written only when the value is not negative and c.length accepts it. W, MIN
        // and MAX ask for scaling, while BW, BMIN and BMAX do not. Both spellings write the same
        // field, so the later one in the section wins.
        auto length = [&](RecField<int32_t> field, bool scaled) {
            if (nonNegative(c, v) && c.length(v, scaled, v))
                setField(net, field, v);
        };
        switch (code) {
        case K_N:
            setField(net, NetRec::name, int32_t(nameOf(c)));
            break;
        case K_UID:
            if (anyInt(c, v))
                setField(net, NetRec::uid, v);
            break;
        case K_W:
            length(NetRec::width, true);
            break;
        case K_BW:
            length(NetRec::width, false);
            break;
        case K_MIN:
            length(NetRec::minWidth, true);
            break;
        case K_BMIN:
            length(NetRec::minWidth, false);
            break;
        case K_MAX:
            length(NetRec::maxWidth, true);
            break;
        case K_BMAX:
            length(NetRec::maxWidth, false);
            break;
        case K_L: {
            int32_t layer = -1;
            if (c.lex().kind == LEX_NAME) {
                layer = LevFind(c.lex().string.c_str());
                if (layer <= 0) {
                    c.lexer.LexErrorMsg(43008);
                    badLayer = true;
                    return;
                }
                c.next();
            } else if (!c.intIn(layer, 0, 30)) {
                badLayer = true;
                return;
            }
            // The flag follows the layer in the same list, so the layer token has to be consumed
            // first. It is read for layer 0 too, though that layer has no bit and changes nothing.
            const bool on = c.lexer.LexBool();
            // The layer mask holds layer L in bit L - 1, as the router reads it.
            if (layer >= 1)
                setFlag<int32_t>(net, NetRec::layerMask, int32_t(1u << (layer - 1)), on);
            break;
        }
        case K_RECONN: {
            static const std::pair<const char*, uint8_t> styles[] = {
                {"NONE", 1}, {"VERT", 2}, {"HORZ", 4}, {"MIN", 8}, {"STD", 16}, {"MAX", 32}, {"ECL", 64}};
            // The value for NONE is the starting point, so a word that is not in the table gives
            // the same style as NONE.
            uint8_t style = 1;
            for (const auto& [word, value] : styles)
                if (c.lex().string == word)
                    style = value;
            setField(net, NetRec::style, style);
            break;
        }
        case K_COLOR:
            if (anyInt(c, v))
                setField(net, NetRec::colour, v);
            break;
        case K_GROUP:
            if (c.intIn(v, 0, 255))
                setField(net, NetRec::group, uint8_t(v));
            break;
        case K_WEIGHT:
            if (c.intIn(v, 0, 100))
                setField(net, NetRec::weight, uint8_t(v));
            break;
        case K_ENABLED:
            // ENABLED, SHOVE, RIPUP, SHARE and RECONNECT grant something that the record stores as
            // a prohibition, hence the inversion. The flags from RECONNEED on are stored in the
            // sense the file gives them.
            flag(NetFlagDisabled, true);
            break;
        case K_SHOVE:
            flag(NetFlagNoShove, true);
            break;
        case K_RIPUP:
            flag(NetFlagNoRipUp, true);
            break;
        case K_SHARE:
            flag(NetFlagNoSharing, true);
            break;
        case K_RECONNECT:
            flag(NetFlagNoReconnect, true);
            break;
        case K_RECONNEED:
            flag(NetFlagNeedsReconnect);
            break;
        case K_NETVIARESTRICT:
            flag(NetFlagViaRule);
            break;
        case K_TEMP:
            flag(NetFlagTemporary);
            break;
        case K_HIGHLIGHT:
            flag(NetFlagHighlight);
            break;
        case K_TESTPT:
            flag(NetFlagTestPoint);
            break;
        default:
            break;
        }
    });
    if (!badLayer)
        NetPut(id, net);
}

// Reads a connection or, with segment set, a loose piece of track; both share one grammar and one
// record layout. Errors set failed instead of leaving at once, so the rest of the section is still
// read and checked, and the decision to store falls after the loop.
void parseConn(Conversion& c, bool segment) {
    std::vector<uint8_t> conn(ConnRec::bufferSize, 0);
    uint8_t* r = conn.data();
    // The current width and layer carry over from corner to corner. A corner takes whatever is in
    // force when its coordinates are read.
    int32_t width = 1, layer = 0, corners = 0, ends = 0;
    bool failed = false;
    // Progress is shown at every sixteenth connection, at counts of 0, 16, 32 and so on. Segments
    // have their own counter further down.
    if (!segment && header().connCount % 16 == 0)
        c.info(InfoConnections, 43146, header().connCount);
    // Valid only with at least one corner; at zero the index would be -1. Each use is therefore
    // preceded by a test of corners.
    auto last = [&]() { return r + ConnRec::corners.at(corners - 1); };
    forEachItem(
        c, c.section,
        [&](int32_t code) {
            int32_t v = 0;
            auto cornerFlag = [&](uint16_t bit) {
                if (corners == 0) {
                    c.lexer.LexErrorMsg(43151);
                    return;
                }
                readFlag<uint16_t>(c, last(), ConnCorner::flags, bit);
            };
            switch (code) {
            case K_L:
                if (layerIn(c, v)) {
                    layer = v;
                    // A layer or width given after a corner changes that corner as well as those
                    // to come. With W 20 between the first and second corner, both get 20.
                    if (corners > 0)
                        setField(last(), ConnCorner::layer, uint8_t(v));
                }
                break;
            case K_W:
            case K_BW:
                if (positive(c, v) && c.length(v, code == K_W, v)) {
                    width = v;
                    if (corners > 0)
                        setField(last(), ConnCorner::width, width);
                }
                break;
            case K_V:
                if (corners == 0)
                    c.lexer.LexErrorMsg(43152);
                else if (c.lex().kind == LEX_INT && c.lex().value < 0)
                    c.lexer.LexErrorMsg(43004);
                else if (c.intIn(v, 0, header().viaPadstackCount))
                    setField(last(), ConnCorner::via, uint8_t(v));
                break;
            case K_LOCKED:
                cornerFlag(ConnCornerLocked);
                break;
            case K_LATCHED:
                cornerFlag(ConnCornerLatched);
                break;
            case K_ANYLOCK:
                cornerFlag(ConnCornerLocked | ConnCornerLatched);
                break;
            case K_ARC:
                cornerFlag(ConnCornerArcCentre);
                break;
            case K_P: {
                // The first P list fills the From end and the second the To end. A third is an
                // error that rejects the whole object rather than replacing an end.
                if (ends >= 2) {
                    c.lexer.LexErrorMsg(43148);
                    failed = true;
                    break;
                }
                const int32_t comp = objectRef(c, header().compCount, findComponent, 43149);
                if (comp <= 0) {
                    failed = true;
                    break;
                }
                const int32_t pin = padOf(c, componentFootprint(comp), false);
                if (pin <= 0) {
                    c.lexer.LexErrorMsg(43153);
                    failed = true;
                    break;
                }
                // The count is raised only after both the component and its pin were resolved, so
                // an end that failed is not counted and the next P list takes its place. The
                // object is rejected by then in any case.
                const ConnEnd end = ends++ == 0 ? ConnEnd::From : ConnEnd::To;
                setField(r, ConnRec::comp(end), int16_t(comp));
                setField(r, ConnRec::pin(end), int16_t(pin));
                break;
            }
            case K_NET: {
                const int32_t net = objectRef(c, header().netCount, findNet, 43150);
                if (net <= 0) {
                    failed = true;
                    break;
                }
                setField(r, ConnRec::net, int16_t(net));
                uint8_t n[NetRec::size];
                NetGet(net, n);
                // The net's own width becomes the current width for the corners that follow;
                // corners already read keep theirs. A W list must therefore come after NET to have
                // effect on later corners.
                width = getField(n, NetRec::width);
                break;
            }
            default:
                break;
            }
        },
        [&]() {
            int32_t x = 0, y = 0;
            if (!readPair(c, x, y)) {
                failed = true;
                return;
            }
            if (corners >= ConnRec::maxCorners) {
                // The message is given once: the first corner too many sets failed, and later ones
                // are dropped silently. It is also left out when the object has already failed for
                // another reason.
                if (!failed)
                    c.lexer.LexError("A connection holds at most 1000 corners");
                failed = true;
                return;
            }
            uint8_t* k = r + ConnRec::corners.at(corners++);
            setField(k, ConnCorner::x, x);
            setField(k, ConnCorner::y, y);
            setField(k, ConnCorner::width, width);
            setField(k, ConnCorner::layer, uint8_t(layer));
        });
    setField(r, ConnRec::cornerCount, int16_t(corners));
    // Nothing has been written to the design up to here, so leaving now drops the object without a
    // trace in the store.
    if (failed)
        return;
    if (!extentsWithinReach(c, r, size_t(ConnRec::bufferSize), ConnCalcMinMax, ConnRec::extents))
        return;
    // A segment is handed over without regard to ends or net; those two checks below apply to
    // connections. Its net is noted in c.segmentNets, as 0 when the section named none.
    if (segment) {
        TraceAdd(r);
        c.segmentsRead = true;
        c.segmentNets.insert(getField(r, ConnRec::net));
        if (++c.segments % 16 == 0)
            c.info(InfoConnections, 43161, c.segments);
        return;
    }
    if (ends < 2)
        return; // a connection without both ends is dropped
    if (getField(r, ConnRec::net) <= 0) {
        c.lexer.LexError("A connection names no net");
        return;
    }
    // The record is created only once every check has passed, so a rejected connection leaves no
    // empty entry behind.
    ConnPut(ConnCreate(), r);
}

// Reads one obstacle on top of its stored record. Checks that depend on several keywords together,
// such as kind, flags and corners, wait until the loop is over, because the section may give them
// in any order.
void parseObs(Conversion& c) {
    const DbRec h = header();
    const int32_t id =
        objectNumber(c, h.obsCount, 31999, 0, 43141, ObsCreate, InfoObstacles, 43163, h.obsCount + 1);
    if (id <= 0)
        return;
    std::vector<uint8_t> obs(ObsRec::bufferSize, 0);
    uint8_t* r = obs.data();
    ObsGet(id, r);
    if (c.lex().kind == LEX_NAME)
        setField(r, ObsRec::name, int32_t(nameOf(c)));
    // Starts at 0 even for an obstacle that already has corners, so the section's corners replace
    // the old outline as a whole. A section without corners is rejected below rather than keeping
    // the old ones.
    int32_t corners = 0;
    bool failed = false;
    auto last = [&]() { return r + ObsRec::corners.at(corners - 1); };
    forEachItem(
        c, c.section,
        [&](int32_t code) {
            int32_t v = 0;
            // Keywords of the first two tables set a value by their mere presence, while those of
            // the third read a flag value. A match returns from the callback, so the switch below
            // sees just the remaining keywords. If several kinds are given, the last one stands.
            static const std::pair<int32_t, uint8_t> kinds[] = {
                {K_OUTLINE, 0},        {K_KEEPOUT, 1},      {K_AVOID, 2},         {K_NOVIA, 3},
                {K_KEEPIN, 4},         {K_TEXT, 5},         {K_NULL, 6},          {K_DETAIL, 7},
                {K_COMPKEEPIN, 8},     {K_COMPKEEPOUT, 9},  {K_COMPOUTLINE, 10},  {K_INSERTIONOUTLINE, 11},
                {K_MATRIX, 12},        {K_GROUPKEEPIN, 13}, {K_GROUPKEEPOUT, 14}, {K_HEIGHTKEEPIN, 15},
                {K_HEIGHTKEEPOUT, 16}, {K_HOLE, 17},        {K_POURED, 18},       {K_SHAVABLE, 19},
                {K_NOROUTE, 20},       {K_BLOCKBORDER, 21}};
            static const std::pair<int32_t, uint8_t> fills[] = {
                {K_NOFILL, 0}, {K_LINEFILL, 1}, {K_CROSSFILL, 2}, {K_SOLIDFILL, 4}};
            static const std::pair<int32_t, int16_t> flags[] = {
                {K_GENERATED, 0x1},  {K_ARC, 0x2},         {K_CIRCLE, 0x4},       {K_ORIG, 0x8},
                {K_CREATED, 0x10},   {K_ISOLATEALL, 0x20}, {K_USESEED, 0x40},     {K_SHRINKED, 0x80},
                {K_HEATHOLE, 0x100}, {K_CONNVIEW, 0x200},  {K_DRILLCHART, 0x800}, {K_DIMENSION, 0x2000}};
            for (const auto& [k, value] : kinds)
                if (k == code)
                    return setField(r, ObsRec::obsKind, value);
            for (const auto& [k, value] : fills)
                if (k == code)
                    return setField(r, ObsRec::fillStyle, value);
            for (const auto& [k, bit] : flags)
                if (k == code)
                    return readFlag<int16_t>(c, r, ObsRec::flags, bit);
            switch (code) {
            case K_L:
                if (layerIn(c, v))
                    setField(r, ObsRec::layer, uint8_t(v));
                break;
            case K_N:
                setField(r, ObsRec::name, int32_t(nameOf(c)));
                break;
            case K_UID:
                if (anyInt(c, v))
                    setField(r, ObsRec::uid, v);
                break;
            case K_W:
                if (nonNegative(c, v))
                    setField(r, ObsRec::width, v);
                break;
            case K_GRID:
                if (anyInt(c, v))
                    setField(r, ObsRec::hatchSpacing, v);
                break;
            case K_CLEARANCE:
                if (nonNegative(c, v))
                    setField(r, ObsRec::clearance, v);
                break;
            case K_ZORDER:
                if (c.intIn(v, INT16_MIN, INT16_MAX))
                    setField(r, ObsRec::setting44, int16_t(v));
                break;
            case K_ROT:
                c.intIn(v, -5400, 21600); // the fill's rotation: checked, the record has no room for it
                break;
            case K_CW:
            case K_CCW: {
                if (corners == 0) {
                    c.lexer.LexErrorMsg(43010);
                    break;
                }
                const int16_t f = getField(last(), ObsCorner::flags);
                const int16_t dir = code == K_CW ? ObsCornerClockwise : ObsCornerCounterClockwise;
                // The arc bits are cleared before the new direction goes in, so a later CW or CCW
                // replaces an earlier one and the corner's other flags survive.
                setField(last(), ObsCorner::flags, int16_t((f & ~ObsCornerArc) | dir));
                break;
            }
            case K_WIDTH:
                if (corners > 0 && nonNegative(c, v) && c.withinReach(v))
                    setField(last(), ObsCorner::width, v);
                break;
            case K_SYM:
            case K_COMP:
                readOwner(c, code, r, ObsRec::owner, 43156, 43158);
                break;
            case K_NET:
                if ((v = objectRef(c, header().netCount, findNet, 43160)) > 0)
                    setField(r, ObsRec::net, int16_t(v));
                break;
            // The net field has several meanings: a positive number is a net, 0 is any net,
            // ObsRec::noNet is none, and a negated pad number ties the obstacle to a pin of its
            // owner.
            case K_NONET:
                setField(r, ObsRec::net, ObsRec::noNet);
                break;
            case K_ANYNET:
                setField(r, ObsRec::net, int16_t(0));
                break;
            case K_P: {
                // The pin is looked up in the owner's footprint, so SYM or COMP has to come before
                // P. The owner may also come from the stored record. A negative owner is a
                // component, whose footprint is fetched first.
                const int16_t owner = getField(r, ObsRec::owner);
                if (owner == 0) {
                    c.lexer.LexErrorMsg(43162);
                    break;
                }
                const int32_t pad = padOf(c, owner > 0 ? owner : componentFootprint(-owner), true);
                if (pad <= 0)
                    c.lexer.LexErrorMsg(43164);
                else
                    setField(r, ObsRec::net, int16_t(-pad));
                break;
            }
            default:
                break;
            }
        },
        [&]() {
            // "*****" stands for the largest coordinate, as placement matrices mark unused entries.
            // The largest coordinate marks an unused entry of a placement matrix; any other
            // value beyond the board's reach is an error at its token.
            const auto inReach = [&](int32_t v) { return v == ObsUnusedCoordinate || c.withinReach(v); };
            // Both start as the unused mark, so a coordinate given as stars needs no assignment.
            int32_t x = ObsUnusedCoordinate, y = ObsUnusedCoordinate;
            const bool stars = c.lex().kind == LEX_STARS;
            const bool hasX = stars || !c.lex().string.empty();
            if (!stars)
                x = c.lex().value;
            if (hasX && !inReach(x)) {
                failed = true;
                return;
            }
            // x is copied and checked before this step, because the token's value is gone once the
            // next one is read.
            c.next();
            if (!hasX) {
                c.lexer.LexErrorMsg(43001);
                failed = true;
                return;
            }
            // Stars leave y at its initial mark. An integer is checked while it is still the
            // current token, and anyInt then consumes it.
            if (c.lex().kind == LEX_NAME && c.lex().string == "*****") {
                c.next();
            } else if (c.lex().kind == LEX_INT && !inReach(c.lex().value)) {
                failed = true;
                return;
            } else if (!anyInt(c, y)) {
                failed = true;
                return;
            }
            if (corners >= ObsRec::maxCorners) {
                if (!failed)
                    c.lexer.LexError("An obstacle holds at most 1000 corners");
                failed = true;
                return;
            }
            uint8_t* k = r + ObsRec::corners.at(corners++);
            // The buffer was filled from the stored obstacle, so this slot may still hold the
            // flags and width of an old corner.
            std::memset(k, 0, ObsCorner::size);
            setField(k, ObsCorner::x, x);
            setField(k, ObsCorner::y, y);
        });
    setField(r, ObsRec::cornerCount, int16_t(corners));
    // An obstacle on layer 0 belongs to no net, whatever NET, ANYNET or P said. Doing this after
    // the loop makes it independent of whether L came before or after them.
    if (getField(r, ObsRec::layer) == 0)
        setField(r, ObsRec::net, ObsRec::noNet);
    if (failed)
        return;
    if (corners < 1) {
        c.lexer.LexError("An obstacle needs at least one corner");
        return;
    }
    // 0x4 is the bit that CIRCLE sets in the table above. The comparison covers the first 8 bytes
    // of the two corners, the size of two 32-bit coordinates, so x and y have to stay at the front
    // of ObsCorner.
    if ((getField(r, ObsRec::flags) & 0x4) &&
        (corners != 3 || std::memcmp(r + ObsRec::corners.at(0), r + ObsRec::corners.at(2), 8) != 0)) {
        c.lexer.LexError("A circle needs three corners, the last one on the first");
        return;
    }
    // The kind is known for certain only now, since MATRIX may follow the corners. This runs
    // before the extents are worked out, so a stray unused mark gets its own message instead of
    // one about reach.
    if (getField(r, ObsRec::obsKind) != ObsKindPlacementMatrix)
        for (int32_t i = 0; i < corners; ++i)
            for (const RecField<int32_t> f : {ObsCorner::x, ObsCorner::y})
                if (getField(r + ObsRec::corners.at(i), f) == ObsUnusedCoordinate) {
                    c.lexer.LexError("Only a placement matrix has corners of \"*****\"");
                    return;
                }
    if (!extentsWithinReach(c, r, size_t(ObsRec::bufferSize), ObsCalcMinMax, ObsRec::extents))
        return;
    ObsPut(id, r);
}

// Reads one text on top of its stored record. The string and the name are separate fields, but
// both are taken from the first name the section gives.
void parseText(Conversion& c) {
    const DbRec h = header();
    const int32_t id =
        objectNumber(c, h.textCount, 31999, 0, 43142, TextCreate, InfoTexts, 43165, h.textCount + 1);
    if (id <= 0)
        return;
    uint8_t text[TextRec::size] = {};
    TextGet(id, text);
    // ASPECT accepts 1 to 1000, so a record with a smaller value, such as 0, gets 100 before the
    // section is read. An ASPECT list can still replace it.
    if (getField(text, TextRec::charWidth) < 1)
        setField(text, TextRec::charWidth, int16_t(100));
    bool failed = false;
    auto setString = [&](const std::string& s) {
        if (s.size() > size_t(TextRec::maxLength)) {
            c.lexer.LexError("A text holds at most 100 characters");
            failed = true;
            return;
        }
        // Cleared first, so that a shorter string leaves no tail of the previous one. The length
        // test above must come before the copy, which has no limit of its own.
        std::memset(text + TextRec::text.offset, 0, TextRec::text.size);
        std::memcpy(text + TextRec::text.offset, s.data(), s.size());
    };
    // Tells whether the string has been set. The name after the number, or else the first N list,
    // gives both string and name; a later N list changes the name alone and leaves the string.
    bool named = false;
    if (c.lex().kind == LEX_NAME) {
        setString(c.lex().string);
        setField(text, TextRec::name, int32_t(nameOf(c)));
        named = true;
    }
    forEachItem(
        c, c.section,
        [&](int32_t code) {
            int32_t v = 0;
            // In this section P and PACKAGE choose what the text shows; they do not refer to a pin
            // or a package as in the other sections. STATIC and FREE share one value, as do
            // COMPNAME and REFDES.
            static const std::pair<int32_t, uint8_t> kinds[] = {
                {K_STATIC, 0},    {K_FREE, 0},      {K_COMPNAME, 1}, {K_REFDES, 1},
                {K_SYMNAME, 2},   {K_PACKAGE, 3},   {K_P, 4},        {K_COMPDETAIL, 5},
                {K_SYMDETAIL, 6}, {K_COMPVALUE, 7}, {K_OTHER, 8}};
            for (const auto& [k, value] : kinds)
                if (k == code)
                    return setField(text, TextRec::textType, value);
            auto length = [&](RecField<int32_t> field) {
                if (nonNegative(c, v) && c.withinReach(v))
                    setField(text, field, v);
            };
            switch (code) {
            case K_N:
                if (!named) {
                    setString(c.lex().string);
                    named = true;
                }
                setField(text, TextRec::name, int32_t(nameOf(c)));
                break;
            case K_L:
                if (layerIn(c, v))
                    setField(text, TextRec::layer, uint8_t(v));
                break;
            case K_W:
                length(TextRec::strokeWidth);
                break;
            case K_H:
                length(TextRec::height);
                break;
            case K_RAD:
                length(TextRec::radius);
                break;
            case K_ASPECT:
                if (c.intIn(v, 1, 1000))
                    setField(text, TextRec::charWidth, int16_t(v));
                break;
            case K_CHARROT:
                if (c.intIn(v, INT16_MIN, INT16_MAX))
                    setField(text, TextRec::charRotation, int16_t(v));
                break;
            case K_R:
                if (c.intIn(v, INT16_MIN, INT16_MAX))
                    setField(text, TextRec::rotation, int16_t(v));
                break;
            case K_UID:
                if (anyInt(c, v))
                    setField(text, TextRec::uid, v);
                break;
            case K_MIRRORED:
                readFlag<uint8_t>(c, text, TextRec::flags, 0x01);
                break;
            case K_DIMENSION:
                readFlag<uint8_t>(c, text, TextRec::flags, 0x20);
                break;
            case K_DRILLCHART:
                readFlag<uint8_t>(c, text, TextRec::flags, 0x40);
                break;
            case K_SYM:
            case K_COMP:
                readOwner(c, code, text, TextRec::owner, 43156, 43158);
                break;
            default:
                break;
            }
        },
        [&]() {
            int32_t x = 0, y = 0;
            if (readPair(c, x, y))
                setField(text, TextRec::x, x), setField(text, TextRec::y, y);
        });
    // failed is tested first, so a text that was too long gets no second message about its
    // extents. In both cases the stored text stays as it was.
    if (failed || !extentsWithinReach(c, text, sizeof text, TextCalcMinMax, TextRec::extents))
        return;
    TextPut(id, text);
    c.info(InfoTexts, 43166, header().textCount);
}

} // namespace interchange
