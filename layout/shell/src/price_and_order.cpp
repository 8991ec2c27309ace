// "Price and Order PCBs": the ordering wizard over the active design, with the program's check,
// rules dialog, extraction, presets and vendor settings behind it.
#include "pcb/shell/price_and_order.h"
#include "pcb/shell/technology.h"

#include "pcb/dialogs/analyze_design.h"
#include "pcb/dialogs/design_rules.h"
#include "pcb/ipc_export/ipc_export.h"
#include "pcb/ordering/ordering_wizard.h"
#include "pcb/program_ini.h"
#include "pcb/shell/ordering_figures.h"
#include "pcb/shell/shell_host.h"
#include "pcb/shell/vendor_settings.h"
#include "platform/message_box.h"
#include "platform/process.h"

#include "boarddb/database.h"
#include "boarddb/error_markers.h"
#include "boarddb/record_field.h"
#include "nimbconfig/nimb_config.h"

#include <filesystem>

namespace pcb {

namespace {

// The vendor's technologies: the standard ones for 2, 4 and 6 layers, then full feature.
std::vector<std::string> technologyNames() {
    // A name that is not configured stays in the list as empty text, so there are always four
    // entries and a position keeps its meaning.
    std::vector<std::string> names;
    for (const char* key : {"Standard_Technology_2Layer_Name", "Standard_Technology_4Layer_Name",
                            "Standard_Technology_6Layer_Name", "Full_Feature_Technology_Name"}) {
        std::string value;
        VendorSetting(value, "TECHNOLOGIES", key);
        names.push_back(value);
    }
    return names;
}

} // namespace

void runAnalyzeDesign(ShellHost& host, int copperLayers, int topMask, int bottomMask, int topLegend,
                      int bottomLegend) {
    // Zero or less becomes -1, which makes orderingDesignFigures count the design's layers; it
    // would take a plain 0 as a real count.
    dialogs::RunAnalyzeDesign(
        host.layoutDialogs(), technologyNames(),
        [](const std::string& name) -> const ordering::INimbConfig* {
            return nimbconfig::GetConfig(name.c_str());
        },
        orderingDesignFigures(copperLayers > 0 ? copperLayers : -1, topMask, bottomMask, topLegend,
                              bottomLegend));
}

bool analysisPresetAvailable() {
    // Empty names are passed over before the lookup, and the first technology with a configuration
    // settles the answer.
    for (const std::string& name : technologyNames())
        if (!name.empty() && nimbconfig::GetConfig(name.c_str()))
            return true;
    return false;
}

int runPriceAndOrder(ShellHost& host, const std::string& designPath) {
    using namespace ordering;
    OrderingEnvironment env;
    env.figures = orderingDesignFigures();
    // The progress callback is not used: the check runs to its end and true is returned whatever
    // it finds. The findings are read separately, through openErrorMarkers.
    env.runDesignCheck = [](const std::function<bool(int, int, int)>&) {
        dialogs::RunDesignCheck();
        return true;
    };
    env.openErrorMarkers = [] {
        DbRec h;
        DbGet(&h);
        int open = 0;
        uint8_t marker[boarddb::ErrorRec::size] = {};
        // Marker ids run from 1 to errorCount. A marker is open while its lowest flag bit is
        // clear: flags of 0, 1 and 2 on three markers give 2 open.
        for (int id = h.errorCount; id >= 1; --id) {
            DbErrorGet(id, marker);
            open += (boarddb::getField(marker, boarddb::ErrorRec::flags) & 0x1) == 0;
        }
        return open;
    };
    // The host is held by reference, so it must outlive the wizard; it does, because the wizard is
    // a local that ends with this call.
    env.runDesignRules = [&host] { return dialogs::RunDesignRules(host.layoutDialogs(), 2) == dialogs::ResultOk; };
    env.extract = [](IPC2581ExportClient::CIPC2581OutputMemory& memory,
                     IPC2581ExportClient::CIPC2581ExportProgressIndicator* progress) {
        ExportIpc2581ToMemory(memory, progress);
    };
    env.askYesNo = [](const std::string& text) {
        platform::MessageBoxRequest question;
        question.text = text;
        question.caption = "NimbPCB";
        question.buttons = platform::MbButtons::YesNo;
        question.icon = platform::MbIcon::Question;
        question.batchAnswer = platform::MbResult::No; // a run without a user orders nothing
        // Anything but Yes counts as no.
        return platform::messageBox(question) == platform::MbResult::Yes;
    };
    env.host.errorBox = [](const std::string& text) {
        platform::MessageBoxRequest error;
        error.text = text;
        error.caption = "NimbPCB";
        error.icon = platform::MbIcon::Error;
        platform::messageBox(error);
    };
    env.host.openBrowser = [](const std::string& url) { return platform::openWithDefaultProgram(url); };
    env.technologyNames = technologyNames();
    env.presets = [](const std::string& name) -> const INimbConfig* { return nimbconfig::GetConfig(name.c_str()); };
    const auto general = [](const char* key) {
        std::string value;
        VendorSetting(value, "GENERAL", key);
        return value;
    };
    // When there is no program ini, an empty path is passed and the settings are still built from
    // the vendor's values.
    env.server = orderServerSettings(general, programIniPath().value_or(std::filesystem::path()));
    env.standardBoardType = pricingBoardType(1);
    env.fullFeatureBoardType = pricingBoardType(0);
    // The folder of the design file: "/work/amp/main.pcb" gives "/work/amp". A bare file name
    // gives empty text.
    env.keepFolder = std::filesystem::path(designPath).parent_path().string();
    // The environment is moved into the wizard, so everything has to be set before this line.
    CPCBOrderingWizardDlg wizard(std::move(env));
    // The wizard is initialised here, before the host is given it to run.
    wizard.OnInitDialog();
    if (!host.runOrderingWizard(wizard))
        return 0;
    // The caller gets 0 when the host reports that the wizard was not completed, 2 when it
    // finished with no marker for the errors pane, and 1 when it left one.
    return wizard.errorsPaneMarker() == 0 ? 2 : 1;
}

} // namespace pcb
