// The Graphics Formatting and Text Formatting pages: one row per display layer of the page's
// kind (shown, line colour, printed), edited on copies that reach the layer table only when the
// dialog stores; the graphics page adds the selection, background and dot grid colours.
#include "capture/dialogs/display_preferences.h"
#include "capture/display_layer.h"
#include "options_pages.h"

#include <vector>

namespace capture {

namespace {

using namespace optctl;

struct layerListIds {
    int list, show, colour, print, colourLabel;
};

const std::vector<int32_t>& graphicLayers() {
    static const std::vector<int32_t> layers = {LAYER_JUNCTION, LAYER_SYMBOLS, LAYER_PORT,        LAYER_BUS,
                                                LAYER_WIRE,     LAYER_PIN,     LAYER_ANN_GRAPHICS};
    return layers;
}

const std::vector<int32_t>& textLayers() {
    static const std::vector<int32_t> layers = {
        LAYER_PINNO,  LAYER_PINNAME,    LAYER_WIRELABEL,  LAYER_TEXT1,      LAYER_TEXT2,
        LAYER_TEXT3,  LAYER_TEXT4,      LAYER_REFDES,     LAYER_SYMNAMES,   LAYER_ATTRIBUTES,
        LAYER_TITLEBLOCK, LAYER_HIDDENPINS, LAYER_PAGEBOUNDARY, LAYER_SYMTEXT};
    return layers;
}

int32_t lineColourOf(const displayLayer& layer) {
    return layer.info.getLineOn() ? static_cast<int32_t>(layer.info.getLineColor()) : -1;
}

void setLineColour(displayLayer& layer, int32_t colour) {
    if (colour == -1) {
        layer.info.setLineOn(0);
    } else {
        layer.info.setLineOn(1);
        layer.info.setLineColor(static_cast<colorref>(colour));
    }
}

// Writes a copy into the table when it differs; true when it did.
bool storeLayer(int32_t index, const displayLayer& copy) {
    if (copy.equals(layerTable::instance().getLayer(index)))
        return false;
    layerTable::instance().setLayer(index, copy);
    return true;
}

class formattingPage : public COptionsDlgBasePage {
public:
    formattingPage(const char* caption, const std::vector<int32_t>& layers, layerListIds ids)
        : caption_(caption), layers_(layers), ids_(ids) {}
    const char* caption() const override { return caption_; }
    void addControls(std::vector<controlDef>& out) const override {
        out.push_back(at(ids_.list, K::listBox, "", 0, 0, 240, 150).withTabStops({150, 190}));
        out.push_back(at(ids_.show, K::check, "Show", 250, 2, 60, 10));
        out.push_back(at(ids_.print, K::check, "Print", 250, 18, 60, 10));
        out.push_back(at(ids_.colourLabel, K::label, "Color:", 250, 36, 30, 8));
        out.push_back(at(ids_.colour, K::dropList, "", 284, 34, 70, 13).drawn(entryLook::color));
    }
    int onInit() override {
        for (int32_t index : layers_)
            copies_.push_back(layerTable::instance().getLayer(index));
        fillColourPicker(dlg(), ids_.colour);
        showRows();
        dlg().listSelect(ids_.list, 0);
        showRow();
        return 1;
    }
    int onCommand(int id, int) override {
        const int row = dlg().listSelection(ids_.list);
        if (id == ids_.list) {
            showRow();
            return 1;
        }
        if (row < 0)
            return 1;
        displayLayer& copy = copies_[static_cast<size_t>(row)];
        if (id == ids_.show)
            copy.display = dlg().isButtonChecked(ids_.show) ? 1 : 0;
        else if (id == ids_.print)
            copy.print = dlg().isButtonChecked(ids_.print) ? 1 : 0;
        else if (id == ids_.colour)
            setLineColour(copy, pickerColour(dlg(), ids_.colour));
        showRows();
        dlg().listSelect(ids_.list, row);
        return 1;
    }
    int storeSettings(int& warnMonochrome) override {
        for (size_t i = 0; i < layers_.size(); ++i)
            if (storeLayer(layers_[i], copies_[i]) && layerPrintsWhite(layers_[i], copies_[i]))
                warnMonochrome = 1;
        return 1;
    }

protected:
    void showRows() {
        dialog& d = dlg();
        d.listReset(ids_.list);
        for (const displayLayer& l : copies_)
            d.listAdd(ids_.list, (l.name.empty() ? l.key : l.name) + "\t" + (l.isShown() ? "Show" : "") + "\t" +
                                     (l.print ? "Print" : ""));
    }
    void showRow() {
        dialog& d = dlg();
        const int row = d.listSelection(ids_.list);
        const bool has = row >= 0 && row < static_cast<int>(copies_.size());
        for (int id : {ids_.show, ids_.print, ids_.colour})
            d.enableItem(id, has);
        if (!has)
            return;
        const displayLayer& l = copies_[static_cast<size_t>(row)];
        d.checkButton(ids_.show, l.display != 0);
        d.checkButton(ids_.print, l.print != 0);
        showPickerColour(d, ids_.colour, lineColourOf(l));
    }

    const char* caption_;
    const std::vector<int32_t>& layers_;
    layerListIds ids_;
    std::vector<displayLayer> copies_;
};

namespace fmtid {
constexpr layerListIds graphics{1114, 1118, 1119, 1121, 1122};
constexpr layerListIds text{1410, 1411, 1412, 1413, 1414};
constexpr int selection = 1115, background = 1116, dotGrid = 1117, selectionLabel = 1415,
              backgroundLabel = 1416, dotGridLabel = 1417;
} // namespace fmtid

class COptionsDlgGraphicsFormattingPage : public formattingPage {
public:
    COptionsDlgGraphicsFormattingPage() : formattingPage("Graphics Formatting", graphicLayers(), fmtid::graphics) {}
    void addControls(std::vector<controlDef>& out) const override {
        formattingPage::addControls(out);
        const std::pair<int, const char*> labels[] = {
            {fmtid::selectionLabel, "Selection:"}, {fmtid::backgroundLabel, "Background:"}, {fmtid::dotGridLabel, "Dot Grid:"}};
        const int pickers[] = {fmtid::selection, fmtid::background, fmtid::dotGrid};
        for (int i = 0; i < 3; ++i) {
            out.push_back(at(labels[i].first, K::label, labels[i].second, 250, 82 + i * 18, 44, 8));
            out.push_back(at(pickers[i], K::dropList, "Picker", 298, 80 + i * 18, 70, 13).drawn(entryLook::color));
        }
    }
    int onInit() override {
        formattingPage::onInit();
        for (int id : {fmtid::selection, fmtid::background, fmtid::dotGrid})
            fillColourPicker(dlg(), id);
        showPickerColour(dlg(), fmtid::selection, lineColourOf(layerTable::instance().getLayer(LAYER_SELECTION)));
        showPickerColour(dlg(), fmtid::background, lineColourOf(layerTable::instance().getLayer(LAYER_BACKGROUND)));
        showPickerColour(dlg(), fmtid::dotGrid, optionsDialog->gridColour);
        return 1;
    }
    int onCommand(int id, int code) override {
        if (id == fmtid::selection || id == fmtid::background || id == fmtid::dotGrid)
            return 1;
        return formattingPage::onCommand(id, code);
    }
    void onSetActive() override { showPickerColour(dlg(), fmtid::dotGrid, optionsDialog->gridColour); }
    void onKillActive() override { optionsDialog->gridColour = pickerColour(dlg(), fmtid::dotGrid); }
    int storeSettings(int& warnMonochrome) override {
        formattingPage::storeSettings(warnMonochrome);
        displayLayer selection = layerTable::instance().getLayer(LAYER_SELECTION);
        setLineColour(selection, pickerColour(dlg(), fmtid::selection));
        storeLayer(LAYER_SELECTION, selection);
        if (layerPrintsWhite(LAYER_SELECTION, selection))
            warnMonochrome = 1;
        displayLayer background = layerTable::instance().getLayer(LAYER_BACKGROUND);
        setLineColour(background, pickerColour(dlg(), fmtid::background));
        storeLayer(LAYER_BACKGROUND, background);
        return 1;
    }
};

class COptionsDlgTextFormattingPage : public formattingPage {
public:
    COptionsDlgTextFormattingPage() : formattingPage("Text Formatting", textLayers(), fmtid::text) {}
};

} // namespace

std::unique_ptr<COptionsDlgBasePage> makeGraphicsFormattingPage() {
    return std::make_unique<COptionsDlgGraphicsFormattingPage>();
}

std::unique_ptr<COptionsDlgBasePage> makeTextFormattingPage() {
    return std::make_unique<COptionsDlgTextFormattingPage>();
}

} // namespace capture
