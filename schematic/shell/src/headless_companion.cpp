/*
 * Handles the companion options of a headless run: they are first split off from the arguments,
 * then acted on once the application has its documents open. Cross-probing comes first and serving
 * second, since serving blocks until standard input ends. The returned status is 0 on success, 4
 * when the cross-probe or the link fails and 3 when a document could not be saved.
 */
#include "capture/shell/headless_companion.h"

#include "capture/companion/ipc.h"
#include "capture/shell/layout_back_annotation.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/sched_companion.h"
#include "capture/shell/sched_doc.h"

#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace capture {

std::vector<std::string> takeCompanionOptions(const std::vector<std::string>& args,
                                              headlessCompanionOptions& options) {
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--companion")
            options.serve = true;
        else if (args[i] == "--cross-probe" && i + 1 < args.size())
            options.crossProbe.push_back(args[++i]);
        else
            rest.push_back(args[i]);
    }
    return rest;
}

namespace {

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    // Flushed line by line, so a program reading this output through a pipe sees each line while
    // the loop below is still running.
    std::fflush(stdout);
}

} // namespace

int runCompanionOptions(CVschedApp& app, const headlessCompanionOptions& options) {
    schedCompanion target(app);
    int status = 0;
    if (!options.crossProbe.empty()) {
        const std::string design =
            app.documents().empty() ? std::string() : app.documents().front()->pathName();
        std::string error;
        const int named = crossProbeReferences(target, design, options.crossProbe, error);
        std::string names;
        for (const std::string& r : options.crossProbe)
            names += " " + r;
        // A positive count is not enough: error text left by the call also makes the probe count
        // as failed.
        if (named > 0 && error.empty())
            say("cross-probed:" + names);
        else {
            say("not cross-probed:" + names + ": " + error);
            status = 4;
        }
    }
    if (!options.serve)
        return status;
    companion::ipc link("Brevane", "", nullptr, false);
    if (!link.linkOpen()) {
        say("not listening: " + link.linkError());
        return 4;
    }
    say("listening as Brevane");
    // The layout program's backward ECO file of a schematic opened here is asked for first.
    for (const auto& doc : app.documents())
        if (requestLayoutBackAnnotation(*doc, link.server()) == 0)
            say("back annotation asked: " + backwardEcoFileOf(doc->pathName()));
    // Each round waits up to 100 ms for requests, then looks at standard input without waiting.
    for (;;) {
        const int handled = link.server()->pump(
            [&](const std::string& request) {
                const companion::dispatchResult r = companion::dispatchCommand(request, &target);
                say("answered " + std::to_string(r.code) + ": " + request.substr(0, request.find(' ')));
                return companion::handlerResult{r.code, r.reply};
            },
            false, std::chrono::milliseconds(100));
        if (handled > 0)
            for (const std::string& s : target.selection())
                say("selected: " + s);
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (::poll(&in, 1, 0) > 0) {
            char buffer[256];
            // Input that arrives is read and dropped; end of input or a read error is what ends
            // the serving.
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                break;
        }
    }
    // What the requests changed (a back annotation) has nobody to save it afterwards: it is
    // saved here, as the headless run saves what its -e applied.
    for (const auto& doc : app.documents())
        if (doc->isModified() && !doc->pathName().empty()) {
            const int saved = doc->save();
            say(doc->pathName() +
                (saved == 0 ? ": saved" : ": not saved (error " + std::to_string(saved) + ")"));
            // Replaces a 4 left by a failed cross-probe.
            if (saved != 0)
                status = 3;
        }
    return status;
}

} // namespace capture
