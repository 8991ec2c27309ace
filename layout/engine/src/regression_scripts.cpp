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

RegressionRun RunRegressionScript(const std::string& design) {
    const fs::path folder = fs::path(design).parent_path().empty() ? fs::path(".") : fs::path(design).parent_path();
    std::error_code ec;
    EngineServices& s = services();
    RegressionRun run;
    run.asked = true;
    // A step that is not available or could not write its files ends the run with a message.
    const auto step = [&](int result, const std::string& what, const std::string& files) {
        if (result == 1)
            return true;
        run.failure = result == EngineServices::NotAvailable
                          ? "The " + what + " is not available; the regression run stops."
                          : "The " + what + " could not write " + files + " in " + fs::absolute(folder, ec).string() + ".";
        UMessageInfo(run.failure);
        return false;
    };
    // Without a pour engine there is nothing to refill, so its absence does not stop a run.
    if (fs::exists(folder / "pourdrc.bat", ec)) {
        run.script = "pourdrc.bat";
        s.pourRefillAll();
        run.finished = step(s.pourDrcDiffReport(design, folder.string()), "pour check", "pourdiff.out");
    } else if (fs::exists(folder / "poursort.bat", ec)) {
        run.script = "poursort.bat";
        s.pourRefillAll();
        run.finished = step(s.pourListingWrite(design, folder.string()), "pour listing",
                            "allpours.txt and its pour files");
    } else if (fs::exists(folder / "domincon.bat", ec)) {
        run.script = "domincon.bat";
        s.pourRefillAll();
        run.finished =
            step(MinconRegressionDump(folder / "before.txt") ? 1 : 0, "connection dump", "before.txt");
        if (run.finished) {
            TraceAllReconn();
            s.pourRefillAll();
            run.finished =
                step(MinconRegressionDump(folder / "after.txt") ? 1 : 0, "connection dump", "after.txt");
        }
    }
    return run;
}

} // namespace pcb
