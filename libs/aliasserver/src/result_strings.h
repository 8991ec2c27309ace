#pragma once
// Strings and lists handed to the caller. They are allocated here and released only through
// IAlias::freeString and IAlias::freeList, so the library's allocator frees what it made.

#include "aliasserver/alias_interface.h"

#include <memory>
#include <string_view>

namespace aliasserver {

inline AliasString* newResultString(std::string_view text) {
    return new AliasString(text);
}

void deleteResultList(AliasResultList* list);

// Owns a list while it is filled, so that a failure half-way releases every string in it.
class ResultListBuilder {
public:
    ResultListBuilder() : list_(new AliasResultList) {}
    ~ResultListBuilder() { deleteResultList(list_); }
    ResultListBuilder(const ResultListBuilder&) = delete;
    ResultListBuilder& operator=(const ResultListBuilder&) = delete;

    void add(std::string_view text);
    AliasResultList* release();

private:
    AliasResultList* list_;
};

} // namespace aliasserver
