#pragma once
// Single definitions to and from files, and the choice of a DXF export:
// - mgrExpt ("Export Parts") and mgrExptPkg ("Export Package Definition"): each OK writes the
//   named definition of the library into its own file (".sym" or ".pkg"); the dialog stays
//   open until Close, its status line saying how the last write went;
// - mgrImpt ("Import", "Import Package Definition"): a definition file, through a listing of
//   a folder that a typed pattern or a chosen folder changes, and the name to import it as;
// - mgrSymExport ("Export Part to DXF"): the parts exported (or the edited one only) and what
//   each page shows.

#include "capture/dialogs/dialog.h"
#include "capture/generic_lib.h"

#include <filesystem>
#include <string>
#include <vector>

namespace capture {

namespace exptid {
inline constexpr int name = 301;
inline constexpr int file = 302;
inline constexpr int list = 401;
inline constexpr int folderList = 402;
inline constexpr int status = 601;
inline constexpr int nameLabel = 602;
inline constexpr int folder = 603;
} // namespace exptid

class mgrExpt : public dlgMgr {
public:
    // packages: the library holds package definitions (".pkg" files).
    mgrExpt(genericLib* library, const char* caption = nullptr, bool packages = false);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;

    // The folder relative file names are written in (the process's current folder unless set).
    std::filesystem::path folder;
    const std::vector<std::string>& listed() const { return listed_; }

private:
    int write();
    genericLib* library_;
    std::string caption_;
    bool packages_;
    std::vector<nameRow> rows_;
    std::vector<std::string> listed_;
};

class mgrExptPkg : public mgrExpt {
public:
    mgrExptPkg(genericLib* library, const char* caption);
};

// The file name an export proposes for a part: '/' and '\' become '_', then the extension.
std::string proposedExportFile(const std::string& name, const std::string& extension);

class mgrImpt : public dlgMgr {
public:
    // extension with its dot; labelId 0 keeps "Part Name:".
    mgrImpt(genericLib* library, const std::string& extension, const std::filesystem::path& folder,
            const char* title = nullptr, int labelId = 0);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;

    std::filesystem::path chosenPath; // after OK
    std::string partName;             // after OK
    const std::filesystem::path& folder() const { return folder_; }
    const std::string& pattern() const { return pattern_; }

private:
    void listFolder();
    genericLib* library_;
    std::string title_;
    int labelId_;
    std::filesystem::path folder_;
    std::string pattern_;
    std::vector<std::string> folders_;
};

// What a DXF export of parts shows, each 1 when ticked.
struct dxfExportOptions {
    int partImage = 1;
    int partData = 1;
    int properties = 1;
    int pinTable = 1;
};

namespace symexpid {
inline constexpr int currentOnly = 201;
inline constexpr int image = 202;
inline constexpr int data = 203;
inline constexpr int properties = 204;
inline constexpr int pins = 205;
inline constexpr int list = 401;
inline constexpr int selectAll = 501;
} // namespace symexpid

class mgrSymExport : public dlgMgr {
public:
    mgrSymExport(genericLib* library, const std::string& currentPart, dxfExportOptions* options);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;

    bool currentOnly = false;
    // The names of the chosen rows, in list order (copySelection).
    std::vector<std::string> copySelection() const;

private:
    void okRule();
    genericLib* library_;
    std::string current_;
    dxfExportOptions* options_;
    std::vector<std::string> listed_;
    std::vector<bool> flags_;
};

} // namespace capture
