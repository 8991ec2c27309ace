/*
 * Hashes words into buckets and chains the entries by index into one vector, newest first. init
 * has to run before find or learn, because until then the heads are 0 rather than -1 and would
 * index an empty vector.
 */
#include "keywords.h"

#include <cstdlib>

namespace interchange {

int LexHash(const std::string& text) {
    if (text.empty())
        return 0;
    int16_t h = int16_t(int(static_cast<signed char>(text[0])) * 310);
    // Wrapping to 16 bits at each step is part of the hash. For "TV", 84 x 310 = 26040, then 26040
    // x 9 + 86 = 234446 wraps to -27698, and 27698 mod 1031 gives bucket 892.
    for (size_t i = 1; i < text.size(); ++i)
        h = int16_t(int(h) * 9 + int(static_cast<signed char>(text[i])));
    return std::abs(int(h)) % KeywordTable::Buckets;
}

bool KeywordTable::define(const std::string& text, int32_t code) {
    const int bucket = LexHash(text);
    const int head = heads_[size_t(bucket)];
    if (head >= 0 && entries_[size_t(head)].text == text)
        return false;
    entries_.push_back({head, code, text});
    heads_[size_t(bucket)] = int(entries_.size()) - 1;
    return true;
}

bool KeywordTable::init(std::string& duplicate) {
    heads_.fill(-1);
    entries_.clear();
    learnt_ = 0;
    poolUsed_ = 0;
    for (const Keyword& k : staticKeywords())
        if (!define(k.text, k.code)) {
            duplicate = k.text;
            return false;
        }
    return true;
}

int32_t KeywordTable::find(const std::string& text) const {
    for (int e = heads_[size_t(LexHash(text))]; e >= 0; e = entries_[size_t(e)].next)
        if (entries_[size_t(e)].text == text)
            return entries_[size_t(e)].code;
    return -1;
}

bool KeywordTable::learn(const std::string& text) {
    if (learnt_ >= LearnLimit || poolUsed_ + text.size() + 1 > PoolSize)
        return false;
    if (!define(text, KeyError))
        return false;
    ++learnt_;
    poolUsed_ += text.size() + 1;
    return true;
}

} // namespace interchange
