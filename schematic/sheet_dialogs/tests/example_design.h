#pragma once
// An example design copied into a test's folder and opened there; its backups go into that
// folder while it lives.
#include "capture/cfg_keys.h"
#include "capture/schematic.h"
#include "capture/schematic_list_mgr.h"

#include <tsn_test/support.h>

#include <filesystem>
#include <string>
#include <vector>

namespace capture::test {

class exampleDesign {
public:
    // The files of examples/<example> copied into the folder; `top` is the one opened.
    exampleDesign(const std::filesystem::path& folder, const std::string& example,
                  const std::vector<std::string>& files, const std::string& top)
        : file(folder / top), backupWas_(cfg::BACKUP.c_str()) {
        cfg::BACKUP.set((folder / "backups").string().c_str());
        for (const std::string& f : files)
            if (!std::filesystem::exists(folder / f))
                std::filesystem::copy_file(tsn::test::projectDir() / "examples" / example / f, folder / f);
        reopen();
    }
    ~exampleDesign() {
        close();
        cfg::BACKUP.set(backupWas_.c_str());
    }
    exampleDesign(const exampleDesign&) = delete;
    exampleDesign& operator=(const exampleDesign&) = delete;

    // The file read again (what was open let go first); null when it cannot be read.
    schematic* reopen() {
        close();
        if (designs_.openSchematic(file.string(), nullptr, nullptr, nullptr, &root, 0) != 0 && root) {
            designs_.release(root, 1);
            root = nullptr;
        }
        return root;
    }

    std::filesystem::path file;
    schematic* root = nullptr;

private:
    void close() {
        if (root)
            designs_.release(root, 1);
        root = nullptr;
    }
    vSchedSchematicListMgr designs_;
    std::string backupWas_;
};

inline const std::vector<std::string> preampFiles{"preamp.sch", "preamp.slb", "preamp.plb"};

} // namespace capture::test
