// The settings of the product INI file's section SCHGLOBAL that the job reads: the user
// divisor, a whole number. Every value is checked before it is taken; the first bad line is
// logged and ends the reading, and the divisor read before it stays.
#include "eco_steps.h"

#include "boarddb/errors.h"
#include "boarddb/ini.h"

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

namespace ecoeditor {
namespace {

constexpr size_t GlobalsKeyMax = 255;
constexpr int64_t UserDivisorMax = 2147483647;
// Room for what the INI reader hands back (it cuts keys and values at 512 characters).
constexpr size_t GlobalsLineBuffer = 1030;

bool allDigits(const std::string& text) {
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Finds the section SCHGLOBAL in the open INI file.
bool seekGlobalsSection() {
    std::vector<char> name(GlobalsLineBuffer, '\0');
    while (ComIniSection(name.data()))
        if (std::strcmp(name.data(), "SCHGLOBAL") == 0)
            return true;
    return false;
}

} // namespace

int32_t EcoReadGlobals(EcoJobState& job) {
    if (ComIniOpen() != 1)
        return job.userDivisor;
    if (seekGlobalsSection()) {
        std::vector<char> key(GlobalsLineBuffer, '\0'), value(GlobalsLineBuffer, '\0');
        while (ComIniCommand(key.data(), value.data())) {
            const std::string k = key.data(), v = value.data();
            if (k.size() > GlobalsKeyMax) {
                LogStrStr("SCHGLOBAL value too long:", k.c_str());
                break;
            }
            int64_t number = 0;
            if (!v.empty()) {
                if (!allDigits(v)) {
                    LogStrStr("Attribute value must be an integer: ", v.c_str());
                    break;
                }
                // Leading zeros are allowed; only the value counts against the limit.
                const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), number);
                if (ec != std::errc() || end != v.data() + v.size() || number > UserDivisorMax) {
                    LogStrStr("Attribute number out-of-range: ", v.c_str());
                    break;
                }
            }
            job.userDivisor = int32_t(number);
            LogStrStr("UserDiv from NimbPCB.ini for DovaVUR: ", std::to_string(number).c_str());
        }
    }
    ComIniClose();
    return job.userDivisor;
}

} // namespace ecoeditor
