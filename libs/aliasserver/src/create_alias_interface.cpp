#include "alias_object.h"
#include "aliasserver/alias_interface.h"

#include <new>

namespace aliasserver {

extern "C" ALIASSERVER_API IAlias* createAliasInterface() {
    try {
        return new CAlias;
    } catch (...) {
        return nullptr;
    }
}

} // namespace aliasserver
