/*
 * Exchanges selections between the board editor and the schematic program. An incoming request is
 * split into tokens, each name is looked up in the board, and the matches are stored and the first
 * one highlighted; in the other direction a selected part or net becomes a Select request. The
 * reload callback, the sending switch, the handling flag and the stored selection are
 * function-local statics shared by both directions. CompanionReceiver must be opened before pump()
 * can deliver requests to the handler.
 */
#include "pcb/shell/companion_receiver.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/free_vias.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/selection.h"

#include <cstdio>
#include <poll.h>
#include <strings.h>
#include <unistd.h>

namespace pcb {

namespace cc = companion;
using boarddb::DbKind;

namespace {

// Empty until setSessionListReload() fills it, so the handler tests it before calling.
std::function<void()>& sessionListReload() {
    static std::function<void()> reload;
    return reload;
}

// Only crossProbeAnnounced() looks at this switch; a direct call of crossProbeToSchematic() sends
// even when it is off.
bool& sendingOn() {
    static bool on = false;
    return on;
}

// Set while a request of the schematic program is handled: what it selects is not sent back.
bool& handlingRequest() {
    static bool handling = false;
    return handling;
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
    // The compared length includes the blank, so "component R1" leaves "R1" and a part named
    // "COMPONENT5" still counts as a bare name.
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
    // For a bare name parts are tried before nets, so a net that shares its name with a part is
    // reached only through the "NET " prefix.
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
    // With no match the item still goes back with its name; the handler recognises it by an id of
    // 0.
    return item;
}

// "<designator>.<pin name>" of the first pin of a part the net's connections end on; empty
// when they end on none. The schematic finds the net by it: its own net names are not the
// board's for nets it named itself.
std::string firstPinOfNet(int32_t net) {
    std::vector<uint8_t> conn(static_cast<size_t>(boarddb::ConnRec::bufferSize));
    // Walks the net's connections until the id 0 that ends the list, trying the from end before
    // the to end of each.
    for (int32_t c = ConnNetFirst(net); c != 0; c = ConnNetNext(c)) {
        ConnGet(c, conn.data());
        const std::pair<int16_t, int16_t> ends[] = {
            {boarddb::getField(conn.data(), boarddb::ConnRec::fromComp),
             boarddb::getField(conn.data(), boarddb::ConnRec::fromPin)},
            {boarddb::getField(conn.data(), boarddb::ConnRec::toComp),
             boarddb::getField(conn.data(), boarddb::ConnRec::toPin)}};
        for (const auto& [comp, pin] : ends) {
            // Ends without a part or pin number and ends on free vias have no designator and pin
            // name to report.
            if (comp <= 0 || pin <= 0 || FrViaIsFreeVia(comp, FrViaMaskBoth) == 1)
                continue;
            uint8_t record[boarddb::CompRec::size] = {};
            CompGet(comp, record);
            const int16_t footprint = boarddb::getField(record, boarddb::CompRec::footprint);
            // The pin number is checked against the footprint's pad count before the pad is
            // fetched. Without a pad the pin name is null and the search moves on to the next end.
            const auto* pad = footprint > 0 && pin <= SymPads(footprint)
                                  ? static_cast<const uint8_t*>(SymGetPadPtr(footprint, pin))
                                  : nullptr;
            const char* part = NameStr(boarddb::getField(record, boarddb::CompRec::name));
            const char* pinName = pad ? NameStr(boarddb::getField(pad, boarddb::SymPad::pinName)) : nullptr;
            if (part && *part && pinName && *pinName)
                return std::string(part) + "." + pinName;
        }
    }
    return {};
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
    // Must come before the size check below, which would refuse this one-token request. It answers
    // "reloaded" even when no callback is set.
    if (tokens.size() == 1 && tokens[0] == cc::kReloadSessions) {
        if (sessionListReload())
            sessionListReload()();
        return {0, "reloaded"};
    }
    if (tokens.size() < 2 || strcasecmp(tokens[0].c_str(), "Select") != 0)
        return {cc::kInvalidRequest, "NimbPCB takes Select requests only"};
    std::vector<CrossProbeItem>& found = selectionStore();
    // Cleared only after the request is accepted as a Select, so a refused one keeps the earlier
    // selection, while a Select that matches nothing leaves it empty.
    found.clear();
    std::string names;
    // Names begin at the third token; in the requests built below, the second is the board path.
    for (size_t i = 2; i < tokens.size(); ++i) {
        // "OK" ends the request only as the last token, so a part of that name earlier in the list
        // is still looked up.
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
    // Announced first, which draws the highlight of the object before off; then highlighted.
    handlingRequest() = true;
    SendProbe(found.front().kind, found.front().id, 0);
    handlingRequest() = false;
    // Only the first match is highlighted, though the reply and the stored selection hold them
    // all.
    SelectionHighlightSet(static_cast<int16_t>(found.front().kind), static_cast<int16_t>(found.front().id),
                          0);
    return {0, names};
}

bool crossProbeToSchematic(int32_t kind, int32_t id) {
    if (handlingRequest() || id <= 0 || (kind != DbKind::Comp && kind != DbKind::Net) || !designOpen())
        return false;
    DbRec h;
    DbGet(&h);
    std::string name;
    // An id beyond the count in the database header is never read; the name stays empty and the
    // function returns false further down.
    if (kind == DbKind::Comp && id <= h.compCount) {
        uint8_t comp[boarddb::CompRec::size] = {};
        CompGet(id, comp);
        name = NameStr(boarddb::getField(comp, boarddb::CompRec::name));
    } else if (kind == DbKind::Net && id <= h.netCount) {
        uint8_t net[boarddb::NetRec::size] = {};
        NetGet(id, net);
        name = NameStr(boarddb::getField(net, boarddb::NetRec::name));
    }
    // One token each, in double quotes: a name cannot carry one.
    std::erase(name, '"');
    if (name.empty() || !cc::findCompanionApp("Brevane"))
        return false;
    char board[1024] = {};
    GetActiveDatabaseName(board);
    std::string path = board;
    std::erase(path, '"');
    // For net GND with a pin 2 on R1 the finished request reads: Select "board path" "NET GND"
    // "PIN R1.2" OK.
    std::string request =
        "Select \"" + path + "\" \"" + (kind == DbKind::Comp ? "COMPONENT " : "NET ") + name + "\"";
    // A net is named with one of its pins as well, by which the schematic finds its wires.
    if (kind == DbKind::Net)
        if (std::string pin = firstPinOfNet(id); !pin.empty()) {
            std::erase(pin, '"');
            request += " \"PIN " + pin + "\"";
        }
    request += " OK";
    // True means that the request was delivered; what the schematic answered is not examined.
    return cc::sendRequest("Brevane", request, std::chrono::seconds(2)).delivered;
}

void setCrossProbeSending(bool on) {
    sendingOn() = on;
}

void crossProbeAnnounced() {
    if (sendingOn() && engine().currentWindow)
        crossProbeToSchematic(engine().currentWindow->probeKind, engine().currentWindow->probeId);
}

bool CompanionReceiver::open(std::string& error) {
    server_ = cc::companionServer::listen(cc::kLayoutProgram, error);
    return server_ != nullptr;
}

int CompanionReceiver::pump(bool busy, std::chrono::milliseconds wait) {
    // Without an open server this returns 0, the same as when nothing arrived, so it may be called
    // before open() or after it failed.
    return server_ ? server_->pump(handleCompanionRequest, busy, wait) : 0;
}

std::string selectionLine() {
    std::string names;
    // Names are joined by single blanks, as in "selected: R1 N1".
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
    // Output to a pipe is buffered in blocks, so without the flush a waiting reader would not see
    // the line in time.
    std::fflush(stdout);
    for (;;) {
        if (receiver.pump(false, std::chrono::milliseconds(100)) > 0) {
            std::printf("%s\n", selectionLine().c_str());
            std::fflush(stdout);
        }
        pollfd in{STDIN_FILENO, POLLIN, 0};
        // The zero timeout makes this a mere check, leaving the waiting to pump(). A closed input
        // also reports as ready, and read() then returns 0 and ends the loop; text that does
        // arrive is read and dropped.
        if (::poll(&in, 1, 0) > 0) {
            char buffer[256];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                return;
        }
    }
}

} // namespace pcb
