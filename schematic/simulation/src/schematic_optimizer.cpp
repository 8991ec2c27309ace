// The optimizer part of a design and the optimizer file beside its root: the part's numbered
// attributes are the parameters, and the file keeps them between sessions.
#include "capture/message_log.h"
#include "capture/opt_param.h"
#include "capture/part.h"
#include "capture/schematic.h"
#include "capture/simulation/optimizer_params.h"
#include "capture/string_table.h"
#include "capture/zpath.h"

namespace capture {

namespace {

constexpr int kSecondOptimizerPart = 2905; // "Multiple optparam symbols ignored"
constexpr int kOptimizerPartBelowRoot = 2906; // "optparam symbol ignored. It must be in top schematic."

void registerOptimizerStrings() {
    static const bool registered = [] {
        static const resString texts[] = {{kSecondOptimizerPart, "Multiple optparam symbols ignored"},
                                          {kOptimizerPartBelowRoot, "optparam symbol ignored. It must be in top schematic."}};
        addResStrings(texts);
        return true;
    }();
    (void)registered;
}

std::string optimizerFileOf(const schematic& root) {
    zpath p;
    p.constructFromString(root.companionFileName(".opt"));
    return p.nativePath().string();
}

optFileParams toFileParams(const optParamList& list) {
    optFileParams out;
    for (const optParam& p : list.params)
        out.push_back({p.name, p.enabled ? 1 : 0, p.initial, p.current, p.low, p.high, p.tolerance});
    return out;
}

optParamList fromFileParams(const optFileParams& list) {
    optParamList out;
    int n = 0;
    for (const optFileParam& p : list)
        out.params.push_back({p.name, ++n, p.enabled != 0, p.current, p.initial, p.lower, p.upper, p.tolerance});
    return out;
}

// 0 when the part may be the design's optimizer part, else the code (reported when asked).
int checkOptimizerPart(schematic& sch, part& p, bool show) {
    int code = 0;
    if (optimizerPartSeen())
        code = kSecondOptimizerPart;
    else if (sch.parent)
        code = kOptimizerPartBelowRoot;
    if (code && show) {
        registerOptimizerStrings();
        logErrHandler::report(code, nullptr, sch.instanceLocation(), -1, p.position.x, p.position.y, sch.getMessageLog());
    }
    return code;
}

} // namespace

int schematic::readOptimizerFile(part& p) {
    if (const int code = checkOptimizerPart(*this, p, false))
        return code;
    optimizerPartSeen() = true;
    schematic* top = root();
    optFileParams read;
    if (top->filePath.empty() || optParamFile::read(optimizerFileOf(*top), read, top->getMessageLog()) != 0) {
        top->stateBits |= stateOptimizerChanged;
        return 0;
    }
    return p.applyOptimizerParams(fromFileParams(read)) == 1 ? 1 : 0;
}

int schematic::writeOptimizerFile(part& p) {
    if (const int code = checkOptimizerPart(*this, p, true))
        return code;
    optimizerPartSeen() = true;
    schematic* top = root();
    if (top->filePath.empty() || !(top->stateBits & stateOptimizerChanged))
        return 0;
    optParamList list;
    if (const int rc = p.collectOptimizerParams(list))
        return rc;
    if (optParamFile::write(optimizerFileOf(*top), toFileParams(list)) != 0)
        return -1;
    top->stateBits &= ~stateOptimizerChanged;
    return 0;
}

} // namespace capture
