#include "pcb/shell/companion_receiver.h"

#include "boarddb/components.h"
#include "boarddb/nets.h"
#include "boarddb/record_kinds.h"
#include "pcb/selection.h"

#include <cstdio>
#include <poll.h>
#include <strings.h>
#include <unistd.h>

namespace pcb {

namespace cc = companion;
using boarddb::DbKind;

namespace {

std::function<void()>& sessionListReload() {
    static std::function<void()> reload;
    return reload;
}

std::vector<CrossProbeItem>& selectionStore() {
    static std::vector<CrossProbeItem> items;
    return items;
}

// "COMPONENT R1", "NET N1", or a bare component name.
CrossProbeItem lookUp(const std::string& token) {
    CrossProbeItem item;
    std::string name = token;
    bool netOnly = false, compOnly = false;
    if (strncasecmp(token.c_str(), "COMPONENT ", 10) == 0) {
        name = token.substr(10);
        compOnly = true;
    } else if (strncasecmp(token.c_str(), "NET ", 4) == 0) {
        name = token.substr(4);
        netOnly = true;
    }
    item.name = name;
    if (name.empty())
        return item;
    if (!netOnly) {
        if (const int32_t id = CompFind(name.c_str()); id > 0) {
            item.kind = DbKind::Comp;
            item.id = id;
            return item;
        }
    }
    if (!compOnly) {
        if (const int32_t id = NetFind(name.c_str()); id > 0) {
            item.kind = DbKind::Net;
            item.id = id;
        }
    }
    return item;
}

} // namespace

void setSessionListReload(std::function<void()> reload) {
    sessionListReload() = std::move(reload);
}

const std::vector<CrossProbeItem>& crossProbeSelection() {
    return selectionStore();
}

cc::handlerResult handleCompanionRequest(const std::string& request) {
    const std::vector<std::string> tokens = cc::requestTokens(request);
    if (tokens.size() == 1 && tokens[0] == cc::kReloadSessions) {
        if (sessionListReload())
            sessionListReload()();
        return {0, "reloaded"};
    }
    if (tokens.size() < 2 || strcasecmp(tokens[0].c_str(), "Select") != 0)
        return {cc::kInvalidRequest, "NimbPCB takes Select requests only"};
    std::vector<CrossProbeItem>& found = selectionStore();
    found.clear();
    std::string names;
    for (size_t i = 2; i < tokens.size(); ++i) {
        if (i == tokens.size() - 1 && tokens[i] == "OK")
            break;
        const CrossProbeItem item = lookUp(tokens[i]);
        if (item.id == 0)
            continue;
        found.push_back(item);
        names += item.name + "\n";
    }
    if (found.empty())
        return {2659, "No parts found matching the criteria."};
    SelectionHighlightSet(static_cast<int16_t>(found.front().kind), static_cast<int16_t>(found.front().id),
                          0);
    SendProbe(found.front().kind, found.front().id, 0);
    return {0, names};
}

bool CompanionReceiver::open(std::string& error) {
    server_ = cc::companionServer::listen(cc::kLayoutProgram, error);
    return server_ != nullptr;
}

int CompanionReceiver::pump(bool busy, std::chrono::milliseconds wait) {
    return server_ ? server_->pump(handleCompanionRequest, busy, wait) : 0;
}

std::string selectionLine() {
    std::string names;
    for (const CrossProbeItem& item : crossProbeSelection())
        names += (names.empty() ? "" : " ") + item.name;
    return "selected: " + names;
}

void serveCrossProbesUntilInputEnds() {
    CompanionReceiver receiver;
    std::string error;
    if (!receiver.open(error)) {
        std::printf("not listening: %s\n", error.c_str());
        std::fflush(stdout);
        return;
    }
    std::printf("listening as Wendaro\n");
    std::fflush(stdout);
    for (;;) {
        if (receiver.pump(false, std::chrono::milliseconds(100)) > 0) {
            std::printf("%s\n", selectionLine().c_str());
            std::fflush(stdout);
        }
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (::poll(&in, 1, 0) > 0) {
            char buffer[256];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                return;
        }
    }
}

} // namespace pcb
