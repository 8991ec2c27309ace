/*
 * Keeps one program-wide table of callbacks that registrars fill in and the run functions read
 * back. Modules sit in a list sorted by their order, while repair steps, extents steps and
 * unique-id accessors sit in arrays indexed by their enum value. Registering a step again replaces
 * its callback, and an empty entry is passed over when the step runs. Registration has to come
 * before the run call that needs it, since nothing here locks the table.
 */
#include "frame/record_modules.h"

#include "boarddb/errors.h"

#include <algorithm>
#include <vector>

namespace boarddb {

namespace {

struct Tables {
    std::vector<std::pair<RecordModule, int>> modules; // module and its slot
    void (*repair[static_cast<int>(RepairStep::Count)])(DbBlock&) = {};
    void (*extents[static_cast<int>(ExtentsStep::Count)])(DbBlock&, ExtentsPass&) = {};
    void (*editExtents[static_cast<int>(ExtentsStep::Count)])(DbBlock&, int32_t*) = {};
    UidAccess uid[static_cast<int>(UidKind::Count)] = {};
    int32_t (*editDepth)(DbBlock&) = nullptr;
};

// Built on first use, since registrars run during static initialisation in any order.
Tables& tables() {
    static Tables t;
    return t;
}

} // namespace

// The slot is the number of modules registered before this one, so it follows registration order
// and not the order field. It is stored beside the module because the sort below moves entries: a
// module registered first with order 20 keeps slot 0 even after one with order 10 moves ahead of
// it.
int registerRecordModule(const RecordModule& module) {
    auto& modules = tables().modules;
    const int slot = static_cast<int>(modules.size());
    if (slot >= kModuleSlots)
        ComErrInt(5200030, slot);
    modules.emplace_back(module, slot);
    // A stable sort keeps modules with equal order in the sequence in which they registered.
    std::stable_sort(modules.begin(), modules.end(),
                     [](const auto& a, const auto& b) { return a.first.order < b.first.order; });
    return slot;
}

void registerRepairStep(RepairStep step, void (*fn)(DbBlock&)) {
    tables().repair[static_cast<int>(step)] = fn;
}

void registerExtentsStep(ExtentsStep step, void (*fn)(DbBlock&, ExtentsPass&)) {
    tables().extents[static_cast<int>(step)] = fn;
}

void registerEditExtentsStep(ExtentsStep step, void (*fn)(DbBlock&, int32_t rect[4])) {
    tables().editExtents[static_cast<int>(step)] = fn;
}

void registerUidAccess(UidKind kind, const UidAccess& access) {
    tables().uid[static_cast<int>(kind)] = access;
}

void registerEditDepth(int32_t (*depth)(DbBlock&)) {
    tables().editDepth = depth;
}

// Without a registered callback the depth reads as 0, the same as no open level.
int32_t editDepth(DbBlock& db) {
    return tables().editDepth ? tables().editDepth(db) : 0;
}

void initRecordModules(DbBlock& db) {
    for (const auto& [module, slot] : tables().modules)
        if (module.init)
            module.init(db);
}

// Walks the sorted list backwards, so a module closes before those that were initialised ahead of
// it.
void closeRecordModules(DbBlock& db) {
    const auto& modules = tables().modules;
    for (auto it = modules.rbegin(); it != modules.rend(); ++it)
        if (it->first.close)
            it->first.close(db);
}

void runRepairStep(RepairStep step, DbBlock& db) {
    if (auto fn = tables().repair[static_cast<int>(step)])
        fn(db);
}

void runExtentsStep(ExtentsStep step, DbBlock& db, ExtentsPass& pass) {
    if (auto fn = tables().extents[static_cast<int>(step)])
        fn(db, pass);
}

void runEditExtentsSteps(DbBlock& db, int32_t rect[4]) {
    for (auto fn : tables().editExtents)
        if (fn)
            fn(db, rect);
}

// The count callback decides whether a kind is registered; unregistered entries are
// zero-initialised and yield null.
const UidAccess* uidAccess(UidKind kind) {
    const UidAccess& access = tables().uid[static_cast<int>(kind)];
    return access.count ? &access : nullptr;
}

} // namespace boarddb
