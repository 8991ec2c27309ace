#pragma once
// Set Up Block: the file that implements a hierarchical block (a schematic, a DSL file for the
// PLD synthesis tool, an XNF netlist) and, with FPGA support, whether the block is programmable
// logic with its target tool and device family. OK completes the name's extension from the
// type and refuses names no file can have; a DSL file may not share the base name of the
// schematic that uses it.

#include "capture/dialogs/dialog.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace capture {

struct blockSetup;

namespace blkid {
inline constexpr int implemented = 201, fileName = 301, type = 401, target = 402, family = 403, browse = 501;
inline constexpr int implementationGroup = 603, targetLabel = 604, familyLabel = 605;
} // namespace blkid

namespace blkmsg {
inline constexpr int noFileName = 24626; // an empty name
inline constexpr int dslExtension = 24627;
inline constexpr int dslSameName = 24628;
inline constexpr int longName = 24629;
inline constexpr int badPath = 24630;
} // namespace blkmsg

// Which block types the configuration offers ("ZUDUZI OPTIONS": Zelvo, XILINX).
struct blockTypeOptions {
    bool dsl = false;
    bool fpga = false;
};
blockTypeOptions blockTypeOptionsFromConfig();

// Whether a path passes the short-name rule of FPGA tools: folders of at most 8 characters, a
// base name of at most 8 and an extension of at most 3, none holding a blank, a control
// character or one of " [ ] < > : ; | * + = , ? (the separators only between components).
bool isShortFileName(const std::string& path);

class mgrBlkSetUp : public dlgMgr {
public:
    // `record` gives the name, the folder of the schematic using the block, the family and the
    // target (null: all empty); `families` the FPGA device families (empty: no FPGA page).
    mgrBlkSetUp(const blockSetup* record, const char* caption, std::vector<std::string> families,
                blockTypeOptions options = blockTypeOptionsFromConfig());
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    int onCommand(int id, int code) override;

    // 0, or the number of the message that refuses the typed name.
    int validate();

    std::string fileName;
    std::string schematicPath; // the schematic that uses the block
    std::string family;
    std::string target;
    // Browse: the file chosen (none: cancelled); by default the installed file chooser.
    std::function<std::optional<std::string>(const std::string& title, const std::string& filter,
                                             const std::string& extension)>
        chooseFile;

private:
    bool fpgaPage() const { return options_.fpga && !families_.empty(); }
    std::string chosenType() const;
    void enableImplementation(bool enable);

    std::string caption_;
    std::vector<std::string> families_;
    blockTypeOptions options_;
};

// The set-up dialog as blocks run it (`blockServices::setUp`): 1 OK with the record filled.
int runBlockSetup(blockSetup& record, const std::vector<std::string>& families);

} // namespace capture
