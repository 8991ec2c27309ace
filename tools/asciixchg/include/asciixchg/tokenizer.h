#pragma once
// The reader under every directive of the ASCII layout netlist: lines, characters with one
// character of push-back, and tokens with a kind mask.
//
// Lines: trailing blanks and control characters are removed and one line end is added, which
// reads as a blank; an '&' at the end of a line joins the next line with one blank. A line is
// read whole, however long.
//
// Tokens: a double-quoted string (case kept), a number (optional sign, digits), a name (a
// letter, '*' or '\' first; upper-cased; with a bracket part "[...]" and an ending '=', ':' or
// ']'), a lone "[" (a name), or one punctuation character.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

namespace asciixchg {

// Token kinds, one bit each so that a caller passes the set it accepts.
enum TokenKind : int32_t {
    TokEnd = 1,    // end of input
    TokString = 2, // quoted string
    TokNumber = 4,
    TokName = 8,   // name or keyword
    TokPunct = 16, // one punctuation character
};
inline constexpr int32_t TokAny = 31;

inline constexpr size_t TokenTextMax = 511;
inline constexpr size_t NameTextMax = 255; // what a Name record holds

struct Token {
    std::string text;
    int32_t kind = TokEnd;
    int32_t value = 0; // of a number token
    bool quoted = false;
};

class NetlistInput {
public:
    // Opens a file (text mode); false when it cannot be opened.
    bool open(const std::filesystem::path& path);
    void close();
    bool isOpen() const { return stream_ != nullptr; }

    // The next character (0..255), or -1 at the end of the input.
    int getChar();
    void ungetChar(int c);

    // Number of the line being read (1 for the first).
    int64_t lineNumber() const { return lineCount_; }
    // The line being read, without its line end.
    std::string currentLine() const;

private:
    bool getLine();

    std::unique_ptr<std::istream> stream_;
    std::string line_; // the current line and its line end
    size_t position_ = 0;
    int pushBack_ = -1;
    int64_t lineCount_ = 0;
};

class Tokenizer {
public:
    // Receives the text of each error the tokenizer finds (kind mismatch, over-long name,
    // number out of range); the caller reports and counts it.
    using ErrorSink = std::function<void(const std::string& message)>;

    Tokenizer(NetlistInput& input, ErrorSink errors);

    // Reads the next token; true when its kind is in the mask. A mismatch is reported (after
    // which the token stays current), the end of input is not.
    bool getToken(int32_t mask);
    const Token& token() const { return token_; }
    bool is(int32_t kind) const { return token_.kind == kind; }
    bool isName(std::string_view text) const {
        return token_.kind == TokName && !token_.quoted && token_.text == text;
    }
    // The end of the input or the keyword of the next directive (an unquoted name beginning with '*').
    bool atDirective() const;

private:
    void readString(int32_t mask);
    void readNumber(int first, int32_t mask);
    void readName(int first);

    NetlistInput& input_;
    ErrorSink errors_;
    Token token_;
};

} // namespace asciixchg
