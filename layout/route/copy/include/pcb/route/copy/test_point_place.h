#pragma once
// Automatic test points (30298): every net that needs a test point (net flag 0x4000) and has
// none gets one, by turning one of its vias into a test-point via, by a test-point via on a bend,
// or by a new corner with a test-point via along a straight track. Each attempt is installed in
// an edit level of its own only when the working-set rule check passes; at the end the
// test-point vias become free test points and the test point check marks what is still missing.

#include <cstdint>

namespace pcb {

// 1 when the command may run; otherwise the reason was shown (61222: no test-point padstack,
// 61224: no net needs a test point).
int TpPrecheck();
// The command: 0 when the pre-check refused, else 1.
int TpAutoPlace();
// 1 when the net names its own test-point padstacks (net flag 0x40 and a key-7 attribute naming
// a test-point padstack); such a net takes only those.
int TpNetHasAttrPadstacks(int net);
// Among the via padstacks the connection's net names, the preferred test-point padstack with a
// pad on the layer of corner i's segment (the next corner's when that one is unrouted); 0 none.
int TpPadstackFromAttr(const uint8_t* conn, int i);
// The test-point padstack that may replace the via at corner f (0 none).
int TpViaPadstack(int f, const uint8_t* conn);
// The three ways, one net each; 1 when a test point was added.
int TpFromVia(int net);
int TpAtCorner(int net);
int TpOnSegment(int net);
// Clears the lock of the corners around each test-point via of the net's connections.
void TpUnlockCorners(int net);

// What the last run did: test points added by each way, nets refused for an interrupt.
struct TpRunCounts {
    int fromVia = 0, atCorner = 0, onSegment = 0, rejected = 0;
    bool interrupted = false;
};
const TpRunCounts& tpLastRun();

} // namespace pcb
