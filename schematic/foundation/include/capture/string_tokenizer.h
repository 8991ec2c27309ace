#pragma once
// Splits a text once into tokens at delimiter characters, honouring quote characters and
// optionally dropping empty tokens; tokens are handed out by number or through cursors.

#include <string>
#include <vector>

namespace capture {

class tokenCursor;

class stringTokenizer {
public:
    stringTokenizer() = default;
    stringTokenizer(const char* text, const char* delimiters, int skipEmpty, const char* quotes);
    stringTokenizer(const stringTokenizer&) = delete;
    stringTokenizer& operator=(const stringTokenizer& other) {
        assign(other);
        return *this;
    }
    ~stringTokenizer();

    void reset(const char* text, const char* delimiters, int skipEmpty, const char* quotes);
    void assign(const stringTokenizer& other);
    int token(int index, std::string& out) const;
    std::string tokenAt(int index) const;
    int tokenStart(int index) const;
    int count() const { return static_cast<int>(tokens_.size()); }
    int length() const { return static_cast<int>(text_.size()); }
    const std::string& text() const { return text_; }

    void attachCursor(tokenCursor* c);
    void detachCursor(tokenCursor* c);
    void resetCursors(int mode);

    struct tokenRecord {
        int start = -1;
        int length = 0;
        int quoted = 0;
    };

private:
    friend class tokenCursor;
    void split();
    std::string textOf(const tokenRecord& t) const;

    std::string text_;
    std::string delimiters_;
    std::string quotes_;
    int skipEmpty_ = 0;
    std::vector<tokenRecord> tokens_;
    std::vector<tokenCursor*> cursors_;
};

class tokenCursor {
public:
    tokenCursor() = default;
    explicit tokenCursor(stringTokenizer* t);
    tokenCursor(const tokenCursor&) = delete;
    tokenCursor& operator=(const tokenCursor& other) {
        assign(other);
        return *this;
    }
    ~tokenCursor();

    int first(std::string& out);
    int last(std::string& out);
    int next(std::string& out);
    int prev(std::string& out);
    int text(std::string& out) const;
    std::string tokenAt(int index) const;
    void assign(const tokenCursor& other);

    int current = -1; // token index, -1 for none
    int state = 2;    // 1 attached, 2 detached, 0 made inactive by a reset
    stringTokenizer* tokenizer = nullptr;
};

} // namespace capture
