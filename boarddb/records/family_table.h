// What every record family with dense ids does alike: ids 1..count with the count in the design
// header, checked access by id, search by a field, sorting by name with the old-to-new table,
// and closing the gap a deletion leaves. A family describes its storage by a traits type:
//
//   struct Comps {
//       using Slot = CompSlot;                        // what the table keeps per id
//       static constexpr int32_t kind = DbKind::Comp;
//       static constexpr RecField<int32_t> name = CompRec::name;
//       static Slot& slot(RecordsState&, int32_t id); // the slot of an id that has storage
//       static uint8_t* bytes(Slot&);                 // the record (or its kept header) in a slot
//       static int32_t count();                       // the count in the design header
//   };
#pragma once

#include "boarddb/record_field.h"
#include "db_context.h"
#include "record_refs.h"
#include "records_state.h"
#include "sort_ids.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace boarddb::rec {

template <class F> struct FamilyTable {
    using Slot = typename F::Slot;

    static int32_t count() { return F::count(); }
    static bool valid(int32_t id) { return id >= 1 && id <= count(); }

    static Slot& slot(RecordsState& s, int32_t id) { return F::slot(s, id); }
    // The slot of an id in 1..count; the fatal error `badIdCode` with the id otherwise.
    static Slot& checked(RecordsState& s, int32_t id, int32_t badIdCode) {
        if (!valid(id))
            fatal(badIdCode, id);
        return F::slot(s, id);
    }
    static uint8_t* record(RecordsState& s, int32_t id) { return F::bytes(F::slot(s, id)); }

    // The lowest id whose record holds the value in the field, 0 when none.
    static int32_t findFirst(RecordsState& s, RecField<int32_t> field, int32_t value) {
        for (int32_t id = 1, n = count(); id <= n; ++id) {
            if (getField(record(s, id), field) == value)
                return id;
        }
        return 0;
    }
    // The lowest id named exactly `name`; 0 at once when the name table does not know it.
    static int32_t findName(RecordsState& s, const char* name) {
        const int32_t key = nameFind(name);
        return key == 0 ? 0 : findFirst(s, F::name, key);
    }
    static const char* nameOf(RecordsState& s, int32_t id) {
        return nameText(getField(record(s, id), F::name));
    }

    // Sorts the ids by name in natural order, exchanging slots; returns table[old] = new, or
    // nothing when no id moved. An exchange outside 1..count is the fatal error of its side.
    static std::optional<std::vector<int16_t>> sortByName(RecordsState& s, int32_t badFirstCode,
                                                          int32_t badSecondCode) {
        const int32_t n = count();
        return sortIdsByName(
            n, [&](int32_t id) { return std::string(nameOf(s, id)); },
            [&](int32_t a, int32_t b) {
                if (a < 1 || a > n)
                    fatal(badFirstCode, a);
                if (b < 1 || b > n)
                    fatal(badSecondCode, b);
                std::swap(F::slot(s, a), F::slot(s, b));
            });
    }

    // Sorts by name; when ids moved, `followRefs(table)` carries the new ids into the records
    // that refer to the family, then the attributes and the edit store follow. Returns the new
    // id of `id` (0 for an id outside 1..count), or `id` itself when nothing moved.
    template <class FollowRefs>
    static int32_t sortAndFollow(RecordsState& s, int32_t id, int32_t badFirstCode, int32_t badSecondCode,
                                 FollowRefs followRefs) {
        const int32_t n = count();
        const auto table = sortByName(s, badFirstCode, badSecondCode);
        if (!table)
            return id;
        followRefs(*table);
        followRenumbering(F::kind, table->data(), n, n);
        return id >= 1 && id <= n ? (*table)[size_t(id)] : 0;
    }

    // Moves the slots behind `id` one down and empties the last one. Returns the table of the
    // deletion for ids 0..count: ids below keep their number, ids above lose one, and the
    // deleted id maps to `deletedTo`. The count is the caller's to lower.
    static std::vector<int16_t> closeGap(RecordsState& s, int32_t id, int32_t deletedTo) {
        const int32_t n = count();
        for (int32_t i = id; i < n; ++i)
            F::slot(s, i) = std::move(F::slot(s, i + 1));
        F::slot(s, n) = Slot{};
        std::vector<int16_t> table(size_t(n) + 1);
        for (int32_t i = 1; i <= n; ++i)
            table[size_t(i)] = int16_t(i < id ? i : (i == id ? deletedTo : i - 1));
        return table;
    }
};

} // namespace boarddb::rec
