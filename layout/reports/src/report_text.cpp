/*
 * Supplies the report writers with message texts, INI attribute lists and small string and number
 * formatting helpers. A message comes from the language catalogue first, then from the table in
 * ownTexts, and last as a placeholder with its number. The printf-style helpers all end in
 * vFormatC, which puts the calling thread in the C locale for the length of one formatting and
 * then restores the earlier one.
 */
#include "report_text.h"

#include "pcb/reports/report_framework.h"

#include "boarddb/lang.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>
#include <map>

namespace pcb::reports {

namespace {

// The reports' own wording of the catalogue messages they show, for a catalogue without them.
const std::map<int, const char*>& ownTexts() {
    static const std::map<int, const char*> texts = {
        {7532, "Cannot open component list file %s"},
        {7534, "The report has no REFDES column."},
        {7582, "Cannot open cross reference net list file %s"},
        {7602, "Cannot open part list file %s"},
        {7632, "Cannot open file %s"},
        {kMsgWriteFailed, "The report file %s could not be written"},
        {9869, "Cannot open net list file %s"},
        {9870, "The report has no NETNAME column."},
        {9965, "Cannot open insertion list file %s"},
        {10065, "Cannot open report file %s"},
        {10169, "Cannot open connection list file %s"},
        {10367, "Cannot open net length file %s"},
        {10569, "Cannot open drill list file %s"},
        {10665, "Cannot open via report file %s"},
        {10766, "Cannot open rename list file %s"},
        {10767, "Clear the rename records now?"},
        {31129, "A report has at most 30 columns: the further column is left out."},
        // Statistics rows.
        {11224, "Board area"},
        {11228, "Equivalent ICs"},
        {11229, "Square cm / equivalent IC"},
        {11230, "Square inches / equivalent IC"},
        {11226, "Pins"},
        {11188, "Routing layers"},
        {11245, "DRC errors"},
        {11253, "Design time (h:mm)"},
        {11186, "Components placed %"},
        {11185, "Components placed"},
        {11187, "Components off board"},
        {11189, "Components unplaced"},
        {11191, "Components in clusters"},
        {11246, "Connections routed"},
        {11248, "Connections routed %"},
        {11249, "Connections unrouted"},
        {11250, "Connections unrouted %"},
        {11251, "Partially routed"},
        {11252, "Partially routed %"},
        {11257, "Vias"},
        {11203, "Test points"},
        {11259, "Vias per connection"},
        {11232, "Routed segments"},
        {11242, "Connections"},
        {11240, "Nets"},
        {11238, "Components"},
        {11236, "Footprints"},
        {11234, "Padstacks"},
        {11244, "Obstacles"},
        {11254, "Manhattan length"},
        {11255, "Routed length"},
        {11256, "Unrouted length"},
    };
    return texts;
}

} // namespace

std::string reportText(int id) {
    char buffer[512];
    // Only a positive result counts as found. An id in neither source still gives visible text,
    // such as "Msg #5 (undefined)" for 5.
    if (LangTest(id, int32_t(sizeof buffer), buffer) > 0)
        return buffer;
    const auto& own = ownTexts();
    if (auto it = own.find(id); it != own.end())
        return it->second;
    return "Msg #" + std::to_string(id) + " (undefined)";
}

std::string formatText(std::string_view text, std::string_view argument) {
    std::string out(text);
    // Just the plain two-character forms match, so "%5d" is left alone. Text without a conversion
    // gets the argument after a space: "Busy" with "a.rpt" becomes "Busy a.rpt".
    for (size_t i = 0; i + 1 < out.size(); ++i)
        if (out[i] == '%' && (out[i + 1] == 's' || out[i + 1] == 'd')) {
            out.replace(i, 2, argument);
            return out;
        }
    return out + " " + std::string(argument);
}

std::vector<std::pair<std::string, int16_t>> queryAttributes(int cls) {
    static const char* sections[] = {"SYMATTR", "NETATTR", "PINATTR"};
    std::vector<std::pair<std::string, int16_t>> out;
    if (cls < 0 || cls > 2)
        return out;
    for (const auto& [key, value] : iniSectionLines(sections[cls])) {
        int n = 0;
        bool ok = !value.empty();
        // The limit is tested after each digit and the first failure stops the sum, so a long
        // number cannot overflow n. "1024" is accepted; "1025", "-1" and an empty value drop the
        // entry.
        for (char c : value)
            ok = ok && std::isdigit(static_cast<unsigned char>(c)) && (n = n * 10 + (c - '0')) <= 1024;
        if (ok)
            out.emplace_back(key, int16_t(n));
    }
    return out;
}

std::string baseName(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    // A path without a separator comes back whole, and one that ends in a separator gives an empty
    // name.
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string upperText(std::string s) {
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

namespace {

std::string vFormatC(const char* format, va_list args) {
    // Created on the first call and kept for the whole run, so it is not freed here.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const locale_t was = uselocale(c);
    va_list again;
    // The measuring pass uses up args, so the writing pass needs its own copy, taken beforehand.
    va_copy(again, args);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::vsnprintf(nullptr, 0, format, args);
    // The additional character holds the terminating null and is cut off by the last resize. A
    // negative result from vsnprintf ends as an empty string.
    std::string text(size_t(std::max(n, 0)) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
#pragma GCC diagnostic pop
    va_end(again);
    // Without this the thread would go on formatting in the C locale after the call.
    uselocale(was);
    text.resize(size_t(std::max(n, 0)));
    return text;
}

// The value's type must fit the conversion in the format: fmtInt passes a long, so it needs a form
// such as "%7ld", and fmtDouble one such as "%.3f".
template <typename T> std::string formatOne(const char* format, T value) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    return cFormat(format, value);
#pragma GCC diagnostic pop
}

} // namespace

std::string cFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vFormatC(format, args);
    va_end(args);
    return text;
}

std::string fmtInt(const char* format, long value) {
    return formatOne(format, value);
}

std::string fmtDouble(const char* format, double value) {
    return formatOne(format, value);
}

} // namespace pcb::reports
