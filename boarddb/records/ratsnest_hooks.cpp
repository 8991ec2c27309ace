#include "ratsnest_hooks.h"

namespace boarddb::rec {

RatsnestHooks& ratsnestHooks() {
    static RatsnestHooks hooks;
    return hooks;
}

} // namespace boarddb::rec
