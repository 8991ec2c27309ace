#pragma once
// A tree of named tables three levels deep whose innermost tables hold name/value pairs. Names
// compare without regard to case and keep the case they were created with; children stay in
// creation order. A value is set by naming its whole path in one call, which creates the tables
// still missing on the path. Each level remembers the child it used last and tries it before
// searching, so runs of calls on the same tables cost one comparison per level.

#include "capture/named_items.h"

#include <memory>
#include <string>
#include <vector>

namespace capture {

class namedTable2;

class namedTable3 {
public:
    namedTable3(const char* name, namedTable2* owner) : name_(name ? name : ""), owner_(owner) {}
    const std::string& name() const { return name_; }
    namedTable2* owner() const { return owner_; }
    const nameValueList& pairs() const { return pairs_; }
    // Appends a pair holding copies of the name and the value, its flags cleared.
    nameValuePair* addPair(const char* name, const char* value);
    // 0 when every pair of the list has a pair of that name here with an equal value (ignoring
    // case), also for an empty list; 1 at the first pair missing or different.
    int compareSubset(const nameValueList& list) const;

private:
    std::string name_;
    namedTable2* owner_;
    nameValueList pairs_;
};

class namedTable1;

class namedTable2 {
public:
    namedTable2(const char* name, namedTable1* owner) : name_(name ? name : ""), owner_(owner) {}
    const std::string& name() const { return name_; }
    namedTable1* owner() const { return owner_; }
    // Finds or creates the third-level table and stores the pair in it: 0 when stored or when
    // the pair name is empty (the table stays), 1 when the pair could not be made.
    int setValue(const char* table3, const char* pairName, const char* value);
    const std::vector<std::unique_ptr<namedTable3>>& children() const { return children_; }
    namedTable3* lastUsed() const { return lastUsed_; }
    // The child of that name (ignoring case), or null.
    namedTable3* find(const char* name) const;
    // How many name comparisons the searches made (the shortcut shows as none).
    int comparisons = 0;

private:
    std::string name_;
    namedTable1* owner_;
    std::vector<std::unique_ptr<namedTable3>> children_;
    namedTable3* lastUsed_ = nullptr;
};

class namedTable1 {
public:
    explicit namedTable1(const char* name) : name_(name ? name : "") {}
    const std::string& name() const { return name_; }
    int setValue(const char* table2, const char* table3, const char* pairName, const char* value);
    const std::vector<std::unique_ptr<namedTable2>>& children() const { return children_; }
    namedTable2* lastUsed() const { return lastUsed_; }
    namedTable2* find(const char* name) const;
    int comparisons = 0;

private:
    std::string name_;
    std::vector<std::unique_ptr<namedTable2>> children_;
    namedTable2* lastUsed_ = nullptr;
};

} // namespace capture
