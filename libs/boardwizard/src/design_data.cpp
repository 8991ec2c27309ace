/*
 * Keeps the wizard's choices from the stored settings to the finished board. The constructor loads
 * the technologies' templates as databases, picks the unit set and restores the last session; the
 * destructor saves the choices and removes those databases. Lengths are held as whole base units
 * of the unit set and converted to the display units for the pages and the settings. Holes are
 * held as distances from their own corner and shown as coordinates from the chosen origin.
 * SelectDatabase and RestoreDatabase are used as a pair around work on a template.
 */
#include "boardwizard/design_data.h"

#include "boardwizard/technology.h"

#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "platform/registry.h"

#include <nimbconfig/nimb_config.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace boardwizard {
namespace {

namespace fs = std::filesystem;

constexpr const char* RegistryKey = "Software\\Tessarine\\1.1\\BoardWizard";
constexpr const char* Postfix = "Create PCB Wizard";
// The largest board side the design's coordinates hold with room around it.
constexpr double WorkspaceLimit = double(1 << 30);

// Reads and writes the wizard's values below the registry key. If the key cannot be opened, reads
// give nothing and writes do nothing, so the wizard then runs on its defaults.
struct Settings {
    std::optional<platform::Registry::KeyRef> ref = platform::Registry::open(RegistryKey);
    std::string key() const { return ref ? ref->key + "\\" + Postfix : std::string(); }
    std::optional<std::string> text(const char* name) const {
        return ref ? ref->registry.readString(key(), name) : std::nullopt;
    }
    std::optional<int32_t> integer(const char* name) const {
        return ref ? ref->registry.readInt(key(), name) : std::nullopt;
    }
    std::optional<double> number(const char* name) const {
        const auto t = text(name);
        if (!t)
            return std::nullopt;
        double v = 0;
        // The whole text must be a finite number: "12.5" passes, while "12.5mm" and "inf" count as
        // absent. from_chars ignores the locale, so the decimal sign is a point everywhere.
        const auto [end, ec] = std::from_chars(t->data(), t->data() + t->size(), v);
        if (ec != std::errc() || end != t->data() + t->size() || !std::isfinite(v))
            return std::nullopt;
        return v;
    }
    void put(const char* name, int32_t v) {
        if (ref)
            ref->registry.writeInt(key(), name, v);
    }
    void put(const char* name, const std::string& v) {
        if (ref)
            ref->registry.writeString(key(), name, v);
    }
    void putNumber(const char* name, double v) {
        char buffer[64];
        // Without a given precision, to_chars writes the shortest text that reads back as the same
        // value, so saving and loading do not shift a length.
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
        put(name, std::string(buffer, ec == std::errc() ? end : buffer));
    }
};

std::string indexed(const char* name, int i) {
    return std::string(name) + std::to_string(i);
}

// The user's documents folder with a separator at the end; empty when there is none.
std::string documentsFolder() {
    fs::path folder;
    // A folder named by the environment wins over the home folder. If it is not a directory the
    // result is empty, without a second try under HOME.
    if (const char* d = std::getenv("XDG_DOCUMENTS_DIR"); d && *d)
        folder = d;
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder = fs::path(home) / "Documents";
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec))
        return {};
    std::string text = folder.string();
    if (text.back() != '/')
        text += '/';
    return text;
}

// How many of the unit make an inch. Mils and unknown codes share the default.
double unitFactor(int32_t units) {
    switch (units) {
    case UnitInches:
        return 1;
    case UnitCentimetres:
        return 2.54;
    case UnitMillimetres:
        return 25.4;
    case UnitMicrons:
        return 25400;
    default:
        return 1000;
    }
}

} // namespace

const UnitSet ImperialUnits{1.0 / 60000,
                            240000,
                            UnitMils,
                            {360, 420, 480, 540, 600, 660, 720, 780, 840, 900},
                            6600,
                            6600,
                            {6600, 7200, 7500, 9360},
                            {"TOOL_110", "TOOL_120", "TOOL_125", "TOOL_156"}};
// Lengths count 1/2540000 inch, which makes 100000 to the millimetre: the default side is 100 mm
// and the tool of 275000 is 2.75 mm.
const UnitSet MetricUnits{1.0 / 2540000,
                          10000000,
                          UnitMillimetres,
                          {15000, 18000, 20000, 23000, 25000, 28000, 30000, 33000, 35000, 38000},
                          275000,
                          275000,
                          {275000, 310000, 320000, 400000},
                          {"TOOL_275", "TOOL_310", "TOOL_320", "TOOL_400"}};

// The length of one base unit in the given units. In the imperial set that is 1000/60000, or 1/60
// mil, so dividing by it gives base units and multiplying gives the units back.
double BaseUnitSize(const UnitSet& set, int32_t units) {
    return set.baseInches * unitFactor(units);
}

int32_t presetToBase(const nimbconfig::INimbConfig& preset, const UnitSet& set, double value) {
    // The value is in the preset's own units, not the display units. With the imperial set, 6.01
    // mil is 360.6 base units and becomes 360.
    const double v = value / BaseUnitSize(set, preset.GetUnits());
    // Clamped before the cast, because converting a double outside the integer's range is
    // undefined.
    return int32_t(std::clamp(std::trunc(v), double(INT32_MIN), double(INT32_MAX)));
}

CPCBDesignData::CPCBDesignData(int called, const char* netlist) : calledFromLayoutEditor(called) {
    if (netlist)
        netlistPath = netlist;
    // BoardDb has no active database to ask for unless the host has one open.
    const uint8_t host = calledFromLayoutEditor ? GetActiveDatabase() : 0;
    // Loads one database per technology and keeps its name, by which it is found again later. The
    // name is read right after the load, while the new database is active.
    for (int kind = PilvoBoard; kind <= FullFeature; ++kind) {
        const std::string path = TemplatePath(kind);
        // A template that does not load leaves its technology without a database.
        if (TemplateExists(kind) && DbLoad(path.c_str(), DbLoadDesign) == 1) {
            char name[513] = {};
            GetActiveDatabaseName(name);
            databaseNames[size_t(kind)] = name;
        }
        // Goes back to the host's design after each template, whether or not it loaded.
        if (calledFromLayoutEditor && host != 0 && GetActiveDatabase() != host)
            SetActiveDatabase(host);
    }
    nimbconfig::INimbConfig* preset = TechnologyPreset(Standard2Layer);
    const int presetUnits = preset ? preset->GetUnits() : -1;
    // Without the preset, presetUnits is -1, which matches neither unit and selects the metric
    // set.
    unitSet = presetUnits == nimbconfig::UnitsMils || presetUnits == nimbconfig::UnitsInches ? &ImperialUnits
                                                                                             : &MetricUnits;
    // The unit set, units and size must be set before Load, which converts with them and uses the
    // size as its fallback.
    units = unitSet->defaultUnits;
    sizeX = sizeY = unitSet->defaultSize;
    Load();
}

CPCBDesignData::~CPCBDesignData() {
    // Comes first, while the choices and their units are still complete.
    Save();
    const uint8_t host = calledFromLayoutEditor ? GetActiveDatabase() : 0;
    bool hostDeleted = false;
    for (const std::string& name : databaseNames) {
        const uint8_t db = name.empty() ? 0 : FindDatabaseName(name.c_str());
        if (db == 0)
            continue;
        // A host design that shares a name with one of the wizard's databases is deleted with it,
        // and must then not be made active again below.
        hostDeleted = hostDeleted || db == host;
        DeleteNamedDatabase(name.c_str());
    }
    if (host != 0 && !hostDeleted)
        SetActiveDatabase(host);
}

// Takes the stored values over the defaults. A choice outside its range is ignored, so the default
// stays.
void CPCBDesignData::Load() {
    Settings s;
    if (const auto v = s.integer("Form Factor Type"); v && *v >= 0 && *v <= 2)
        formFactorType = *v;
    const std::string documents = documentsFolder();
    dxfPath =
        s.text("Form Factor DXF File Path").value_or(documents.empty() ? "" : documents + "Formfactor.dxf");
    outputPath = s.text("Output File Path").value_or(documents.empty() ? "" : documents + "PCB.qel");
    hasNetlist = netlistPath.empty() ? 0 : 1;
    // Read before the technology in use, so that the last standard choice survives a full-feature
    // session. Stored values of 3 and 4 give standardTechnology 3 and technology 4.
    if (const auto v = s.integer("Standard Technology"); v && *v >= 1 && *v <= 3)
        technology = *v;
    if (technology != FullFeature)
        standardTechnology = technology;
    if (const auto v = s.integer("Technology"); v && *v >= 1 && *v <= 4)
        technology = *v;
    if (technology != FullFeature)
        standardTechnology = technology;
    // Must precede the sizes and holes, which are stored in these units.
    if (const auto v = s.integer("Design Units"); v && *v >= 0 && *v <= 4)
        units = *v;
    if (const auto v = s.integer("Units Precision"); v && *v >= 0 && *v <= 3)
        precision = *v;
    if (const auto v = s.integer("Design Origin"); v && *v >= 0 && *v <= 3)
        origin = *v;
    const double x = s.number("X Dimension").value_or(toDisplay(sizeX));
    const double y = s.number("Y Dimension").value_or(toDisplay(sizeY));
    // Stay 0 unless CheckBoardLimits refuses the size and has a correction to offer.
    double cx = 0, cy = 0;
    // Tries the stored size, then the corrected one. If neither passes, the default size from the
    // constructor stays.
    if (CheckBoardLimits(x, y, &cx, &cy) && FitsWorkspace(x, y)) {
        sizeX = toBase(x);
        sizeY = toBase(y);
    } else if (cx > 0 && FitsWorkspace(cx, cy)) {
        sizeX = toBase(cx);
        sizeY = toBase(cy);
    }
    // A hole's length is taken when it lies within the design's coordinates; a damaged value
    // (beyond them) keeps the default.
    const auto holeLength = [&](const char* name, int i, int32_t fallback) {
        const std::optional<double> v = s.number(indexed(name, i).c_str());
        return v && std::fabs(*v / BaseUnitSize()) <= WorkspaceLimit ? toBase(*v) : fallback;
    };
    for (int i = 0; i < 4; ++i) {
        ToolingHole& h = holes[size_t(i)];
        // A hole without a stored setting is enabled.
        h.enabled = s.integer(indexed("Tooling Hole Enabled", i).c_str()).value_or(1);
        h.offsetX = holeLength("Tooling Hole X Pos", i, unitSet->holeOffset);
        h.offsetY = holeLength("Tooling Hole Y Pos", i, unitSet->holeOffset);
        h.diameter = holeLength("Tooling Hole Diameter", i, unitSet->holeDiameter);
    }
    ffMinTraceSpacing = s.integer("Full Feature Min Trace Spacing").value_or(ffMinTraceSpacing);
    ffMinTraceWidth = s.integer("Full Feature Min Trace Width").value_or(ffMinTraceWidth);
    if (nimbconfig::INimbConfig* ff = TechnologyPreset(FullFeature)) {
        double v = 0;
        // The preset's minimum is a floor for the stored value: with 300 stored and a minimum of
        // 360, the result is 360. A larger stored value stays.
        if (ff->GetDouble("Min Trace Spacing", &v))
            ffMinTraceSpacing = std::max(ffMinTraceSpacing, presetToBase(*ff, *unitSet, v));
        if (ff->GetDouble("Min Trace Width", &v))
            ffMinTraceWidth = std::max(ffMinTraceWidth, presetToBase(*ff, *unitSet, v));
    }
}

void CPCBDesignData::Save() {
    Settings s;
    s.put("Form Factor Type", formFactorType);
    s.put("Form Factor DXF File Path", dxfPath);
    s.put("Output File Path", outputPath);
    s.put("Standard Technology", standardTechnology);
    s.put("Technology", technology);
    s.put("Design Units", units);
    s.put("Units Precision", precision);
    s.put("Design Origin", origin);
    // Written in the current display units at full precision, not rounded to the precision shown.
    // Load needs the saved units to read it back.
    s.putNumber("X Dimension", toDisplay(sizeX));
    s.putNumber("Y Dimension", toDisplay(sizeY));
    for (int i = 0; i < 4; ++i) {
        const ToolingHole& h = holes[size_t(i)];
        s.put(indexed("Tooling Hole Enabled", i).c_str(), h.enabled);
        s.putNumber(indexed("Tooling Hole X Pos", i).c_str(), toDisplay(h.offsetX));
        s.putNumber(indexed("Tooling Hole Y Pos", i).c_str(), toDisplay(h.offsetY));
        s.putNumber(indexed("Tooling Hole Diameter", i).c_str(), toDisplay(h.diameter));
    }
    // Saved as base units, unlike the lengths above, so the display units do not matter here.
    s.put("Full Feature Min Trace Spacing", ffMinTraceSpacing);
    s.put("Full Feature Min Trace Width", ffMinTraceWidth);
}

std::string CPCBDesignData::UnitsName(bool lowerCase) const {
    static const char* const names[] = {"Mills", "Inches", "Centimeters", "Millimeters", "Microns"};
    // The clamp keeps a unit number outside 0 to 4 from reading past the table.
    std::string n = names[std::clamp<int32_t>(units, 0, 4)];
    if (lowerCase)
        for (char& c : n)
            c = char(std::tolower(static_cast<unsigned char>(c)));
    return n;
}

std::string CPCBDesignData::UnitsAbbreviation() const {
    static const char* const abbreviations[] = {"mil", "in", "cm", "mm", "um"};
    return abbreviations[std::clamp<int32_t>(units, 0, 4)];
}

int CPCBDesignData::DisplayWidth() const {
    static const int widths[] = {7, 4, 4, 5, 8};
    return widths[std::clamp<int32_t>(units, 0, 4)];
}

std::string CPCBDesignData::FormatValue(double value, bool withUnits) const {
    // In fixed notation a double can have 309 digits before the point, so the buffer is far larger
    // than a usual length needs.
    char buffer[400];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, DisplayDecimals());
    // If the conversion fails, the number is left out and the text is empty apart from the units.
    std::string text(buffer, ec == std::errc() ? end : buffer);
    return withUnits ? text + " " + UnitsAbbreviation() : text;
}

std::string CPCBDesignData::TechnologyName() const {
    return technologyDisplayName(technology);
}

int32_t CPCBDesignData::toBase(double display) const {
    // Cuts toward zero, so part of a base unit is dropped: 2.755004 mm in the metric set is
    // 275500.4 and becomes 275500.
    const double v = std::trunc(display / BaseUnitSize());
    return int32_t(std::clamp(v, double(INT32_MIN), double(INT32_MAX)));
}

bool CPCBDesignData::FitsWorkspace(double x, double y) const {
    // Takes display units but judges in base units: each side must be finite, at least 1 and at
    // most 2^30, which in the imperial set is about 17895 inches.
    const double bx = x / BaseUnitSize(), by = y / BaseUnitSize();
    return std::isfinite(bx) && std::isfinite(by) && bx >= 1 && by >= 1 && bx <= WorkspaceLimit &&
           by <= WorkspaceLimit;
}

int CPCBDesignData::CheckBoardLimits(double x, double y, double* correctedX, double* correctedY) const {
    // Cleared first, so that a caller can tell from 0 that there is no correction, as when the
    // preset or one of its limits is absent.
    if (correctedX)
        *correctedX = 0;
    if (correctedY)
        *correctedY = 0;
    nimbconfig::INimbConfig* preset = TechnologyPreset(technology);
    if (!preset)
        return 0;
    double minX = 0, maxX = 0, minY = 0, maxY = 0, minArea = 0, maxArea = 0;
    if (!preset->GetDouble("Minimum X Dimension", &minX) ||
        !preset->GetDouble("Maximum X Dimension", &maxX) ||
        !preset->GetDouble("Minimum Y Dimension", &minY) ||
        !preset->GetDouble("Maximum Y Dimension", &maxY) ||
        !preset->GetDouble("Minimum Board Sq Area", &minArea) ||
        !preset->GetDouble("Maximum Board Sq Area", &maxArea))
        return 0;
    const double presetUnit = boardwizard::BaseUnitSize(*unitSet, preset->GetUnits());
    // Goes through whole base units, so the check sees the length the board would really get,
    // expressed in the preset's units.
    const double px = std::trunc(x / BaseUnitSize()) * presetUnit,
                 py = std::trunc(y / BaseUnitSize()) * presetUnit;
    // The limits themselves are allowed. The area is tested as well, since two sides can each pass
    // while their product does not.
    if (minX <= px && px <= maxX && minY <= py && py <= maxY && minArea <= px * py && px * py <= maxArea)
        return 1;
    if (correctedX && correctedY) {
        // The correction is a square of the smallest area, in display units. With a minimum area
        // of 100 in a millimetre preset, the side is about 10 mm, shown as about 0.39 when the
        // display is in inches.
        const double side = std::trunc(std::sqrt(minArea) / presetUnit) * BaseUnitSize();
        *correctedX = *correctedY = side;
    }
    return 0;
}

namespace {

// Corners are numbered 0 lower left, 1 lower right, 2 upper left and 3 upper right, as in the hole
// list and the origin.
bool leftCorner(int corner) {
    return corner == 0 || corner == 2;
}
bool lowerCorner(int corner) {
    return corner == 0 || corner == 1;
}

} // namespace

double CPCBDesignData::shownHoleX(int hole) const {
    const ToolingHole& h = holes[size_t(std::clamp(hole, 0, 3))];
    // The axis points from the origin into the board, so a right-hand origin gives negative
    // values. With a width of 240000 and an offset of 6600, hole 1 is shown at 233400 base units
    // from origin 0 and at -6600 from origin 1.
    const int sx = leftCorner(origin) ? 1 : -1;
    const bool sameSide = leftCorner(hole) == leftCorner(origin);
    return toDisplay(sameSide ? sx * h.offsetX : sx * (sizeX - h.offsetX));
}

double CPCBDesignData::shownHoleY(int hole) const {
    const ToolingHole& h = holes[size_t(std::clamp(hole, 0, 3))];
    // The same rule as for X, with lower and upper in place of left and right.
    const int sy = lowerCorner(origin) ? 1 : -1;
    const bool sameSide = lowerCorner(hole) == lowerCorner(origin);
    return toDisplay(sameSide ? sy * h.offsetY : sy * (sizeY - h.offsetY));
}

void CPCBDesignData::SetHoleX(int hole, double value) {
    ToolingHole& h = holes[size_t(std::clamp(hole, 0, 3))];
    const int sx = leftCorner(origin) ? 1 : -1;
    const int32_t c = toBase(value);
    // The inverse of shownHoleX, and the two must be changed together. With origin 1 and a width
    // of 240000, hole 0 entered at -233400 gives 240000 - 233400 = 6600.
    h.offsetX = leftCorner(hole) == leftCorner(origin) ? sx * c : sizeX - sx * c;
}

void CPCBDesignData::SetHoleY(int hole, double value) {
    ToolingHole& h = holes[size_t(std::clamp(hole, 0, 3))];
    const int sy = lowerCorner(origin) ? 1 : -1;
    const int32_t c = toBase(value);
    // The inverse of shownHoleY in the same way.
    h.offsetY = lowerCorner(hole) == lowerCorner(origin) ? sy * c : sizeY - sy * c;
}

void CPCBDesignData::SetHoleDiameter(int hole, double value) {
    holes[size_t(std::clamp(hole, 0, 3))].diameter = toBase(value);
}

const std::string& CPCBDesignData::databaseOf(int kind) const {
    // The name is empty for a technology whose template did not load.
    return databaseNames[size_t(std::clamp(kind, 0, 4))];
}

bool CPCBDesignData::SelectDatabase(int kind) {
    // There is one place to remember the host's database, so a second selection before
    // RestoreDatabase would overwrite it with the wizard's own.
    hostDatabase_ = calledFromLayoutEditor ? GetActiveDatabase() : 0;
    // A negative kind stands for the technology now chosen.
    const std::string& name = databaseOf(kind < 0 ? technology : kind);
    // Looked up by name on each call, because the database may have been removed since it was
    // loaded. If it is not found, the active database stays as it was.
    const uint8_t db = name.empty() ? 0 : FindDatabaseName(name.c_str());
    if (db != 0)
        SetActiveDatabase(db);
    return db != 0;
}

void CPCBDesignData::RestoreDatabase() {
    // Outside the layout editor there is no host design to return to, so the selected database
    // stays active.
    if (calledFromLayoutEditor && hostDatabase_ != 0 && GetActiveDatabase() != hostDatabase_)
        SetActiveDatabase(hostDatabase_);
}

} // namespace boardwizard
