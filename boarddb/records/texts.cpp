/*
 * Keeps the text records of the open board: it creates, stores, reads, deletes and searches them,
 * and works out the string and the placement a text shows. A text sits in a slot numbered from 1
 * to the header's text count and also hangs in its owner's list, where owner 0 is the board, a
 * positive number a footprint and a negative one a component. TextCreate only opens an empty slot;
 * TextPut then checks the record, has its strokes measured, stores it and links it to its owner.
 * TextGet and TextExpand replace placeholder strings in the caller's copy, leaving the store as it
 * is.
 */
#include "boarddb/texts.h"

#include "boarddb/attributes.h"
#include "boarddb/color_rec.h"
#include "boarddb/comp_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/lang.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"
#include "colour_rules_internal.h"
#include "db_context.h"
#include "owned_family.h"
#include "record_refs.h"
#include "record_tables.h"
#include "records_internal.h"
#include "records_state.h"
#include "text_segments.h"
#include "texts_internal.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace boarddb::rec {
namespace {

constexpr int32_t kTextStep = 200;
// The count lives in a 16-bit signed header field, so the limit has to stay below 32768.
constexpr int32_t kMaxTexts = 32000;
// A percentage of the font's own width: 100 leaves a glyph unchanged, and 1000 makes it ten times
// as wide.
constexpr int32_t kMaxTextCharWidth = 1000;
constexpr double kTextPi = 3.141592653589793;
// The flags two texts must share to be duplicates.
constexpr uint8_t kTextSameFlags = TextFlagMirrored | TextFlagNoExtents;

constexpr OwnerListCodes kTextOwnerCodes{21671, 21675, 21680, 21681, 21683};

// Catalogue messages that stand for a string the text cannot name.
constexpr int32_t kMsgRefDesText = 551;
constexpr int32_t kMsgNoFootprintText = 552;
constexpr int32_t kMsgNoPackageText = 553;
constexpr int32_t kMsgNoPackageExpanded = 554;

OwnedStore& textStore(int32_t noDbCode) {
    return activeState(noDbCode).texts;
}

// Returns a reference into the header, so an assignment through it changes the stored count
// itself.
int16_t& textCount() {
    return dbHeader().textCount;
}

OwnedFamily texts(OwnedStore& st) {
    return {st, textCount(), TextRec::name, TextRec::uid, TextRec::owner, kTextOwnerCodes};
}

// The id is held against the header's count and not the slot table, which can be longer: right
// after textInit a table sized for 50 texts stands beside a count of 0, and id 1 is refused.
void checkTextId(int32_t id, int32_t code) {
    if (id < 1 || id > textCount())
        fatal(code, id);
}

// A string that fills the field may have no terminator, so the length is bounded by maxLength
// instead of trusting a closing zero.
std::string textString(const uint8_t* t) {
    return std::string(reinterpret_cast<const char*>(bytesAt(t, TextRec::text)),
                       strnlen(reinterpret_cast<const char*>(bytesAt(t, TextRec::text)), TextRec::maxLength));
}

// Writes the string cut to what the record holds, zero-filling the rest of the field.
void setTextString(uint8_t* t, const char* text) {
    char* field = reinterpret_cast<char*>(bytesAt(t, TextRec::text));
    // The field is wiped before the string is measured and copied, so text must not point into
    // this same field. TextPut and TextExpand therefore hand in a separate std::string.
    std::memset(field, 0, TextRec::text.size);
    std::memcpy(field, text, strnlen(text, TextRec::maxLength));
}

// The name of a footprint, a package or a component by id, when it exists.
const char* footprintName(RecordsState& s, int32_t fp) {
    return fp >= 1 && fp <= SymTable::count() ? SymTable::nameOf(s, fp) : nullptr;
}

// Brings an angle outside 0..21599 one turn towards that range; still outside 0..21600 is fatal.
int16_t normalisedTextAngle(int32_t angle, int32_t code) {
    // The angles come from 16-bit fields, in arc minutes. -5400 becomes 16200 and 21600 becomes 0,
    // but -30000 only reaches -8400 and is fatal.
    if (angle < 0)
        angle += 21600;
    else if (angle > 21599)
        angle -= 21600;
    if (angle < 0 || angle > 21600)
        fatal(code, angle);
    return int16_t(angle);
}

// The footprint name a component's footprint text shows: the original's when it is derived.
void footprintNameOf(const uint8_t* comp, bool fromStore, std::string& out) {
    const int32_t fp = getField(comp, CompRec::footprint);
    // Leaving here keeps out as the caller set it, so TextExpand goes on showing the text's own
    // string when the component has no valid footprint.
    if (fp < 1 || fp > dbHeader().footprintCount)
        return;
    std::vector<uint8_t> sym(SymRec::bufferSize);
    // The same source must serve both reads below, or a derived footprint and its original could
    // come from different places.
    auto read = [&](int32_t id) {
        if (fromStore)
            SymGet(id, sym.data());
        else
            AltGet(DbKind::Sym, id, sym.data());
    };
    read(fp);
    const int32_t original = getField(sym.data(), SymRec::original);
    // Only one step is followed: the original overwrites the buffer, and its own original field is
    // not looked at.
    if (original >= 1 && original <= dbHeader().footprintCount)
        read(original);
    out = nameText(getField(sym.data(), SymRec::name));
}

// The value of the component attribute that a type-5 text names, or nothing.
bool attributeValue(int32_t comp, const std::string& wanted, std::string& out) {
    if (comp < 1)
        return false;
    std::vector<uint8_t> attr(AttrRec::size);
    // Starts the walk that AttrNext continues. An attribute carries only a number, so its name has
    // to be found in the schema entries before it can be compared with the wanted one.
    AttrSearch(AttrKeyUser, DbKind::Comp, comp, 0);
    while (AttrNext(attr.data())) {
        for (int32_t i = SchemAttribLimit(0); i >= 0; --i) {
            AttrNameEntry entry{};
            GetQueryAttrib(i, 0, &entry);
            if (!entry.name || entry.number != getField(attr.data(), AttrRec::minorId))
                continue;
            // The text may name the attribute with or without the leading mark and in any letter
            // case: for an attribute Tol, both "tol" and "&TOL" match.
            const std::string name = entry.name, withMark = "&" + name;
            auto same = [&](const std::string& a) {
                // The lengths are compared first because std::equal reads as many characters from
                // wanted as a has. The casts to unsigned char are needed since tolower is
                // undefined for negative values.
                return a.size() == wanted.size() &&
                       std::equal(a.begin(), a.end(), wanted.begin(), [](char x, char y) {
                           return std::tolower(static_cast<unsigned char>(x)) ==
                                  std::tolower(static_cast<unsigned char>(y));
                       });
            };
            if (same(name) || same(withMark)) {
                out = nameText(getField(attr.data(), AttrRec::text));
                return true;
            }
        }
    }
    return false;
}

} // namespace

void textInit() {
    RecordsState& s = activeState(21601);
    // The count found in the header becomes the capacity and must be read before it is set to 0.
    // Ids start at 1 and slot 0 stays unused, so a count of 12 gives 13 slots.
    const int32_t capacity = textCount();
    textCount() = 0;
    s.texts.slots.assign(size_t(capacity) + 1, OwnedSlot{});
    s.texts.idsByName.clear();
    s.texts.namesIndexed = false;
    // The owner lists are sized from the footprint and component counts, so the header must
    // already hold these.
    s.texts.owners.reset(dbHeader().footprintCount, dbHeader().compCount);
}

const uint8_t* textRecord(int32_t id) {
    OwnedStore& st = textStore(21604);
    return id >= 1 && id <= textCount() ? st.slots[size_t(id)].record : nullptr;
}

BOARDDB_API int32_t TextCreate(void) {
    OwnedStore& st = textStore(21602);
    const int32_t id = textCount() + 1;
    if (id > kMaxTexts)
        fatalLimit(21644, "texts", kMaxTexts, id);
    growSlots(st.slots, id, kTextStep, kMaxTexts, 21644);
    // Clears whatever the slot held before. Until the first TextPut the new text has no record,
    // and TextGet answers with the kind's defaults.
    st.slots[size_t(id)] = OwnedSlot{};
    textCount() = int16_t(id);
    markModified();
    return id;
}

// The last text moves into the freed id, so an id the caller still holds may name another text
// afterwards. Loops that delete should run from the highest id down. The new count is returned.
BOARDDB_API int32_t TextDelete(int32_t id) {
    OwnedStore& st = textStore(21603);
    checkTextId(id, 21660);
    texts(st).deleteMovingLast(id, DbKind::Text);
    return textCount();
}

BOARDDB_API void TextGet(int32_t id, void* buffer) {
    RecordsState& s = activeState(21604);
    checkTextId(id, 21649);
    uint8_t* t = bytes(buffer);
    if (const uint8_t* r = s.texts.slots[size_t(id)].record)
        std::memcpy(t, r, TextRec::size);
    else
        DbDefault(DbKind::Text, t, id);
    const int32_t owner = getField(t, TextRec::owner);
    // Turns a negative owner into a component id, -7 into 7; 0 means that no existing component
    // owns the text.
    const int32_t comp = owner < 0 && -owner <= CompTable::count() ? -owner : 0;
    switch (getField(t, TextRec::textType)) {
    case TextTypeRefDes:
        // From here on only the caller's buffer changes. For these types the string is filled in
        // at reading time, with a catalogue message when no name can be given.
        setTextString(t, LangStr(kMsgRefDesText));
        break;
    case TextTypeFootprint: {
        // A text owned by a footprint takes that footprint's name; one owned by a component goes
        // through the component's footprint field.
        const char* name = owner > 0 ? footprintName(s, owner) : nullptr;
        if (!name && comp)
            name = footprintName(s, getField(CompTable::record(s, comp), CompRec::footprint));
        setTextString(t, name ? name : LangStr(kMsgNoFootprintText));
        break;
    }
    case TextTypePackage: {
        const char* name = nullptr;
        if (comp) {
            const uint8_t* c = CompTable::record(s, comp);
            // The package's name comes first, the component's part name second, and the catalogue
            // message last, which also serves texts that no component owns.
            const int32_t pack = getField(c, CompRec::package);
            if (pack >= 1 && pack <= PackTable::count())
                name = PackTable::nameOf(s, pack);
            else if (getField(c, CompRec::partName) != 0)
                name = nameText(getField(c, CompRec::partName));
        }
        setTextString(t, name ? name : LangStr(kMsgNoPackageText));
        break;
    }
    default:
        break;
    }
}

BOARDDB_API void TextGetAbs(int32_t id, int32_t component, void* buffer) {
    textStore(21604);
    AltGet(DbKind::Text, id, buffer);
    const int32_t owner = getField(buffer, TextRec::owner);
    // With a component in range the text's coordinates count as relative to it, so they are turned
    // by its rotation and then moved to its position. Otherwise they stay as read, which is meant
    // for board texts, owner 0.
    if (component >= 1 && component <= CompTable::count()) {
        if (owner == 0)
            expect(21684);
        uint8_t comp[CompRec::size];
        AltGet(DbKind::Comp, component, comp);
        TextRotate(buffer, getField(comp, CompRec::x), getField(comp, CompRec::y),
                   getField(comp, CompRec::rotation));
    } else if (owner != 0) {
        expect(21682);
    }
}

BOARDDB_API void TextPut(int32_t id, void* record) {
    RecordsState& s = activeState(21605);
    OwnedStore& st = s.texts;
    uint8_t* t = bytes(record);
    // Works on the caller's record, which comes back completed. A height below 1 becomes 1000
    // times the resolution, formed in 64 bits and capped so that a large resolution cannot
    // overflow the field.
    if (getField(t, TextRec::height) < 1)
        setField(t, TextRec::height,
                 int32_t(std::min<int64_t>(1000 * int64_t{dbHeader().resolution}, INT32_MAX)));
    checkTextId(id, 21650);
    if (getField(t, TextRec::textType) > TextTypeAny)
        fatal(21651, getField(t, TextRec::textType));
    if (getField(t, TextRec::strokeWidth) < 0)
        fatal(21652, getField(t, TextRec::strokeWidth));
    if (getField(t, TextRec::height) < 0)
        fatal(21653, getField(t, TextRec::height));
    if (getField(t, TextRec::radius) < 0)
        fatal(21654, getField(t, TextRec::radius));
    if (getField(t, TextRec::layer) > dbHeader().layerCount)
        fatal(21656, getField(t, TextRec::layer));
    const int32_t charWidth = getField(t, TextRec::charWidth);
    if (charWidth < 1 || charWidth > kMaxTextCharWidth)
        fatal(21657, charWidth);
    // The string ends within its field, whatever the caller left behind it.
    const std::string text = textString(t);
    setTextString(t, text.empty() ? "Empty string" : text.c_str());
    ensureUid(t, TextRec::uid);
    setField(t, TextRec::rotation, normalisedTextAngle(getField(t, TextRec::rotation), 21655));
    setField(t, TextRec::charRotation, normalisedTextAngle(getField(t, TextRec::charRotation), 21658));
    // Names that follow the component are stored as placeholders. This comes before the measuring
    // below, so the stored extents belong to the placeholder and not to the name finally shown.
    if (getField(t, TextRec::textType) == TextTypeRefDes)
        setTextString(t, "&Comp");
    else if (getField(t, TextRec::textType) == TextTypePackage)
        setTextString(t, "&Pack");
    // While records are being renumbered or put in bulk, the extents are kept as the record brings
    // them and the board's extents are not widened.
    const bool renumbering = s.symRenumbering || bulkUpdate();
    if (!renumbering) {
        TextCalcMinMax(t);
        // Only board texts widen the board's extents: the coordinates of an owned text are
        // relative to its owner, so its box says nothing about the place on the board.
        if (getField(t, TextRec::owner) == 0 && !(getField(t, TextRec::flags) & TextFlagNoExtents)) {
            const DbBox b = getBox(t, TextRec::extents);
            widenExtents(b.left, b.bottom);
            widenExtents(b.right, b.top);
        }
    }
    OwnedFamily family = texts(st);
    family.assignName(id, t, !renumbering);
    OwnedSlot& sl = st.slots[size_t(id)];
    // Unlinking must happen while the slot still holds the old record, since the old owner tells
    // which list the text is in. After the copy, link files it under the new owner. A first put
    // has nothing to unlink and takes its memory from the arena.
    if (sl.record)
        family.unlink(id);
    else
        sl.record = s.arena.alloc(TextRec::size);
    std::memcpy(sl.record, t, TextRec::size);
    family.link(id);
    markModified();
}

BOARDDB_API void TextCpy(void* destination, const void* source) {
    // memmove allows source and destination to overlap or be the same record.
    std::memmove(destination, source, TextRec::size);
}

// Turns the text about (0, 0) first and shifts it by dx, dy afterwards; in the other order the
// shift would be turned as well.
BOARDDB_API void TextRotate(void* record, int32_t dx, int32_t dy, int32_t angle) {
    uint8_t* t = bytes(record);
    const double a = double(angle) * kTextPi / 10800, c = std::cos(a), s = std::sin(a);
    auto turned = [&](int64_t x, int64_t y, int64_t& ox, int64_t& oy) {
        ox = static_cast<int64_t>(double(x) * c - double(y) * s);
        oy = static_cast<int64_t>(double(x) * s + double(y) * c);
    };
    const int64_t x = getField(t, TextRec::x), y = getField(t, TextRec::y);
    int64_t nx = x, ny = y;
    // Quarter turns only swap and negate, so the position stays exact where cosine and sine would
    // lose fractions to truncation. The mask also handles negative angles: -5400 gives -1, and -1
    // & 3 is 3, the same as 16200.
    if (angle % 5400 == 0) {
        switch ((angle / 5400) & 3) {
        case 1:
            nx = -y, ny = x;
            break;
        case 2:
            nx = -x, ny = -y;
            break;
        case 3:
            nx = y, ny = -x;
            break;
        default:
            break;
        }
    } else {
        turned(x, y, nx, ny);
    }
    // Sums are formed in 64 bits and held at the 32-bit limits, so a far shift stops at the edge
    // instead of wrapping round.
    const auto clamp32 = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    setField(t, TextRec::x, clamp32(nx + dx));
    setField(t, TextRec::y, clamp32(ny + dy));
    int32_t rotation = getField(t, TextRec::rotation) + angle;
    // 21000 turned by 1200 gives 22200 and is stored as 600. A sum of exactly 21600 is kept, and
    // TextPut later brings it to 0.
    if (rotation > 21600)
        rotation -= 21600;
    setField(t, TextRec::rotation, int16_t(rotation));
    DbBox b = getBox(t, TextRec::extents);
    if (angle != 0) {
        int64_t lx = INT64_MAX, ly = INT64_MAX, hx = INT64_MIN, hy = INT64_MIN;
        // Four corners are needed, as two opposite ones do not bound a turned box. For (0, 0) to
        // (100, 100) at 2700, these two both land near x = 0, while the others reach x = 70 and x
        // = -70.
        for (const auto& [px, py] : {std::pair<int64_t, int64_t>{b.left, b.bottom},
                                     {b.right, b.bottom},
                                     {b.right, b.top},
                                     {b.left, b.top}}) {
            int64_t qx = 0, qy = 0;
            turned(px, py, qx, qy);
            lx = std::min(lx, qx), ly = std::min(ly, qy), hx = std::max(hx, qx), hy = std::max(hy, qy);
        }
        b = {clamp32(lx), clamp32(ly), clamp32(hx), clamp32(hy)};
    }
    setBox(t, TextRec::extents,
           {clamp32(int64_t(b.left) + dx), clamp32(int64_t(b.bottom) + dy), clamp32(int64_t(b.right) + dx),
            clamp32(int64_t(b.top) + dy)});
}

BOARDDB_API void TextExpand(void* record, const void* component, int32_t fromStore) {
    uint8_t* t = bytes(record);
    const uint8_t* c = bytes(component);
    // Starts with the text's own string, so a type without a case below, or a lookup that finds
    // nothing, shows that string.
    std::string shown = textString(t);
    switch (getField(t, TextRec::textType)) {
    case TextTypeRefDes:
        shown = nameText(getField(c, CompRec::name));
        break;
    case TextTypeFootprint:
        footprintNameOf(c, fromStore != 0, shown);
        break;
    case TextTypePackage: {
        const int32_t pack = getField(c, CompRec::package);
        if (pack >= 1 && pack <= PackTable::count())
            shown = PackTable::nameOf(activeState(21609), pack);
        else if (getField(c, CompRec::partName) != 0)
            shown = nameText(getField(c, CompRec::partName));
        else
            shown = LangStr(kMsgNoPackageExpanded);
        break;
    }
    case TextTypeAttribute: {
        const int32_t owner = getField(t, TextRec::owner);
        // When the component has no such attribute, a string that is empty or starts with the mark
        // becomes one blank, so that "&Tol" is not drawn; any other string stays as typed.
        if (owner < 0 && !attributeValue(-owner, textString(t), shown) && (shown.empty() || shown[0] == '&'))
            shown = " ";
        break;
    }
    case TextTypeValue:
        shown = nameText(getField(c, CompRec::value));
        break;
    default:
        break;
    }
    setTextString(t, shown.c_str());
}

// Gives a message number and not a string: type 0 is 21671 and type 7 is 21678.
BOARDDB_API int32_t TextTypeName(int32_t type) {
    if (type < 0 || type > 7)
        fatal(21681, type);
    return 21671 + type;
}

BOARDDB_API void TextDump(const void* record, const char* label) {
    const uint8_t* t = bytes(record);
    char line[512];
    std::snprintf(line, sizeof line, "%s: Text string = %s", label, textString(t).c_str());
    debugLine(line);
    // The strings made by baseText live until the end of this statement, so their pointers stay
    // valid during the call. Output longer than the buffer is cut.
    std::snprintf(line, sizeof line, "%s: width=%s, height=%s, x=%s, y=%s, rot=%d, symId=%d, lev=%d", label,
                  baseText(getField(t, TextRec::strokeWidth)).c_str(),
                  baseText(getField(t, TextRec::height)).c_str(), baseText(getField(t, TextRec::x)).c_str(),
                  baseText(getField(t, TextRec::y)).c_str(), getField(t, TextRec::rotation),
                  getField(t, TextRec::owner), getField(t, TextRec::layer));
    debugLine(line);
}

BOARDDB_API int32_t TextBoardFirst(void) {
    return textStore(21688).owners.first(0);
}

BOARDDB_API int32_t TextSymFirst(int32_t footprint) {
    OwnedStore& st = textStore(21606);
    // Footprint 0 is accepted and gives the list of the board's own texts, as TextBoardFirst does.
    if (footprint < 0 || footprint > dbHeader().footprintCount)
        fatal(21643, footprint);
    return st.owners.first(footprint);
}

BOARDDB_API int32_t TextCompFirst(int32_t component) {
    OwnedStore& st = textStore(21607);
    if (component < 1 || component > CompTable::count())
        fatal(21645, component);
    // Component lists are kept under the negated id: component 4 is looked up as -4.
    return st.owners.first(-component);
}

BOARDDB_API int32_t TextNext(int32_t id) {
    OwnedStore& st = textStore(21608);
    checkTextId(id, 21646);
    const int16_t next = st.slots[size_t(id)].next;
    // A link of 0 or below ends the list, and the caller sees 0. A walk starts with one of the
    // First functions and calls this until it gets 0.
    return next > 0 ? next : 0;
}

BOARDDB_API uint32_t TextCalcColor(const void* record) {
    activeState(21609);
    // The rule is chosen by the text's type and layer; TextPickValid passes the same arguments, so
    // colour and visibility are decided on the same grounds.
    return ruleColour(ColorClassText, TextTypeAny, getField(record, TextRec::textType),
                      getField(record, TextRec::layer));
}

BOARDDB_API int32_t TextPickValid(const void* record) {
    activeState(21691);
    return ruleShows(ColorClassText, TextTypeAny, getField(record, TextRec::textType),
                     getField(record, TextRec::layer))
               ? 1
               : 0;
}

BOARDDB_API int32_t TextFind(const char* name) {
    OwnedStore& st = textStore(21692);
    // textInit leaves at least slot 0, so an empty table means that the texts were not set up.
    if (st.slots.empty())
        fatal(21638, 0);
    return texts(st).findName(name);
}

BOARDDB_API int32_t TextFindUID(int32_t uid) {
    OwnedStore& st = textStore(21693);
    if (st.slots.empty())
        fatal(21639, 0);
    // 0 stands for no unique id, so it is answered without a search that could hit a record
    // lacking one.
    return uid == 0 ? 0 : texts(st).findBy(TextRec::uid, uid);
}

BOARDDB_API int32_t TextSort(int32_t id) {
    return texts(textStore(21694)).sortByName(id, DbKind::Text);
}

// Returns the first matching id from first on, or 0. A caller looks for further matches by passing
// the id found plus 1, and passes the record's own id as skip to keep it from matching itself.
BOARDDB_API int32_t TextFindSame(int32_t first, int32_t skip, const void* record, int32_t anyPlacement) {
    OwnedStore& st = textStore(21692);
    const uint8_t* t = bytes(record);
    const int32_t type = getField(t, TextRec::textType);
    if (type == TextTypeFree)
        return 0;
    for (int32_t id = std::max(first, 1), n = textCount(); id <= n; ++id) {
        const uint8_t* r = st.slots[size_t(id)].record;
        if (id == skip || !r)
            continue;
        // A nonzero anyPlacement leaves out size, position, angles and character width; owner,
        // layer, type and the shared flags are compared either way.
        if (!anyPlacement) {
            bool same = true;
            for (RecField<int32_t> f :
                 {TextRec::strokeWidth, TextRec::height, TextRec::x, TextRec::y, TextRec::radius})
                same = same && getField(r, f) == getField(t, f);
            for (RecField<int16_t> f : {TextRec::rotation, TextRec::charWidth, TextRec::charRotation})
                same = same && getField(r, f) == getField(t, f);
            if (!same)
                continue;
        }
        if (getField(r, TextRec::owner) != getField(t, TextRec::owner) ||
            getField(r, TextRec::layer) != getField(t, TextRec::layer) ||
            getField(r, TextRec::textType) != type ||
            (getField(r, TextRec::flags) & kTextSameFlags) != (getField(t, TextRec::flags) & kTextSameFlags))
            continue;
        // Strings matter only for pin names. Two texts of another type with the same owner and
        // placement match even when their strings differ.
        if (type == TextTypePinName && textString(r) != textString(t))
            continue;
        return id;
    }
    return 0;
}

} // namespace boarddb::rec
