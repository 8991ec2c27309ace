// Hands the ratsnest's entry points to the record modules, which call them from the net
// repair, the net segment repair and the free-via conversions.
#include "boarddb/ratsnest.h"
#include "records/ratsnest_hooks.h"

namespace boarddb::rats {
namespace {

const bool g_ratsnestHooked = [] {
    rec::registerTraceNetReconn(TraceNetReconn);
    rec::registerReconnAltNet(ReconnAltNet);
    return true;
}();

} // namespace
} // namespace boarddb::rats
