#include "pcb/messages.h"

#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"

#include "boarddb/args.h"
#include "boarddb/errors.h"

#include <algorithm>
#include <cstring>

namespace pcb {

int32_t interruptFlag = 0;

namespace {

struct Progress {
    bool running = false;
    int total = 0, current = 0, shown = 0;
};

Progress& progress() {
    static Progress p;
    return p;
}

bool questionTrace(int answer, std::string_view text) {
    if (answer == 1 && DebugEnabled) {
        OutStr(std::string(text).c_str());
        OutStr("\n");
    }
    return answer == 1;
}

} // namespace

bool batchRun() {
    return Flags && Flags['b' - 'a'] != 0;
}

void UMessageInfo(std::string_view text) {
    if (batchRun())
        host().logMessage(std::string(text), programCaption());
    else
        host().messageBox(BoxKind::Information, std::string(text), programCaption());
}

int UAskOkCancel(std::string_view text) {
    const int answer = batchRun() ? 1 : host().messageBox(BoxKind::OkCancel, std::string(text), programCaption());
    return questionTrace(answer, text) ? 1 : 0;
}

int UAskYesNo(std::string_view text) {
    const int answer = batchRun() ? 1 : host().messageBox(BoxKind::YesNo, std::string(text), programCaption());
    return questionTrace(answer, text) ? 1 : 0;
}

void UBeep() {
    if (DebugMode)
        OutStr("UBeep\n");
    host().beep();
}

void AskInterruptReset() {
    Host& h = host();
    for (PollKey k : {PollKey::Escape, PollKey::F1, PollKey::F2, PollKey::F3, PollKey::F9, PollKey::ZoomIn,
                      PollKey::ZoomOut})
        h.keyPressedSincePoll(k);
    interruptFlag = 0;
}

namespace {

// Steps 1 to 3 of both polls; a result below 0 means "go on".
int pollCommon() {
    Host& h = host();
    if (!h.engineHasFocus())
        return interruptFlag;
    if (h.keyPressedSincePoll(PollKey::Escape)) {
        if (DebugMode)
            OutStr("AskInterrupt: Found ESC to be down\n");
        interruptFlag = 1;
        return 27;
    }
    if (h.keyPressedSincePoll(PollKey::F9))
        h.flashMainWindow(10);
    return -1;
}

} // namespace

int AskInterrupt() {
    const int r = pollCommon();
    return r >= 0 ? r : interruptFlag;
}

int AskPaintInterrupt() {
    const int r = pollCommon();
    if (r >= 0)
        return r;
    Host& h = host();
    const bool zoomIn = h.keyPressedSincePoll(PollKey::ZoomIn);
    const bool zoomOut = h.keyPressedSincePoll(PollKey::ZoomOut);
    if (zoomIn || zoomOut) {
        interruptFlag = 1;
        return 27;
    }
    return interruptFlag;
}

void UBusyOpen(std::string_view title, int withCancel) {
    Host& h = host();
    if (h.busyIsOpen())
        return;
    h.busyOpen(std::string(title), withCancel != 0);
    h.busySetText(withCancel ? "Working ..." : "Working...");
}

void UBusyClose() {
    if (host().busyIsOpen())
        host().busyClose();
}

void UBusySetText(std::string_view text) {
    if (host().busyIsOpen())
        host().busySetText(std::string(text));
}

void UBusyCancelled() {
    interruptFlag = 1;
}

namespace {
uint32_t statusStamp = 0;
}

uint32_t UStatusShow(std::string_view text) {
    host().setStatusText(std::string(text));
    statusStamp = host().tickCount();
    return statusStamp;
}

uint32_t UStatusBeepTimed(unsigned int seconds, std::string_view text) {
    if (DebugMode) {
        OutStr("UStatusBeepTimed\n");
        OutStr(std::string(text).c_str());
        OutStr("\n");
    }
    Host& h = host();
    h.setStatusText(std::string(text));
    const uint32_t start = h.tickCount();
    statusStamp = start;
    if (preferences().USERCLASS != 0) {
        UBeep();
        return start;
    }
    if (!h.busyIsOpen())
        h.busyOpen("NimbPCB", false);
    h.busySetText(std::string(text.substr(0, 255)));
    // Wait out the time, stopping one poll after ESC.
    for (;;) {
        const uint32_t now = h.tickCount();
        if (now - start >= uint64_t(seconds) * 1000)
            break;
        if (AskInterrupt() == 1)
            break;
    }
    h.busyClose();
    return h.tickCount();
}

void USetPrompt(std::string_view text) {
    EngineWindow* w = engine().currentWindow;
    if (!w)
        return;
    if (!w->textBlock) {
        ComErrExpect(33979);
        return;
    }
    auto& prompt = w->textBlock->prompt;
    const size_t n = std::min(text.size(), prompt.size() - 1);
    std::memcpy(prompt.data(), text.data(), n);
    prompt[n] = 0;
}

void ProgressBegin(int total) {
    Progress& p = progress();
    if (p.running)
        ComErrInt(33972, total);
    if (total <= 0)
        ComErrInt(33973, total);
    p = {true, total, 0, 0};
}

void ProgressStep(int current) {
    Progress& p = progress();
    if (!p.running)
        ComErrInt(33975, current);
    if (current < 0 || current > p.total)
        ComErrInt(33976, current);
    p.current = current;
    p.shown = current;
}

void ProgressEnd() {
    Progress& p = progress();
    if (!p.running)
        ComErrInt(33974, 0);
    p.running = false;
}

} // namespace pcb
