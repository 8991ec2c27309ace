#pragma once
// The symbol checks' dialogs: the mismatch list shows the block symbol's pins that its schematic
// lacks and the schematic's interface names that the symbol lacks; "Edit Pin ERC" sets the electrical
// type of every pin of a symbol in one list, applied to the pins only after OK.

#include "capture/dialogs/dialog.h"
#include "capture/option_dialogs/code_tables.h"
#include "capture/pindef.h"

#include <string>
#include <vector>

namespace capture {

class mgrChkSch : public dlgMgr {
public:
    static constexpr int visiblePins = 401, hiddenPins = 402, interfacePorts = 403, globalPorts = 404;
    mgrChkSch(std::vector<std::string> visible, std::vector<std::string> hidden,
              std::vector<std::string> interfacePorts, std::vector<std::string> global, std::string schematicName);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;

private:
    std::vector<std::string> lists_[4];
    std::string schematic_;
};

class mgrEdERC : public dlgMgr, public mgrUtils {
public:
    static constexpr int pinName = 301, ercCombo = 401, pinRows = 402;
    mgrEdERC(const pindefArray& pins, int readOnly);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    int onCommand(int id, int code) override;
    // Sets the ERC type of every pin whose letter changed: 1 when any did, else 0.
    int applyTo(pindefArray& pins) const;

    struct row {
        std::string name;
        char letter;
        char loaded;
    };
    const std::vector<row>& rows() const { return rows_; }

private:
    std::string rowText(const row& r) const;
    void showCurrent();

    std::vector<row> rows_;
    int readOnly_;
    int current_ = 0;
};

} // namespace capture
