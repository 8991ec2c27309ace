/*
 * Reads a device section of the INI file into one settings object that lasts for the run.
 * DeviceSectionRead finds the section and hands each key that has a value to DeviceKeyApply, which
 * converts and stores it. Keys that are absent leave the earlier setting alone, so
 * PostProcessDefaults has to run first where units and scale must start from known values.
 */
#include "pcb/plot/post_process.h"

#include "boarddb/errors.h"
#include "boarddb/ini.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace pcb {

namespace {

std::vector<std::string>& deviceNames() {
    static std::vector<std::string> names;
    return names;
}

// A ratio m:d, m/d, m or a.b; a number that is not all digits, or 0, leaves the ratio as it is.
void applyScale(const std::string& v, PostProcessSettings& s) {
    // Each sum is capped at 1000000000 so that a long run of digits cannot overflow; a capped
    // value is still above 65535 and is refused at the end.
    uint64_t number = 0, divisor = 1;
    size_t i = 0;
    bool bad = false;
    for (; i < v.size() && v[i] != ':' && v[i] != '/' && v[i] != '.'; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(v[i])))
            bad = true;
        else
            number = std::min<uint64_t>(number * 10 + uint64_t(v[i] - '0'), 1000000000);
    }
    if (bad)
        number = 0;
    // Each decimal multiplies both terms by ten: 2.54 becomes 254/100. The ratio is not reduced,
    // so 1.00000 becomes 100000/100000 and is refused as too large.
    if (i < v.size() && v[i] == '.') {
        for (++i; i < v.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(v[i]))) {
                number = 0;
                break;
            }
            number = std::min<uint64_t>(number * 10 + uint64_t(v[i] - '0'), 1000000000);
            divisor = std::min<uint64_t>(divisor * 10, 1000000000);
        }
    } else if (i < v.size()) {
        uint64_t d = 0;
        for (++i; i < v.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(v[i]))) {
                number = 0;
                break;
            }
            d = std::min<uint64_t>(d * 10 + uint64_t(v[i] - '0'), 1000000000);
        }
        // A divisor that is missing or 0 counts as 1, so "3:" gives 3/1.
        divisor = d == 0 ? 1 : d;
    }
    // The ratio's two terms are 16-bit: a ratio that does not fit changes nothing.
    if (number == 0 || number > 65535 || divisor > 65535)
        return;
    s.device.scaleMul = uint16_t(number);
    s.device.scaleDiv = uint16_t(divisor);
}

} // namespace

PostProcessSettings& postProcessSettings() {
    // Both scale terms start at 0 and stay there until PostProcessDefaults or an accepted SCALE
    // value sets them.
    static PostProcessSettings s = [] {
        PostProcessSettings z;
        z.device.scaleMul = z.device.scaleDiv = 0;
        return z;
    }();
    return s;
}

void PostProcessDefaults() {
    PostProcessSettings& s = postProcessSettings();
    s.device.units = 1;
    s.device.scaleMul = 1;
    s.device.scaleDiv = 1;
}

// Names must match exactly, in upper case. "M" shares the code of "MIL", not that of "MM". An
// unknown name gives 0, which DeviceKeyApply stores as it is.
int32_t unitsFromName(const std::string& v) {
    struct Name {
        const char* text;
        int32_t units;
    };
    static const Name names[] = {{"CM", 3},      {"CENTIMETER", 3}, {"IN", 2},       {"INCH", 2},     {"INCHES", 2},
                                 {"\"", 2},      {"MM", 4},         {"MIL", 1},      {"M", 1},        {"MILS", 1},
                                 {"MICRON", 5},  {"U", 5},          {"MICRONS", 5},  {"BASE", 6},     {"BU", 6},
                                 {"S", 6},       {"10THMIL", 7},    {"10THMILS", 7}, {"10MIL", 7},    {"10TH", 7}};
    for (const Name& n : names)
        if (v == n.text)
            return n.units;
    return 0;
}

void DeviceKeyApply(const std::string& key, const std::string& value, const std::string& section) {
    (void)section;
    PostProcessSettings& s = postProcessSettings();
    if (key == "UNITS")
        s.device.units = unitsFromName(value);
    else if (key == "SCALE")
        applyScale(value, s);
    else if (key == "PRECISION")
        s.precision = value == "2.3" ? 2.3 : 3.4;
    else if (key == "DEVICE") {
        // Device names are kept for the run; a section that names more than ten over a run is
        // logged and the further names are not kept.
        if (deviceNames().size() < 10)
            deviceNames().push_back(value);
        else
            LogStrStr("More than ten DEVICE values; not kept: ", value.c_str());
    }
}

// Returns 1 only when the section was found and the file closed without failure. Once the file is
// open, each way out has to close it.
int DeviceSectionRead(const std::string& section) {
    if (!ComIniOpen()) {
        LogStr("Can't find INI file");
        return 0;
    }
    // The reader upper-cases section names, so a section matches in any case.
    std::string wanted = section;
    // The cast is needed because toupper is undefined for negative char values.
    for (char& c : wanted)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    char name[1024];
    bool found = false;
    // The search stops right after the wanted header, and the ComIniCommand loop below reads on
    // from there, so no other reader call may come between.
    while (ComIniSection(name))
        if (wanted == name) {
            found = true;
            break;
        }
    if (!found) {
        ComIniClose();
        LogStr("INI file has no device section");
        return 0;
    }
    char key[1024], value[1024];
    // A key with an empty value is passed over; otherwise an empty UNITS would reset the units to
    // 0.
    while (ComIniCommand(key, value))
        if (value[0] != '\0')
            DeviceKeyApply(key, value, section);
    return ComIniClose() ? 1 : 0;
}

int32_t DeviceSectionUnits(const std::string& section) {
    // The result is not checked: when the section cannot be read, the units already held are
    // returned.
    DeviceSectionRead(section);
    return postProcessSettings().device.units;
}

} // namespace pcb
