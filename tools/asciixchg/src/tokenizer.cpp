/*
 * Turns netlist text into tokens, one for each getToken call. NetlistInput buffers one line at a
 * time and hands out its characters, with line ends and continuations turned into blanks. The
 * tokenizer chooses a reader by the token's first character, then checks the resulting kind
 * against the mask of kinds the caller accepts. A reader that has to look one character past its
 * token pushes that character back, and the next token starts there.
 */
#include "asciixchg/tokenizer.h"

#include "messages.h"

#include <cstring>
#include <fstream>
#include <limits>

namespace asciixchg {

namespace {

constexpr char kLineEnd = '\n';

bool isDigitChar(int c) {
    return c >= '0' && c <= '9';
}
bool isLetterChar(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isWhiteChar(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == kLineEnd;
}
char upperChar(int c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : char(c);
}
// strchr also finds the zero that ends the set, so a zero character must be ruled out first, as
// must the -1 of end of input.
bool oneOf(int c, const char* set) {
    return c > 0 && std::strchr(set, c) != nullptr;
}

} // namespace

bool NetlistInput::open(const std::filesystem::path& path) {
    auto file = std::make_unique<std::ifstream>(path, std::ios::in);
    if (!*file)
        return false;
    stream_ = std::move(file);
    line_.clear();
    position_ = 0;
    pushBack_ = -1;
    lineCount_ = 0;
    return true;
}

void NetlistInput::close() {
    stream_.reset();
}

bool NetlistInput::getLine() {
    // A character pushed back from the old line must not turn up in front of the new one.
    pushBack_ = -1;
    if (!stream_ || !std::getline(*stream_, line_))
        return false;
    // Blanks, tabs, carriage returns and other control characters at the end go; characters
    // above 127 are text and stay.
    while (!line_.empty() && static_cast<unsigned char>(line_.back()) <= ' ')
        line_.pop_back();
    // Every buffered line ends in one line end, even a blank line or a last line that had none,
    // and getChar relies on it to see where a line stops.
    line_ += kLineEnd;
    ++lineCount_;
    position_ = 0;
    return true;
}

int NetlistInput::getChar() {
    if (pushBack_ >= 0) {
        const int c = pushBack_;
        pushBack_ = -1;
        return c;
    }
    if (position_ >= line_.size() && !getLine())
        return -1;
    const char c = line_[position_++];
    if (c == kLineEnd)
        return ' ';
    // "&" at the end of a line continues the directive on the next line.
    if (c == '&' && position_ < line_.size() && line_[position_] == kLineEnd) {
        ++position_;
        return ' ';
    }
    // Without the cast a byte above 127 could come out negative and pass for the end of input.
    return static_cast<unsigned char>(c);
}

// Holds a single character. Pushing back the -1 of end of input leaves the slot empty, and the
// next getChar meets the end again.
void NetlistInput::ungetChar(int c) {
    pushBack_ = c;
}

std::string NetlistInput::currentLine() const {
    if (!line_.empty() && line_.back() == kLineEnd)
        return line_.substr(0, line_.size() - 1);
    return line_;
}

Tokenizer::Tokenizer(NetlistInput& input, ErrorSink errors) : input_(input), errors_(std::move(errors)) {}

// A quoted "*NET" is text, so only an unquoted name can start a directive; the end of input counts
// as one too, so loops over a directive's words stop there.
bool Tokenizer::atDirective() const {
    return token_.kind == TokEnd ||
           (token_.kind == TokName && !token_.quoted && token_.text.starts_with('*'));
}

// Text past TokenTextMax is dropped but still read, so that the token ends at its closing quote. A
// quoted text becomes a name only when the caller accepts nothing but names.
void Tokenizer::readString(int32_t mask) {
    token_.quoted = true;
    for (int c = input_.getChar(); c >= 0 && c != '"'; c = input_.getChar()) {
        if (token_.text.size() < TokenTextMax)
            token_.text += char(c);
    }
    token_.kind = mask == TokName ? TokName : TokString;
}

void Tokenizer::readNumber(int first, int32_t mask) {
    int64_t value = 0;
    int sign = 1;
    bool overflow = false;
    int c = first;
    if (c == '+' || c == '-') {
        sign = c == '-' ? -1 : 1;
        token_.text += char(c);
        c = input_.getChar();
    }
    for (; isDigitChar(c); c = input_.getChar()) {
        if (token_.text.size() < TokenTextMax)
            token_.text += char(c);
        value = value * 10 + (c - '0');
        // Clamping after each digit keeps the next multiplication within 64 bits: 2147483648
        // becomes 2147483647, and any further digit is clamped again.
        if (value > std::numeric_limits<int32_t>::max()) {
            overflow = true;
            value = std::numeric_limits<int32_t>::max();
        }
    }
    input_.ungetChar(c);
    token_.value = int32_t(sign * value);
    token_.kind = TokNumber;
    // This branch returns before the overflow report, so a long run of digits is valid as a name.
    if (mask == TokName) {
        // The caller wants a name: "100UF.X" is one name, kept as written.
        for (c = input_.getChar(); isLetterChar(c) || isDigitChar(c) || oneOf(c, "-/\\._+$");
             c = input_.getChar())
            if (token_.text.size() < TokenTextMax)
                token_.text += char(c);
        input_.ungetChar(c);
        token_.kind = TokName;
        return;
    }
    if (overflow)
        errors_(catalogueText(MsgNumberOutOfRange, token_.text.c_str()));
}

// Reads an upper-cased name. "=", "]" and, outside brackets, ":" end the name and belong to it, so
// key="x" gives KEY= and then a string. Inside brackets ":", "," and blanks are part of the name,
// which makes U[1:4] one token.
void Tokenizer::readName(int first) {
    token_.kind = TokName;
    token_.text += upperChar(first);
    bool inBracket = false;
    for (int c = input_.getChar();; c = input_.getChar()) {
        if (c == '[' && !inBracket) {
            inBracket = true;
        } else if (!(isLetterChar(c) || isDigitChar(c) ||
                     (inBracket ? oneOf(c, "-:, ") : oneOf(c, "$+-/\\_")))) {
            if (c == '=' || c == ']' || (c == ':' && !inBracket))
                token_.text += char(c);
            else
                input_.ungetChar(c);
            return;
        }
        if (token_.text.size() < TokenTextMax)
            token_.text += upperChar(c);
    }
}

bool Tokenizer::getToken(int32_t mask) {
    token_ = Token{};
    int c = input_.getChar();
    while (c >= 0 && isWhiteChar(c))
        c = input_.getChar();
    // End of input returns false without an error; callers tell it from a refused token by its
    // kind.
    if (c < 0) {
        token_.kind = TokEnd;
        return false;
    }
    if (c == '"')
        readString(mask);
    else if (isDigitChar(c) || c == '+' || c == '-')
        readNumber(c, mask);
    else if (isLetterChar(c) || c == '*' || c == '\\')
        readName(c);
    else if (c == '[') {
        token_.kind = TokName;
        token_.text = "[";
    } else {
        token_.kind = TokPunct;
        token_.text = char(c);
    }
    if (token_.text.size() > NameTextMax) {
        // A Name record holds 255 characters: a longer text is an error, and the first 255
        // go on.
        errors_(catalogueText(MsgNameTooLong, token_.text.substr(0, 40).c_str()));
        token_.text.resize(NameTextMax);
    }
    if (!(token_.kind & mask)) {
        errors_(catalogueText(MsgUnexpectedToken, token_.text.c_str()));
        return false;
    }
    return true;
}

} // namespace asciixchg
