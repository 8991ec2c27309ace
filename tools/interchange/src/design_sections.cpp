// The routing and placement strategy, colour rule, report, error marker, aperture, pin map,
// extension record and attribute sections.
#include "section_tools.h"

#include "boarddb/app_rec.h"
#include "boarddb/apertures.h"
#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/ext_rec.h"
#include "boarddb/lang.h"
#include "boarddb/pin_map.h"
#include "boarddb/pin_map_rec.h"
#include "boarddb/ps_rec.h"
#include "boarddb/reports.h"
#include "boarddb/rpt_rec.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"
#include "boarddb/union_access.h"
#include "keyword_codes.h"

#include <cctype>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace interchange {

using namespace boarddb;

namespace {

// Compares exactly, case included, and gives -1 for an unknown word, because 0 is a real value in
// several tables. Different words may share a value, as THRU and PADSTACK do among the colour
// objects.
template <size_t N> int32_t lookup(const std::pair<const char*, int32_t> (&table)[N], std::string_view word) {
    for (const auto& [name, value] : table)
        if (word == name)
            return value;
    return -1;
}

// The run turns an element number into a byte offset within the record. Nothing is checked here,
// so callers bring the index into range first. The pointer holds as long as the vector is not
// resized.
uint8_t* at(std::vector<uint8_t>& rec, RecArray run, int32_t i) { return rec.data() + run.at(i); }

// A byte value from `lower` to `upper` into element `i` of a run of bytes.
void byteIn(Conversion& c, std::vector<uint8_t>& rec, RecArray run, int32_t i, int32_t lower, int32_t upper) {
    // A refused number leaves the element as it was read from the store. The bounds passed must
    // lie within 0 to 255, or the narrowing would change the value.
    int32_t v = 0;
    if (c.intIn(v, lower, upper))
        *at(rec, run, i) = uint8_t(v);
}

// "DIR": "UP" 1, "DOWN" 2, "LEFT" 4, "RIGHT" 8, "NEXT" 16.
uint8_t direction(Conversion& c) {
    static const std::pair<const char*, int32_t> words[] = {{"UP", 1}, {"DOWN", 2}, {"LEFT", 4}, {"RIGHT", 8}, {"NEXT", 16}};
    // The word is looked up before next(), which replaces the token.
    const int32_t v = lookup(words, c.lex().string);
    // A ")" is left in place, so that a DIR list with fewer than four words does not run on into
    // what follows it.
    if (c.lex().kind != LEX_CLOSE)
        c.next();
    if (v < 0) {
        c.lexer.LexErrorMsg(43353);
        return 0;
    }
    return uint8_t(v);
}

// Changes one pass of the strategy record in memory; parseStrategy writes the record back once the
// whole section is read. The pass number comes first and is an index from 0, and a refused one
// leaves the record untouched.
void strategyPass(Conversion& c, std::vector<uint8_t>& sf, int depth) {
    int32_t pass = 0;
    if (!c.intIn(pass, 0, SfRec::passCount - 1))
        return;
    uint8_t* word = at(sf, SfRec::passWords, pass);
    // The word is put together byte by byte, low byte first, which needs no alignment within the
    // record: 0x1002 is held as 02 10.
    auto get = [&] { return uint16_t(word[0] | (word[1] << 8)); };
    auto put = [&](uint16_t v) { word[0] = uint8_t(v), word[1] = uint8_t(v >> 8); };
    static const std::pair<int32_t, uint16_t> types[] = {{K_HEUR, 0x1},     {K_MAZE, 0x2},      {K_REROUTE, 0x40},
                                                         {K_ECO, 0x80},     {K_CDE, 0x80},      {K_VIAREDUCE, 0x200},
                                                         {K_DISPERSION, 0x800}};
    static const std::pair<int32_t, uint16_t> flags[] = {
        {K_NEAREST, 0x4}, {K_PARTIAL, 0x10}, {K_FAST, 0x400}, {K_ENABLED, 0x1000}, {K_DONE, 0x2000}};
    forEachList(c, depth, [&](int32_t code) {
        // A pass has one method at a time. The mask 0xBC3 covers the method bits and leaves the
        // flags alone: 0x1401 (HEUR with FAST and ENABLED) becomes 0x1402 when a MAZE list
        // follows. Of several method lists the last one counts.
        for (const auto& [k, bit] : types)
            if (k == code)
                return put(uint16_t((get() & ~0xBC3) | bit));
        // Unlike the methods, flags are independent of each other, and each list carries a boolean
        // that sets or clears its own bit.
        for (const auto& [k, bit] : flags)
            if (k == code)
                return put(c.lexer.LexBool() ? uint16_t(get() | bit) : uint16_t(get() & ~bit));
        switch (code) {
        case K_VIA: byteIn(c, sf, SfRec::viaValues, pass, 0, 100); break;
        case K_RETRY: byteIn(c, sf, SfRec::retryValues, pass, 0, 100); break;
        case K_LIMIT: byteIn(c, sf, SfRec::limits, pass, 0, 100); break;
        case K_ATTEMPTS: byteIn(c, sf, SfRec::attempts, pass, 0, 100); break;
        default: break;
        }
    });
}

// Layers are counted from 1 and the number indexes the per-layer runs directly, so element 0 is
// not touched here. The upper limit comes from the database header, so the strategy can name only
// layers the board has.
void strategyLayer(Conversion& c, std::vector<uint8_t>& sf, int depth) {
    int32_t layer = 0;
    if (!c.intIn(layer, 1, header().layerCount))
        return;
    forEachList(c, depth, [&](int32_t code) {
        switch (code) {
        case K_ENABLED: *at(sf, SfRec::layerEnabled, layer) = c.lexer.LexBool() ? 1 : 0; break;
        case K_DIR: byteIn(c, sf, SfRec::layerDirections, layer, 0, 100); break;
        case K_COST: byteIn(c, sf, SfRec::layerCosts, layer, 0, 100); break;
        case K_BOTTLENECK: byteIn(c, sf, SfRec::layerBottlenecks, layer, 0, 100); break;
        default: break;
        }
    });
}

// The object and kind words and the "L", "GROUP" and "VALUE" lists of a colour rule, read from
// the list open at `depth` into `rule`. False (nothing to store) when the object is unknown or
// one of the three lists is missing.
bool colourRule(Conversion& c, int depth, uint8_t* rule) {
    static const std::pair<const char*, int32_t> objects[] = {
        {"BACKGROUND", 0}, {"DEFAULT", 1}, {"VIA", 2},       {"THRU", 3},  {"PADSTACK", 3},
        {"NET", 4},        {"OBS", 5},     {"TEXT", 6},      {"HIGHLIGHT", 7}, {"EDGE", 8},
        {"ERRCOLOR", 9},   {"DATUM", 10},  {"GRID", 11},     {"FREEVIA", 12}};
    // Several words are second names for one kind: COMPOUTLINE gives the same 10 as COMPINNER, and
    // INSERTIONOUTLINE the same 11 as COMPOUTER.
    static const std::pair<const char*, int32_t> obsKinds[] = {
        {"OUTLINE", 0},       {"KEEPOUT", 1},      {"AVOID", 2},        {"NOVIA", 3},
        {"KEEPIN", 4},        {"TEXT", 5},         {"NULL", 6},         {"DETAIL", 7},
        {"COMPKEEPIN", 8},    {"COMPKEEPOUT", 9},  {"COMPINNER", 10},   {"COMPOUTER", 11},
        {"COMPOUTLINE", 10},  {"INSERTIONOUTLINE", 11}, {"MATRIX", 12}, {"GROUPKEEPIN", 13},
        {"GROUPKEEPOUT", 14}, {"HEIGHTKEEPIN", 15}, {"HEIGHTKEEPOUT", 16}, {"HOLE", 17},
        {"POURED", 18},       {"SHAVABLE", 19},    {"NOROUTE", 20},     {"BLOCKBORDER", 21}, {"OTHER", 22}};
    static const std::pair<const char*, int32_t> textKinds[] = {
        {"STATIC", 0}, {"FREE", 0},       {"COMPNAME", 1},   {"REFDES", 1},    {"SYMNAME", 2},
        {"PACKAGE", 3}, {"PINNAME", 4},   {"COMPDETAIL", 5}, {"SYMDETAIL", 6}, {"OTHER", 8}};
    // Callers pass a buffer with undefined contents. Clearing it gives fields that the file does
    // not mention, such as the kind, the value 0.
    std::memset(rule, 0, ColorRec::size);
    int32_t object = -2; // not seen yet; -1 an unknown word
    bool kindNext = false, layer = false, group = false, value = false;
    // Object and kind words are compared in capitals, so "net" and "NET" name the same object.
    auto upper = [](std::string s) {
        for (char& ch : s)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        return s;
    };
    auto kindWord = [&](const std::string& word) {
        // Cleared before the word is judged, so that one word is tried as the kind; if it is
        // unknown, the next one is not tried in its place.
        kindNext = false;
        int32_t kind = -1;
        // "KIND" announces the kind as a number from 0 to 255 instead of a word. The number stays
        // the current token, and the caller moves past it.
        if (word == "KIND") {
            c.next();
            if (c.lex().kind == LEX_INT && c.lex().value >= 0 && c.lex().value <= 255)
                kind = c.lex().value;
        } else {
            // kindNext is set for objects 5 (OBS) and 6 (TEXT) only, so whatever is not 5 here is
            // a text kind.
            kind = object == 5 ? lookup(obsKinds, word) : lookup(textKinds, word);
        }
        if (kind < 0)
            c.lexer.LexErrorMsg(object == 5 ? 43376 : 43377);
        else
            setField(rule, ColorRec::subKind, uint8_t(kind));
    };
    // Reads the one number of an L, GROUP or VALUE list. A ")" gives the "missing" message and any
    // other token the "wrong" one. The store function decides whether the number counts as seen,
    // so a second L list with a bad layer makes the rule incomplete again.
    auto number = [&](unsigned missing, unsigned wrong, bool& seen, auto store) {
        if (c.lex().kind != LEX_INT) {
            c.lexer.LexErrorMsg(c.lex().kind == LEX_CLOSE ? missing : wrong);
            return;
        }
        seen = store(c.lex().value);
        c.next();
    };
    while (c.sectionOpen(depth)) {
        const Lex& x = c.lex();
        // A word may stand bare or as a list of its own. With the rule open at depth 2, a bare
        // name is at depth 2 and a keyword that opens a list is at 3; deeper tokens are not words
        // of this rule.
        const bool word = (x.kind == LEX_NAME && x.depth == depth) || (x.kind == LEX_KEY && x.depth == depth + 1);
        // The first word or list is taken as the object, whatever it is. The L, GROUP and VALUE
        // lists therefore have to follow it: an L list in front is looked up as an object, gives
        // -1, and the rule is refused.
        if (word && object == -2) {
            object = lookup(objects, upper(x.string));
            if (object >= 0)
                setField(rule, ColorRec::objectClass, uint8_t(object));
            kindNext = object == 5 || object == 6;
            if (x.kind == LEX_KEY) {
                c.leaveList(depth);
                continue;
            }
            c.next();
            continue;
        }
        // Tested before the kind, so that an OBS or TEXT rule without a kind word does not take
        // "L" or "GROUP" for one. The kind may still come after these lists.
        if (x.kind == LEX_KEY && x.depth == depth + 1 && (x.value == K_L || x.value == K_GROUP || x.value == K_VALUE)) {
            const int32_t code = x.value;
            c.next();
            if (code == K_L)
                number(43370, 43371, layer, [&](int32_t v) {
                    // Layer 0 is allowed here, as is the special value for every layer, which may
                    // lie above the layer count.
                    const bool ok = (v >= 0 && v <= header().layerCount) || v == ColorRec::everyLayer;
                    if (ok)
                        setField(rule, ColorRec::layer, uint8_t(v));
                    else
                        c.lexer.LexErrorMsgInts(43274, 0, header().layerCount);
                    return ok;
                });
            else if (code == K_GROUP)
                number(43372, 43373, group, [&](int32_t v) {
                    setField(rule, ColorRec::group, uint8_t(v));
                    return true;
                });
            else
                number(43374, 43375, value, [&](int32_t v) {
                    setField(rule, ColorRec::value, uint32_t(v));
                    return true;
                });
            c.leaveList(depth);
            continue;
        }
        if (word && kindNext) {
            const std::string w = upper(x.string);
            // Noted before kindWord, which may move to the next token and so change what x refers
            // to.
            const bool list = x.kind == LEX_KEY;
            kindWord(w);
            if (list)
                c.leaveList(depth);
            else
                c.next();
            continue;
        }
        // Other lists within the rule are passed over whole and without a message.
        if (x.kind == LEX_KEY && x.depth == depth + 1) {
            c.next();
            c.leaveList(depth);
            continue;
        }
        c.next();
    }
    // An object that is missing and one that is unknown share a message. The second message is
    // given only when the object was found, so a refused rule adds one of the two.
    if (object == -1 || object == -2)
        c.lexer.LexError("A colour rule names no object it colours");
    else if (!layer || !group || !value)
        c.lexer.LexError("A colour rule needs its L, GROUP and VALUE lists");
    return object >= 0 && layer && group && value;
}

// Returns 0 with a message when the token is not a name, and leaves that token in place. The
// callers store the 0 in their field.
NameId wordName(Conversion& c) {
    if (c.lex().kind != LEX_NAME) {
        c.lexer.LexErrorMsg(43011);
        return 0;
    }
    return nameOf(c);
}

} // namespace

// SfGet and SfPut take no slot number, so the slot is chosen by writing it into the header's
// strategyIndex for the length of this section. With index 0 in force, a section numbered 3 sets
// the index to 3, reads, changes and writes that strategy, and puts 0 back.
void parseStrategy(Conversion& c) {
    DbRec h = header();
    const uint8_t before = h.strategyIndex;
    int32_t slot = before;
    // Without a number the current strategy is changed. A refused number returns before the header
    // is touched, so there is nothing to put back.
    if (c.lex().kind == LEX_INT && !c.intIn(slot, 0, 8))
        return;
    h.strategyIndex = uint8_t(slot);
    DbPut(&h);
    std::vector<uint8_t> sf(SfRec::size);
    // Starts from the stored strategy, so that settings the section does not mention keep their
    // values.
    SfGet(sf.data());
    const int depth = c.section;
    forEachList(c, depth, [&](int32_t code) {
        int32_t v = 0;
        switch (code) {
        case K_N: {
            const std::string name = c.lex().kind == LEX_NAME ? c.lex().string : std::string();
            // The length has to stay below the field's size, which leaves at least one zero byte
            // after the name.
            if (name.empty() || name.size() >= SfRec::name.size) {
                c.lexer.LexError("A strategy name holds 1 to 31 characters");
                break;
            }
            // The old name is wiped first; otherwise "MAIN" written over "DEFAULT" would read
            // "MAINULT".
            std::memset(sf.data() + SfRec::name.offset, 0, SfRec::name.size);
            std::memcpy(sf.data() + SfRec::name.offset, name.data(), name.size());
            c.next();
            break;
        }
        case K_EDGECOLOR:
        case K_BACKGROUNDCOLOR:
        case K_OUTLINECOLOR:
        case K_NAMECOLOR:
        case K_HIGHLIGHTCOLOR:
            anyInt(c, v); // display colours of the layout program, not kept in a library
            break;
        case K_DIAG: {
            static const std::pair<const char*, int32_t> modes[] = {{"OFF", 0}, {"ON", 1}, {"MAX", 3}};
            // The mode sits in the lowest two bits and the rest of the word is kept: 0x15 with MAX
            // becomes 0x17.
            const int32_t mode = lookup(modes, c.lex().string);
            if (mode < 0)
                c.lexer.LexErrorMsg(43351);
            else
                setField(sf.data(), SfRec::diagonal, int16_t((getField(sf.data(), SfRec::diagonal) & ~3) | mode));
            break;
        }
        case K_DIR:
            // Four bytes in a row, starting at the primary direction, take the four words in the
            // order of the file. An unknown word stores 0 in its place.
            for (int i = 0; i < 4; ++i)
                sf[size_t(SfRec::primaryDirection.offset) + size_t(i)] = direction(c);
            break;
        case K_BOX: {
            int32_t w = 0, ht = 0, px = 0, py = 0;
            // The box is stored only when all four numbers are in range, so a bad overlap does not
            // leave a new width beside an old height.
            if (c.intIn(w, 50, 500) && c.intIn(ht, 50, 500) && c.intIn(px, 0, 100) && c.intIn(py, 0, 100)) {
                setField(sf.data(), SfRec::boxWidth, int16_t(w));
                setField(sf.data(), SfRec::boxHeight, int16_t(ht));
                setField(sf.data(), SfRec::overlapX, uint8_t(px));
                setField(sf.data(), SfRec::overlapY, uint8_t(py));
            }
            break;
        }
        // The nested PASS and L lists are one level deeper than the section, and their own lists
        // are measured against that depth.
        case K_PASS: strategyPass(c, sf, depth + 1); break;
        case K_L: strategyLayer(c, sf, depth + 1); break;
        default: break;
        }
    });
    if (SfPut(sf.data()) != 0)
        c.lexer.LexError("The routing strategy was refused");
    // The header is read afresh, so that changes made to it since the first read are kept and only
    // the index goes back.
    h = header();
    h.strategyIndex = before;
    DbPut(&h);
}

// Reads the placement strategy, changes what the section names and writes it back once at the end.
// There is no slot to choose here, so the header stays untouched.
void parsePlacement(Conversion& c) {
    std::vector<uint8_t> ps(PsRec::size);
    PsGet(ps.data());
    const int depth = c.section;
    // Makes a 16-bit field out of one element of a run, so that getField, setField and readFlag
    // can work on values held per pass.
    auto word16 = [&](RecArray run, int32_t i) { return RecField<int16_t>{run.at(i)}; };
    forEachList(c, depth, [&](int32_t code) {
        int32_t v = 0;
        switch (code) {
        case K_MATRXNOSWP:
        case K_MATRXNODRC: {
            const int16_t bit = code == K_MATRXNOSWP ? PsMatrixNoSwapping : PsMatrixNoRuleCheck;
            // Both bits of 0x300 are cleared before the named one goes in, so the later list
            // replaces what an earlier one set there.
            setField(ps.data(), PsRec::matrixFlags, int16_t((getField(ps.data(), PsRec::matrixFlags) & ~0x300) | bit));
            break;
        }
        case K_BOX:
            // Stops at the first token that is not an integer. Coordinates read before it are
            // already stored, unlike the box of the routing strategy, which is taken whole or not
            // at all.
            for (int i = 0; i < 4 && anyInt(c, v); ++i)
                setField(ps.data(), RecField<int32_t>{PsRec::box.at(i)}, v);
            break;
        case K_PASS: {
            int32_t pass = 0;
            if (!c.intIn(pass, 0, PsRec::passCount - 1))
                break;
            static const std::pair<int32_t, int16_t> types[] = {
                {K_CLUSTERASSIGN, 0x1}, {K_CLUSTERPLACE, 0x2}, {K_PROXPLACE, 0x4}, {K_SWAPCOMP, 0x10},
                {K_ALIGN, 0x20},        {K_CLASSIFY, 0x40},    {K_SWAPPIN, 0x80}};
            static const std::pair<int32_t, int16_t> flags[] = {
                {K_ENABLED, 0x1}, {K_DONE, 0x2}, {K_FASTRECON, 0x4}, {K_GATESWAP, 0x8}};
            forEachList(c, depth + 1, [&](int32_t inner) {
                // The method bits exclude one another as in the routing strategy, here under the
                // mask 0x3F7, which leaves 0x8 and the bits from 0x400 up alone: 0x0C (PROXPLACE
                // plus 0x8) becomes 0x88 with SWAPPIN.
                for (const auto& [k, bit] : types)
                    if (k == inner) {
                        const auto f = word16(PsRec::methods, pass);
                        return setField(ps.data(), f, int16_t((getField(ps.data(), f) & ~0x3F7) | bit));
                    }
                // The flags live in a run of their own, so ENABLED may use the same 0x1 as the
                // method CLUSTERASSIGN.
                for (const auto& [k, bit] : flags)
                    if (k == inner)
                        return readFlag<int16_t>(c, ps.data(), word16(PsRec::passFlags, pass), bit);
                if (inner == K_ITERATIONS || inner == K_ATTEMPTS) {
                    if (c.intIn(v, 0, 100))
                        setField(ps.data(), word16(inner == K_ITERATIONS ? PsRec::iterations : PsRec::attempts, pass),
                                 int16_t(v));
                }
            });
            break;
        }
        default: break;
        }
    });
    if (PsPut(ps.data()) != 0)
        c.lexer.LexError("The placement strategy was refused");
}

// An incomplete rule has already been reported by colourRule and leaves the colour table
// unchanged.
void parseColour(Conversion& c) {
    uint8_t rule[ColorRec::size];
    if (!colourRule(c, c.section, rule))
        return;
    // A rule that DbColorFind matches is overwritten under its id, so reading the same rule again
    // does not add a second entry.
    int32_t id = DbColorFind(rule);
    if (id <= 0)
        id = DbColorCreate();
    if (id > 0)
        DbColorPut(id, rule);
}

// The number chooses between changing a report and adding one. With five reports in the store, 2
// changes the second, while 6 or no number adds a sixth; 0 is treated as 1.
void parseReport(Conversion& c) {
    const DbRec h = header();
    int32_t id = h.reportCount + 1;
    if (c.lex().kind == LEX_INT) {
        if (!c.intIn(id, 0, h.reportCount + 1))
            return;
    }
    if (id < 1)
        id = 1; // the store numbers reports from 1
    if (id > h.reportCount) {
        // The limit is tested first, so nothing is created once the store is full. On success id
        // becomes what DbReportCreate returned, and that id is used from here on.
        if (h.reportCount >= ReportRec::maxReports || (id = DbReportCreate()) <= 0) {
            c.lexer.LexErrorMsg(43171);
            return;
        }
    }
    c.info(InfoReports, 43172, id);
    std::vector<uint8_t> rpt(ReportRec::size);
    // The record is read back for new reports too, so that lists missing from the section keep the
    // store's values.
    DbReportGet(id, rpt.data());
    const int depth = c.section;
    forEachList(c, depth, [&](int32_t code) {
        static const std::pair<int32_t, int16_t> flags[] = {{K_ENABLED, ReportFlagEnabled},
                                                            {K_AUTOSHIFT, ReportFlagAutoShift},
                                                            {K_MIRROR, ReportFlagMirrored},
                                                            {K_OPENDRILLS, ReportFlagOpenDrills},
                                                            {K_NEWSTYLE, ReportFlagNewStyle}};
        // A flag list is finished by readFlag; the return leaves the handler of this one list, not
        // parseReport.
        for (const auto& [k, bit] : flags)
            if (k == code)
                return readFlag<int16_t>(c, rpt.data(), ReportRec::flags, bit);
        switch (code) {
        case K_OUTPUT: setField(rpt.data(), ReportRec::output, int32_t(wordName(c))); break;
        case K_COLORSET: setField(rpt.data(), ReportRec::colourSet, int32_t(wordName(c))); break;
        case K_DEVICE: setField(rpt.data(), ReportRec::device, int32_t(wordName(c))); break;
        case K_COMMENT: setField(rpt.data(), ReportRec::comment, int32_t(wordName(c))); break;
        case K_POSITION: {
            int32_t p[5] = {};
            // All five numbers are read before any is stored, so a short or bad list leaves the
            // old position whole. The first two may be any integer, while the other three have to
            // fit into 16 bits.
            for (int i = 0; i < 5; ++i)
                if (i < 2 ? !anyInt(c, p[i]) : !c.intIn(p[i], INT16_MIN, INT16_MAX))
                    return;
            setField(rpt.data(), ReportRec::positionX, p[0]);
            setField(rpt.data(), ReportRec::positionY, p[1]);
            setField(rpt.data(), ReportRec::position3, int16_t(p[2]));
            setField(rpt.data(), ReportRec::position4, int16_t(p[3]));
            setField(rpt.data(), ReportRec::position5, int16_t(p[4]));
            break;
        }
        case K_COLORCOUNT: {
            int32_t n = 0;
            if (!c.intIn(n, 0, ReportRec::maxColours))
                return;
            int32_t read = 0;
            // Also ends at the COLORCOUNT list's own ")", so a count larger than the number of
            // rules is noticed below instead of reading into the next list.
            while (read < n && c.sectionOpen(depth + 1)) {
                if (!(c.lex().kind == LEX_KEY && c.lex().value == K_COLOR)) {
                    c.lexer.LexError("'Color' keyword expected.");
                    return;
                }
                c.next();
                uint8_t rule[ColorRec::size];
                // The section is at depth, COLORCOUNT one deeper and each COLOR list two deeper,
                // which is the depth colourRule has to measure against.
                const bool ok = colourRule(c, depth + 2, rule);
                // Leaves the COLOR list before the result is looked at, so that the reader stands
                // in the same place after a good rule and a bad one.
                c.leaveList(depth + 1);
                if (!ok)
                    return;
                std::memcpy(rpt.data() + ReportRec::colours.at(read++), rule, ColorRec::size);
            }
            if (read < n) {
                c.lexer.LexError("'Color' keyword expected.");
                return;
            }
            // The new count is stored only after n complete rules have been read, so it does not
            // claim more colours than the file gave.
            setField(rpt.data(), ReportRec::colourCount, int16_t(n));
            break;
        }
        default: break;
        }
    });
    DbReportPut(id, rpt.data());
}

// Numbers work as for reports: one within the present count changes that marker, and the next one,
// or none, adds a marker. The record is built in memory and stored only at the end, after its
// error kind is known.
void parseMarker(Conversion& c) {
    const DbRec h = header();
    int32_t id = h.errorCount + 1;
    if (c.lex().kind == LEX_INT) {
        if (!c.intIn(id, 0, h.errorCount + 1))
            return;
    }
    if (id < 1)
        id = 1;
    if (id > h.errorCount) {
        if (h.errorCount >= ErrorRec::maxMarkers) {
            c.lexer.LexErrorMsg(43176);
            return;
        }
        id = DbErrorCreate();
        c.info(InfoMarkers, 43178, id);
    }
    uint8_t err[ErrorRec::size] = {};
    DbErrorGet(id, err);
    // A name straight after the number is the reason. An N list sets the same field, so it
    // replaces this one.
    if (c.lex().kind == LEX_NAME)
        setField(err, ErrorRec::reason, int32_t(nameOf(c)));
    // A return inside the handlers ends one list only. This flag carries the decision to drop the
    // marker out to the end of the section.
    bool abandoned = false;
    forEachItem(
        c, c.section,
        [&](int32_t code) {
            int32_t v = 0, w = 0;
            // Reads one object word as its record kind, with the numbers that attributes use as
            // well: COMP 10, CONN 12, OBS 13. An OBJECT list holding COMP and OBS stores 10 and
            // 13.
            auto kind = [&]() -> int32_t {
                static const std::pair<const char*, int32_t> kinds[] = {{"COMP", 10}, {"OBS", 13}, {"CONN", 12}};
                const int32_t k = lookup(kinds, c.lex().string);
                if (k < 0)
                    c.lexer.LexErrorMsg(43002);
                // Keeps a ")" in place, so that an OBJECT list with one word does not take its
                // second from beyond the list.
                if (c.lex().kind != LEX_CLOSE)
                    c.next();
                // Raises the -1 of an unknown word to 0; narrowed to a byte it would become 255.
                return std::max(k, 0);
            };
            switch (code) {
            case K_L:
                if (c.intIn(v, 0, header().layerCount))
                    setField(err, ErrorRec::layer, uint8_t(v));
                break;
            case K_N: setField(err, ErrorRec::reason, int32_t(nameOf(c))); break;
            case K_UID:
                // Both ids have to be read before either is stored, so the marker does not pair a
                // new object with an old one.
                if (anyInt(c, v) && anyInt(c, w))
                    setField(err, ErrorRec::first, v), setField(err, ErrorRec::second, w);
                break;
            case K_MAZE: readFlag<uint8_t>(c, err, ErrorRec::flags, ErrorFlagMaze); break;
            case K_AUTHORIZE: readFlag<uint8_t>(c, err, ErrorRec::flags, ErrorFlagAuthorised); break;
            case K_VALUE:
                if (anyInt(c, v))
                    setField(err, ErrorRec::measured, v);
                break;
            case K_CHECKVALUE:
                if (anyInt(c, v))
                    setField(err, ErrorRec::checked, v);
                break;
            case K_OBJECT:
                setField(err, ErrorRec::firstKind, uint8_t(kind()));
                setField(err, ErrorRec::secondKind, uint8_t(kind()));
                break;
            case K_OFFSET:
                if (c.intIn(v, 0, 255) && c.intIn(w, 0, 255))
                    setField(err, ErrorRec::firstOffset, int16_t(v)), setField(err, ErrorRec::secondOffset, int16_t(w));
                break;
            case K_ERRKIND:
                if (c.lex().kind == LEX_INT) {
                    // A number beyond the highest kind drops the whole marker, though the rest of
                    // the section is still read so that the lexer ends at the right place.
                    if (c.intIn(v, 0, ErrorRec::maxType))
                        setField(err, ErrorRec::errorType, uint8_t(v));
                    else
                        abandoned = true;
                } else if (c.lex().kind == LEX_NAME) {
                    uint8_t type = 0;
                    // Names are compared with the texts of the loaded language table for kinds 1
                    // to 33, and the first match wins. Kinds without a text are skipped. An
                    // unmatched name gives 0, which the test after the section refuses.
                    for (int32_t t = 1; t <= 33 && type == 0; ++t)
                        if (const char* name = LangStr(ErrorTypeName(t)); name && c.lex().string == name)
                            type = uint8_t(t);
                    setField(err, ErrorRec::errorType, type);
                    c.next();
                }
                break;
            default: break;
            }
        },
        [&]() {
            // The position is a bare pair of coordinates and not a keyword list; if several stand
            // in the section, the last one is kept.
            int32_t x = 0, y = 0;
            if (readPair(c, x, y))
                setField(err, ErrorRec::x, x), setField(err, ErrorRec::y, y);
        });
    if (abandoned)
        return;
    // The store keeps markers of a known kind only.
    if (getField(err, ErrorRec::errorType) < 1) {
        c.lexer.LexError("An error marker needs its error kind");
        return;
    }
    DbErrorPut(id, err);
}

// Builds a new record from zeros, so lists missing from the section leave their fields at 0.
void parseAperture(Conversion& c) {
    int32_t v = 0;
    const DbRec h = header();
    // The number is only checked and reported. It does not choose the record, whose id comes from
    // DbAppCreate.
    if (c.lex().kind == LEX_INT && c.intIn(v, 0, h.apertureCount + 1))
        c.info(InfoApertures, 43173, v);
    const int32_t id = DbAppCreate();
    uint8_t app[AppRec::size] = {};
    const int depth = c.section;
    forEachList(c, depth, [&](int32_t code) {
        switch (code) {
        case K_DCODE:
            if (c.intIn(v, AppRec::minDCode, AppRec::maxDCode))
                setField(app, AppRec::dCode, int16_t(v));
            break;
        case K_WIDTH:
            if (anyInt(c, v))
                setField(app, AppRec::width, v);
            break;
        case K_HEIGHT:
            if (anyInt(c, v))
                setField(app, AppRec::height, v);
            break;
        case K_ANGLE:
            if (c.intIn(v, INT16_MIN, INT16_MAX))
                setField(app, AppRec::angle, int16_t(v));
            break;
        case K_KIND:
            if (c.lex().kind != LEX_NAME) {
                c.lexer.LexErrorMsg(43011);
            } else {
                // DRAW gives 1, FLASH 2, and any other name 0 without a message.
                setField(app, AppRec::appKind, uint8_t(c.lex().string == "DRAW" ? 1 : c.lex().string == "FLASH" ? 2 : 0));
                c.next();
            }
            break;
        case K_SHAPE: {
            static const std::pair<const char*, int32_t> shapes[] = {
                {"LINE", 1}, {"ROUND", 1}, {"SQUARE", 2}, {"OBLONG", 3}, {"RECT", 4}, {"OVAL", 5},
                {"THERMALRELIEF", 6}, {"ANNULAR", 7}};
            if (c.lex().kind != LEX_NAME) {
                c.lexer.LexErrorMsg(43011);
            } else {
                // An unknown shape gives -1, which is raised to 0 before it is narrowed to a byte.
                // LINE and ROUND both give 1.
                setField(app, AppRec::shape, uint8_t(std::max(0, lookup(shapes, c.lex().string))));
                c.next();
            }
            break;
        }
        case K_CREATED: readFlag<int16_t>(c, app, AppRec::flags, AppFlagGenerated); break;
        case K_LGTHERMAL: readFlag<int16_t>(c, app, AppRec::flags, AppFlagLargeThermal); break;
        default: break;
        }
    });
    // The field starts at 0 and is set only by an accepted DCODE list, so this catches a missing
    // code and a refused one alike.
    if (getField(app, AppRec::dCode) < AppRec::minDCode) {
        c.lexer.LexError("An aperture needs its D code");
        return;
    }
    if (id > 0)
        DbAppPut(id, app);
}

// Collects one entry in a zeroed record and stores it after the section has ended. The optional
// number in front is reported but not kept in the entry.
void parsePinMap(Conversion& c) {
    int32_t v = 0;
    if (c.lex().kind == LEX_INT && anyInt(c, v))
        c.info(InfoPinMaps, 43173, v);
    uint8_t map[PinMapRec::size] = {};
    const int depth = c.section;
    // Handles one nested list per round. In a section at depth 2 the keys of these lists are at 3
    // and their closings at 2, while the section's own ")" is at 1 and ends the loop.
    while (c.sectionOpen(depth)) {
        if (c.lex().kind != LEX_KEY || c.lex().depth != depth + 1) {
            // A stray token is reported and stepped over; a leftover ")" is stepped over without a
            // message.
            if (c.lex().kind != LEX_CLOSE)
                c.lexer.LexErrorMsg(43006);
            c.next();
            continue;
        }
        const int32_t code = c.lex().value;
        c.next();
        switch (code) {
        case K_DBUID:
            if (anyInt(c, v))
                setField(map, PinMapRec::componentUid, v);
            break;
        case K_DBPIN: setField(map, PinMapRec::pin, int32_t(wordName(c))); break;
        case K_ORIGINUID: setField(map, PinMapRec::originUid, int32_t(wordName(c))); break;
        case K_ORIGINPIN: setField(map, PinMapRec::originPin, int32_t(wordName(c))); break;
        default: c.lexer.LexErrorMsg(43002); break;
        }
        // Skips what is left of the list, known or not, and moves to the token after its ")",
        // where the next round expects a key.
        c.leaveList(depth);
    }
    // An entry is found by its component's unique id: one without it could never be found.
    if (getField(map, PinMapRec::componentUid) == 0) {
        c.lexer.LexError("A pin map entry needs its DBUID");
        return;
    }
    PinMapPut(map);
}

// Gathers the strings and data bytes of one record first and builds the record once both are
// complete. A missing number, uid or string goes to LexFatal, and the lines after such a call rely
// on it not returning. A bad data byte or record type is an ordinary error after which reading
// goes on.
void parseExtension(Conversion& c) {
    c.info(InfoExtensions, 43179, ++c.extensions);
    if (c.lex().kind != LEX_INT)
        c.lexer.LexFatal("extension record number is missing");
    const int32_t type = c.lex().value;
    c.next();
    std::vector<int32_t> strings;
    std::vector<uint8_t> data;
    int32_t uid = 0;
    // The record's length is a 16-bit count of its bytes.
    constexpr size_t room = 0xFFFF - 16;
    const int depth = c.section;
    while (c.sectionOpen(depth)) {
        if (c.lex().kind != LEX_KEY || c.lex().depth != depth + 1) {
            c.next();
            continue;
        }
        const int32_t code = c.lex().value;
        // Tested before next(), because that call would already read the first data byte as an
        // ordinary token.
        if (code == K_DATA) {
            // The data bytes are read as raw words straight after the keyword, so that "7A" is one
            // word and not a number followed by a name.
            for (c.lexer.LexRawWord(); c.lex().kind != LEX_CLOSE; c.lexer.LexRawWord()) {
                const std::string& w = c.lex().string;
                char* end = nullptr;
                const unsigned long b = std::strtoul(w.c_str(), &end, 16);
                // The whole word has to be used up, so "7G" is refused, and "1FF" is refused as
                // 511. The test for an empty word is needed because strtoul gives 0 for it and
                // leaves end at the terminator, which would pass as a byte.
                if (w.empty() || *end != '\0' || b > 0xFF)
                    c.lexer.LexError("A data byte is not a hexadecimal value from 00 to FF");
                else
                    data.push_back(uint8_t(b));
                // A string counts 4 bytes, the size of its name id. The limit of 65519 leaves
                // space for the 12-byte head: the longest record has 65531 bytes, within the 65535
                // that a 16-bit length can hold. Testing inside the loop stops an overlong list
                // before it takes up more memory.
                if (strings.size() * 4 + data.size() > room)
                    c.lexer.LexFatal("extension record is too long");
            }
            c.next(); // past the DATA list's ")"
            continue;
        }
        c.next();
        if (code == K_UID) {
            if (c.lex().kind != LEX_INT)
                c.lexer.LexFatal("extension record uid is missing");
            uid = c.lex().value;
            c.next();
        } else if (code == K_STR) {
            // The record holds the string ids ahead of the data bytes, and the file has to keep
            // the same order.
            if (!data.empty())
                c.lexer.LexFatal("extension record strings must preceed the data section");
            // An integer is accepted too, and nameOf is used for it just as for a name.
            if (c.lex().kind != LEX_NAME && c.lex().kind != LEX_INT)
                c.lexer.LexFatal("extension record string is missing");
            strings.push_back(int32_t(nameOf(c)));
            if (strings.size() * 4 + data.size() > room)
                c.lexer.LexFatal("extension record is too long");
        }
        c.leaveList(depth);
    }
    if (strings.size() * 4 + data.size() > room)
        c.lexer.LexFatal("extension record is too long");
    // The upper bound is what the record's 16-bit type field can hold. The test comes after the
    // lists, so a refused record has still been read to its end.
    if (type < 30 || type > 0xFFFF) {
        c.lexer.LexError("extension record processed with invalid record type");
        return;
    }
    uint8_t head[12] = {};
    // The length includes the head: two strings and five data bytes give 12 + 8 + 5 = 25.
    const size_t length = sizeof head + strings.size() * 4 + data.size();
    setField(head, ExtRec::type, uint16_t(type));
    setField(head, ExtRec::length, uint16_t(length));
    setField(head, ExtRec::key, uid);
    setField(head, ExtNames::count, int32_t(strings.size()));
    std::vector<uint8_t> rec(head, head + sizeof head);
    // Each name id is written low byte first, whatever the machine's own byte order: 0x0102
    // becomes 02 01 00 00.
    for (const int32_t name : strings)
        for (int b = 0; b < 4; ++b)
            rec.push_back(uint8_t(uint32_t(name) >> (8 * b)));
    rec.insert(rec.end(), data.begin(), data.end());
    PutExtendedRecord(rec.data());
}

// Reads a fixed order of tokens: owner word and id, an optional minor word with its id, the
// attribute's key, a text and a number. COMP 5 PIN 2 HEIGHT, followed by text and number, gives
// major 10 with id 5, minor 23 with id 2, and key 5. Any token out of place ends the section
// before anything is stored.
void parseAttribute(Conversion& c) {
    static const std::pair<const char*, int32_t> majors[] = {
        {"IOERR", 0}, {"HEADER", 1}, {"DB", 2},     {"SF", 3},     {"PS", 4},    {"NAME", 5},  {"L", 6},
        {"THRU", 7},  {"SYM", 8},    {"PACK", 9},   {"COMP", 10},  {"NET", 11},  {"CONN", 12}, {"OBS", 13},
        {"TEXT", 14}, {"NOTE", 15},  {"COLOR", 16}, {"ATTR", 17},  {"RPT", 18},  {"ERROR", 19}, {"EOF", 20},
        {"COUNT", 22}};
    // Close to the owner table but not the same: the layer is LEV here and L there, NOATTR and PIN
    // exist only here, and COUNT is handled separately below.
    static const std::pair<const char*, int32_t> minors[] = {
        {"IOERR", 0}, {"HEADER", 1}, {"DB", 2},     {"SF", 3},    {"PS", 4},    {"NAME", 5},   {"LEV", 6},
        {"THRU", 7},  {"SYM", 8},    {"PACK", 9},   {"COMP", 10}, {"NET", 11},  {"CONN", 12},  {"OBS", 13},
        {"TEXT", 14}, {"NOTE", 15},  {"COLOR", 16}, {"ATTR", 17}, {"RPT", 18},  {"ERROR", 19}, {"EOF", 20},
        {"NOATTR", 21}, {"PIN", 23}};
    static const std::pair<const char*, int32_t> keys[] = {
        {"ERR", 0},           {"ALTSYM", 1},        {"JUMPER", 2},          {"WAS", 3},
        {"USER", 4},          {"HEIGHT", 5},        {"GROUPRESTRICT", 6},   {"VIARESTRICT", 7},
        {"GATEID", 8},        {"NETMAX", 9},        {"NETMIN", 10},         {"NETPARALLEL", 11},
        {"LEVNET", 12},       {"SOURCEFILE", 13},   {"OBSHOLE", 14},        {"REPORTCOMMENT", 15},
        {"NETSPACE", 16},     {"NETWIDTHBYLEV", 18}, {"NAMED", 19},         {"PADSFPXMOD", 21},
        {"PADSFPYMOD", 22},   {"PADSCOMPXMOD", 23}, {"PADSCOMPYMOD", 24},   {"POURSEEDATTR", 25},
        {"GATEUIDATTR", 26},  {"SOURCEMODEATTR", 27}, {"INSTANCEID", 28},   {"HIERARCHICALPATH", 29},
        {"SCHEMATICPATH", 30}};
    // A token that is not a name gives a text that no table holds, so the lookups answer -1 for
    // it.
    auto word = [&]() { return c.lex().kind == LEX_NAME ? c.lex().string : std::string(); };
    const int32_t major = lookup(majors, word());
    if (major < 0) {
        c.lexer.LexErrorMsg(43002);
        return;
    }
    c.next();
    int32_t majorId = 0, minorKind = 0, minorId = 0;
    if (!nonNegative(c, majorId))
        return;
    // Ids are limited to the positive 16-bit range, the minor id below as well.
    if (majorId > INT16_MAX) {
        c.lexer.LexErrorMsgInts(43274, 0, INT16_MAX);
        return;
    }
    // The minor part may be missing. If the word is neither COUNT nor a minor kind, minorKind and
    // minorId stay 0 and the same word is looked up as the key further down.
    if (word() == "COUNT") {
        c.next();
        minorKind = 22;
        if (!nonNegative(c, minorId))
            return;
    } else if (const int32_t m = lookup(minors, word()); m >= 0 && lookup(keys, word()) < 0) {
        c.next();
        minorKind = m;
        if (!nonNegative(c, minorId))
            return;
    }
    if (minorId > INT16_MAX) {
        c.lexer.LexErrorMsgInts(43274, 0, INT16_MAX);
        return;
    }
    // The word is still the current token when no minor part was read; otherwise it is the one
    // after the minor id.
    const int32_t key = lookup(keys, word());
    if (key < 0) {
        c.lexer.LexErrorMsg(43002);
        return;
    }
    c.next();
    // The text may be written as a number; it is kept as a name either way.
    if (c.lex().kind != LEX_NAME && c.lex().kind != LEX_INT) {
        c.lexer.LexErrorMsg(43007);
        return;
    }
    const NameId text = nameOf(c);
    int32_t number = 0;
    if (!anyInt(c, number))
        return;
    uint8_t attr[AttrRec::size] = {};
    // The key, owner and both ids are passed to AttrGet alone, while AttrPut receives nothing but
    // the record. The record therefore has to come from this call, and the fields below are set
    // after it so that the file's values replace what was read.
    AttrGet(key, major, majorId, minorId, attr);
    setField(attr, AttrRec::minorKind, uint8_t(minorKind));
    setField(attr, AttrRec::text, int32_t(text));
    setField(attr, AttrRec::number, number);
    AttrPut(attr);
}

} // namespace interchange
