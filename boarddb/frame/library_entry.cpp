// The shared library's own entry points. Its state is initialised statically when it is
// loaded; binding to a host is DllInit's work.
#include "boarddb/database.h"

int32_t WEP(void) {
    return 1;
}
