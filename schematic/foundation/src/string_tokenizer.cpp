/*
 * Splits a text into tokens once and lets cursors walk the result. The tokenizer keeps the whole
 * text and records offsets into it; a token's string is cut out, and its quote characters dropped,
 * only when asked for. Cursors register with their tokenizer so that it can invalidate them when
 * its text changes or it is destroyed. A cursor delivers tokens only in state 1: state 0 follows a
 * change of text, state 2 the loss of the tokenizer.
 */
#include "capture/string_tokenizer.h"

#include <algorithm>

namespace capture {

stringTokenizer::stringTokenizer(const char* text, const char* delimiters, int skipEmpty,
                                 const char* quotes) {
    reset(text, delimiters, skipEmpty, quotes);
}

// Cursors may outlive the tokenizer. Clearing their pointer keeps them from reading it, or
// detaching from it, afterwards.
stringTokenizer::~stringTokenizer() {
    for (tokenCursor* c : cursors_) {
        c->tokenizer = nullptr;
        c->current = -1;
        c->state = 2;
    }
}

void stringTokenizer::reset(const char* text, const char* delimiters, int skipEmpty, const char* quotes) {
    tokens_.clear();
    resetCursors(0);
    skipEmpty_ = skipEmpty;
    quotes_ = quotes ? quotes : "";
    // Empty text gives no tokens even when empty ones are kept, whereas the text "," split at
    // commas then gives two.
    if (!text || !*text || !delimiters || !*delimiters) {
        text_.clear();
        delimiters_ = delimiters ? delimiters : "";
        return;
    }
    text_ = text;
    delimiters_ = delimiters;
    split();
}

// d is where the current token begins and p is where scanning resumes; they differ once a quote
// has been passed. With blanks as delimiters, a "b c" d is recorded as start 0 length 1, start 2
// length 5 (quotes included) and start 8 length 1. An unclosed quote makes the rest of the text
// one token.
void stringTokenizer::split() {
    const int n = static_cast<int>(text_.size());
    int d = 0;
    int p = 0;
    bool inQuote = false;
    bool quoted = false;
    auto add = [&](int start, int length) {
        tokenRecord t;
        t.start = length > 0 ? start : -1;
        t.length = length;
        t.quoted = quoted ? 1 : 0;
        tokens_.push_back(t);
        quoted = false;
    };
    for (;;) {
        int e = p;
        while (e < n && delimiters_.find(text_[static_cast<size_t>(e)]) == std::string::npos &&
               quotes_.find(text_[static_cast<size_t>(e)]) == std::string::npos)
            ++e;
        if (e >= n) {
            // The text ended with a delimiter, so an empty token follows it: "a," holds "a" and
            // "".
            if (d == n) {
                if (!skipEmpty_)
                    add(-1, 0);
            } else {
                add(d, n - d);
            }
            return;
        }
        char c = text_[static_cast<size_t>(e)];
        // Quotes are tested before delimiters, so a character in both sets acts as a quote. A
        // quoted empty string has length 2 here and therefore survives skipEmpty, though its text
        // comes out empty.
        if (!quotes_.empty() && quotes_.find(c) != std::string::npos) {
            inQuote = !inQuote;
            quoted = true;
            p = e + 1;
            continue;
        }
        if (inQuote) {
            p = e + 1;
            continue;
        }
        if (e > d)
            add(d, e - d);
        else if (!skipEmpty_)
            add(-1, 0);
        d = p = e + 1;
    }
}

std::string stringTokenizer::textOf(const tokenRecord& t) const {
    if (t.start < 0)
        return {};
    std::string s = text_.substr(static_cast<size_t>(t.start), static_cast<size_t>(t.length));
    if (t.quoted)
        std::erase_if(s, [this](char c) { return quotes_.find(c) != std::string::npos; });
    return s;
}

void stringTokenizer::assign(const stringTokenizer& other) {
    if (this == &other)
        return;
    // The cursors on this object point into the old token list, so they are invalidated; those of
    // the other tokenizer stay with it.
    resetCursors(0);
    text_ = other.text_;
    delimiters_ = other.delimiters_;
    quotes_ = other.quotes_;
    skipEmpty_ = other.skipEmpty_;
    tokens_ = other.tokens_;
}

// The result tells an empty token (1) from an index out of range (0); the text is empty in both
// cases.
int stringTokenizer::token(int index, std::string& out) const {
    if (index < 0 || index >= count()) {
        out.clear();
        return 0;
    }
    out = textOf(tokens_[static_cast<size_t>(index)]);
    return 1;
}

std::string stringTokenizer::tokenAt(int index) const {
    std::string s;
    token(index, s);
    return s;
}

int stringTokenizer::tokenStart(int index) const {
    if (index < 0 || index >= count())
        return -1;
    return tokens_[static_cast<size_t>(index)].start;
}

void stringTokenizer::attachCursor(tokenCursor* c) {
    if (std::find(cursors_.begin(), cursors_.end(), c) == cursors_.end())
        cursors_.push_back(c);
}

void stringTokenizer::detachCursor(tokenCursor* c) {
    std::erase(cursors_, c);
}

// Mode 0 marks the cursors stale but keeps them registered; mode 1 also cuts the link in both
// directions.
void stringTokenizer::resetCursors(int mode) {
    for (tokenCursor* c : cursors_) {
        c->current = -1;
        c->state = mode == 0 ? 0 : 2;
        if (mode == 1)
            c->tokenizer = nullptr;
    }
    if (mode == 1)
        cursors_.clear();
}

tokenCursor::tokenCursor(stringTokenizer* t) : tokenizer(t) {
    if (t) {
        t->attachCursor(this);
        state = 1;
        current = t->count() > 0 ? 0 : -1;
    }
}

tokenCursor::~tokenCursor() {
    if (tokenizer)
        tokenizer->detachCursor(this);
}

namespace {

int give(const tokenCursor& c, std::string& out) {
    if (c.state != 1 || !c.tokenizer || c.current < 0 || c.current >= c.tokenizer->count()) {
        out.clear();
        return 0;
    }
    return c.tokenizer->token(c.current, out);
}

} // namespace

int tokenCursor::first(std::string& out) {
    if (state == 1 && tokenizer)
        current = tokenizer->count() > 0 ? 0 : -1;
    return give(*this, out);
}

int tokenCursor::last(std::string& out) {
    if (state == 1 && tokenizer)
        current = tokenizer->count() - 1;
    return give(*this, out);
}

// Stepping past the last token sets current to -1, and next and prev then stay there until first
// or last is called. prev does the same before the first token.
int tokenCursor::next(std::string& out) {
    if (state == 1 && tokenizer && current >= 0)
        current = current + 1 < tokenizer->count() ? current + 1 : -1;
    return give(*this, out);
}

int tokenCursor::prev(std::string& out) {
    if (state == 1 && tokenizer && current >= 0)
        current = current - 1;
    return give(*this, out);
}

int tokenCursor::text(std::string& out) const {
    return give(*this, out);
}

// The index is independent of the cursor's position, but a cursor that has run off either end
// still answers with an empty string.
std::string tokenCursor::tokenAt(int index) const {
    if (state != 1 || !tokenizer || current < 0)
        return {};
    return tokenizer->tokenAt(index);
}

void tokenCursor::assign(const tokenCursor& other) {
    if (this == &other)
        return;
    // Leave the old tokenizer before joining the new one, or the old one would keep a pointer to
    // this cursor and write to it later. A stale source gives a stale copy.
    if (tokenizer)
        tokenizer->detachCursor(this);
    tokenizer = other.tokenizer;
    if (tokenizer)
        tokenizer->attachCursor(this);
    state = other.state;
    current = other.current;
}

} // namespace capture
