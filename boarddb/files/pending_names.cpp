/*
 * Holds names as texts or as ids, up to one shared limit, and turns waiting texts into ids when
 * the list is asked for.
 */
#include "files/pending_names.h"

#include "boarddb/names.h"
#include "frame/frame_internal.h"

namespace boarddb::files {

bool PendingNames::add(std::string_view text, bool asId) {
    if (count() >= kMax)
        return false;
    if (asId)
        ids_.push_back(int32_t(createName(text)));
    else
        texts_.emplace_back(text);
    return true;
}

const std::vector<int32_t>& PendingNames::ids() {
    if (!texts_.empty()) {
        std::vector<int32_t> all;
        all.reserve(texts_.size() + ids_.size());
        for (const std::string& t : texts_)
            all.push_back(int32_t(NameCreate(t.c_str())));
        // Texts go ahead of the ids already held, so arrival order needs every text added before
        // the first id.
        all.insert(all.end(), ids_.begin(), ids_.end());
        ids_ = std::move(all);
        texts_.clear();
    }
    return ids_;
}

} // namespace boarddb::files
