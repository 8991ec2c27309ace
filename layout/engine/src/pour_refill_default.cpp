// The refill of every pour for programs built without the pour engine: there are no fills to
// make. It is an object of its own (outside the unity batches), so that a program that links
// the pour engine before this library takes the pour engine's refill and never this one.
#include "pcb/statistics.h"

namespace pcb {

int PourRefillAll() {
    return 1;
}

} // namespace pcb
