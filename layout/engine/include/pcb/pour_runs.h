#pragma once
// What the engine asks of the copper pour engine for whole-board work: every pour refilled, the
// fills made only when they are stale, the pour check's report and the pour listing of the
// regression runs. A program that links the pour engine installs its services
// (`installPourRunServices`, layout/pour); without them the defaults answer NotAvailable and
// refill nothing.

#include <string>

namespace pcb {

class PourRunServices {
public:
    static constexpr int NotAvailable = -1;
    virtual ~PourRunServices() = default;
    // Drops every fill and fills every pour again; 1 when it stopped for lack of memory.
    virtual int refillAll() { return NotAvailable; }
    // Fills the pours when connections through pours are on and the fills are not all made.
    virtual int refillIfNeeded() { return 0; }
    // The pour check of `design`; its failure appends a line to "pourdiff.out" in `folder`.
    // 1 done, 0 when the report could not be written.
    virtual int drcDiffReport(const std::string& design, const std::string& folder) {
        return (void)design, (void)folder, NotAvailable;
    }
    // "allpours.txt" and a "pour<n>.txt" per fill in `folder`; 1 done, 0 failed.
    virtual int listingWrite(const std::string& design, const std::string& folder) {
        return (void)design, (void)folder, NotAvailable;
    }
};

// The services in use (the defaults when none is installed); the engine does not own them.
PourRunServices& pourRunServices();
void setPourRunServices(PourRunServices* installed);

} // namespace pcb
