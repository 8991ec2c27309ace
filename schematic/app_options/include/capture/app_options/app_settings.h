#pragma once
// "Application Settings": the command lines of the programs the simulator line starts (the
// simulator, its viewers and tools, the text editor, the XNF translator) and the simulator's
// settings file, as Editor Configuration's App Settings button shows them. OK writes each text
// that changed to its setting at once; a text with a line end is refused, since the settings
// file would cut it in two.

#include "capture/dialogs/dialog.h"

#include <array>
#include <string>

namespace capture {

class cfgstr;

namespace appset {
inline constexpr int firstEdit = 301; // 301 ... 314, in the order of `programSettings()`
inline constexpr int count = 14;
} // namespace appset

struct programSetting {
    cfgstr* item;
    const char* label;
};
// The fourteen settings: "simulator", ZUDUZICMD, ZUDUZIADCMD, NUVIKCMD, MOXILCMD, ULVICCMD,
// ZELVOCMD, KESTRINCMD, KESTRANCMD, TRAVENECMD, TEXTEDITCMD, DUMELOCMD, XNF2VRCMD, "inifile".
const std::array<programSetting, appset::count>& programSettings();

class mgrAppSettings : public dlgMgr {
public:
    mgrAppSettings();
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

    // The texts shown and, after OK, taken (in the order of `programSettings()`).
    std::array<std::string, appset::count> texts;
    // How many settings OK changed.
    int changed = 0;
};

} // namespace capture
