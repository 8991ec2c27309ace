/*
 * Turns one text design file into a saved library: the prefix up to BEGIN gives the sizes, then
 * each section of the body fills the active database through its own parser. InitConverter has to
 * succeed before ConvertMinFile, since it supplies the keyword table and the sink. One Conversion
 * object carries the lexer, the prefix's values and the flags that section parsers leave for the
 * steps after the body. Ordinary errors are counted in the sink while reading goes on, and a count
 * above zero prevents the save. A LexFatalError ends the run at once, and the database made for it
 * is then deleted without a save.
 */
#include "interchange/converter.h"

#include "converter_state.h"
#include "interchange/messages.h"
#include "keyword_codes.h"
#include "keywords.h"

#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/file_names.h"
#include "boarddb/free_vias.h"
#include "boarddb/lang.h"
#include "boarddb/notes.h"
#include "boarddb/ratsnest.h"
#include "boarddb/reach.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <vector>

namespace interchange {
namespace {

// Replaces the first "%s" only. A text without one, such as the "Msg <number>" fallback, comes
// back unchanged and the value is not shown.
std::string withValue(unsigned number, const std::string& text) {
    std::string f = messageText(number);
    if (const size_t at = f.find("%s"); at != std::string::npos)
        f.replace(at, 2, text);
    return f;
}

// Deleter for the input file in ConvertMinFile, so that it is closed when an exception leaves the
// try block as well.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Entered with the first token already read and left on the BEGIN key itself, which parseBody then
// steps over.
void parsePrefix(Conversion& c) {
    while (!(c.lex().kind == LEX_KEY && c.lex().value == K_MIN))
        c.next();
    c.next();
    while (!(c.lex().kind == LEX_KEY && c.lex().value == K_BEGIN)) {
        if (c.lex().kind != LEX_KEY) {
            c.lexer.LexErrorMsg(43102);
            // Drops the whole run of stray tokens, so that it costs one message and not one for
            // each token.
            while (c.lex().kind != LEX_KEY)
                c.next();
            continue;
        }
        const int32_t code = c.lex().value;
        c.next();
        int32_t v = 0;
        switch (code) {
        case K_VERSION:
            if (c.intIn(v, INT16_MIN, INT16_MAX)) {
                c.version = int16_t(v);
                c.info(InfoVersion, 43105, v);
            }
            break;
        case K_L:
            // A refused number leaves layers at 0, which ConvertMinFile takes as "not given".
            if (c.intIn(v, 1, 30)) {
                c.layers = v;
                c.info(InfoLayers, 43104, v);
            }
            break;
        case K_MAJORREV:
            if (c.intIn(v, INT32_MIN, INT32_MAX))
                c.majorRev = v;
            break;
        case K_MINORREV:
            break;
        case K_V:
            if (c.intIn(v, 1, 250)) {
                c.vias = v;
                c.info(InfoVias, 43106, v);
            }
            break;
        case KeyError:
            break;
        default:
            c.lexer.LexErrorMsg(43002);
        }
        c.lexer.LexSkip();
    }
}

void parseBody(Conversion& c) {
    c.next(); // the token after BEGIN
    for (;;) {
        if (c.lex().kind != LEX_KEY) {
            if (c.lex().kind == LEX_CLOSE && c.lex().depth < 2)
                break; // BEGIN closed without END
            c.lexer.LexErrorMsg(43180);
            while (c.lex().kind != LEX_KEY)
                c.next();
            continue;
        }
        const int32_t code = c.lex().value;
        if (code == K_END)
            break;
        // The word and the depth are copied before next() replaces the current token: the KeyError
        // case needs the word, and the section parsers measure their nested lists against
        // c.section.
        const std::string word = c.lex().string;
        c.section = c.lex().depth;
        c.next();
        switch (code) {
        case KeyError:
            // Reported in every file, also once the word has been learnt.
            c.lexer.LexError("Unknown section " + word);
            break;
        case K_HEADER:
            parseHeader(c);
            break;
        case K_L:
            parseLevel(c);
            break;
        case K_THRU:
        case K_PADSTACK:
            parseThru(c);
            break;
        case K_SYM:
            parseSym(c);
            break;
        case K_PACKAGE:
            parsePack(c);
            break;
        case K_NOTE:
            if (c.lex().kind == LEX_NAME)
                NoteCreate(c.lex().string.c_str());
            else
                c.lexer.LexErrorMsg(43182);
            break;
        case K_COMP:
            parseComp(c);
            break;
        case K_NET:
            parseNet(c);
            break;
        case K_C:
            parseConn(c, false);
            break;
        case K_SEG:
            parseConn(c, true);
            break;
        case K_OBS:
            parseObs(c);
            break;
        case K_TEXT:
            parseText(c);
            break;
        case K_STRAT:
            parseStrategy(c);
            break;
        case K_PLACESTRAT:
            parsePlacement(c);
            break;
        case K_COLOR:
            parseColour(c);
            break;
        case K_REPORT:
            parseReport(c);
            break;
        case K_ERR:
            parseMarker(c);
            break;
        case K_APERTURE:
            parseAperture(c);
            break;
        case K_PINMAP:
            parsePinMap(c);
            break;
        case K_EXT:
            parseExtension(c);
            break;
        case K_ATTR:
            parseAttribute(c);
            break;
        default:
            break;
        }
        c.lexer.LexSkip();
    }
}

} // namespace

// A key carries the depth of the list it opens, and the ")" carries the depth outside it. With
// depth 2 the list's key is at 3: closings at 3 belong to lists inside it and are passed, and the
// one at 2 ends the loop.
void Conversion::leaveList(int depth) {
    while (!(lex().kind == LEX_CLOSE && lex().depth <= depth))
        next();
    next();
}

// LexIntRange takes the upper bound first. When the number is refused, out keeps its value, so a
// caller's default stands.
bool Conversion::intIn(int32_t& out, int32_t lower, int32_t upper) {
    if (!lexer.LexIntRange(upper, lower))
        return false;
    out = lex().value;
    next();
    return true;
}

bool Conversion::withinReach(int64_t v, unsigned message) {
    if (boarddb::DbWithinReach(v))
        return true;
    const int32_t most = int32_t(boarddb::DbCoordinateReach - 1);
    lexer.LexError(messageWithInts(message, -most, most) + ", not " + std::to_string(v));
    return false;
}

// The product is formed in 64 bits because it can pass the 32-bit range: 3000000 times a divisor
// of 1000 is 3000000000, above 2147483647. It is narrowed only after withinReach has accepted it.
bool Conversion::length(int32_t v, bool scale, int32_t& out) {
    const bool times = scale && version != 7001;
    const int64_t s = times ? int64_t(v) * userDiv : int64_t(v);
    if (!withinReach(s, times ? 43275 : 43274))
        return false;
    out = int32_t(s);
    return true;
}

void Conversion::info(int key, unsigned number, int value) {
    std::string f = messageText(number);
    if (const size_t at = f.find("%d"); at != std::string::npos)
        f.replace(at, 2, std::to_string(value));
    sink.AddInfo(key, f);
}

std::string StripExtension(const std::string& path) {
    // The index is tested before it is lowered, so position 0 is examined too and the unsigned
    // counter ends the loop without being used as an index.
    for (size_t i = path.size(); i-- > 0;) {
        // A separator met before any dot means that the dots belong to directories: "a.b/board"
        // stays whole, while "a.b/board.min" becomes "a.b/board".
        if (path[i] == '/' || path[i] == '\\')
            return path;
        if (path[i] == '.')
            return path.substr(0, i);
    }
    return path;
}

// Only the file name is put in capitals, since directories may be case-sensitive: "lib/board"
// becomes "lib/BOARD.LLB". A name that still holds a dot gets no ending: "board.v2" becomes
// "BOARD.V2".
std::string MakeLibraryName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    std::string out = path;
    for (size_t i = start; i < out.size(); ++i)
        out[i] = char(std::toupper(static_cast<unsigned char>(out[i])));
    if (out.find('.', start) == std::string::npos)
        out += ".LLB";
    return out;
}

Converter::Converter() = default;
Converter::~Converter() = default;

// The sink is replaced on every call, also when the tables are ready, so one converter can report
// to a different sink for each file. After a failure prepared_ stays false and the next call
// starts over.
bool Converter::InitConverter(MessageSink& sink) {
    sink_ = &sink;
    if (prepared_)
        return true;
    char found[520] = {};
    bool ok = SwFindFile("layout.ctl", found) != 0 && LangInit(found) != 0;
    keywords_ = std::make_unique<KeywordTable>();
    std::string duplicate;
    if (ok && !keywords_->init(duplicate)) {
        sink.AddError(duplicate);
        ok = false;
    }
    if (!ok) {
        sink.AddError("Initializing converter error");
        return false;
    }
    prepared_ = true;
    return true;
}

// On a prepared converter, path is replaced by the library's name even when the conversion then
// fails, and stays empty if it came in empty. True is returned only after DbSave has reported 1.
bool Converter::ConvertMinFile(std::string& path) {
    if (!prepared_ || !sink_)
        return false;
    MessageSink& sink = *sink_;
    const std::string input = path;
    const std::string output = input.empty() ? std::string() : MakeLibraryName(StripExtension(input));
    path = output;
    if (input.empty()) {
        sink.AddError("No filename given");
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(input.c_str(), "rb"));
    if (!file) {
        sink.AddError(withValue(43188, input));
        return false;
    }
    Lexer lexer(*keywords_, sink);
    lexer.open(file.get());
    Conversion c{lexer, sink};
    sink.AddInfo(InfoFile, withValue(43189, input));
    bool databaseMade = false;
    bool saved = false;
    bool traced = false;
    try {
        lexer.LexNext();
        parsePrefix(c);
        if (!CreateDatabase(output.c_str()))
            throw LexFatalError("no database");
        databaseMade = true;
        DbRec h;
        DbGet(&h);
        // Zero means the prefix gave no usable count, and the one CreateDatabase set is kept.
        if (c.layers > 0)
            h.layerCount = int16_t(c.layers);
        if (c.vias > 0)
            h.viaPadstackCount = int16_t(c.vias);
        h.versionMajor = 10;
        h.versionMinor = 2;
        DbPut(&h);
        DbInit();
        TraceInit();
        // Tells the handler below that TraceInit still needs its TraceClose, should parseBody or
        // the net optimization throw.
        traced = true;
        parseBody(c);
        if (c.segmentsRead) {
            sink.AddInfo(InfoConnections, "Net Optimization: working");
            FrViaSetupDatabase();
            // A net with segments is rebuilt whole: its stored connections join the segments, so
            // that a routed connection does not stand beside the unrouted one it replaces.
            std::vector<uint8_t> conn(boarddb::ConnRec::bufferSize);
            // The copy in h dates from before the body, so the connection count has to be read
            // again.
            DbGet(&h);
            // Goes from the highest id down, so that a deletion which changes the ids above it
            // does not affect those still to be visited.
            for (int32_t id = h.connCount; id >= 1; --id) {
                ConnGet(id, conn.data());
                if (c.segmentNets.count(boarddb::getField(conn.data(), boarddb::ConnRec::net))) {
                    TraceAdd(conn.data());
                    ConnDelete(id);
                }
            }
            TraceReconn();
            char done[80];
            std::snprintf(done, sizeof done, "%-75s", "Net Optimization: complete");
            sink.AddInfo(InfoConnections, done);
        }
        TraceClose();
        traced = false;
        DbGet(&h);
        c.info(InfoConnections, 43184, h.connCount);
        c.info(InfoObstacles, 43185, h.obsCount);
        // The count covers whatever the sink holds: errors left from an earlier file block this
        // save too unless the caller has cleared the sink.
        if (sink.errorCount() > 0) {
            sink.AddError("The library was not written, since the file has errors.");
        } else {
            sink.AddInfo(InfoSaving, withValue(43197, output));
            saved = DbSave(output.c_str(), DbSaveDesign) == 1;
            if (!saved)
                sink.AddError(messageText(43198));
        }
    } catch (const LexFatalError&) {
        if (traced)
            TraceClose();
        saved = false;
    }
    if (databaseMade)
        DeleteActiveDatabase();
    return saved;
}

} // namespace interchange
