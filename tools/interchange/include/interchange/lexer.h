#pragma once
// The lexer of library interchange files (.min): nested parenthesised lists whose first element
// is a keyword. It reads bytes with one character of lookahead, skips blanks and "!" comments,
// and makes names (upper-cased), quoted strings, integers and reals; the word after "(" is
// classified through the keyword table. Problems are messages in the sink with the file's line
// and the keywords of the open lists; the end of the file inside the data, a read error or lists
// nested deeper than 9 abandon the file (LexFatalError), never the program.

#include "interchange/message_sink.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace interchange {

class KeywordTable;

enum LexKind : int {
    LEX_KEY = 0,
    LEX_NAME = 1,
    LEX_INT = 2,
    LEX_REAL = 3,
    LEX_COORD = 4,
    LEX_CLOSE = 5,
    LEX_STARS = 6,
};

struct Lex {
    static constexpr size_t TextLimit = 200;
    static constexpr int MaxDepth = 9;
    LexKind kind = LEX_CLOSE;
    std::string string; // at most 200 characters
    int32_t value = 0;
    double real = 0;
    int16_t depth = 0;
    std::array<std::string, MaxDepth + 1> levels; // keyword of depth 1..9
    int line = 0;
    int lookahead = ' ';
};

// Thrown when a file cannot be read on; the driver reports the file as failed.
class LexFatalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Lexer {
public:
    Lexer(KeywordTable& keywords, MessageSink& sink) : keywords_(keywords), sink_(sink) {}

    // Starts reading `file` (not owned): depth 0, line 0, lookahead a blank.
    void open(std::FILE* file);

    void LexNext();
    void LexSkip();
    bool LexIntRange(int32_t upper, int32_t lower);
    bool LexBool();
    void LexRawWord();
    void LexError(const std::string& text);
    void LexErrorMsg(unsigned number);
    [[noreturn]] void LexFatal(const std::string& text);
    // Formats message `number` with integer arguments and reports it.
    void LexErrorMsgInts(unsigned number, int a, int b = 0);

    Lex& lex() { return lex_; }
    const Lex& lex() const { return lex_; }
    int messages() const { return messages_; }

private:
    void nextChar();
    void skipBlank();
    void readToken();
    void addChar(std::string& text, int c, unsigned tooLong);

    KeywordTable& keywords_;
    MessageSink& sink_;
    std::FILE* file_ = nullptr;
    Lex lex_;
    int messages_ = 0;
};

} // namespace interchange
