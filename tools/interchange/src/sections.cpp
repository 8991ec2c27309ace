// The header, layer, padstack, footprint and package sections.
#include "section_tools.h"

#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/libraries.h"
#include "boarddb/names.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/padstacks.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"
#include "keyword_codes.h"
#include "keywords.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace interchange {
using namespace boarddb;

// Each list inside the header is a read-modify-write of its own: the stored header is fetched, one
// case changes it, and it is put back unless the case cleared `changed`. A refused value therefore
// costs its own setting, and those before and after it still take effect.
void parseHeader(Conversion& c) {
    const int depth = c.section;
    bool precisionFromUserDiv = false; // a display precision of 60 follows the user divisor
    while (c.sectionOpen(depth)) {
        if (c.lex().kind != LEX_KEY || c.lex().depth != depth + 1) {
            // A closing bracket is stepped over without a message, other stray tokens are reported
            // with 43110. Both ways one token is consumed, which keeps the loop moving.
            if (c.lex().kind != LEX_CLOSE)
                c.lexer.LexErrorMsg(43110);
            c.next();
            continue;
        }
        const int32_t code = c.lex().value;
        c.next();
        DbRec h = header();
        int32_t a = 0, b = 0;
        bool changed = true;
        switch (code) {
        case K_GRID:
            // Zero is refused with 43003 just like a negative number, as gridDiv must be at least
            // 1. A token that is no integer goes on to nonNegative, which reports 43001.
            if (c.lex().kind == LEX_INT && c.lex().value <= 0)
                c.lexer.LexErrorMsg(43003), changed = false;
            else if ((changed = nonNegative(c, a)))
                h.gridDiv = a;
            break;
        case K_VIAGRID:
            if ((changed = nonNegative(c, a)))
                h.viaGrid = a;
            break;
        case K_USERDIV:
            // The divisor is kept in the conversion, not in the header; the display precision
            // takes it from there after the loop.
            if ((changed = nonNegative(c, a)))
                c.userDiv = a;
            break;
        case K_DISPLAYGRID:
            if ((changed = nonNegative(c, a)))
                h.displayGrid[0] = a;
            break;
        case K_PLACEGRID:
        case K_DETAILGRID:
        case K_DOTGRID:
        case K_ORIGIN:
            // Both numbers must be read before either is stored. For K_DOTGRID `pair` stays null:
            // its numbers are checked like the others, so a negative one is reported, but nothing
            // is written.
            if ((changed = nonNegative(c, a) && nonNegative(c, b))) {
                int32_t* pair = code == K_PLACEGRID    ? h.placeGrid
                                : code == K_DETAILGRID ? h.shapeGrid
                                                       : nullptr;
                if (code == K_ORIGIN)
                    h.datumX = a, h.datumY = b;
                else if (pair)
                    pair[0] = a, pair[1] = b;
                else
                    changed = false;
            }
            break;
        case K_BACKUPINTERVAL:
            if ((changed = c.intIn(a, 0, 60)))
                h.backupInterval = int16_t(a);
            break;
        case K_INCHFACTOR:
            // An integer gets its own message even when it is positive, because the factor has to
            // be written as a real, such as 0.0000166667. A refused token is not consumed here;
            // leaveList below passes over it.
            if (c.lex().kind == LEX_INT) {
                c.lexer.LexErrorMsg(43112), changed = false;
            } else if (c.lex().kind == LEX_REAL && c.lex().real > 0) {
                h.inchesPerBase = c.lex().real;
                c.next();
            } else {
                c.lexer.LexErrorMsg(43003), changed = false;
            }
            break;
        case K_MULTIVIA:
            h.flags = c.lexer.LexBool() ? (h.flags | 0x8) : (h.flags & ~0x8);
            break;
        case K_OFFGRID:
            // The bit has the opposite sense to the keyword: OFFGRID YES clears 0x1 and OFFGRID NO
            // sets it.
            h.flags = c.lexer.LexBool() ? (h.flags & ~0x1) : (h.flags | 0x1);
            break;
        case K_METRIC:
            h.flags = c.lexer.LexBool() ? (h.flags | 0x40) : (h.flags & ~0x40);
            break;
        // From here to K_NOCOMPEDIT the presence of the keyword sets the bit. No value is read
        // from the list, and nothing in this function clears these bits again.
        case K_RECONN:
            h.flags |= 0x10;
            break;
        case K_REPAIR:
            h.flags |= 0x20;
            break;
        case K_COMPNAMENEED:
        case K_REFDESNEED:
            h.flags |= 0x200;
            break;
        case K_COMPINNERNEED:
            h.flags |= 0x400;
            break;
        case K_NOOBSEDIT:
            h.flags |= 0x1000;
            break;
        case K_NOCOMPEDIT:
            h.flags |= 0x2000;
            break;
        case K_ROTATEANGLE:
            if ((changed = c.intIn(a, 0, 21540)))
                h.rotationIncrement = int16_t(a);
            break;
        case K_ANGLESNAP:
            if ((changed = c.intIn(a, 0, 5400)))
                h.rotationSnap = int16_t(a);
            break;
        case K_VIEW: {
            int32_t w = 0, hgt = 0;
            if ((changed = anyInt(c, a) && anyInt(c, b) && nonNegative(c, w) && nonNegative(c, hgt))) {
                h.visMinX = a, h.visMinY = b;
                // The list gives a corner and a size, while the header holds two corners. The sum
                // is made in 64 bits and capped: a corner at 2147483000 with a width of 1000 gives
                // 2147484000, too large for int32_t, so 2147483647 is stored.
                h.visMaxX = int32_t(std::min<int64_t>(int64_t(a) + w, INT32_MAX));
                h.visMaxY = int32_t(std::min<int64_t>(int64_t(b) + hgt, INT32_MAX));
            }
            break;
        }
        case K_RESUME: {
            int32_t window[4] = {};
            // All five numbers are needed. The chain stops at the first that cannot be read, and
            // the stored header then keeps both its old state and its old window.
            if ((changed = c.intIn(a, 0, 8) && anyInt(c, window[0]) && anyInt(c, window[1]) &&
                           anyInt(c, window[2]) && anyInt(c, window[3]))) {
                h.batchState = uint8_t(a);
                std::copy(window, window + 4, h.batchWindow);
            }
            break;
        }
        case K_DISPLAYPRECISION:
            if ((changed = nonNegative(c, a))) {
                h.displayResolution = a;
                // USERDIV may still follow in the section, so 60 is stored as it is for now and
                // replaced after the loop. A later DISPLAYPRECISION with another value cancels the
                // replacement.
                precisionFromUserDiv = a == 60;
            }
            break;
        case K_DRLCHARTLOC:
            if ((changed = anyInt(c, a) && anyInt(c, b)))
                h.drillChartPos[0] = a, h.drillChartPos[1] = b;
            break;
        case K_DRLCHARTTEXTHEIGHT:
            if ((changed = c.intIn(a, 1, 300000000)))
                h.drillTextHeight = a;
            break;
        case K_DRLCHARTLINEWIDTH:
            if ((changed = c.intIn(a, 1, 1000000)))
                h.drillLineWidth = a;
            break;
        default:
            changed = false; // settings of the layout program that a library does not keep
            break;
        }
        if (changed)
            DbPut(&h);
        // Passes over what the case left unread, so the loop goes on at the next setting whether
        // the value was used, refused or ignored.
        c.leaveList(depth);
    }
    // With USERDIV 1000 and DISPLAYPRECISION 60, in either order, 1000 ends up in the header.
    if (precisionFromUserDiv) {
        DbRec h = header();
        h.displayResolution = c.userDiv;
        DbPut(&h);
    }
}

// The stored layer is read first and changed field by field, so what the section leaves out keeps
// its value, apart from the resets for early versions. All changes go to the local record and
// reach the store with the single LevPut at the end.
void parseLevel(Conversion& c) {
    int32_t layer = 0;
    if (c.lex().kind == LEX_INT) {
        // An explicit number may be anything from 0 to 30, whatever c.layers is, and it does not
        // move c.nextLayer on.
        if (!c.intIn(layer, 0, 30))
            return;
    } else {
        // The counter advances even if the section is then refused, so further sections without a
        // number are refused too as long as c.layers stays the same.
        layer = c.nextLayer++;
        if (layer > c.layers) {
            c.lexer.LexErrorMsg(43116);
            return;
        }
    }
    uint8_t lev[LevRec::size] = {};
    LevGet(layer, lev);
    // Cleared before the lists are read, so that a nickname, library name or mirror given by the
    // section itself still wins. After the loop the same lines would wipe it out.
    if (c.version <= 4601) {
        setField(lev, LevRec::nickname, int32_t(0));
        setField(lev, LevRec::libraryName, int32_t(0));
        setField(lev, LevRec::mirror, uint8_t(0));
    }
    if (c.lex().kind == LEX_NAME)
        setField(lev, LevRec::name, int32_t(nameOf(c)));
    // N lists are told apart by their order: the first fills the name, the second the nickname,
    // the third the library name, and further ones are passed over. A name written directly after
    // the layer number is not counted, so a first N list replaces it.
    int names = 0;
    forEachList(c, c.section, [&](int32_t code) {
        int32_t v = 0;
        auto flag = [&](int16_t bit) { setFlag<int16_t>(lev, LevRec::flags, bit, c.lexer.LexBool()); };
        switch (code) {
        case K_N: {
            const RecField<int32_t> which[3] = {LevRec::name, LevRec::nickname, LevRec::libraryName};
            if (names < 3)
                setField(lev, which[names++], int32_t(nameOf(c)));
            break;
        }
        case K_UID:
            if (c.intIn(v, INT32_MIN, INT32_MAX))
                setField(lev, LevRec::uid, v);
            break;
        case K_ETCH:
        case K_COPPER:
            flag(0x1);
            break;
        case K_PLANE:
            flag(0x2);
            break;
        case K_DOC:
            flag(0x4);
            break;
        case K_JUMPER:
            flag(0x8);
            break;
        case K_DRILL:
            flag(0x10);
            break;
        case K_SPARE:
        case K_UNUSED:
            flag(0x20);
            break;
        case K_STAIR:
        case K_TV:
        case K_TT:
        case K_TP:
        case K_VV:
        case K_VP:
        case K_PP: {
            // STAIR takes slot 0 and TV slot 1; the others follow by their distance from K_TV.
            // Renumbering these keyword codes would therefore move lengths into other slots.
            const int32_t slot = code == K_STAIR ? 0 : code - K_TV + 1;
            if (nonNegative(c, v))
                setField(lev, LevRec::length(slot), v);
            break;
        }
        case K_MIRROR:
            if (c.lex().kind == LEX_INT) {
                if (c.intIn(v, 0, c.layers))
                    setField(lev, LevRec::mirror, uint8_t(v));
            } else if (c.lex().kind == LEX_NAME) {
                // The name is looked up among the layers as stored so far. This section's own
                // changes are not among them, since its record is written last. By name the result
                // must be at least 1, while by number 0 is accepted too.
                v = LevFind(c.lex().string.c_str());
                if (v < 1)
                    c.lexer.LexError("Layer name not found");
                else
                    setField(lev, LevRec::mirror, uint8_t(v));
                c.next();
            }
            break;
        default:
            break;
        }
    });
    // Tested after the lists, so that a flag from either the section or the stored record counts.
    // An early file that leaves no bit set gets a routing layer; with a later version the flags
    // stay 0.
    if (c.version <= 4601 && getField(lev, LevRec::flags) == 0)
        setField(lev, LevRec::flags, int16_t(LevFlagRouting));
    LevPut(layer, lev);
}

// Changes a copy of the stored padstack and puts it back once, so layers and fields the section
// does not mention keep their values. Two levels of lists are walked: the padstack's own at
// c.section, and the pad's at c.section + 1 inside each L list.
void parseThru(Conversion& c) {
    const DbRec h = header();
    // The counter moves on for numbered sections too, because the argument is evaluated before the
    // call. When the fallback is not above the count, an existing padstack is changed instead of a
    // new one made. A given 0 lies within the range but comes back as id 0, which drops the
    // section.
    const int32_t id =
        objectNumber(c, h.padstackCount, 999, 0, 43419, ThruCreate, InfoPadstacks, 43420, c.nextPadstack++);
    if (id <= 0)
        return;
    std::vector<uint8_t> thru(ThruRec::size);
    ThruGet(id, thru.data());
    if (c.lex().kind == LEX_NAME)
        setField(thru.data(), ThruRec::name, int32_t(nameOf(c)));
    forEachList(c, c.section, [&](int32_t code) {
        int32_t v = 0;
        auto flag = [&](int16_t bit) {
            setFlag<int16_t>(thru.data(), ThruRec::flags, bit, c.lexer.LexBool());
        };
        switch (code) {
        case K_N:
            setField(thru.data(), ThruRec::name, int32_t(nameOf(c)));
            break;
        case K_UID:
            if (c.intIn(v, INT32_MIN, INT32_MAX))
                setField(thru.data(), ThruRec::uid, v);
            break;
        case K_TESTPT:
            flag(0x1);
            break;
        case K_NONPLATED:
            flag(0x2);
            break;
        case K_LGTHERMAL:
            flag(0x4);
            break;
        case K_DIRECTHIT:
            flag(0x8);
            break;
        case K_BLOCKHOLDER:
            flag(0x10);
            break;
        case K_L: {
            int32_t layer = 0;
            if (!c.intIn(layer, 1, c.layers))
                break;
            // `pad` points into `thru`, so what the inner lists set is stored by the one ThruPut
            // below. The vector must not be resized while this pointer is in use.
            uint8_t* pad = thru.data() + ThruRec::pads.at(layer);
            forEachList(c, c.section + 1, [&](int32_t padCode) {
                int32_t s = 0;
                // The sizes go into a local array first: if one is missing, negative or refused by
                // c.length, the pad keeps its former shape and extents. A single size serves for
                // all four extents, so ROUND 3600 gives 3600, 3600, 3600, 3600, whereas RECT has
                // to list four.
                auto sizes = [&](uint8_t shape, int count) {
                    int32_t values[4] = {};
                    for (int i = 0; i < count; ++i)
                        if (!nonNegative(c, values[i]) || !c.length(values[i], true, values[i]))
                            return;
                    if (count == 1)
                        values[1] = values[2] = values[3] = values[0];
                    setField(pad, ThruPad::shape, shape);
                    for (int i = 0; i < 4; ++i)
                        setField(pad, ThruPad::extent(i), values[i]);
                };
                switch (padCode) {
                case K_R:
                    // The rotation is a field of its own, so R may stand before or after the
                    // shape.
                    if (rotation(c, s))
                        setField(pad, ThruPad::rotation, int16_t(s));
                    break;
                case K_UNDEF:
                    // Only shape and extents are reset; the pad's rotation and flags stay as they
                    // are.
                    setField(pad, ThruPad::shape, ThruShapeNone);
                    for (int i = 0; i < 4; ++i)
                        setField(pad, ThruPad::extent(i), int32_t(0));
                    break;
                case K_ROUND:
                    sizes(ThruShapeRound, 1);
                    break;
                case K_SQUARE:
                    sizes(ThruShapeSquare, 1);
                    break;
                case K_OBLONG:
                    sizes(ThruShapeOblong, 4);
                    break;
                case K_RECT:
                    sizes(ThruShapeRectangle, 4);
                    break;
                case K_OVAL:
                    sizes(ThruShapeOval, 4);
                    break;
                case K_THERMAL:
                case K_THERMALRELIEF:
                    sizes(ThruShapeThermal, 4);
                    break;
                case K_ANNULAR:
                    sizes(ThruShapeAnnular, 4);
                    break;
                case K_NOCONNECT:
                    setFlag<uint8_t>(pad, ThruPad::flags, ThruPadOff, c.lexer.LexBool());
                    break;
                default:
                    break;
                }
            });
            break;
        }
        default:
            break;
        }
    });
    ThruPut(id, thru.data());
}

// P lists are matched to stored pads by position: the first changes slot 0, the next slot 1, and
// stored pads beyond the last P list remain. Without a number the section asks for one past the
// count, which creates a footprint.
void parseSym(Conversion& c) {
    const DbRec h = header();
    const int32_t id = objectNumber(c, h.footprintCount, 15999, 0, 43424, SymCreate, InfoFootprints, 43425,
                                    h.footprintCount + 1);
    if (id <= 0)
        return;
    std::vector<uint8_t> sym(SymRec::bufferSize);
    SymGet(id, sym.data());
    // The clamp keeps the start of the fill within the pad slots whatever count the record holds.
    // Zeroing the unused slots matters below, where a pin name of 0 is taken to mean that the pad
    // has no name yet.
    const int oldPads = std::clamp<int>(getField(sym.data(), SymRec::padCount), 0, SymRec::maxPads);
    std::fill(sym.begin() + SymRec::pads.at(oldPads), sym.end(), uint8_t(0));
    if (c.lex().kind == LEX_NAME)
        setField(sym.data(), SymRec::name, int32_t(nameOf(c)));
    int pads = 0;
    // A pad that could not be read leaves the footprint unwritten: the store refuses a pad
    // without padstack, and the file is not saved with errors anyway.
    bool failed = false;
    forEachList(c, c.section, [&](int32_t code) {
        int32_t v = 0;
        auto flag = [&](uint8_t bit) { setFlag<uint8_t>(sym.data(), SymRec::flags, bit, c.lexer.LexBool()); };
        switch (code) {
        case K_N:
            setField(sym.data(), SymRec::name, int32_t(nameOf(c)));
            break;
        case K_UID: {
            int32_t values[5] = {};
            // Five integers are required and nothing is stored until all are read: UID 7 1 2 3 4
            // gives uid 7, origin 1, 2 and centre 3, 4. A missing first number is reported with
            // 43001, a later one with 43006.
            for (int i = 0; i < 5; ++i) {
                if (c.lex().kind != LEX_INT) {
                    c.lexer.LexErrorMsg(i == 0 ? 43001 : 43006);
                    return;
                }
                values[i] = c.lex().value;
                c.next();
            }
            setField(sym.data(), SymRec::uid, values[0]);
            setField(sym.data(), SymRec::originX, values[1]);
            setField(sym.data(), SymRec::originY, values[2]);
            setField(sym.data(), SymRec::centreX, values[3]);
            setField(sym.data(), SymRec::centreY, values[4]);
            break;
        }
        case K_VIA:
            flag(0x20);
            break;
        case K_TESTPT:
            flag(0x40);
            break;
        case K_BLOCKHOLDER:
            flag(0x80);
            break;
        case K_DERIVED:
            if (c.intIn(v, INT16_MIN, INT16_MAX))
                setField(sym.data(), SymRec::original, int16_t(v));
            break;
        case K_P: {
            // Checked before the slot is addressed; one more pad would lie past the last slot.
            if (pads >= SymRec::maxPads) {
                c.lexer.LexErrorMsg(43426);
                return;
            }
            uint8_t* pad = sym.data() + SymRec::pads.at(pads++);
            const int depth = c.section + 1;
            // Three forms are accepted: a name, a number followed by an N list, whose name is
            // used, and a bare number. A bare number becomes the name only if the slot has none,
            // so changing a stored footprint keeps the names its pads already have.
            if (c.lex().kind == LEX_NAME) {
                setField(pad, SymPad::pinName, int32_t(nameOf(c)));
            } else if (c.lex().kind == LEX_INT) {
                // Copied because c.next() replaces the current token and its text may still be
                // needed as the name.
                const std::string number = c.lex().string;
                c.next();
                if (c.lex().kind == LEX_KEY && c.lex().value == K_N) {
                    c.next();
                    setField(pad, SymPad::pinName, int32_t(nameOf(c)));
                    c.leaveList(depth);
                } else if (getField(pad, SymPad::pinName) == 0) {
                    setField(pad, SymPad::pinName, int32_t(NameCreate(number.c_str())));
                }
            }
            // Reached without a name when the P list starts with neither a name nor a number and
            // the slot held none before.
            if (getField(pad, SymPad::pinName) == 0) {
                c.lexer.LexErrorMsg(43011);
                failed = true;
                return;
            }
            int32_t x = 0, y = 0;
            if (c.lex().kind != LEX_INT) {
                c.lexer.LexErrorMsg(43001);
                // The return leaves this P list alone. The remaining lists are still read, so
                // their errors are reported in the same run, while `failed` holds back SymPut.
                failed = true;
                return;
            }
            x = c.lex().value;
            c.next();
            if (c.lex().kind != LEX_INT) {
                c.lexer.LexErrorMsg(43001);
                failed = true;
                return;
            }
            y = c.lex().value;
            c.next();
            if (!c.withinReach(x) || !c.withinReach(y)) {
                failed = true;
                return;
            }
            setField(pad, SymPad::x, x);
            setField(pad, SymPad::y, y);
            // Read again because `h` may be out of date: an earlier pad may have loaded a padstack
            // from a library since, raising the count that limits the numbers.
            const DbRec now = header();
            int32_t padstack = 0;
            // A number has to name an existing padstack. A name is sought in the database first
            // and in the libraries after that, so a padstack already present takes precedence over
            // a library's.
            if (c.lex().kind == LEX_INT && c.lex().value >= 1 && c.lex().value <= now.padstackCount)
                padstack = c.lex().value;
            else if (c.lex().kind == LEX_NAME && (padstack = ThruFind(c.lex().string.c_str())) <= 0)
                padstack = DbLoadThru(c.lex().string.c_str(), ""); // from the padstack libraries
            if (padstack <= 0) {
                c.lexer.LexErrorMsg(43009);
                failed = true;
                return;
            }
            c.next();
            setField(pad, SymPad::padstack, int16_t(padstack));
            forEachList(c, c.section + 1, [&](int32_t option) {
                // Read back for each option so that the bits add up: VIAUNDER and EXITRULE LONG on
                // one pad leave both set. No option clears a bit, and an EXITRULE word other than
                // ANY or LONG changes nothing.
                uint16_t flags = uint16_t(getField(pad, SymPad::flags));
                switch (option) {
                case K_EXITRULE:
                    if (c.lex().kind == LEX_NAME && c.lex().string == "ANY")
                        flags |= SymPadAnyDirection;
                    else if (c.lex().kind == LEX_NAME && c.lex().string == "LONG")
                        flags |= SymPadLongEnd;
                    break;
                case K_PREFERREDTHERMAL:
                case K_PREFERREDTHERMALRELIEF:
                    flags |= SymPadPreferredThermal;
                    break;
                case K_FORCEDTHERMAL:
                case K_FORCEDTHERMALRELIEF:
                    flags |= SymPadForcedThermal;
                    break;
                case K_VIAUNDER:
                    flags |= SymPadViasUnder;
                    break;
                default:
                    break;
                }
                setField(pad, SymPad::flags, int16_t(flags));
            });
            break;
        }
        default:
            break;
        }
    });
    // The count can grow but not shrink: a stored footprint of 4 pads redefined with 2 P lists
    // still has 4, the last two unchanged.
    setField(sym.data(), SymRec::padCount,
             int16_t(std::max<int>(getField(sym.data(), SymRec::padCount), pads)));
    if (!failed)
        SymPut(id, sym.data());
}

// Follows the pattern of parseSym: a copy is changed, P lists fill the pins by position, and a
// missing number creates a package. The lowest number is 1, so 0 is reported as out of range, and
// the info key of 0 means that a new package is not announced.
void parsePack(Conversion& c) {
    const DbRec h = header();
    const int32_t id = objectNumber(c, h.packageCount, 4999, 1, 43474, PackCreate, 0, 0, h.packageCount + 1);
    if (id <= 0)
        return;
    std::vector<uint8_t> pack(PackRec::bufferSize);
    PackGet(id, pack.data());
    if (c.lex().kind == LEX_NAME)
        setField(pack.data(), PackRec::name, int32_t(nameOf(c)));
    int pins = 0;
    bool failed = false; // as for footprints: a pin without names is never stored
    forEachList(c, c.section, [&](int32_t code) {
        int32_t v = 0;
        switch (code) {
        case K_N:
            setField(pack.data(), PackRec::name, int32_t(nameOf(c)));
            break;
        case K_UID:
            if (c.intIn(v, INT32_MIN, INT32_MAX))
                setField(pack.data(), PackRec::uid, v);
            break;
        case K_WITHIN:
            setFlag<int16_t>(pack.data(), PackRec::flags, 0x1, c.lexer.LexBool());
            break;
        case K_P: {
            if (pins >= PackRec::maxPins) {
                c.lexer.LexErrorMsg(43426);
                return;
            }
            uint8_t* pin = pack.data() + PackRec::pins.at(pins++);
            // Gate name first, then pin name; the order of this list is the order in the file. A
            // number is accepted as a name by its text. The kind is tested before nameOf so that
            // the message is 43007 and not its 43011.
            for (const RecField<int32_t> field : {PackPin::gateName, PackPin::pinName}) {
                if (c.lex().kind != LEX_NAME && c.lex().kind != LEX_INT) {
                    c.lexer.LexErrorMsg(43007);
                    failed = true;
                    return;
                }
                setField(pin, field, int32_t(nameOf(c)));
            }
            // The limits keep both values within their narrower fields. A group that is refused
            // leaves the stored one in place and, unlike a missing name, does not set `failed`.
            if (c.intIn(v, 0, 100))
                setField(pin, PackPin::gateGroup, uint8_t(v));
            if (c.intIn(v, 0, 3201))
                setField(pin, PackPin::pinGroup, int16_t(v));
            break;
        }
        default:
            break;
        }
    });
    // As with footprints, pins beyond the last P list stay, so the count is the larger of the two.
    setField(pack.data(), PackRec::pinCount,
             int16_t(std::max<int>(getField(pack.data(), PackRec::pinCount), pins)));
    if (!failed)
        PackPut(id, pack.data());
}

} // namespace interchange
