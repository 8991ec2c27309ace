#pragma once
// The wizard's drawings and side dialogs: the form-factor preview (the board outline and its
// tooling holes to scale), the board preview (the technology's stackup through LayerStackEditor),
// the two technology data sheets and the fitting of the themed message box.

#include <cairo.h>
#include <functional>
#include <string>
#include <vector>

namespace nimbconfig {
class INimbConfig;
}
namespace stackup {
class CLayerStackEditor;
}

namespace boardwizard {

class CPCBDesignData;

struct PreviewRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};
struct PreviewCircle {
    int left = 0, top = 0, size = 0;
};

// Where the form-factor preview draws the board and its holes in a client area, given the
// sizes of its width and height labels; no board when either side is 0.
struct FormFactorLayout {
    bool board = false;
    PreviewRect boardRect;
    std::vector<PreviewCircle> holes;
};
FormFactorLayout formFactorLayout(const CPCBDesignData& data, int width, int height, int heightLabelWidth,
                                  int widthLabelHeight);
// Paints the form-factor preview (data may be null).
void paintFormFactorPreview(cairo_t* dc, int width, int height, const CPCBDesignData* data);
inline constexpr const char* PreviewNotAvailable = "Preview is not available for this form factor type";

// The board preview: the stackup of the current technology's template.
class BoardPresetPreview {
public:
    ~BoardPresetPreview();
    void RebuildBoardPreview(CPCBDesignData& data);
    void destroy(CPCBDesignData& data);
    void paint(cairo_t* dc, int width, int height, CPCBDesignData& data);
    bool hasStackup() const { return stackup_ != nullptr; }

private:
    stackup::CLayerStackEditor* stackup_ = nullptr;
};

// A technology data sheet: its title, caption, columns and rows.
struct SpecRow {
    std::string property, value;
};
class CTechSpecsDlg {
public:
    std::string caption, title;
    std::vector<std::pair<std::string, int>> columns; // heading, width
    std::vector<SpecRow> rows;
    std::string manufacturer; // the full-feature dialog's
    bool fullFeature = false;
};
CTechSpecsDlg standardSpecs(const CPCBDesignData& data);
CTechSpecsDlg fullFeatureSpecs(const CPCBDesignData& data);

// A preset's property as the grids show it: a text as it stands, a length converted through
// base units into the display units with their abbreviation; empty without the preset.
std::string presetValue(const CPCBDesignData& data, nimbconfig::INimbConfig* preset, const char* property,
                        bool number);

// The width of the widest line of a message (lines split at line feeds), by `measure`.
int widestLine(const std::string& message, const std::function<int(const std::string&)>& measure);

} // namespace boardwizard
