/*
 * Turns the code and value lines of an ASCII DXF file into entities placed in drawing coordinates.
 * ReadSections must run first: it fills the layer and block lists and notes the offset that
 * ReadEntities seeks to. Both passes sit on readLine, readValue and readCode, which share one
 * buffer and one file position, so a jump has to go through seek. replay reads an entity, places
 * it with transform_ and calls the handler; a handler that meets an INSERT can call ExpandInsert,
 * which swaps transform_, runs replay on the block and puts everything back. Bad input ends in
 * FatalError, which does not return.
 */
#include "dxf_reader.h"

#include "dxf_runtime.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <strings.h>

namespace dxfxchg {
namespace {

// The array's closing null is not part of the signature, hence the sizeof minus 1 where it is
// compared.
constexpr char kBinarySentinel[] = "AutoCAD Binary DXF\r\n\x1a";

// True also when nothing is left, so a number may end its line or have blanks after it, while "12
// mm" fails.
bool onlyBlanksFrom(const char* p) {
    while (*p == ' ' || *p == '\t')
        ++p;
    return *p == '\0';
}

// A value line that is no finite number ends the run with its place: taken as 0 it would move
// a corner or shrink a hole without a word. A number too small to hold is 0.
double toReal(const std::string& s) {
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(p, &end);
    // strtod can report ERANGE for overflow, where it returns a huge value, and for underflow,
    // where the result is close to 0. The size test keeps 1e-400 and refuses 1e400.
    const bool tooLarge = errno == ERANGE && std::fabs(v) > 1;
    // strtod also takes "nan", "inf" and hexadecimal forms, which no DXF writer puts in a value.
    const bool plain =
        end != p && std::strpbrk(std::string(p, static_cast<const char*>(end)).c_str(), "nNiIxX") == nullptr;
    // end stays at p when nothing was converted, so an empty or blank line is refused as well.
    if (!plain || !onlyBlanksFrom(end) || !std::isfinite(v) || tooLarge)
        FatalError("The DXF value '%s' is not a number\n", s.substr(0, 40).c_str());
    return v;
}

// Takes the whole line as one base 10 number: "7.0", an empty line and a value outside the range
// of long end the run instead of giving part of a number or a clamped one.
long toInteger(const std::string& s) {
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(p, &end, 10);
    if (end == p || !onlyBlanksFrom(end) || errno == ERANGE)
        FatalError("The DXF value '%s' is not a whole number\n", s.substr(0, 40).c_str());
    return v;
}

} // namespace

// The match is exact, case included, and a word outside the table gives EntOther, not an error.
// 3DLINE shares the type of LINE, so the word that replay keeps in text[0] is what still tells
// them apart.
DxfEntityType EntityTypeOf(const std::string& w) {
    static const struct {
        const char* word;
        DxfEntityType type;
    } table[] = {{"POINT", EntPoint},       {"LINE", EntLine},         {"3DLINE", EntLine},    {"ARC", EntArc},
                 {"CIRCLE", EntCircle},     {"POLYLINE", EntPolyline}, {"VERTEX", EntVertex},  {"SEQEND", EntSeqend},
                 {"BLOCK", EntBlock},       {"ENDBLK", EntEndblk},     {"TEXT", EntText},      {"ATTDEF", EntAttdef},
                 {"ATTRIB", EntAttrib},     {"ENDSEC", EntEndsec},     {"EOF", EntEof},        {"SOLID", EntSolid},
                 {"TRACE", EntTrace},       {"INSERT", EntInsert},     {"DIMENSION", EntDimension},
                 {"3DFACE", Ent3dFace},     {"VIEWPORT", EntViewport}, {"SHAPE", EntShape}};
    for (const auto& t : table)
        if (w == t.word)
            return t.type;
    return EntOther;
}

DxfReader::DxfReader(const std::string& path) : path_(path) {
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_)
        FatalError("Unable to open the DXF file %s\n", path.c_str());
    char head[sizeof kBinarySentinel] = {};
    const size_t n = std::fread(head, 1, sizeof kBinarySentinel - 1, file_);
    if (n == sizeof kBinarySentinel - 1 && std::memcmp(head, kBinarySentinel, n) == 0)
        FatalError("The DXF file %s is a binary DXF file; only ASCII DXF files are read\n", path.c_str());
    // The test consumed the first bytes, so reading starts again at offset 0, which is what
    // filePos_ holds.
    std::rewind(file_);
    runtime().currentFile = path;
    runtime().currentLine = 0;
}

DxfReader::~DxfReader() {
    if (file_)
        std::fclose(file_);
    runtime().currentLine = 0;
}

// A line ends at LF, at CR (with a following LF), or at the end of the file; Ctrl-Z bytes are
// dropped and a line is cut after 254 characters, the rest coming back as the next line.
bool DxfReader::readLine(std::string& line) {
    line.clear();
    // Tells an empty line from the end of the file. It turns true with the first byte, even a
    // dropped one, so a last line holding just Ctrl-Z comes back as an empty line.
    bool any = false;
    for (;;) {
        if (next_ >= valid_) {
            if (atEof_)
                return any;
            valid_ = std::fread(buf_, 1, sizeof buf_, file_);
            // filePos_ is the file offset of the end of the buffer, and offset() subtracts what is
            // still unread: filePos_ 1024 with 512 bytes loaded and 100 used gives 612.
            filePos_ += int64_t(valid_);
            next_ = 0;
            if (valid_ == 0) {
                atEof_ = true;
                return any;
            }
        }
        const unsigned char c = buf_[next_++];
        any = true;
        if (c == '\n')
            return true;
        if (c == '\r') {
            // The CR may be the last byte in the buffer. The next bytes are loaded to see whether
            // an LF follows; otherwise that LF would count as an empty line and put codes and
            // values out of step.
            if (next_ >= valid_ && !atEof_) {
                valid_ = std::fread(buf_, 1, sizeof buf_, file_);
                filePos_ += int64_t(valid_);
                next_ = 0;
                if (valid_ == 0)
                    atEof_ = true;
            }
            if (next_ < valid_ && buf_[next_] == '\n')
                ++next_;
            return true;
        }
        if (c == 26)
            continue;
        line += char(c);
        if (line.size() >= 254)
            return true;
    }
}

// Running out of lines is an error here, because a reader that follows the tags stops at EOF
// before that. The count goes to the runtime state so that FatalError can name the line.
std::string DxfReader::readValue() {
    std::string line;
    if (!readLine(line))
        FatalError("Reached the end of the DXF file '%s' without finding an 'EOF' tag\n", path_.c_str());
    runtime().currentLine = ++lineNo_;
    return line;
}

// A group code: blanks, an optional sign and digits, blanks. Anything else is refused: read as
// 0 ("X40") it would end the entity early and take its value for the next entity's word.
int DxfReader::readCode() {
    const std::string line = readValue();
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '-' || line[i] == '+'))
        negative = line[i++] == '-';
    const size_t digits = i;
    long v = 0;
    // The limit on v stops the loop long before it could overflow: 999999 stops at 99999 with a
    // digit left over, which the test below refuses.
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && v <= 32768)
        v = v * 10 + (line[i++] - '0');
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    // Refuses a line without digits, one with something behind the number, and a code above 32767.
    // "  0" gives 0 and "-5" gives -5.
    if (i == digits || i != line.size() || v > 32767)
        FatalError("The DXF group code '%s' is not a number\n", line.substr(0, 40).c_str());
    return int(negative ? -v : v);
}

// Stops between the code 0 and its word, so the caller's next read must be readValue. Reading in
// pairs matters: a value line that happens to be "0" is not taken for a code.
void DxfReader::skipToGroupZero() {
    while (readCode() != 0)
        readValue();
}

// Drops the buffered bytes and the end-of-file mark, so the next readLine loads from the new
// place. lineNo_ is left alone.
void DxfReader::seek(int64_t to) {
    if (std::fseek(file_, long(to), SEEK_SET) != 0)
        FatalError("Unable to seek in the DXF file %s\n", path_.c_str());
    filePos_ = to;
    valid_ = next_ = 0;
    atEof_ = false;
}

// A section name is a code 2 directly after a code 0 SECTION; any other pair in between clears
// afterSection. Sections not named below are passed over pair by pair. Reading stops at ENTITIES,
// so header, tables and blocks are picked up only where they stand before it.
void DxfReader::ReadSections() {
    ucsX_ = ucsY_ = 0;
    bool afterSection = false;
    bool layerTable = false;
    for (;;) {
        const int code = readCode();
        if (code == 0) {
            const std::string v = readValue();
            if (v == "EOF")
                break;
            afterSection = v == "SECTION";
            continue;
        }
        if (code == 2 && afterSection) {
            afterSection = false;
            const std::string name = readValue();
            if (name == "HEADER")
                readHeader();
            else if (name == "TABLES") {
                readTables();
                layerTable = true;
            } else if (name == "BLOCKS")
                readBlocks();
            else if (name == "ENTITIES") {
                // This lies right after the section name, so the first line read from here is a
                // code.
                entitiesStart_ = offset();
                break;
            }
            continue;
        }
        afterSection = false;
        readValue();
    }
    // Without layers from a table the list still gets one entry, "0", so layers() is not empty
    // after this pass.
    if (!layerTable || layers_.empty()) {
        layers_.assign(1, "0");
        layersDefaulted_ = true;
    }
}

void DxfReader::readHeader() {
    bool ucs = false;
    bool needX = false, needY = false;
    for (;;) {
        const int code = readCode();
        const std::string v = readValue();
        // The value is read before this test, so the closing word is consumed too and ReadSections
        // goes on with a code.
        if (code == 0)
            return;
        // Each variable name rearms both flags, so only the first 10 and the first 20 after it
        // count. $UCSORG followed by 10 = 5 and 20 = 7 gives ucsX_ 5 and ucsY_ 7.
        if (code == 9) {
            ucs = v == "$UCSORG";
            needX = needY = true;
        } else if (code == 10 && needX) {
            needX = false;
            if (ucs)
                ucsX_ = toReal(v);
        } else if (code == 20 && needY) {
            needY = false;
            if (ucs)
                ucsY_ = toReal(v);
        }
    }
}

void DxfReader::readTables() {
    bool afterTable = false;
    for (;;) {
        const int code = readCode();
        if (code == 0) {
            const std::string v = readValue();
            if (v == "ENDSEC")
                return;
            afterTable = v == "TABLE";
            continue;
        }
        if (code == 2 && afterTable) {
            afterTable = false;
            const std::string name = readValue();
            if (name != "LAYER")
                continue;
            // The layer count comes before the first entry.
            int c;
            // Pairs before the 70 are passed over; a code 0 that comes first means there is no
            // count. The number itself is dropped, since the entries are followed until a word
            // other than LAYER.
            while ((c = readCode()) != 70) {
                const std::string v = readValue();
                if (c == 0)
                    FatalError("The Layer Table in your DXF is missing the layer count.\n");
            }
            readValue();
            skipToGroupZero();
            std::string word = readValue();
            // Each round reads one entry up to the next code 0, whose word decides whether another
            // follows. An entry without a code 2 is added with an empty name, and repeated names
            // are kept.
            while (word == "LAYER") {
                std::string layerName;
                for (;;) {
                    const int lc = readCode();
                    const std::string v = readValue();
                    if (lc == 0) {
                        word = v;
                        break;
                    }
                    if (lc == 2)
                        layerName = v.substr(0, 127);
                }
                layers_.push_back(layerName);
            }
            if (word == "ENDSEC")
                return;
            continue;
        }
        afterTable = false;
        readValue();
    }
}

void DxfReader::readBlocks() {
    skipToGroupZero();
    std::string word = readValue();
    while (word == "BLOCK") {
        DxfBlock b;
        for (;;) {
            // Taken before each code, so it ends as the offset of the code 0 line that opens the
            // first entity, where ExpandInsert seeks. In an empty block that is the 0 before
            // ENDBLK.
            const int64_t at = offset();
            const int code = readCode();
            if (code == 0) {
                b.firstEntity = at;
                break;
            }
            const std::string v = readValue();
            if (code == 2)
                b.name = v.substr(0, 127);
            else if (code == 10)
                b.baseX = toReal(v);
            else if (code == 20)
                b.baseY = toReal(v);
            else if (code == 50)
                b.rotation = toReal(v);
        }
        std::string v = readValue();
        // The contents are only skipped here to find the end of the block. If ENDSEC or EOF comes
        // before ENDBLK, the block is still stored, but no further blocks are read.
        while (v != "ENDBLK" && v != "ENDSEC" && v != "EOF") {
            skipToGroupZero();
            v = readValue();
        }
        blocks_.push_back(std::move(b));
        if (v != "ENDBLK")
            return;
        // ENDBLK may carry groups of its own, which are passed over to reach the next word.
        skipToGroupZero();
        word = readValue();
    }
    if (word == "ENDSEC")
        return;
}

std::string DxfReader::readEntity(DxfEntity& e) {
    for (;;) {
        const int code = readCode();
        std::string v = readValue();
        if (code == 0)
            return v;
        // A repeated code keeps its last value. Numbers are parsed only for the codes that are
        // stored, so other groups may hold anything. Integers are cut to 16 signed bits: 65535
        // becomes -1.
        if (code == 8)
            e.layer = v.substr(0, 64);
        else if (code >= 1 && code <= 9)
            e.text[code] = v.substr(0, 127);
        else if ((code >= 10 && code <= 37) || (code >= 40 && code <= 51))
            e.real[code] = toReal(v);
        else if (code == 60 || code == 61 || code == 62 || (code >= 66 && code <= 79))
            e.integer[code] = int32_t(int16_t(toInteger(v)));
        // Set even where no value was stored, as for code 38, so it tells only that the group was
        // there. Codes from 80 up are read and dropped.
        if (code >= 0 && code < 80)
            e.have[code] = true;
    }
}

void DxfReader::place(DxfEntity& e, DxfEntityType type) const {
    const DxfInsertTransform& t = transform_;
    // Kept before any turning, because ExpandInsert composes its turn from this value; real[50]
    // may include the outer turn by then.
    e.ownAngle = e.real[50];
    if (t.mirrored()) {
        // A direction θ lands along L·(cos θ, sin θ); arcs run the other way round, so an ARC's
        // start and end change places and a vertex's bulge changes sign.
        auto direction = [&t](double degrees) {
            const double r = degrees * std::numbers::pi / 180;
            const double a = std::atan2(t.c * std::cos(r) + t.d * std::sin(r), t.a * std::cos(r) + t.b * std::sin(r)) *
                             180 / std::numbers::pi;
            return a < 0 ? a + 360 : a;
        };
        // Example with a = -1 and d = 1: 0 degrees goes to 180 and 90 stays 90, so an ARC from 0
        // to 90 becomes one from 90 to 180.
        const double start = direction(e.real[50]), end = direction(e.real[51]);
        e.real[50] = type == EntArc ? end : start;
        e.real[51] = type == EntArc ? start : end;
        if (type == EntVertex)
            e.real[42] = -e.real[42];
    } else if (t.angle != 0) {
        e.real[50] += t.angle;
        e.real[51] += t.angle;
    }
    // Groups 10 + k and 20 + k are the x and y of one point; if only one was given, the other
    // counts as 0. A point the entity lacks is skipped, or it would pick up tx and ty. Sizes such
    // as group 40 stay as read; the handler can get the scales from transform().
    for (int k = 0; k < 10; ++k) {
        if (!e.have[10 + k] && !e.have[20 + k])
            continue;
        const double x = e.real[10 + k], y = e.real[20 + k];
        e.real[10 + k] = t.tx + t.a * x + t.b * y;
        e.real[20 + k] = t.ty + t.c * x + t.d * y;
    }
}

void DxfReader::replay(const Handler& handler, bool inBlock) {
    std::string word = readValue();
    for (;;) {
        // ENDBLK ends the loop only inside a block. ENDSEC does not end it at any level: it goes
        // to the handler like other words.
        if (word.empty() || strcasecmp(word.c_str(), "EOF") == 0 || (inBlock && strcasecmp(word.c_str(), "ENDBLK") == 0))
            return;
        // The count runs across nesting levels, as a depth limit alone would not bound the work:
        // three levels of 1000 INSERTs each ask for 1000000000 entities.
        if (++expanded_ > MaxExpandedEntities)
            FatalError("The DXF file %s gives more than %lld entities\n", path_.c_str(),
                       static_cast<long long>(MaxExpandedEntities));
        DxfEntity e;
        // An entity ends only where the next word is read, so that word waits in a local while the
        // handler runs and perhaps moves the file position through ExpandInsert.
        const std::string nextWord = readEntity(e);
        e.type = EntityTypeOf(word);
        place(e, e.type);
        e.text[0] = word.substr(0, 127);
        handler(e);
        word = nextWord;
    }
}

void DxfReader::ReadEntities(const Handler& handler) {
    // Still -1 when ReadSections has not run or met no ENTITIES section.
    if (entitiesStart_ < 0)
        FatalError("The DXF file %s has no ENTITIES section\n", path_.c_str());
    seek(entitiesStart_);
    transform_ = DxfInsertTransform{};
    depth_ = 0;
    skipToGroupZero();
    replay(handler, false);
}

void DxfReader::ExpandInsert(const DxfBlock& block, const DxfEntity& insert, const Handler& handler) {
    // This cap also ends a block that inserts itself, directly or through others.
    if (depth_ >= MaxInsertDepth)
        FatalError("Blocks are nested more than %d deep (block '%s')\n", MaxInsertDepth, block.name.c_str());
    const DxfInsertTransform saved = transform_;
    const int64_t savedLine = lineNo_;
    // p lands at insert + L_outer·R·S·(p − base); the INSERT's own point was already placed.
    const double sx = insert.rOr(41, 1), sy = insert.rOr(42, 1);
    const double turn = (insert.ownAngle - block.rotation) * std::numbers::pi / 180;
    const double la = std::cos(turn) * sx, lb = -std::sin(turn) * sy;
    const double lc = std::sin(turn) * sx, ld = std::cos(turn) * sy;
    DxfInsertTransform t;
    // The enclosing matrix times this one: the INSERT's own scale and turn act first, then those
    // around it.
    t.a = saved.a * la + saved.b * lc;
    t.b = saved.a * lb + saved.b * ld;
    t.c = saved.c * la + saved.d * lc;
    t.d = saved.c * lb + saved.d * ld;
    // Chosen so that the base point lands on the insertion point. At top level, an INSERT at (100,
    // 50) with base (10, 0), scale 2 and a turn of 90 has a to d = 0, -2, 2, 0 and tx, ty = 100,
    // 30; block point (11, 0) then lands at (100, 52).
    t.tx = insert.r(10) - (t.a * block.baseX + t.b * block.baseY);
    t.ty = insert.r(20) - (t.c * block.baseX + t.d * block.baseY);
    t.sx = saved.sx * sx;
    t.sy = saved.sy * sy;
    // The turn that arcs and texts take where the placement does not mirror: the sum of the turns
    // while every scale is positive, else the turn of the composed matrix (two mirrors, or both
    // scales negative, make a turn of their own).
    const bool positive = !saved.mirrored() && saved.sx > 0 && saved.sy > 0 && sx > 0 && sy > 0;
    t.angle = positive ? saved.angle + insert.ownAngle - block.rotation
                       : std::atan2(t.c, t.a) * 180 / std::numbers::pi;
    t.cosA = std::cos(t.angle * std::numbers::pi / 180);
    t.sinA = std::sin(t.angle * std::numbers::pi / 180);
    const int64_t resume = offset();
    transform_ = t;
    ++depth_;
    seek(block.firstEntity);
    skipToGroupZero();
    replay(handler, true);
    --depth_;
    seek(resume);
    lineNo_ = savedLine;
    transform_ = saved;
}

// Names must match exactly, case included. Of two blocks with one name the first in the file is
// found; null means there is none. The pointer leads into blocks_, so it must not be kept while
// that list grows.
const DxfBlock* DxfReader::FindBlock(const std::string& name) const {
    for (const DxfBlock& b : blocks_)
        if (b.name == name)
            return &b;
    return nullptr;
}

} // namespace dxfxchg
