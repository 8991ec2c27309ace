#pragma once
// A copy of the preamp example's libraries in a temporary folder, with a layout program INI
// file naming one footprint library written here record by record, and a package definition
// dialog bound to them.

#include "capture/package_defs/pkg_def_dialog.h"
#include "capture/pkgdef.h"
#include "capture/symlib.h"
#include "pkg_def_fixture.h"

#include <tsn_test/support.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace capture::pkgtest {

// The footprints of the test library: DIP8, SO8 (pads 1-8), DIP14, SOT23 (3 pads), DIP8R
// (pads 8..1), DIP8N (pads A1..A8).
void writeFootprintLibrary(const std::filesystem::path& llb);

class dialogBench {
public:
    dialogBench();
    // Opens the libraries (the package library from plb, when given) and binds a new dialog.
    void open(const char* partName = "LM358");
    int itemOf(const std::string& name) const;
    int availableOf(const std::string& footprint) const;
    int partOf(const std::string& part) const;
    // The library file's body of a package, as another library object reads it again.
    std::string storedBody(const std::string& name) const;

    tsn::test::TempDir dir;
    backupScope backups;
    std::filesystem::path slb, plb, ini;
    std::unique_ptr<symlib> symbols;
    std::unique_ptr<pkglib> packages;
    std::unique_ptr<CPackageDefinitionDlg> dialog;
    symdef* part = nullptr;
    int saveLibrariesCalls = 0;
    int registrationOffers = 0;
};

} // namespace capture::pkgtest
