// The refill of every pour for programs built without the pour engine: there are no fills to
// make. It is an object of its own (outside the unity batches) and a weak definition, so that a
// program that links the pour engine takes the pour engine's refill whatever the link order.
#include "pcb/statistics.h"

namespace pcb {

__attribute__((weak)) int PourRefillAll() {
    return 1;
}

} // namespace pcb
