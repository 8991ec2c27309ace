/*
 * Supplies the fixed texts, addresses and command list of the launcher's ribbon, and keeps the
 * chosen look in the registry. The look is the only state, and it passes through one filter on the
 * way in and on the way out. The other functions build their result from constants, or from the
 * program folder.
 */
#include "launcher/launcher_commands.h"

#include "platform/paths.h"
#include "platform/registry.h"

namespace launcher {

namespace {

constexpr const char* Branch = "Software\\Tessarine\\1.1\\NimbDesign";
constexpr const char* Site = "https://www.tessarine.invalid/";

// Used for loading and saving alike, so callers only ever see one of the three looks: a stored
// 33301 loads as 32863.
int knownLook(int look) { return look == LookBlue || look == LookSilver ? look : LookBlack; }

} // namespace

int LoadApplicationLook() {
    const auto key = platform::Registry::open(Branch);
    if (!key)
        return LookBlack;
    // A missing branch and a missing value both end in black, so a first start needs no special
    // case.
    return knownLook(key->registry.readInt("Settings", "ApplicationLook").value_or(LookBlack));
}

bool SaveApplicationLook(int look) {
    auto key = platform::Registry::open(Branch);
    return key && key->registry.writeInt("Settings", "ApplicationLook", knownLook(look));
}

std::string makerAddress(MakerPage page) {
    switch (page) {
    case MakerPage::DefectReport: return std::string(Site) + "submit-software-defect.php";
    case MakerPage::Forums: return std::string(Site) + "forum/";
    // Leaves the switch for the plain site address. With every enumerator listed and no default, a
    // compiler can warn when a new page is added.
    case MakerPage::Website: break;
    }
    return Site;
}

std::string defectReportTips() {
    return "TIPS when submitting defects:\n\n"
           "\u2022 Be as descriptive as possible on the operations leading up to the defect\n"
           "\u2022 List menu commands and known settings\n"
           "\u2022 Tell us if the defect resulted in a crash or created an abnormal system behavior\n"
           "\u2022 Tell us if any data was lost or corrupted\n"
           "\u2022 Provide a screen shot if possible\n"
           "\u2022 Provide the NimbCapture and/or NimbPCB design database if possible.";
}

std::string userGuidePath() {
    return (platform::programDir() / "Help" / "NimbPCB Designer Users Guide.pdf").string();
}

std::pair<std::string, std::string> aboutLines() {
    return {"NimbDesign, Version 1.1", "Copyright (C) Tessarine. All rights reserved."};
}

const std::vector<std::pair<int, std::string>>& popularCommands() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The order is that of the list, not of the numbers: 57609 stands before 57608.
    static const std::vector<std::pair<int, std::string>> list{
        {PopularNew, "New"},           {PopularOpen, "Open"},        {PopularSave, "Save"},
        {PopularPrintPreview, "Print Preview"}, {PopularQuickPrint, "Quick Print"}, {PopularUndo, "Undo"}};
    return list;
}

} // namespace launcher
