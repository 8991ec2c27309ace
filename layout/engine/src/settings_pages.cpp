// The engine side of the backup and thermal relief pages, grid texts and workspace checks.
#include "pcb/settings_pages.h"

#include "pcb/commands.h"
#include "pcb/dialog_items.h"
#include "pcb/host.h"
#include "pcb/messages.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"
#include "boarddb/units.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace pcb {
namespace {

using boarddb::AttrRec;
using boarddb::DbKind;
using boarddb::setField;

// The design's backup attributes, as BoardDb's backups read them: key 17 on the design,
// folder as id 0, count as id 1.
constexpr int kAttrKeyBackup = 17;
constexpr int kBackupFolderId = 0;
constexpr int kBackupCountId = 1;

std::string withoutTrailingLetter(std::string v) {
    if (!v.empty() && std::isalpha(static_cast<unsigned char>(v.back())))
        v.pop_back();
    return v;
}

void putAttribute(int id, int32_t number, int32_t text, bool setText) {
    uint8_t a[AttrRec::size] = {};
    if (AttrGet(kAttrKeyBackup, DbKind::Db, id, 0, a) != 1) {
        setField(a, AttrRec::key, uint8_t(kAttrKeyBackup));
        setField(a, AttrRec::majorKind, uint8_t(DbKind::Db));
        setField(a, AttrRec::majorId, int16_t(id));
    }
    if (setText)
        setField(a, AttrRec::text, text);
    else
        setField(a, AttrRec::number, number);
    AttrPut(a);
}

} // namespace

int NotCompatibleDLL(const std::string& name, const std::string& version) {
    if (strcasecmp(withoutTrailingLetter(version).c_str(), "16.2.0") == 0)
        return 0;
    host().messageBox(BoxKind::Information,
                      "This version of '" + name + "' :  " + version +
                          "\n\nis not compatible with the installed version of Layout.\n",
                      "Incompatible DLL");
    return 1;
}

std::string FormatGridValue(int32_t value) {
    DbRec h;
    DbGet(&h);
    if (h.displayUnit == DisplayBase)
        return std::to_string(value);
    const double f = h.displayFactor;
    const double u = value * f;
    long whole = long(u);
    long twelfths = long((u - double(whole)) * 12 + 0.4999);
    if (twelfths >= 12)
        ++whole, twelfths = 0;
    const double rest = value - (double(whole) + double(twelfths) / 12) / f;
    if (std::fabs(rest) > 0.25 || (h.flags & DbFlagMetric) || twelfths < 0)
        return std::string(BaseToStr(value)).substr(0, 255);
    if (twelfths == 0)
        return std::to_string(whole);
    long n = 1;
    for (long d = 12; d >= 2; --d)
        if (twelfths % d == 0 && 12 % d == 0) {
            n = d;
            break;
        }
    return std::to_string(whole) + " " + std::to_string(twelfths / n) + "/" + std::to_string(12 / n);
}

int GridsChanged(const DbRec& c) {
    DbRec h;
    DbGet(&h);
    return c.gridDiv != h.gridDiv || c.viaGrid != h.viaGrid || c.placeGrid[0] != h.placeGrid[0] ||
           c.placeGrid[1] != h.placeGrid[1] || c.shapeGrid[0] != h.shapeGrid[0] || c.shapeGrid[1] != h.shapeGrid[1];
}

int WorkspaceKind(bool metric, int32_t g) {
    if (metric)
        return g >= 100 ? 2 : g >= 10 ? 1 : 0;
    return g >= 960 ? 2 : g >= 240 ? 1 : 0;
}

int WorkspaceFits(int kind, bool metric) {
    static const double limits[3][2] = {{279.6202666666667, 16777.216}, {69.90506666666667, 1677.7216}, {83.33333333333334, 800.0}};
    const double limit = limits[std::clamp(kind, 0, 2)][metric ? 1 : 0];
    DbCalcAllMinMax();
    DbRec h;
    DbGet(&h);
    const double v = std::max(h.maxX, h.maxY) * h.inchesPerBase;
    DbCalcMinMax(1, 0);
    return limit >= v ? 1 : 0;
}

int BackupPageApply(SettingsPage& page, int action) {
    if (action == PageCancel)
        return 1;
    if (action != PageApply || !designOpen())
        return 0;
    AltPush();
    DbRec h;
    DbGet(&h);
    // An empty field keeps what the design has.
    int interval = h.backupInterval, copies = 0;
    if (uint8_t a[AttrRec::size] = {}; AttrGet(kAttrKeyBackup, DbKind::Db, kBackupCountId, 0, a) == 1)
        copies = boarddb::getField(a, AttrRec::number);
    if (!DlgGetIntInRange(interval, 0, 1000, 2072, page) || !DlgGetIntInRange(copies, 0, 1000, 2073, page)) {
        AltPop(0);
        return 0;
    }
    h.backupInterval = int16_t(interval);
    h.backupAfterPass = page.checked[2071] ? 1 : 0;
    putAttribute(kBackupCountId, copies, 0, false);
    const std::string folder = page.text[2074];
    if (!folder.empty())
        putAttribute(kBackupFolderId, 0, folder == "-" ? 0 : int32_t(NameCreate(folder.c_str())), true);
    DbPut(&h);
    AltPop(1);
    return 1;
}

int ThermalReliefPageApply(SettingsPage& page, int action) {
    if (action == PageCancel)
        return 1;
    if (action != PageApply || !designOpen())
        return 0;
    DbRec h;
    DbGet(&h);
    int32_t values[6];
    std::copy_n(h.defaultDims, 6, values);
    for (int i = 0; i < 6; ++i) {
        const std::string& t = page.text[2036 + i];
        if (t.empty())
            continue;
        const int32_t v = UiUnitsToBase(t.c_str(), 0);
        if (v == DbNoValue || v < 1) {
            UMessageInfo(engineText(24250 + 2 * i));
            page.focus = 2036 + i;
            return 0;
        }
        values[i] = v;
    }
    const bool changed = !std::equal(values, values + 6, h.defaultDims);
    std::copy_n(values, 6, h.defaultDims);
    DbPut(&h);
    if (changed)
        host().invalidateView();
    return 1;
}

} // namespace pcb
