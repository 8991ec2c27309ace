/*
 * Shows clean-up choices as check boxes and stores them as bits of one preference word plus three
 * separate switches. OK updates the engine's preferences first and then the profile. One table
 * pairs box and bit for both reading and writing, so the two directions cannot drift apart.
 */
#include "pcb/dialogs/clean_up.h"

#include "pcb/preferences.h"
#include "pcb/program_ini.h"

#include <string>

namespace pcb::dialogs {

namespace {

struct DfmBit {
    int control;
    uint16_t bit;
};
const DfmBit dfmBits[] = {
    {CuMiter, 0x2},       {CuAcute, 0x10},   {CuVertices, 0x4},         {CuSharedTraces, 0x8},
    {CuSharedVias, 0x200}, {CuPadExits, 0x20}, {CuOverrideLocked, 0x100},
};
// The locked override and the three removal boxes are not listed, so selecting or deselecting all
// leaves them alone.
const int traceOptions[] = {CuMiter, CuAcute, CuVertices, CuSharedTraces, CuSharedVias, CuPadExits};

} // namespace

void CCleanUpDesignDlg::OnInitDialog() {
    const Preferences& p = preferences();
    // Four zeros count as never set and show the default bits.
    const bool firstUse = p.DFM_FLAGS == 0 && p.REMOVE_UNUSED_PADSTACKS == 0 && p.REMOVE_UNUSED_FOOTPRINTS == 0 &&
                          p.REMOVE_UNUSED_NETS == 0;
    const uint16_t word = uint16_t(firstUse ? CleanUpDefaultDfm : p.DFM_FLAGS);
    for (const DfmBit& b : dfmBits)
        controls.check(b.control, (word & b.bit) != 0);
    controls.check(CuRemovePadstacks, p.REMOVE_UNUSED_PADSTACKS != 0);
    controls.check(CuRemoveFootprints, p.REMOVE_UNUSED_FOOTPRINTS != 0);
    controls.check(CuRemoveNets, p.REMOVE_UNUSED_NETS != 0);
}

void CCleanUpDesignDlg::OnCommand(int id) {
    if (id == CuSelectAll || id == CuDeselectAll)
        for (int box : traceOptions)
            controls.check(box, id == CuSelectAll);
}

bool CCleanUpDesignDlg::OnOK() {
    Preferences& p = preferences();
    // Starting from the stored word keeps bits that have no box: 0x42 with only CuAcute checked
    // becomes 0x50.
    uint16_t word = uint16_t(p.DFM_FLAGS);
    for (const DfmBit& b : dfmBits)
        word = controls.checked(b.control) ? uint16_t(word | b.bit) : uint16_t(word & ~b.bit);
    // Bit 0 has no box and is stored clear, so 0x13 becomes 0x12.
    word &= uint16_t(~1u);
    p.DFM_FLAGS = int16_t(word);
    p.REMOVE_UNUSED_PADSTACKS = controls.checked(CuRemovePadstacks) ? 1 : 0;
    p.REMOVE_UNUSED_FOOTPRINTS = controls.checked(CuRemoveFootprints) ? 1 : 0;
    p.REMOVE_UNUSED_NETS = controls.checked(CuRemoveNets) ? 1 : 0;
    UWriteProfileString("PREFERENCES", "DFM_FLAGS", std::to_string(p.DFM_FLAGS));
    UWriteProfileString("PREFERENCES", "REMOVE_UNUSED_NETS", std::to_string(p.REMOVE_UNUSED_NETS));
    UWriteProfileString("PREFERENCES", "REMOVE_UNUSED_FOOTPRINTS", std::to_string(p.REMOVE_UNUSED_FOOTPRINTS));
    UWriteProfileString("PREFERENCES", "REMOVE_UNUSED_PADSTACKS", std::to_string(p.REMOVE_UNUSED_PADSTACKS));
    return true;
}

int RunCleanUpDesign(LayoutDialogHost& host) {
    CCleanUpDesignDlg dialog(host);
    return host.runModal(dialog);
}

} // namespace pcb::dialogs
