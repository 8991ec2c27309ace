#pragma once
// The launcher's remaining ribbon commands without their window: the application look kept in
// the launcher's registry branch, the maker's pages, the defect-report tips, the user's guide,
// the about box's text and the Options sheet's command lists.

#include <string>
#include <utility>
#include <vector>

namespace launcher {

// The three looks, as their commands number them.
enum ApplicationLook : int { LookBlue = 32861, LookSilver = 32862, LookBlack = 32863 };

// The framework's commands the Options sheet lists as the popular ones.
enum PopularCommand : int {
    PopularNew = 57600,
    PopularOpen = 57601,
    PopularSave = 57603,
    PopularQuickPrint = 57608,
    PopularPrintPreview = 57609,
    PopularUndo = 57643,
};

// "Settings"/"ApplicationLook" of NimbDesign's branch; a missing or foreign value is black.
int LoadApplicationLook();
// Stores the look (any value other than blue and silver as black); false when not written.
bool SaveApplicationLook(int look);

// The maker's pages the "Tessarine" panel opens.
enum class MakerPage { Website, DefectReport, Forums };
std::string makerAddress(MakerPage page);

// The box shown before the defect-report page opens.
std::string defectReportTips();

// "Help/NimbPCB Designer Users Guide.pdf" in the program folder.
std::string userGuidePath();

// The about box: the program's name with its version, and the notice line.
std::pair<std::string, std::string> aboutLines();

// The Options sheet's "Popular Commands": command number and name, in order.
const std::vector<std::pair<int, std::string>>& popularCommands();

} // namespace launcher
