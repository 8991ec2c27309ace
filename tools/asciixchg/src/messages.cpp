/*
 * Expands the message list into one record per message, holding its number and argument signature,
 * in list order.
 */
#include "messages.h"

namespace asciixchg {

std::vector<CatalogueUse> catalogueUses() {
    std::vector<CatalogueUse> uses;
#define ASCIIXCHG_LIST_MESSAGE(name, code, ...) uses.push_back({name.number, decltype(name)::signature()});
    ASCIIXCHG_MESSAGE_LIST(ASCIIXCHG_LIST_MESSAGE)
#undef ASCIIXCHG_LIST_MESSAGE
    return uses;
}

} // namespace asciixchg
