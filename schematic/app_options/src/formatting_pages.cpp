// The Graphics Formatting and Text Formatting pages: each hosts the formatting grid of its kind
// (every display attribute of the page's layers), whose rows reach the layer table only when
// the dialog stores; the graphics page adds the selection, background and dot grid colours.
#include "capture/capture_controls/formatting_grid.h"
#include "capture/capture_controls/layer_settings.h"
#include "capture/display_layer.h"
#include "options_pages.h"

namespace capture {

namespace {

using namespace optctl;

namespace fmtid {
constexpr int graphicsGrid = 1114, textGrid = 1410;
constexpr int selection = 1115, background = 1116, dotGrid = 1117, selectionLabel = 1415,
              backgroundLabel = 1416, dotGridLabel = 1417;
} // namespace fmtid

class formattingPage : public COptionsDlgBasePage {
public:
    formattingPage(const char* caption, int kind, int gridId, int gridHeight)
        : caption_(caption), grid_(kind), gridId_(gridId), gridHeight_(gridHeight) {}
    const char* caption() const override { return caption_; }
    void addControls(std::vector<controlDef>& out) const override {
        out.push_back(at(gridId_, K::hosted, "", 0, 0, 486, gridHeight_));
    }
    int onInit() override {
        // A page initialised again keeps its columns and rows.
        grid_.initColumns();
        grid_.initRows();
        dlg().attachModel(gridId_, &grid_);
        return 1;
    }
    int storeSettings(int& warnMonochrome) override {
        int flags = 0;
        grid_.applyToLayers(flags);
        if (flags)
            warnMonochrome = 1;
        return 1;
    }
    CFormattingOptionsGrid& grid() { return grid_; }

private:
    const char* caption_;
    CFormattingOptionsGrid grid_;
    int gridId_;
    int gridHeight_;
};

class COptionsDlgGraphicsFormattingPage : public formattingPage {
public:
    COptionsDlgGraphicsFormattingPage() : formattingPage("Graphics Formatting", 1, fmtid::graphicsGrid, 116) {}
    void addControls(std::vector<controlDef>& out) const override {
        formattingPage::addControls(out);
        const std::pair<int, const char*> labels[] = {
            {fmtid::selectionLabel, "Selection:"}, {fmtid::backgroundLabel, "Background:"}, {fmtid::dotGridLabel, "Dot Grid:"}};
        const int pickers[] = {fmtid::selection, fmtid::background, fmtid::dotGrid};
        for (int i = 0; i < 3; ++i) {
            out.push_back(at(labels[i].first, K::label, labels[i].second, 0, 126 + i * 18, 44, 8));
            out.push_back(at(pickers[i], K::dropList, "Picker", 48, 124 + i * 18, 70, 13).drawn(entryLook::color));
        }
    }
    int onInit() override {
        formattingPage::onInit();
        for (int id : {fmtid::selection, fmtid::background, fmtid::dotGrid})
            fillColourPicker(dlg(), id);
        showPickerColour(dlg(), fmtid::selection, layerColor(LAYER_SELECTION));
        showPickerColour(dlg(), fmtid::background, layerColor(LAYER_BACKGROUND));
        showPickerColour(dlg(), fmtid::dotGrid, optionsDialog->gridColour);
        return 1;
    }
    // The Dot Grid picker shows the colour the Grid page may have chosen, and hands its own back.
    void onSetActive() override { showPickerColour(dlg(), fmtid::dotGrid, optionsDialog->gridColour); }
    void onKillActive() override { optionsDialog->gridColour = pickerColour(dlg(), fmtid::dotGrid); }
    int storeSettings(int& warnMonochrome) override {
        formattingPage::storeSettings(warnMonochrome);
        setLayerColor(LAYER_SELECTION, pickerColour(dlg(), fmtid::selection));
        if (layerPrintsWhite(LAYER_SELECTION))
            warnMonochrome = 1;
        setLayerColor(LAYER_BACKGROUND, pickerColour(dlg(), fmtid::background));
        return 1;
    }
};

class COptionsDlgTextFormattingPage : public formattingPage {
public:
    COptionsDlgTextFormattingPage()
        : formattingPage("Text Formatting", CFormattingOptionsGrid::textKind, fmtid::textGrid, 180) {}
    int storeSettings(int& warnMonochrome) override {
        formattingPage::storeSettings(warnMonochrome);
        // The part editor shows hidden pins as the HIDDENPINS layer says.
        copyHiddenPinsToPartEditor();
        return 1;
    }
};

} // namespace

std::unique_ptr<COptionsDlgBasePage> makeGraphicsFormattingPage() {
    return std::make_unique<COptionsDlgGraphicsFormattingPage>();
}

std::unique_ptr<COptionsDlgBasePage> makeTextFormattingPage() {
    return std::make_unique<COptionsDlgTextFormattingPage>();
}

} // namespace capture
