#pragma once
// One undo step of a page for a whole command over the selection, opened at the first change
// (private to the commands of this library).

#include "capture/page.h"
#include "capture/page_store.h"
#include "capture/schitem.h"

#include <optional>

namespace capture {

struct pageEdit {
    explicit pageEdit(page& p) : pg(p) {}
    // The item's version for the page, the step opened first.
    schitem* versionOf(schitem* item) {
        if (!tx) {
            tx.emplace(&pg);
            tx->checkpoint();
        }
        return item->currentVersion(&pg);
    }
    page& pg;
    std::optional<pageTransaction> tx;
};

} // namespace capture
