/*
 * Turns the characters of an open file into tokens, using one character of lookahead and keeping
 * the current token, list depth and line in lex_. open comes first, then each LexNext replaces the
 * current token, while nextChar is the one place that reads the file. Opening a list raises the
 * depth and records the list's first word in levels, from which LexError builds the context of its
 * messages. Ordinary errors are reported and reading goes on; fatal ones, including the end of the
 * file, leave by exception.
 */
#include "interchange/lexer.h"

#include "interchange/messages.h"
#include "keywords.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace interchange {
namespace {

bool isBlank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string withText(unsigned number, const std::string& text) {
    std::string f = messageText(number);
    const size_t at = f.find("%s");
    if (at != std::string::npos)
        f.replace(at, 2, text);
    return f;
}

} // namespace

void Lexer::open(std::FILE* file) {
    file_ = file;
    lex_ = Lex{};
    lex_.depth = 0;
    lex_.line = 0;
    // A blank stands in for a first character, so the first token read skips it and fetches the
    // real one.
    lex_.lookahead = ' ';
}

void Lexer::nextChar() {
    const int c = file_ ? std::fgetc(file_) : EOF;
    if (c == EOF) {
        if (!file_ || std::ferror(file_))
            LexFatal(messageText(43230));
        // LexFatal throws, so nextChar does not return at the end of the file. The loops that wait
        // for a newline, quote or bracket rely on this and do not test for EOF themselves.
        LexFatal(messageText(lex_.depth <= 0 ? 43231 : lex_.depth == 1 ? 43232 : 43233));
    }
    lex_.lookahead = c;
    if (c == '\n')
        ++lex_.line;
}

void Lexer::skipBlank() {
    for (;;) {
        const int c = lex_.lookahead;
        if (c > 127) {
            LexErrorMsg(43251);
            nextChar();
        } else if (isBlank(c)) {
            nextChar();
        } else if (c == '!') {
            while (lex_.lookahead != '\n')
                nextChar();
        } else {
            return;
        }
    }
}

void Lexer::addChar(std::string& text, int c, unsigned tooLong) {
    if (text.size() >= Lex::TextLimit) {
        // Keep reading from the middle: the text is shortened, not the file abandoned.
        LexErrorMsg(tooLong);
        text.resize(text.size() / 2);
        return;
    }
    text += char(c);
}

void Lexer::readToken() {
    skipBlank();
    Lex& x = lex_;
    x.string.clear();
    x.value = 0;
    x.real = 0;
    const int c = x.lookahead;
    if (c == '"') {
        nextChar();
        for (;;) {
            if (x.lookahead == '\n') {
                LexErrorMsg(43253);
                nextChar();
                break;
            }
            // A doubled quote stands for one quote: the first is dropped here and the second is
            // added below, so "A""B" yields A"B. A single quote ends the text.
            if (x.lookahead == '"') {
                nextChar();
                if (x.lookahead != '"')
                    break;
            }
            addChar(x.string, x.lookahead, 43254);
            nextChar();
        }
        x.kind = LEX_NAME;
    } else if (std::isalpha(c) || c == '*') {
        while (std::isalnum(x.lookahead) || x.lookahead == '*') {
            addChar(x.string, std::toupper(x.lookahead), 43255);
            nextChar();
        }
        x.kind = LEX_NAME;
    } else if (c == '(') {
        if (x.depth >= Lex::MaxDepth) {
            // The depth now exceeds MaxDepth and has no slot in levels, which is why LexError also
            // bounds its loop by MaxDepth.
            ++x.depth;
            LexFatal(messageText(43286));
        }
        ++x.depth;
        nextChar();
        skipBlank();
        std::string& level = x.levels[size_t(x.depth)];
        if (x.lookahead == '(' || x.lookahead == ')') {
            // "((" or "()": a list without a first element.
            x.kind = LEX_COORD;
            level = "COORD";
            return;
        }
        // The recursion goes one level at most, since blanks and both brackets were ruled out
        // above. The first element is consumed with the bracket: (10 20) gives LEX_COORD with 10
        // already in value, and the next token is 20.
        readToken();
        if (x.kind == LEX_NAME && x.string == "*****") {
            x.kind = LEX_STARS;
            level = x.string;
        } else if (x.kind == LEX_NAME) {
            x.kind = LEX_KEY;
            level = x.string;
            x.value = keywords_.find(x.string);
            if (x.value < 0) {
                LexErrorMsg(43211);
                // Once learnt, the word is found with KeyError and not reported again; if learn
                // refuses it, each later use is reported too.
                keywords_.learn(x.string);
                x.value = KeyError;
            }
        } else {
            x.kind = LEX_COORD;
            level = "COORD";
        }
    } else if (c == ')') {
        nextChar();
        x.kind = LEX_CLOSE;
        x.string = ")";
        if (x.depth > 0)
            --x.depth;
    } else if (std::isdigit(c) || c == '-') {
        bool real = false;
        while (std::isdigit(x.lookahead) || x.lookahead == '-' || x.lookahead == '.') {
            real = real || x.lookahead == '.';
            addChar(x.string, x.lookahead, 43258);
            nextChar();
        }
        errno = 0;
        if (real) {
            x.kind = LEX_REAL;
            x.real = std::strtod(x.string.c_str(), nullptr);
            // Clamping has to come before the cast below, because converting an out-of-range
            // double to an integer is undefined. 3000000000.5 is held at 2147483647, and -2.7
            // gives the value -2.
            if (!std::isfinite(x.real) || std::fabs(x.real) > double(INT32_MAX)) {
                LexErrorMsgInts(43274, INT32_MIN, INT32_MAX);
                x.real = std::isnan(x.real) ? 0.0 : std::copysign(double(INT32_MAX), x.real);
            }
            x.value = int32_t(std::trunc(x.real));
        } else {
            x.kind = LEX_INT;
            const long long v = std::strtoll(x.string.c_str(), nullptr, 10);
            if (errno == ERANGE || v > INT32_MAX || v < INT32_MIN) {
                // A number beyond 32 bits is reported and held at the nearest limit.
                LexErrorMsgInts(43274, INT32_MIN, INT32_MAX);
                x.value = v < 0 ? INT32_MIN : INT32_MAX;
            } else {
                x.value = int32_t(v);
            }
        }
    } else {
        x.string = std::string(1, char(c));
        LexErrorMsg(43259);
        nextChar();
        x.kind = LEX_NAME;
    }
}

void Lexer::LexNext() {
    readToken();
}

void Lexer::LexSkip() {
    if (lex_.kind == LEX_CLOSE) {
        LexNext();
        return;
    }
    // A "*****" pair is a list like any other here, so that its ")" does not end the skip early.
    for (int open = 1; open > 0;) {
        // Counting starts at 1 for the list already entered. From the key A in (A 1 (B 2) 3) C,
        // the count goes to 2 at B, 1 after its bracket and 0 at the last one; the final LexNext
        // then makes C current.
        LexNext();
        if (lex_.kind == LEX_KEY || lex_.kind == LEX_COORD || lex_.kind == LEX_STARS)
            ++open;
        else if (lex_.kind == LEX_CLOSE)
            --open;
    }
    LexNext();
}

bool Lexer::LexIntRange(int32_t upper, int32_t lower) {
    // Only checks the current token and does not advance. A real is refused even when whole, so
    // 5.0 gets message 43001.
    if (lex_.kind == LEX_INT && lex_.value >= lower && lex_.value <= upper)
        return true;
    if (lex_.kind == LEX_INT)
        LexErrorMsgInts(43274, lower, upper);
    else
        LexErrorMsg(43001);
    return false;
}

bool Lexer::LexBool() {
    if (lex_.kind == LEX_INT) {
        const int32_t v = lex_.value;
        if (v != 0 && v != 1)
            LexErrorMsg(43005);
        LexNext();
        return v != 0;
    }
    if (lex_.kind == LEX_NAME) {
        const std::string w = lex_.string;
        bool result = true;
        if (w == "NO" || w == "N" || w == "OFF" || w == "FALSE")
            result = false;
        else if (!(w == "YES" || w == "Y" || w == "ON" || w == "TRUE"))
            LexErrorMsg(43005);
        LexNext();
        return result;
    }
    // Any other token is left unread and counts as true, so a key with no argument switches its
    // option on and the caller still sees the closing bracket.
    return true;
}

void Lexer::LexRawWord() {
    for (;;) {
        if (isBlank(lex_.lookahead)) {
            nextChar();
        } else if (lex_.lookahead == '!') {
            while (lex_.lookahead != '\n')
                nextChar();
        } else {
            break;
        }
    }
    if (lex_.lookahead == ')') {
        nextChar();
        lex_.kind = LEX_CLOSE;
        lex_.string = ")";
        if (lex_.depth > 0)
            --lex_.depth;
        return;
    }
    lex_.string.clear();
    // Case and punctuation are kept, and an opening bracket is an ordinary character here.
    // Whatever exceeds 199 characters stays in the input: a word of 250 gives 199 now and 51 at
    // the next raw read.
    while (!isBlank(lex_.lookahead) && lex_.lookahead != ')' && lex_.string.size() < 199) {
        lex_.string += char(lex_.lookahead);
        nextChar();
    }
    lex_.kind = LEX_NAME;
}

void Lexer::LexError(const std::string& text) {
    sink_.AddError(withText(43241, text));
    std::string context = "  ";
    if (lex_.depth > 2) {
        context += messageText(43242);
        // The path starts at the third level, so at depth 4 it shows two names, joined by a slash.
        for (int d = 3; d <= lex_.depth && d <= Lex::MaxDepth; ++d)
            context += (d > 3 ? "/" : "") + lex_.levels[size_t(d)];
        context += " ";
    } else if (lex_.depth == 1) {
        context += messageText(43243) + lex_.levels[1] + " ";
    }
    if (!lex_.string.empty())
        context += messageText(43244) + lex_.string;
    context += messageWithInts(43245, lex_.line + 1);
    sink_.AddError(context);
    ++messages_;
}

void Lexer::LexErrorMsg(unsigned number) {
    LexError(messageText(number));
}

void Lexer::LexErrorMsgInts(unsigned number, int a, int b) {
    LexError(messageWithInts(number, a, b));
}

void Lexer::LexFatal(const std::string& text) {
    LexError(text);
    sink_.AddError("Unable to continue reading file");
    throw LexFatalError(text);
}

} // namespace interchange
