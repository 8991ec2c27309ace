#pragma once
// What the interface tests share: an alias object deleted through its interface, results
// copied out and handed back to the object, and an object that has read a text as a file.

#include "aliasserver/alias_interface.h"
#include "tsn_test/support.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace aliasserver::testing {

struct DeleteThroughInterface {
    void operator()(IAlias* alias) const { delete alias; }
};
using AliasPtr = std::unique_ptr<IAlias, DeleteThroughInterface>;

inline AliasPtr makeAlias() {
    return AliasPtr(createAliasInterface());
}

// The string a lookup returned (nothing for null), released through the object.
inline std::optional<std::string> take(IAlias& alias, AliasString* text) {
    std::optional<std::string> copy;
    if (text != nullptr)
        copy = *text;
    alias.freeString(&text);
    return copy;
}

inline std::optional<std::vector<std::string>> take(IAlias& alias, AliasResultList* list) {
    if (list == nullptr)
        return std::nullopt;
    std::vector<std::string> copy;
    for (const AliasString* text : *list)
        copy.push_back(text != nullptr ? *text : "<null>");
    alias.freeList(&list);
    return copy;
}

inline std::optional<std::string> translate(IAlias& alias, const std::string& name, int32_t table) {
    AliasString* result = nullptr;
    alias.translate(name, table, &result);
    return take(alias, result);
}

inline std::optional<std::vector<std::string>> listTable(IAlias& alias, int32_t table) {
    AliasResultList* result = nullptr;
    alias.listTable(table, &result);
    return take(alias, result);
}

// A fresh object that has read the text as an alias file, with the reading's code.
struct ReadResult {
    AliasPtr alias;
    int32_t code;
};

inline ReadResult readText(const tsn::test::TempDir& dir, const std::string& text) {
    const std::string path = (dir / "read.als").string();
    tsn::test::writeFile(path, text);
    ReadResult result{makeAlias(), 0};
    result.code = result.alias->openFile(path.c_str(), "r");
    return result;
}

} // namespace aliasserver::testing
