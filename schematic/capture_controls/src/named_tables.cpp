#include "capture/capture_controls/named_tables.h"

#include "platform/text.h"

namespace capture {

namespace {

bool sameName(const std::string& a, const char* b) { return platform::compareNoCase(a, b ? b : "") == 0; }

// The last used child when its name matches, else the first match from the head, else a new
// child at the tail; it becomes the last used one.
template <class Child, class Owner>
Child* findOrCreate(std::vector<std::unique_ptr<Child>>& children, Child*& lastUsed, Owner* owner,
                    const char* name, int& comparisons) {
    ++comparisons;
    if (lastUsed && sameName(lastUsed->name(), name))
        return lastUsed;
    Child* taken = nullptr;
    for (auto& c : children) {
        ++comparisons;
        if (sameName(c->name(), name)) {
            taken = c.get();
            break;
        }
    }
    if (!taken) {
        children.push_back(std::make_unique<Child>(name, owner));
        taken = children.back().get();
    }
    lastUsed = taken;
    return taken;
}

template <class Child>
Child* findChild(const std::vector<std::unique_ptr<Child>>& children, const char* name) {
    for (auto& c : children)
        if (sameName(c->name(), name))
            return c.get();
    return nullptr;
}

} // namespace

nameValuePair* namedTable3::addPair(const char* name, const char* value) {
    return pairs_.append(name ? name : "", value ? value : "", 0);
}

int namedTable3::compareSubset(const nameValueList& list) const {
    for (const auto& p : list) {
        const nameValuePair* mine = pairs_.findByName(p->name.c_str());
        if (!mine || platform::compareNoCase(mine->value, p->value) != 0)
            return 1;
    }
    return 0;
}

namedTable3* namedTable2::find(const char* name) const { return findChild(children_, name); }

int namedTable2::setValue(const char* table3, const char* pairName, const char* value) {
    namedTable3* t = findOrCreate(children_, lastUsed_, this, table3, comparisons);
    if (!pairName || !*pairName)
        return 0;
    if (nameValuePair* p = t->pairs().findByName(pairName)) {
        p->setValue(value ? value : ""); // the name keeps the case it was made with
        return 0;
    }
    return t->addPair(pairName, value) ? 0 : 1;
}

namedTable2* namedTable1::find(const char* name) const { return findChild(children_, name); }

int namedTable1::setValue(const char* table2, const char* table3, const char* pairName, const char* value) {
    return findOrCreate(children_, lastUsed_, this, table2, comparisons)->setValue(table3, pairName, value);
}

} // namespace capture
