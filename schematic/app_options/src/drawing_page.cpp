// The Drawing page: the twelve sheet sizes (drawing area or user sheet size, pin spacing, border)
// and the title block symbol of new pages. OK stores every size into the configuration and gives
// the page being edited the chosen size.
#include "capture/cfg_keys.h"
#include "capture/dialogs/message_boxes.h"
#include "capture/page.h"
#include "capture/page_size.h"
#include "capture/units.h"
#include "capture/zborder.h"
#include "options_pages.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>

namespace capture {

namespace {

using namespace optctl;

namespace drawid {
constexpr int sizeGroup = 1209, sizeLine = 1208, sizeLabel = 1210, size = 1211, userGroup = 1213, userLine = 1212,
              xLabel = 1214, x = 1215, xSpin = 1218, yLabel = 1216, y = 1217, ySpin = 1219, areaGroup = 1221,
              areaLine = 1220, widthLabel = 1222, width = 1223, widthSpin = 1224, heightLabel = 1225,
              height = 1226, heightSpin = 1227, pinLabel = 1228, pin = 1229, pinSpin = 1230, borderGroup = 1231,
              borderLine = 1232, outline = 1237, zoned = 1238, rounded = 1239, hGroup = 1233, hLine = 1234,
              hZonesLabel = 1240, hZones = 1241, hZonesSpin = 1242, hMarginLabel = 1243, hMargin = 1244,
              hMarginSpin = 1245, hLetters = 1246, hNumbers = 1247, hAscending = 1248, hDescending = 1249,
              vGroup = 1235, vLine = 1236, vZonesLabel = 1250, vZones = 1251, vZonesSpin = 1252,
              vMarginLabel = 1253, vMargin = 1254, vMarginSpin = 1255, vLetters = 1256, vNumbers = 1257,
              vAscending = 1258, vDescending = 1259, titleGroup = 1295, titleLine = 1296, titleLabel = 1480,
              title = 1302, browse = 1463;
} // namespace drawid

// The rows in the order of the size list.
constexpr std::array<char, 12> kCodes = {'A', 'B', 'C', 'D', 'E', 'a', 'b', 'c', 'd', 'e', 'X', 'x'};
constexpr std::array<const char*, 12> kTexts = {
    "A - 8.5\" x 11\"",     "B - 11\" x 17\"",     "C - 17\" x 22\"",     "D - 22\" x 34\"",
    "E - 34\" x 44\"",      "A4 - 297mm x 210mm",  "A3 - 420mm x 297mm",  "A2 - 594mm x 420mm",
    "A1 - 841mm x 594mm",   "A0 - 1189mm x 841mm", "User Defined - Inches", "User Defined - Millimeters"};

constexpr const char* kHZones = "The number of horizontal zones must be between ";
constexpr const char* kVZones = "The number of vertical zones must be between ";
constexpr const char* kHMargin = "Borders cannot be drawn with the given horizontal margin";
constexpr const char* kVMargin = "Borders cannot be drawn with the given vertical margin";

struct sheetRow {
    char code = 'A';
    char unit = 'i';
    int width = 0, height = 0, pinSpacing = 10;
    int style = 1, rounded = 0, hZones = 2, vZones = 2, hMargin = 38, vMargin = 25, hLabel = 1, vLabel = 0,
        hOrder = 1, vOrder = 1;
    bool user() const { return code == 'X' || code == 'x'; }
    bool metric() const { return unit == 'm'; }
};

sheetRow loadRow(char code) {
    sheetRow r;
    r.code = code;
    int unit = 'i';
    pageSizeInfo(code, &r.width, &r.height, &r.pinSpacing, &unit);
    r.unit = static_cast<char>(unit);
    const borderParams b = zborder::getSizeParams(code);
    std::tie(r.style, r.rounded, r.hZones, r.vZones, r.hMargin, r.vMargin, r.hLabel, r.vLabel, r.hOrder,
             r.vOrder) = std::tie(b.style, b.rounded, b.hZones, b.vZones, b.hMargin, b.vMargin, b.hLabel,
                                  b.vLabel, b.hOrder, b.vOrder);
    return r;
}

void storeRowConfig(const sheetRow& r) {
    setPageSizeConfig(r.code, r.width, r.height, r.pinSpacing);
    // The border's own store: the zone settings of a size whose border is a plain outline stay
    // as they were.
    zborder::setSizeParams(r.code, {r.style, r.rounded, r.hZones, r.vZones, r.hMargin, r.vMargin, r.hLabel,
                                    r.vLabel, r.hOrder, r.vOrder});
}

// Lengths of a row: inch rows hold hundredths, millimetre rows whole millimetres (pin spacing in
// quarter millimetres).
double shown(const sheetRow& r, int stored, bool pin = false) {
    if (!r.metric())
        return fromHundredths(stored, 'i');
    return pin ? stored * 0.25 : stored;
}
int toStored(const sheetRow& r, double value, bool pin = false) {
    if (!r.metric())
        return toHundredths(value, 'i');
    return static_cast<int>(std::floor((pin ? value * 4.0 : value) + 1e-6));
}

class COptionsDlgDrawingPage : public COptionsDlgBasePage {
public:
    const char* caption() const override { return "Drawing"; }
    void addControls(std::vector<controlDef>& out) const override {
        using namespace drawid;
        group(out, sizeGroup, sizeLine, "Default Sheet Size", 0, 0, 150);
        out.push_back(at(sizeLabel, K::label, "Size:", 0, 16, 20, 8));
        out.push_back(at(size, K::dropList, "", 24, 14, 126, 13));
        group(out, userGroup, userLine, "User Defined Size", 0, 34, 150);
        number(out, xLabel, "X:", x, xSpin, 0, 46, 20);
        number(out, yLabel, "Y:", y, ySpin, 0, 62, 20);
        group(out, areaGroup, areaLine, "Drawing Area", 0, 82, 150);
        number(out, widthLabel, "Width:", width, widthSpin, 0, 94, 44);
        number(out, heightLabel, "Height:", height, heightSpin, 0, 110, 44);
        number(out, pinLabel, "Pin Spacing:", pin, pinSpin, 0, 126, 44);
        group(out, borderGroup, borderLine, "Borders", 160, 0, 150);
        out.push_back(at(outline, K::radio, "Outline", 160, 14, 50, 10).startingGroup());
        out.push_back(at(zoned, K::radio, "Zoned", 214, 14, 50, 10));
        out.push_back(at(rounded, K::check, "Rounded Corners", 160, 28, 80, 10));
        // The two directions have the same controls; the vertical ids are the horizontal ones + 10.
        for (const auto& [first, caption, x] : {std::tuple{hZonesLabel, "Horizontal", 160},
                                               std::tuple{vZonesLabel, "Vertical", 320}}) {
            const int groupId = first == hZonesLabel ? hGroup : vGroup;
            group(out, groupId, groupId + 1, caption, x, 42, 150);
            number(out, first, "Zones:", first + 1, first + 2, x, 54, 30);
            number(out, first + 3, "Margin:", first + 4, first + 5, x, 70, 30);
            out.push_back(at(first + 6, K::radio, "Letters", x, 88, 40, 10).startingGroup());
            out.push_back(at(first + 7, K::radio, "Numbers", x + 44, 88, 44, 10));
            out.push_back(at(first + 8, K::radio, "Ascending", x, 100, 48, 10).startingGroup());
            out.push_back(at(first + 9, K::radio, "Descending", x + 50, 100, 52, 10));
        }
        group(out, titleGroup, titleLine, "Title Block", 160, 118, 310);
        out.push_back(at(titleLabel, K::label, "Title Block Symbol:", 160, 134, 70, 8));
        out.push_back(at(title, K::edit, "", 234, 132, 150, 12));
        out.push_back(at(browse, K::button, "&Browse...", 390, 131, 50, 14));
    }

    int onInit() override {
        using namespace drawid;
        dialog& d = dlg();
        fields_[0].attach(d, x, xSpin);
        fields_[1].attach(d, y, ySpin);
        fields_[2].attach(d, width, widthSpin);
        fields_[3].attach(d, height, heightSpin);
        fields_[4].attach(d, pin, pinSpin);
        fields_[5].attach(d, hZones, hZonesSpin);
        fields_[6].attach(d, hMargin, hMarginSpin);
        fields_[7].attach(d, vZones, vZonesSpin);
        fields_[8].attach(d, vMargin, vMarginSpin);
        page* pg = context().currentPage;
        if (partEditor || !schematicEditor || !pg) {
            refreshFields(true, 0, 0);
            return 1;
        }
        enabled_ = true;
        for (const char* t : kTexts)
            d.listAdd(size, t);
        for (size_t i = 0; i < kCodes.size(); ++i)
            rows_[i] = loadRow(kCodes[i]);
        int w = 0, h = 0, code = 'B', unit = 'i';
        pg->getSize(&w, &h, &code, &unit);
        sizeIndex_ = 0;
        for (size_t i = 0; i < kCodes.size(); ++i)
            if (kCodes[i] == code)
                sizeIndex_ = static_cast<int>(i);
        d.listSelect(size, sizeIndex_);
        d.checkButton(rounded, rows_[sizeIndex_].rounded != 0);
        refreshFields(false, w, h);
        d.setItemText(title, cfg::dfltTitleSym.value);
        return 1;
    }

    int onCommand(int id, int code) override {
        using namespace drawid;
        dialog& d = dlg();
        if (id == browse) {
            const std::string chosen = host().chooseTitleBlockSymbol();
            if (!chosen.empty())
                d.setItemText(title, chosen);
            return 1;
        }
        if (!enabled_)
            return 1;
        if (id == size && (code == notifycode::selectionChange || code == 0)) {
            const int chosen = d.listSelection(size);
            if (chosen < 0 || chosen == sizeIndex_)
                return 1;
            // What was typed for the size shown stays with it; a size whose fields do not pass
            // keeps the list on it, so its values never go into another size.
            if (!storeRow(false, true)) {
                d.listSelect(size, sizeIndex_);
                return 1;
            }
            sizeIndex_ = chosen;
            refreshFields(false, 0, 0);
            return 1;
        }
        if (id == outline || id == zoned) {
            rows_[sizeIndex_].style = id == zoned ? 1 : 0;
            refreshFields(false, 0, 0);
        }
        return 1;
    }

    int validateSettings() override {
        if (!enabled_)
            return 1;
        sheetRow scratch = rows_[sizeIndex_];
        bool basic = false;
        return validateFields(scratch, basic, false) ? 1 : 0;
    }

    int storeSettings(int&) override {
        if (!enabled_)
            return 1;
        const std::string t = dlg().getItemText(drawid::title);
        if (std::strcmp(t.c_str(), cfg::dfltTitleSym.value) != 0)
            cfg::dfltTitleSym.set(t.c_str());
        if (storeRow(true, false)) {
            for (const sheetRow& r : rows_)
                storeRowConfig(r);
            refreshFields(false, 0, 0);
        }
        return 1;
    }

private:
    sheetRow& row() { return rows_[static_cast<size_t>(sizeIndex_)]; }

    void setupFormats(const sheetRow& r) {
        constexpr double big = std::numeric_limits<float>::max();
        const bool m = r.metric();
        for (int i : {0, 1, 2, 3, 4, 6, 8}) {
            const double minimum = i == 4 ? shown(r, 10, true) : (i == 6 || i == 8 ? -big : (m ? 0.1 : 0.01));
            fields_[i].setup(m ? "mm" : "in", m ? 5 : 4, m ? 2 : 3, minimum, big, m ? 0.1 : 0.01);
        }
        fields_[6].edit.allowNegative(true);
        fields_[8].edit.allowNegative(true);
        for (int i : {5, 7})
            fields_[i].setup("", 5, 0, 1, 2147483647.0, 1);
    }

    void refreshFields(bool disableAll, int pageWidth, int pageHeight) {
        using namespace drawid;
        dialog& d = dlg();
        const bool valid = sizeIndex_ >= 0 && !disableAll;
        const sheetRow r = valid ? row() : sheetRow{};
        const bool userOn = valid && r.user();
        const bool areaOn = valid && !r.user();
        setupFormats(r);
        for (int id : {userGroup, userLine})
            d.enableItem(id, userOn);
        fields_[0].enable(d, userOn, xLabel);
        fields_[1].enable(d, userOn, yLabel);
        if (userOn) {
            if (pageWidth)
                fields_[0].show(shown(r, pageWidth));
            if (pageHeight)
                fields_[1].show(shown(r, pageHeight));
        }
        fields_[2].enable(d, areaOn, widthLabel);
        fields_[3].enable(d, areaOn, heightLabel);
        fields_[2].show(areaOn ? shown(r, r.width) : 0);
        fields_[3].show(areaOn ? shown(r, r.height) : 0);
        const bool zonesOn = valid && r.style != 0;
        if (valid) {
            fields_[4].show(shown(r, r.pinSpacing, true));
            d.checkButton(outline, r.style == 0);
            d.checkButton(zoned, r.style != 0);
        }
        for (int id : {hGroup, hLine, vGroup, vLine, hLetters, hNumbers, hAscending, hDescending, vLetters, vNumbers,
                       vAscending, vDescending})
            d.enableItem(id, zonesOn);
        fields_[5].enable(d, zonesOn, hZonesLabel);
        fields_[6].enable(d, zonesOn, hMarginLabel);
        fields_[7].enable(d, zonesOn, vZonesLabel);
        fields_[8].enable(d, zonesOn, vMarginLabel);
        fields_[5].show(zonesOn ? r.hZones : 0);
        fields_[6].show(zonesOn ? shown(r, r.hMargin) : 0);
        fields_[7].show(zonesOn ? r.vZones : 0);
        fields_[8].show(zonesOn ? shown(r, r.vMargin) : 0);
        if (zonesOn) {
            d.checkButton(r.hLabel == 0 ? hLetters : hNumbers, 1);
            d.checkButton(r.hLabel == 0 ? hNumbers : hLetters, 0);
            d.checkButton(r.vLabel == 0 ? vLetters : vNumbers, 1);
            d.checkButton(r.vLabel == 0 ? vNumbers : vLetters, 0);
            d.checkButton(r.hOrder == 0 ? hAscending : hDescending, 1);
            d.checkButton(r.hOrder == 0 ? hDescending : hAscending, 0);
            d.checkButton(r.vOrder == 0 ? vAscending : vDescending, 1);
            d.checkButton(r.vOrder == 0 ? vDescending : vAscending, 0);
        }
        if (disableAll) {
            for (int id : {sizeGroup, sizeLine, userGroup, userLine, areaGroup, areaLine, borderGroup, borderLine,
                           titleGroup, titleLine, sizeLabel, size, outline, zoned, rounded, titleLabel, title})
                d.enableItem(id, false);
            fields_[4].show(0);
            fields_[4].enable(d, false, pinLabel);
        }
    }

    // Reads the fields of the size shown into `r`; `basic` when the sizes could be read. The
    // limits: at least one zone each way, margins from 0 up to a third of the drawing.
    bool validateFields(sheetRow& r, bool& basic, bool quiet) {
        using namespace drawid;
        basic = false;
        double w = 0, h = 0, p = 0;
        numberField& fw = r.user() ? fields_[0] : fields_[2];
        numberField& fh = r.user() ? fields_[1] : fields_[3];
        if (!fw.read(w) || !fh.read(h) || !fields_[4].read(p))
            return false;
        r.width = toStored(r, w);
        r.height = toStored(r, h);
        r.pinSpacing = toStored(r, p, true);
        basic = true;
        if (!dlg().isButtonChecked(zoned))
            return true;
        double hz = 0, vz = 0, hm = 0, vm = 0;
        if (!fields_[5].read(hz) || !fields_[7].read(vz) || !fields_[6].read(hm) || !fields_[8].read(vm))
            return false;
        const int hZonesValue = static_cast<int>(std::lround(hz));
        const int vZonesValue = static_cast<int>(std::lround(vz));
        const int hMarginValue = toStored(r, hm);
        const int vMarginValue = toStored(r, vm);
        if (!r.user()) {
            const int maxH = std::max(1, r.width / std::max(r.pinSpacing, 1) / 4);
            const int maxV = std::max(1, r.height / std::max(r.pinSpacing, 1) / 4);
            if (hZonesValue < 1 || hZonesValue > maxH)
                return quiet || refuse(std::string(kHZones) + std::to_string(1) + " and " + std::to_string(maxH) +
                                       " for the given width");
            if (vZonesValue < 1 || vZonesValue > maxV)
                return quiet || refuse(std::string(kVZones) + std::to_string(1) + " and " + std::to_string(maxV) +
                                       " for the given height");
            if (hMarginValue < 0 || hMarginValue > r.width / 3)
                return quiet || refuse(kHMargin);
            if (vMarginValue < 0 || vMarginValue > r.height / 3)
                return quiet || refuse(kVMargin);
        }
        r.hZones = hZonesValue;
        r.vZones = vZonesValue;
        r.hMargin = hMarginValue;
        r.vMargin = vMarginValue;
        return true;
    }

    static bool refuse(const std::string& text) {
        showWarning(text);
        return false;
    }

    // Takes the fields into the row shown; with `applyToPage` the page takes the size.
    bool storeRow(bool applyToPage, bool quiet) {
        using namespace drawid;
        if (sizeIndex_ < 0)
            return false;
        dialog& d = dlg();
        sheetRow read = row();
        bool basic = false;
        const bool ok = validateFields(read, basic, quiet);
        sheetRow& r = row();
        if (basic) {
            r.width = read.width;
            r.height = read.height;
            r.pinSpacing = read.pinSpacing;
            r.style = d.isButtonChecked(zoned) ? 1 : 0;
        }
        r.rounded = d.isButtonChecked(rounded) ? 1 : 0;
        if (r.style == 1) {
            if (ok) {
                r.hZones = read.hZones;
                r.vZones = read.vZones;
                r.hMargin = read.hMargin;
                r.vMargin = read.vMargin;
            }
            r.hLabel = d.isButtonChecked(hLetters) ? 0 : 1;
            r.vLabel = d.isButtonChecked(vLetters) ? 0 : 1;
            r.hOrder = d.isButtonChecked(hAscending) ? 0 : 1;
            r.vOrder = d.isButtonChecked(vAscending) ? 0 : 1;
        }
        if (applyToPage && ok) {
            int w = r.width, h = r.height;
            if (r.user()) {
                // A user sheet is at most 75 inches wide.
                w = std::min(w, r.code == 'X' ? 7500 : 1905);
            }
            host().applyPageSize(r.code, w, h);
        }
        return ok;
    }

    std::array<numberField, 9> fields_;
    std::array<sheetRow, 12> rows_{};
    int sizeIndex_ = -1;
    bool enabled_ = false;
};

} // namespace

std::unique_ptr<COptionsDlgBasePage> makeDrawingPage() {
    return std::make_unique<COptionsDlgDrawingPage>();
}

} // namespace capture
