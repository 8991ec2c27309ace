#include "wavestore/vzq_string.h"

#include <cstring>

namespace wavestore {

vzq_string::vzq_string(const vzq_string& other, size_type start, size_type count)
    : text_(other.text_, start, count) {}
vzq_string::vzq_string(const char* text, size_type length) : text_(text, length) {}
vzq_string::vzq_string(const char* text) : text_(text) {}
vzq_string::vzq_string(size_type count, char c) : text_(count, c) {}
vzq_string::vzq_string(const_iterator first, const_iterator last) : text_(first, last) {}
vzq_string::vzq_string(const std::string& text) : text_(text.c_str()) {}

vzq_string& vzq_string::operator=(const char* text) {
    text_ = text;
    return *this;
}
vzq_string& vzq_string::operator=(char c) {
    text_ = c;
    return *this;
}
vzq_string& vzq_string::operator+=(const vzq_string& other) {
    text_ += other.text_;
    return *this;
}
vzq_string& vzq_string::operator+=(const char* text) {
    text_ += text;
    return *this;
}
vzq_string& vzq_string::operator+=(char c) {
    text_ += c;
    return *this;
}

vzq_string& vzq_string::append(const vzq_string& other) {
    text_.append(other.text_);
    return *this;
}
vzq_string& vzq_string::append(const vzq_string& other, size_type start, size_type count) {
    text_.append(other.text_, start, count);
    return *this;
}
vzq_string& vzq_string::append(const char* text, size_type length) {
    text_.append(text, length);
    return *this;
}
vzq_string& vzq_string::append(const char* text) {
    text_.append(text);
    return *this;
}
vzq_string& vzq_string::append(size_type count, char c) {
    text_.append(count, c);
    return *this;
}
vzq_string& vzq_string::append(const_iterator first, const_iterator last) {
    text_.append(first, last);
    return *this;
}

vzq_string& vzq_string::assign(const vzq_string& other) {
    text_.assign(other.text_);
    return *this;
}
vzq_string& vzq_string::assign(const vzq_string& other, size_type start, size_type count) {
    text_.assign(other.text_, start, count);
    return *this;
}
vzq_string& vzq_string::assign(const char* text, size_type length) {
    text_.assign(text, length);
    return *this;
}
vzq_string& vzq_string::assign(const char* text) {
    text_.assign(text);
    return *this;
}
vzq_string& vzq_string::assign(size_type count, char c) {
    text_.assign(count, c);
    return *this;
}
vzq_string& vzq_string::assign(const_iterator first, const_iterator last) {
    text_.assign(first, last);
    return *this;
}

vzq_string& vzq_string::insert(size_type at, const vzq_string& other) {
    text_.insert(at, other.text_);
    return *this;
}
vzq_string& vzq_string::insert(size_type at, const vzq_string& other, size_type start, size_type count) {
    text_.insert(at, other.text_, start, count);
    return *this;
}
vzq_string& vzq_string::insert(size_type at, const char* text, size_type length) {
    text_.insert(at, text, length);
    return *this;
}
vzq_string& vzq_string::insert(size_type at, const char* text) {
    text_.insert(at, text);
    return *this;
}
vzq_string& vzq_string::insert(size_type at, size_type count, char c) {
    text_.insert(at, count, c);
    return *this;
}

vzq_string& vzq_string::erase(size_type start, size_type count) {
    text_.erase(start, count);
    return *this;
}

vzq_string& vzq_string::replace(size_type start, size_type count, const vzq_string& other) {
    text_.replace(start, count, other.text_);
    return *this;
}
vzq_string& vzq_string::replace(size_type start, size_type count, const vzq_string& other,
                                size_type otherStart, size_type otherCount) {
    text_.replace(start, count, other.text_, otherStart, otherCount);
    return *this;
}
vzq_string& vzq_string::replace(size_type start, size_type count, const char* text, size_type length) {
    text_.replace(start, count, text, length);
    return *this;
}
vzq_string& vzq_string::replace(size_type start, size_type count, const char* text) {
    text_.replace(start, count, text);
    return *this;
}
vzq_string& vzq_string::replace(size_type start, size_type count, size_type repeat, char c) {
    text_.replace(start, count, repeat, c);
    return *this;
}
vzq_string& vzq_string::replace(const_iterator first, const_iterator last, const vzq_string& other) {
    text_.replace(first, last, other.text_);
    return *this;
}
vzq_string& vzq_string::replace(const_iterator first, const_iterator last, const char* text,
                                size_type length) {
    text_.replace(first, last, text, length);
    return *this;
}
vzq_string& vzq_string::replace(const_iterator first, const_iterator last, const char* text) {
    text_.replace(first, last, text);
    return *this;
}
vzq_string& vzq_string::replace(const_iterator first, const_iterator last, size_type repeat, char c) {
    text_.replace(first, last, repeat, c);
    return *this;
}
vzq_string& vzq_string::replace(const_iterator first, const_iterator last, const_iterator otherFirst,
                                const_iterator otherLast) {
    text_.replace(first, last, otherFirst, otherLast);
    return *this;
}

vzq_string vzq_string::substr(size_type start, size_type count) const {
    vzq_string part;
    part.text_ = text_.substr(start, count);
    return part;
}

int vzq_string::compare_no_case(const vzq_string& other) const {
    auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    const unsigned char* a = reinterpret_cast<const unsigned char*>(text_.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(other.text_.c_str());
    for (;; ++a, ++b) {
        int difference = fold(*a) - fold(*b);
        if (difference != 0 || *a == 0)
            return difference;
    }
}

} // namespace wavestore
