#pragma once
// The interchange format's keyword table: 1031 hashed buckets of chained entries holding the
// static keywords and the words learnt while reading (every unknown word is learnt once, with
// the code of ERROR, so it is reported only at its first occurrence in the process).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace interchange {

struct Keyword {
    const char* text;
    int32_t code;
};

const std::vector<Keyword>& staticKeywords();

inline constexpr int32_t KeyError = 218;

// The bucket of a text: h = first x 310, then h = h x 9 + c per character, in a signed 16-bit
// value over signed characters; |h| mod 1031.
int LexHash(const std::string& text);

class KeywordTable {
public:
    static constexpr int Buckets = 1031;
    static constexpr int LearnLimit = 100;
    static constexpr size_t PoolSize = 1000;

    // Defines the static keywords; false (with the text in `duplicate`) when a bucket's first
    // entry already holds a text being defined.
    bool init(std::string& duplicate);
    // The code of a word, or -1 when it is not in the table.
    int32_t find(const std::string& text) const;
    // Learns an unknown word with the code of ERROR while there is room; false when full.
    bool learn(const std::string& text);
    int learnt() const { return learnt_; }

private:
    struct Entry {
        int next; // index into entries_, -1 at the end of the chain
        int32_t code;
        std::string text;
    };
    bool define(const std::string& text, int32_t code);

    std::array<int, Buckets> heads_{};
    std::vector<Entry> entries_;
    int learnt_ = 0;
    size_t poolUsed_ = 0;
};

} // namespace interchange
