/*
 * Frees a list together with its strings, and clears the builder's pointer on handover so that its
 * destructor does not free the caller's list.
 */
#include "result_strings.h"

namespace aliasserver {

void deleteResultList(AliasResultList* list) {
    if (list == nullptr)
        return;
    for (AliasString* text : *list)
        delete text;
    delete list;
}

void ResultListBuilder::add(std::string_view text) {
    auto owned = std::make_unique<AliasString>(text);
    // The string stays owned here until push_back succeeds, as growing the list may throw.
    list_->push_back(owned.get());
    owned.release();
}

AliasResultList* ResultListBuilder::release() {
    AliasResultList* list = list_;
    list_ = nullptr;
    return list;
}

} // namespace aliasserver
