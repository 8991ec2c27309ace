/*
 * Keeps one std::string and lets callers read and edit it through the library's own type.
 * Searches, comparisons and plain access are inline and go straight to the held string, while the
 * editing calls return a reference so that they can be chained. A C string or std::string becomes
 * a temporary vzq_string where an operation takes no other form, so what happens to an embedded
 * NUL is settled at that conversion. Iterators, pointers and the string reference handed out point
 * into the held text, and an edit can invalidate them.
 */
#pragma once
// The text type of the library's interface: signal and measurement names and message texts.
// A thin forwarder to an owned byte string (no encoding assumed), plus a comparison that
// ignores ASCII letter case. Positions and counts behave exactly as std::string's, and its
// out_of_range and length_error exceptions pass through.

#include "wavestore/export.h"

#include <cstddef>
#include <string>

namespace wavestore {

// The declared copy operations suppress the implicit moves, so std::move on a vzq_string still
// copies; swap exchanges two texts without copying.
class WAVESTORE_API vzq_string {
public:
    using size_type = std::string::size_type;
    using const_iterator = std::string::const_iterator;
    using iterator = std::string::iterator;
    // Returned by a search that finds nothing; as a count it means "to the end", and as the start
    // of a backward search "from the last character".
    static constexpr size_type npos = std::string::npos;

    vzq_string() = default;
    vzq_string(const vzq_string& other) = default;
    vzq_string(const vzq_string& other, size_type start, size_type count);
    vzq_string(const char* text, size_type length);
    // Not explicit, so a literal can stand where a const vzq_string& is expected: find("ab") first
    // builds a temporary.
    vzq_string(const char* text);
    vzq_string(size_type count, char c);
    vzq_string(const_iterator first, const_iterator last);
    // Takes the text up to its first NUL byte.
    vzq_string(const std::string& text);
    ~vzq_string() = default;

    vzq_string& operator=(const vzq_string& other) = default;
    vzq_string& operator=(const char* text);
    vzq_string& operator=(char c);
    vzq_string& operator+=(const vzq_string& other);
    vzq_string& operator+=(const char* text);
    vzq_string& operator+=(char c);

    vzq_string& append(const vzq_string& other);
    vzq_string& append(const vzq_string& other, size_type start, size_type count);
    vzq_string& append(const char* text, size_type length);
    vzq_string& append(const char* text);
    vzq_string& append(size_type count, char c);
    vzq_string& append(const_iterator first, const_iterator last);

    vzq_string& assign(const vzq_string& other);
    vzq_string& assign(const vzq_string& other, size_type start, size_type count);
    vzq_string& assign(const char* text, size_type length);
    vzq_string& assign(const char* text);
    vzq_string& assign(size_type count, char c);
    vzq_string& assign(const_iterator first, const_iterator last);

    vzq_string& insert(size_type at, const vzq_string& other);
    vzq_string& insert(size_type at, const vzq_string& other, size_type start, size_type count);
    vzq_string& insert(size_type at, const char* text, size_type length);
    vzq_string& insert(size_type at, const char* text);
    vzq_string& insert(size_type at, size_type count, char c);

    vzq_string& erase(size_type start = 0, size_type count = npos);

    vzq_string& replace(size_type start, size_type count, const vzq_string& other);
    vzq_string& replace(size_type start, size_type count, const vzq_string& other, size_type otherStart,
                        size_type otherCount);
    vzq_string& replace(size_type start, size_type count, const char* text, size_type length);
    vzq_string& replace(size_type start, size_type count, const char* text);
    vzq_string& replace(size_type start, size_type count, size_type repeat, char c);
    // Both iterators must come from this object's own text and be taken after its last edit.
    vzq_string& replace(const_iterator first, const_iterator last, const vzq_string& other);
    vzq_string& replace(const_iterator first, const_iterator last, const char* text, size_type length);
    vzq_string& replace(const_iterator first, const_iterator last, const char* text);
    vzq_string& replace(const_iterator first, const_iterator last, size_type repeat, char c);
    vzq_string& replace(const_iterator first, const_iterator last, const_iterator otherFirst,
                        const_iterator otherLast);

    void swap(vzq_string& other) noexcept { text_.swap(other.text_); }

    size_type find(const vzq_string& other, size_type start = 0) const {
        return text_.find(other.text_, start);
    }
    size_type find(char c, size_type start = 0) const { return text_.find(c, start); }
    // `start` is the last position at which a match may begin: in "abcab", rfind("ab") gives 3 and
    // rfind("ab", 2) gives 0.
    size_type rfind(const vzq_string& other, size_type start = npos) const {
        return text_.rfind(other.text_, start);
    }
    // Treats `other` as a set of characters, not as a sequence: in "v(out)", the set "()" is first
    // met at 1 and last met at 5.
    size_type find_first_of(const vzq_string& other, size_type start = 0) const {
        return text_.find_first_of(other.text_, start);
    }
    size_type find_last_of(const vzq_string& other, size_type start = npos) const {
        return text_.find_last_of(other.text_, start);
    }
    size_type find_first_not_of(const vzq_string& other, size_type start = 0) const {
        return text_.find_first_not_of(other.text_, start);
    }
    size_type find_last_not_of(const vzq_string& other, size_type start = npos) const {
        return text_.find_last_not_of(other.text_, start);
    }

    vzq_string substr(size_type start = 0, size_type count = npos) const;

    int compare(const vzq_string& other) const { return text_.compare(other.text_); }
    // The count is cut at the end of the text, so compare(0, 3, "sig") on "signal" gives 0; a
    // start beyond size() throws.
    int compare(size_type start, size_type count, const vzq_string& other) const {
        return text_.compare(start, count, other.text_);
    }
    int compare(size_type start, size_type count, const vzq_string& other, size_type otherStart,
                size_type otherCount) const {
        return text_.compare(start, count, other.text_, otherStart, otherCount);
    }
    // Both texts up to their first NUL, ASCII letters folded to lower case: negative when this
    // text sorts first.
    int compare_no_case(const vzq_string& other) const;

    const char* c_str() const { return text_.c_str(); }
    const char* data() const { return text_.data(); }
    size_type size() const { return text_.size(); }
    size_type length() const { return text_.size(); }
    bool empty() const { return text_.empty(); }
    void clear() { text_.clear(); }
    // Returns a copy, so the text cannot be changed through it. An index equal to size() gives the
    // NUL character, and a larger one is undefined behaviour.
    char operator[](size_type i) const { return text_[i]; }
    const_iterator begin() const { return text_.begin(); }
    const_iterator end() const { return text_.end(); }
    // Embedded NULs are still in this string, but building a vzq_string from it again cuts at the
    // first one; copying the object does not.
    const std::string& str() const { return text_; }

    friend bool operator==(const vzq_string& a, const vzq_string& b) { return a.text_ == b.text_; }
    // Orders by byte value, so "Zeta" (90) sorts before "alpha" (97), the reverse of what
    // compare_no_case gives.
    friend bool operator<(const vzq_string& a, const vzq_string& b) { return a.text_ < b.text_; }

private:
    std::string text_;
};

} // namespace wavestore
