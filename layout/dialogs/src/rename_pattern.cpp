/*
 * Lets the user pick the order in which parts are renamed, as a main and a second direction kept
 * in two bytes of the design's PsRec record. OnInitDialog ticks the pattern that matches the
 * stored pair, and OnOK writes the pair of the ticked one.
 */
#include "pcb/dialogs/rename_pattern.h"

#include "pcb/commands.h"

#include "boarddb/ps_rec.h"
#include "boarddb/strategies.h"

namespace pcb::dialogs {

using namespace boarddb;

namespace {

constexpr size_t primaryByte = 136, secondaryByte = 137;

} // namespace

// In these pairs 1 is up, 2 down, 4 left and 8 right, so "Left, Down" is 4 and 2.
const RenamePattern (&renamePatterns())[8] {
    static const RenamePattern patterns[8] = {
        {2451, "Right, Up", 8, 1},   {2452, "Right, Down", 8, 2}, {2453, "Left, Up", 4, 1},
        {2454, "Left, Down", 4, 2},  {2455, "Up, Right", 1, 8},   {2456, "Up, Left", 1, 4},
        {2457, "Down, Right", 2, 8}, {2458, "Down, Left", 2, 4},
    };
    return patterns;
}

void CRenameDirectionDlg::OnInitDialog() {
    uint8_t ps[PsRec::size] = {};
    PsGet(ps);
    // Two zero bytes show as "Right, Down", the same pair OnOK starts from; another pair outside
    // the table leaves all boxes clear.
    const int primary = ps[primaryByte], secondary = ps[secondaryByte];
    for (const RenamePattern& p : renamePatterns())
        controls.check(p.id, (primary == 0 && secondary == 0) ? p.primary == 8 && p.secondary == 2
                                                              : p.primary == primary && p.secondary == secondary);
}

bool CRenameDirectionDlg::OnOK() {
    int primary = 8, secondary = 2;
    for (const RenamePattern& p : renamePatterns())
        if (controls.checked(p.id)) {
            primary = p.primary;
            secondary = p.secondary;
        }
    uint8_t ps[PsRec::size] = {};
    // The whole record is read first because PsPut writes it back whole; the other bytes must keep
    // their values.
    PsGet(ps);
    ps[primaryByte] = uint8_t(primary);
    ps[secondaryByte] = uint8_t(secondary);
    PsPut(ps);
    return true;
}

int RunRenamePattern(LayoutDialogHost& host) {
    if (!designOpen())
        return ResultCancel;
    CRenameDirectionDlg dialog(host);
    return host.runModal(dialog);
}

} // namespace pcb::dialogs
