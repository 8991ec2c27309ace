/*
 * Wraps the x and y values in SignalData objects, marks both signals as computed and joins them.
 */
#pragma once
// A signal over values in memory, with its sweep signal.

#include "wavestore/signal_data.h"
#include "wavestore/sim_signal.h"

#include <vector>

namespace wavestore_test {

struct Trace {
    wavestore::SimSignal sweep;
    wavestore::SimSignal signal;

    Trace(const std::vector<double>& x, const std::vector<double>& y) {
        auto* xs = new wavestore::SignalData();
        xs->setData(x);
        sweep.setData(xs);
        sweep.setComputed(true);
        auto* ys = new wavestore::SignalData();
        ys->setData(y);
        signal.setData(ys);
        signal.setComputed(true);
        // Hands over the address of a member, so a Trace must stay in place while its signal is
        // used.
        signal.setSweepSignal(&sweep);
    }
};

} // namespace wavestore_test
