#pragma once
// Tables of the grammar's words and the values they stand for, and their one look-up (exact,
// case-sensitive: the tokenizer has upper-cased unquoted words already).

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace asciixchg {

template <class T> using WordTable = std::pair<std::string_view, T>;

template <class T, size_t N>
std::optional<T> valueOfWord(const WordTable<T> (&table)[N], std::string_view word) {
    for (const auto& [name, value] : table)
        if (word == name)
            return value;
    return std::nullopt;
}

} // namespace asciixchg
