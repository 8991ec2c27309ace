#pragma once
// Small readers the section parsers share: walking a section's lists, names, numbers, object
// numbers and references to objects by number or name.

#include "converter_state.h"

#include "boarddb/database.h"
#include "boarddb/names.h"
#include "boarddb/record_field.h"

#include <cstdint>
#include <string>

namespace interchange {

// As forEachList, and coordinate pairs too: `pair` is called with the lexer at the pair's
// opening token (LEX_COORD or LEX_STARS) and must not read past the pair's own ")".
template <class Handle, class Pair> void forEachItem(Conversion& c, int depth, Handle handle, Pair pair) {
    while (c.sectionOpen(depth)) {
        const LexKind k = c.lex().kind;
        if (c.lex().depth == depth + 1 && (k == LEX_COORD || k == LEX_STARS)) {
            pair();
            c.leaveList(depth);
        } else if (k == LEX_KEY && c.lex().depth == depth + 1) {
            const int32_t code = c.lex().value;
            c.next();
            handle(code);
            c.leaveList(depth);
        } else {
            c.next();
        }
    }
}

// Each list inside the list open at `depth`: its keyword code, with the lexer at the token after
// the keyword. Coordinate pairs and other tokens are passed over.
template <class Handle> void forEachList(Conversion& c, int depth, Handle handle) {
    forEachItem(c, depth, handle, [] {});
}

// A coordinate pair "(x y)" from its opening token, up to its ")": false with 43001 when x or y
// is missing, and with the value at its own token when one lies beyond the board's reach.
inline bool readPair(Conversion& c, int32_t& x, int32_t& y) {
    const bool hasX = c.lex().kind == LEX_COORD && !c.lex().string.empty();
    x = c.lex().value;
    if (hasX && !c.withinReach(x))
        return false;
    c.next();
    if (!hasX || c.lex().kind != LEX_INT) {
        c.lexer.LexErrorMsg(43001);
        return false;
    }
    y = c.lex().value;
    if (!c.withinReach(y))
        return false;
    c.next();
    return true;
}

// A name (a name, a quoted text or a number's text) made a name id; 0 with message 43011.
inline NameId nameOf(Conversion& c) {
    if (c.lex().kind == LEX_NAME || c.lex().kind == LEX_INT) {
        const NameId id = NameCreate(c.lex().string.c_str());
        c.next();
        return id;
    }
    c.lexer.LexErrorMsg(43011);
    return 0;
}

// An integer of the current token, consumed; 43001 when there is none.
inline bool anyInt(Conversion& c, int32_t& v) {
    if (c.lex().kind != LEX_INT) {
        c.lexer.LexErrorMsg(43001);
        return false;
    }
    v = c.lex().value;
    c.next();
    return true;
}

// An integer ≥ 0 (43004 otherwise), consumed.
inline bool nonNegative(Conversion& c, int32_t& v) {
    if (c.lex().kind == LEX_INT && c.lex().value < 0) {
        c.lexer.LexErrorMsg(43004);
        return false;
    }
    return anyInt(c, v);
}

// An integer ≥ 1 (43003 otherwise), consumed.
inline bool positive(Conversion& c, int32_t& v) {
    if (c.lex().kind == LEX_INT && c.lex().value < 1) {
        c.lexer.LexErrorMsg(43003);
        return false;
    }
    return anyInt(c, v);
}

// The number of the object a section names: an integer from `lowest` to count + 1, or (none
// given) `fallback`. Returns 0 (section dropped) when out of range or at the limit; a number
// above the count creates the object and reports the new count under `infoKey` (0: no report).
inline int32_t objectNumber(Conversion& c, int32_t count, int32_t limit, int32_t lowest, unsigned atLimit,
                            int32_t (*create)(), int infoKey, unsigned infoText, int32_t fallback) {
    int32_t n = fallback;
    if (c.lex().kind == LEX_INT) {
        if (!c.lexer.LexIntRange(count + 1, lowest))
            return 0;
        n = c.lex().value;
        c.next();
    }
    if (n <= count)
        return n;
    if (count >= limit) {
        c.lexer.LexErrorMsg(atLimit);
        return 0;
    }
    const int32_t made = create();
    if (made <= 0)
        return 0;
    if (infoKey > 0)
        c.info(infoKey, infoText, made);
    return made;
}

// An object named by its number (1 to `count`) or by its name (found with `find`), consumed.
// 0 when it is neither: `notFound` for an unknown name or number, 43007 for another token.
inline int32_t objectRef(Conversion& c, int32_t count, int32_t (*find)(const char*), unsigned notFound) {
    int32_t id = 0;
    if (c.lex().kind == LEX_INT)
        id = c.lex().value >= 1 && c.lex().value <= count ? c.lex().value : 0;
    else if (c.lex().kind == LEX_NAME)
        id = find(c.lex().string.c_str());
    else {
        c.lexer.LexErrorMsg(43007);
        return 0;
    }
    if (id <= 0) {
        c.lexer.LexErrorMsg(notFound);
        return 0;
    }
    c.next();
    return id;
}

inline DbRec header() {
    DbRec h;
    DbGet(&h);
    return h;
}

template <class T, class Field> void setFlag(uint8_t* rec, Field field, T bit, bool on) {
    const T v = T(boarddb::getField(rec, field));
    boarddb::setField(rec, field, T(on ? (v | bit) : (v & ~bit)));
}

// A flag list read with LexBool; inverted flags store the opposite.
template <class T, class Field> void readFlag(Conversion& c, uint8_t* rec, Field field, T bit, bool inverted = false) {
    setFlag<T>(rec, field, bit, c.lexer.LexBool() != inverted);
}

// A rotation as padstack pads and components give it: degrees × 60 before format 3300, arc
// minutes from then on.
inline bool rotation(Conversion& c, int32_t& out) {
    if (c.version < 3300) {
        if (!c.intIn(out, -90, 360))
            return false;
        out *= 60;
        return true;
    }
    return c.intIn(out, -5400, 21600);
}

} // namespace interchange
