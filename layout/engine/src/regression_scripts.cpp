// The regression runs that switch v starts after the start-up load, chosen by a marker script
// in the design's folder.
#include "pcb/commands.h"
#include "pcb/connectivity.h"
#include "pcb/file_commands.h"
#include "pcb/messages.h"
#include "pcb/pour_runs.h"

#include "boarddb/ratsnest.h"

#include <filesystem>

namespace pcb {
namespace {

namespace fs = std::filesystem;

// A pour output that is not there ends the run with a message.
bool pourStep(int result, const char* what) {
    if (result != EngineServices::NotAvailable)
        return true;
    UMessageInfo(std::string("The ") + what + " is not available; the regression run stops.");
    return false;
}

PourRunServices*& installedPourRuns() {
    static PourRunServices* installed = nullptr;
    return installed;
}

} // namespace

PourRunServices& pourRunServices() {
    static PourRunServices defaults;
    return installedPourRuns() ? *installedPourRuns() : defaults;
}

void setPourRunServices(PourRunServices* installed) {
    installedPourRuns() = installed;
}

int EngineServices::pourRefillAll() {
    return pourRunServices().refillAll();
}

int EngineServices::pourDrcDiffReport(const std::string& design, const std::string& folder) {
    return pourRunServices().drcDiffReport(design, folder);
}

int EngineServices::pourListingWrite(const std::string& design, const std::string& folder) {
    return pourRunServices().listingWrite(design, folder);
}

int RunRegressionScript(const std::string& design) {
    const fs::path folder = fs::path(design).parent_path().empty() ? fs::path(".") : fs::path(design).parent_path();
    std::error_code ec;
    EngineServices& s = services();
    // Without a pour engine there is nothing to refill, so its absence does not stop a run.
    if (fs::exists(folder / "pourdrc.bat", ec)) {
        s.pourRefillAll();
        return pourStep(s.pourDrcDiffReport(design, folder.string()), "pour check");
    }
    if (fs::exists(folder / "poursort.bat", ec)) {
        s.pourRefillAll();
        return pourStep(s.pourListingWrite(design, folder.string()), "pour listing");
    }
    if (fs::exists(folder / "domincon.bat", ec)) {
        s.pourRefillAll();
        if (!MinconRegressionDump(folder / "before.txt"))
            return 0;
        TraceAllReconn();
        s.pourRefillAll();
        return MinconRegressionDump(folder / "after.txt") ? 1 : 0;
    }
    return 0;
}

} // namespace pcb
