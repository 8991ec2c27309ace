#pragma once
// A page on which wires, buses and parts are drawn as the editor does it, written and read
// back as file lines, and checked with validate after every step.

#include "capture/bus.h"
#include "capture/item_strings.h"
#include "capture/junction.h"
#include "capture/message_log.h"
#include "capture/part.h"
#include "capture/port.h"
#include "capture/refused_lines.h"
#include "capture/wire.h"
#include "capture/zfile.h"

#include "item_fixture.h"
#include "page_lines.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace capture::test {

struct copperFixture : itemFixture {
    tsn::test::TempDir folder{"capture-copper-"};
    int fileCount = 0;

    // A new segment from a to b, numbered and kept by the edit, joined into the page.
    template <class Segment> Segment* draw(zpoint a, zpoint b) {
        auto* s = new Segment(&a);
        s->setEnd(b);
        s->id = pg->newItemId();
        pg->keepDeleted(s);
        list2p deleted;
        s->addToPage(pg, &deleted);
        pg->keepAllDeleted(deleted);
        if (!pg->inTransaction)
            pg->purgeDeletedTwins();
        return s;
    }
    wireseg* drawWire(zpoint a, zpoint b) { return draw<wireseg>(a, b); }
    busseg* drawBus(zpoint a, zpoint b) { return draw<busseg>(a, b); }

    part* placePart(symdef* sym, int32_t x, int32_t y) {
        auto* p = new part(sym->getName(), sym, "h", x, y, pg->newItemId(), pg);
        p->addToPage(pg, nullptr);
        return p;
    }
    port* placePort(symdef* sym, int32_t x, int32_t y, const char* label) {
        auto* p = new port(sym->getName(), sym, "h", x, y, pg->newItemId(), pg);
        if (label)
            p->assignAttributes(nullptr, new attribute(akLABEL, label, 14), pg, &sch);
        p->addToPage(pg, nullptr);
        return p;
    }

    // Removes the segment through the point as the editor does: its version in the running edit
    // leaves the page and is retired. False when there is none.
    bool removeSegmentAt(pageItemList& list, zpoint p) {
        copper* c = copperAt(list, p);
        auto* s = c ? dynamic_cast<segment*>(c->segmentAt(p)->currentVersion(pg)) : nullptr;
        if (!s)
            return false;
        list2p deleted;
        s->removeFromPage(pg, &deleted);
        pg->keepAllDeleted(deleted);
        retireItem(pg, nullptr, s);
        return true;
    }

    // Runs one edit as a command does: a transaction, checkpointed before the change.
    void edit(const std::function<void()>& change) {
        pageTransaction t(pg);
        t.checkpoint();
        change();
        t.setCommit();
    }

    // The live wires (or buses) of the page.
    std::vector<copper*> coppers(pageItemList& list) const {
        std::vector<copper*> out;
        pageItemListIter it(&list);
        for (schitem* item = it.first(1); item; item = it.next(1))
            out.push_back(item->getCopper());
        return out;
    }
    // The live copper that holds a segment through the point.
    copper* copperAt(pageItemList& list, zpoint p) const {
        for (copper* c : coppers(list))
            if (c->segmentAt(p))
                return c;
        return nullptr;
    }
    int liveJunctions() const {
        int n = 0;
        for (const list2pNode* node = pg->junctions.items.head; node; node = node->next)
            n += isLiveAt(static_cast<schitem*>(node->item), pg, false) ? 1 : 0;
        return n;
    }

    // The page's parts, ports, wires, buses and junctions as file lines.
    std::string pageText(page* p = nullptr) {
        if (!p)
            p = pg;
        const std::string file = (folder / ("page" + std::to_string(fileCount++) + ".sch")).string();
        zfile out(file, "w");
        EXPECT_EQ(writeItemLines(*p, out), 0);
        EXPECT_EQ(out.close(), 0);
        return tsn::test::tryReadFile(file).value_or("");
    }
    // Reads items and junctions from text into a page and connects them; the first error.
    int readText(const std::string& text, page& into, list2p* fixups = nullptr) {
        const std::string file = (folder / ("in" + std::to_string(fileCount++) + ".sch")).string();
        tsn::test::writeFile(file, text);
        zfile in(file, "r");
        return readItemLines(into, in, fixups);
    }

    // validate over every item of the page; the messages of the failures.
    std::vector<std::string> invalidReports() {
        civReport::take();
        std::vector<std::string> out;
        if (!pg->validateLists())
            out.emplace_back("page lists");
        for (const auto& e : civReport::take())
            out.push_back(e.message);
        return out;
    }
};

} // namespace capture::test
