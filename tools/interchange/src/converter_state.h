#pragma once
// The state of one file's conversion, shared by the section parsers.

#include "interchange/lexer.h"
#include "interchange/message_sink.h"

#include <set>
#include <string>

namespace interchange {

struct Conversion {
    Lexer& lexer;
    MessageSink& sink;
    int16_t version = 0;
    int layers = 0, vias = 0, majorRev = 0;
    int nextLayer = 0, nextPadstack = 1;
    int32_t userDiv = 1;
    int section = 0; // the depth of the section being read
    int segments = 0, extensions = 0;
    bool segmentsRead = false; // asks for the net optimisation after the body
    std::set<int> segmentNets; // the nets the optimisation rebuilds

    Lex& lex() { return lexer.lex(); }
    void next() { lexer.LexNext(); }
    // Reads on to the ")" that closes the list opened at `depth` + 1, then the token after it.
    void leaveList(int depth);
    // Whether the list opened at `depth` has not reached its ")" yet.
    bool sectionOpen(int depth) const {
        return !(lexer.lex().kind == LEX_CLOSE && lexer.lex().depth < depth);
    }
    // An integer of the current token within [lower, upper], consumed; false (message given,
    // token kept) otherwise.
    bool intIn(int32_t& out, int32_t lower, int32_t upper);
    // A length of the file as the board holds it: a scaled one multiplied by the user divisor
    // (unless the format version is 7001), a base one as it stands. False, with a message, when
    // the result lies beyond the board's reach.
    bool length(int32_t v, bool scale, int32_t& out);
    // Whether a coordinate or length lies within the board's reach; the message (43274, or
    // 43275 for a scaled length) with the bounds otherwise.
    bool withinReach(int64_t v, unsigned message = 43274);
    void info(int key, unsigned number, int value);
};

// Section parsers, each entered with the token after its keyword and left at its ")".
void parseHeader(Conversion& c);
void parseLevel(Conversion& c);
void parseThru(Conversion& c);
void parseSym(Conversion& c);
void parsePack(Conversion& c);
void parseComp(Conversion& c);
void parseNet(Conversion& c);
void parseConn(Conversion& c, bool segment); // "C" and "SEG"
void parseObs(Conversion& c);
void parseText(Conversion& c);
void parseStrategy(Conversion& c);
void parsePlacement(Conversion& c);
void parseColour(Conversion& c);
void parseReport(Conversion& c);
void parseMarker(Conversion& c);
void parseAperture(Conversion& c);
void parsePinMap(Conversion& c);
void parseExtension(Conversion& c);
void parseAttribute(Conversion& c);

} // namespace interchange
