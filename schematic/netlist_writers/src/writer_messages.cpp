/*
 * Turns a message id and a few values into finished text and sends it to the part concerned or to
 * the netlist log. One table ties each id to a numeric code and a wording. writerError and
 * writerWarning differ only in the flag they hand to postWriterMessage, which registers the
 * strings, builds the text and picks the destination. writerCode and writerText give the two
 * halves of a message to callers that report by themselves.
 */
#include "capture/netlist_writers/writer_messages.h"

#include "capture/netlist/flat_part.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_status.h"
#include "capture/string_table.h"

#include <iterator>

namespace capture {

namespace {

constexpr writerMessage kWriterMessages[] = {
    {writerMsg::noPartAttribute, nlcode::noPartAttribute, "No PART or COMPONENT attribute "},
    {writerMsg::improperRefdes, 2420, "Improper reference designator: "},
    {writerMsg::duplicatePart, nlcode::duplicatePart, "Duplicate part name"},
    {writerMsg::simulationOnly, 2478, "Ignoring simulation only part "},
    {writerMsg::missingPinNumbers, 2479, "Missing pin numbers"},
    {writerMsg::blankPinNumbers, 2480, "Blank pin numbers"},
    {writerMsg::missingPkgtype, 2481, "Missing PKGTYPE attribute on "},
    {writerMsg::badSignalName, 2482, "Signal name %s contains characters not valid for this type of netlist"},
    {writerMsg::noPinAssignment, 2483, "No pin assignment for package type %s for symbol %s"},
    {writerMsg::noFootprint, 2490, "%s has no footprint (PKGTYPE) defined.  Defaulting to %s."},
    {writerMsg::unknownPackageType, 2491, "%s uses package type \"%s\" which is not in its package definition"},
    {writerMsg::illegalName, 2497, "Translating illegal name %s to %s"},
    {writerMsg::singlePinNet, 2498, "Ignoring single pin net"},
    {writerMsg::missingPinNumber, 2509, "Missing Pin Number assignment for pin (%s) in package %s"},
    {writerMsg::cannotOpen, 2533, "Cannot open file "},
    {writerMsg::netNameClash, nlcode::ercError, "Signals %s and %s both become %s in this netlist"},
    {writerMsg::pinOnTwoNets, nlcode::ercError, "Pin %s of %s is on the nets %s and %s"},
    {writerMsg::quoteInName, nlcode::ercError, "The name %s holds a double quote, which this netlist cannot write"},
};

// A linear search is enough for so short a table. An id without a row falls back to the first row,
// so callers get a valid reference and need no check.
const writerMessage& writerEntry(writerMsg id) {
    for (const writerMessage& m : kWriterMessages)
        if (m.id == id)
            return m;
    return kWriterMessages[0];
}

bool hasPlaceholders(const char* text) {
    return std::string_view(text).find("%s") != std::string_view::npos;
}

// With a part, the message goes through reportAt on that part. With a null part, it goes straight
// to the log with -1 for both coordinates.
void postWriterMessage(writerMsg id, const flatPart* at, std::initializer_list<std::string> values, bool warning) {
    registerWriterStrings();
    const writerMessage& m = writerEntry(id);
    const std::string text = writerText(id, values);
    if (at) {
        at->reportAt(m.code, text, warning);
        return;
    }
    netlistLog& log = netlistLog::instance();
    if (warning)
        log.warningText(m.code, text.c_str(), -1, -1);
    else
        log.reportText(m.code, text.c_str(), -1, -1);
}

} // namespace

int writerCode(writerMsg id) { return writerEntry(id).code; }

// "Duplicate part name" with U1 gives "Duplicate part name U1". "Cannot open file " already ends
// in a blank, so no second one is added.
std::string writerText(writerMsg id, std::initializer_list<std::string> values) {
    const char* format = writerEntry(id).text;
    std::string out;
    auto value = values.begin();
    if (!hasPlaceholders(format)) {
        out = format;
        for (; value != values.end(); ++value) {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
            out += *value;
        }
        return out;
    }
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            // A placeholder with no value left is dropped from the text, and values beyond the
            // last placeholder are ignored.
            if (value != values.end())
                out += *value++;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

// The static initialiser runs its body once per process, so every post can call this cheaply. The
// shared netlist strings go in before the writers' own.
void registerWriterStrings() {
    static const bool registered = [] {
        registerNetlistStrings();
        for (const writerMessage& m : kWriterMessages) {
            if (m.code == nlcode::ercError)
                continue; // "ERC:" stays the text of 2402; these carry their own text
            const resString entry[] = {{m.code, m.text}};
            addResStrings(entry);
        }
        return true;
    }();
    (void)registered;
}

void writerWarning(writerMsg id, const flatPart* at, std::initializer_list<std::string> values) {
    postWriterMessage(id, at, values, true);
}

void writerError(writerMsg id, const flatPart* at, std::initializer_list<std::string> values) {
    postWriterMessage(id, at, values, false);
}

} // namespace capture
