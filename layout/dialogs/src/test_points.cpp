#include "pcb/dialogs/test_points.h"

#include "field_text.h"

#include "pcb/commands.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/thru_rec.h"
#include "boarddb/units.h"

#include <climits>
#include <cmath>

namespace pcb::dialogs {

using namespace boarddb;

int TestPointViaCheck() {
    DbRec h{};
    DbGet(&h);
    int multiLayer = 0, last = 0;
    for (int via = 1; via <= h.viaPadstackCount; ++via) {
        int layers = 0;
        for (int l = 1; l <= h.layerCount; ++l) {
            uint8_t lev[LevRec::size] = {};
            LevGet(l, lev);
            if ((getField(lev, LevRec::flags) & 0x36) == 0 && ThruIsDefined(via, l))
                ++layers;
        }
        if (layers > 1) {
            ++multiLayer;
            last = via;
        }
    }
    if (multiLayer != 1)
        return 1;
    uint8_t thru[ThruRec::size] = {};
    ThruGet(last, thru);
    return (getField(thru, ThruRec::flags) & 0x1) ? 0 : 1;
}

void CTestPointSettingsDlg::OnInitDialog() {
    const Preferences& p = preferences();
    controls.check(TpFromVias, p.TEST_PT_VIAS_ALLOWED != 0);
    controls.check(TpUnderParts, p.TEST_PT_UNDER_COMPS != 0);
    controls.check(TpPinTestPoints, p.PIN_TEST_PTS != 0);
    shownPitch_ = lengthText(p.TEST_PT_PITCH);
    controls.setText(TpPitch, shownPitch_);
}

bool CTestPointSettingsDlg::OnOK() {
    DbRec h{};
    DbGet(&h);
    Preferences& p = preferences();
    int32_t pitch = p.TEST_PT_PITCH;
    const std::string text = trimmed(controls.text(TpPitch));
    // A pitch left as shown keeps its exact value (the field shows it rounded).
    if (!text.empty() && text != shownPitch_) {
        const int32_t v = UiUnitsToBase(text.c_str(), 1);
        if (v == INT32_MAX) {
            host().information("Cannot convert pitch");
            return false;
        }
        const double most = h.inchesPerBase > 0 ? 1.001 / h.inchesPerBase : 0;
        if (v < 0 || double(v) > most + 0.5) {
            host().information((h.flags & DbFlagMetric) ? "Pitch must be between 0 and 25 mm"
                                                        : "Pitch must be between 0 and 1000 mils");
            return false;
        }
        pitch = v;
    }
    if (!controls.checked(TpFromVias) && TestPointViaCheck() == 0) {
        host().information("Need to assign a via that is used only for test points");
        return false;
    }
    p.TEST_PT_VIAS_ALLOWED = controls.checked(TpFromVias) ? 1 : 0;
    p.TEST_PT_UNDER_COMPS = controls.checked(TpUnderParts) ? 1 : 0;
    p.PIN_TEST_PTS = controls.checked(TpPinTestPoints) ? 1 : 0;
    p.TEST_PT_PITCH = pitch;
    UWriteProfileString("PREFERENCES", "TEST_PT_VIAS_ALLOWED", std::to_string(p.TEST_PT_VIAS_ALLOWED));
    UWriteProfileString("PREFERENCES", "TEST_PT_UNDER_COMPS", std::to_string(p.TEST_PT_UNDER_COMPS));
    UWriteProfileString("PREFERENCES", "PIN_TEST_PTS", std::to_string(p.PIN_TEST_PTS));
    UWriteProfileString("PREFERENCES", "TEST_PT_PITCH", std::to_string(p.TEST_PT_PITCH));
    return true;
}

int RunTestPointSettings(LayoutDialogHost& host) {
    if (!designOpen())
        return ResultCancel;
    CTestPointSettingsDlg dialog(host);
    return host.runModal(dialog);
}

} // namespace pcb::dialogs
