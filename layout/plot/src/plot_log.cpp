/*
 * Collects the plot's messages and gives access to its replaceable services. Errors and warnings
 * go to one list that grows until plotMessagesClear; an error is also passed to UMessageInfo, a
 * warning to LogStr.
 */
#include "pcb/plot/plot_log.h"

#include "pcb/plot/plot_services.h"
#include "pcb/plot/plot_texts.h"

#include "pcb/messages.h"

#include "boarddb/errors.h"

#include <string>

namespace pcb {

namespace {

std::vector<std::string>& messages() {
    static std::vector<std::string> m;
    return m;
}

PlotServices*& installedServices() {
    static PlotServices* s = nullptr;
    return s;
}

} // namespace

void plotError(std::string_view text) {
    messages().emplace_back(text);
    UMessageInfo(text);
}

void plotWarning(std::string_view text) {
    messages().emplace_back(text);
    LogStr(std::string(text).c_str());
}

const std::vector<std::string>& plotMessages() {
    return messages();
}

void plotMessagesClear() {
    messages().clear();
}

// The defaults serve while no services are installed. The installed pointer is not owned, so its
// object must outlive its use; installing null brings the defaults back.
PlotServices& plotServices() {
    static PlotServices defaults;
    return installedServices() ? *installedServices() : defaults;
}

void setPlotServices(PlotServices* installed) {
    installedServices() = installed;
}

std::string plotText(int id) {
    const std::string catalogue = engineText(id);
    // Only a result that begins with this prefix counts as a missing entry and is replaced by a
    // built-in text.
    if (catalogue.rfind("Msg #", 0) != 0)
        return catalogue;
    switch (id) {
    case 4361: return "DRILL CHART";
    case 4362: return "SYM";
    case 4363: return "DIAM";
    case 4364: return "TOL";
    case 4365: return "QTY";
    case 4366: return "NOTE";
    case 4367: return "TOTAL";
    case 7161: return "Cannot create the file %s.";
    default: return catalogue;
    }
}

} // namespace pcb
