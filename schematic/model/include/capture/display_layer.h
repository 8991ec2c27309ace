#pragma once
// The 37 display layers of a schematic and the process-wide layer table. Items keep the
// address of a layer's display attributes, so the entries are never moved while items live.

#include "capture/display_info.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class IniFile;
}

namespace capture {

enum layerIndex : int32_t {
    LAYER_OFFSET = 0,
    LAYER_PINNO = 1,
    LAYER_PINNAME = 2,
    LAYER_WIRELABEL = 3,
    LAYER_JUNCTION = 4,
    LAYER_TEXT1 = 5,
    LAYER_TEXT2 = 6,
    LAYER_TEXT3 = 7,
    LAYER_TEXT4 = 8,
    LAYER_REFDES = 9,
    LAYER_SYMBOLS = 10,
    LAYER_SYMNAMES = 11,
    LAYER_PORT = 12,
    LAYER_ATTRIBUTES = 13,
    LAYER_PORTLABEL = 14,
    LAYER_TITLEBLOCK = 15,
    LAYER_HIDDENPINS = 16,
    LAYER_SELECTION = 17,
    LAYER_RUBBERBAND = 18,
    LAYER_BACKGROUND = 19,
    LAYER_GRID = 20,
    LAYER_BUS = 21,
    LAYER_WIRE = 22,
    LAYER_PIN = 23,
    LAYER_PAGEBOUNDARY = 24,
    LAYER_FOREGROUND = 25,
    LAYER_SYMTEXT = 26,
    LAYER_VALUEDEF = 27,
    LAYER_MARKER = 28,
    LAYER_UNCONNPINS = 29,
    LAYER_ZELVO = 30,
    LAYER_STIMULUS = 31,
    LAYER_SIM_CURRENTS = 32,
    LAYER_SIM_VOLTAGES = 33,
    LAYER_ANN_GRAPHICS = 34,
    LAYER_OBSOLETE_SIM_VOLT = 35,
    LAYER_OBSOLETE_SIM_CURRENT = 36,
};

constexpr int32_t layerCount = 37;
inline constexpr const char* layerSectionName = "BREVANE LAYERS";

class displayLayer {
public:
    displayLayer();
    displayLayer(const displayLayer&) = default;
    displayLayer& operator=(const displayLayer&) = default;
    ~displayLayer() = default;

    void setNames(std::string_view key, std::string_view name);
    void setDisplayInfo(const displayInfo& info);
    bool isShown() const;
    bool equals(const displayLayer& other) const;

    // The configuration value: "DISPLAY:ON;PRINT:ON;OVERBARSALLOWED:ON;DISPLAY_INFO:..."
    // with the flags that are off left out.
    std::string toText() const;
    void fromText(std::string_view text);

    std::string key;
    std::string name;
    int32_t display = 1;
    int32_t print = 1;
    int32_t overbars = 1;
    int32_t changedAt = 0;
    displayInfo info;
};

// The configuration values the layer defaults depend on.
struct layerSettings {
    int32_t mediumLineSize = 2;
    std::string baseFontName = "Arial";
    int32_t textHeight = 8;

    // The values of MEDIUMLINESIZE, BASEFONTNAME and TEXTHEIGHT in the configuration.
    static layerSettings fromConfiguration();
};

class layerTable {
public:
    layerTable() = default;
    layerTable(const layerTable&) = delete;
    layerTable& operator=(const layerTable&) = delete;

    // The one table of the process.
    static layerTable& instance();

    bool isLoaded() const { return layers_ != nullptr; }
    // The entry of a layer 0..36. Before load the table builds its defaults on first use.
    displayLayer& getLayer(int32_t index);
    void setLayer(int32_t index, const displayLayer& layer);
    bool isChanged(int32_t index) const;

    // Builds the entries with their defaults and reads each stored layer from the file's
    // "BREVANE LAYERS" section (nothing is read when the file name is empty).
    void load(const std::string& file) { load(file, layerSettings::fromConfiguration()); }
    void load(const std::string& file, const layerSettings& settings);
    // The same from a reading of that file the caller made (loadProfileFile): the layers and
    // the settings read with them come from one version of the file.
    void load(const std::string& file, const platform::IniFile& ini, const layerSettings& settings);
    // Writes the changed stored layers (to the configuration file in use when no file was
    // loaded); false when a write failed, the layers not written still marked as changed.
    // The entries stay, since items point into them.
    bool save();

    static void initDefaults(std::array<displayLayer, layerCount>& entries,
                             const layerSettings& settings = {});

    std::string layerNameOf(const displayInfo* info);
    displayLayer& layerOf(const displayInfo* info);
    // The layer index whose record holds these attributes, or -1.
    int32_t indexOf(const displayInfo* info);

    int32_t printing = 0;
    const std::string& file() const { return file_; }

private:
    struct entry {
        displayLayer layer;
        uint32_t marks = 0;
    };
    void ensure();

    std::string file_;
    std::unique_ptr<std::array<entry, layerCount>> layers_;
};

// Layer classes used by the display dialogs.
bool isValidLayer(int32_t index);
bool isStoredLayer(int32_t index);
bool hasFixedDisplay(int32_t index);
bool hasFixedPrint(int32_t index);
bool hasFontSettings(int32_t index);
bool hasLineColor(int32_t index);
bool hasLineSettings(int32_t index);
bool isBackgroundLayer(int32_t index);

// Shortcuts to the process-wide table.
inline displayLayer& layerAt(int32_t index) {
    return layerTable::instance().getLayer(index);
}
inline const displayInfo* layerInfo(int32_t index) {
    return &layerAt(index).info;
}

} // namespace capture
