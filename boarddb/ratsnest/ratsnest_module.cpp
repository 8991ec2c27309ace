// Hands the ratsnest's entry points to the record modules, which call them from the net
// repair, the net segment repair and the free-via conversions.
#include "boarddb/ratsnest.h"
#include "frame/record_modules.h"
#include "records/ratsnest_hooks.h"
#include "seg_state.h"

namespace boarddb::rats {
namespace {

const bool g_ratsnestHooked = [] {
    rec::registerTraceNetReconn(TraceNetReconn);
    rec::registerReconnAltNet(ReconnAltNet);
    registerRepairStep(RepairStep::NetSeg, [](DbBlock&) { netReconnectAll(); });
    return true;
}();

} // namespace
} // namespace boarddb::rats
