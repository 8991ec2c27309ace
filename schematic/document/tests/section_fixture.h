#pragma once
// Page sections written into files and read back through index entries of their own, over
// the model's item fixture (a schematic with one page and a small symbol and package library).

#include "capture/message_log.h"
#include "capture/page.h"
#include "capture/page_loc.h"
#include "capture/schematic.h"
#include "capture/zfile.h"

#include "item_fixture.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace capture::test {

struct sectionFixture : itemFixture {
    tsn::test::TempDir folder{"capture-page-section-"};
    int files = 0;

    std::string freshPath() { return (folder / ("page" + std::to_string(files++) + ".sch")).string(); }

    // The page's section, written into a file of its own; rc receives the writer's result.
    std::string writeSection(page& p, int* rc = nullptr) {
        const std::string path = freshPath();
        {
            zfile out(path, "w+b");
            int32_t length = -1;
            const int result = p.write(&out, &length);
            if (rc)
                *rc = result;
            EXPECT_EQ(out.close(), 0);
            if (result == 0) {
                EXPECT_EQ(length, static_cast<int32_t>(tsn::test::readFile(path).size()));
            }
        }
        // An empty file is deleted when its object goes.
        return tsn::test::tryReadFile(path).value_or("");
    }

    // A page read from a file through an index entry; the entry owns the page.
    struct readPage {
        std::unique_ptr<zfile> file;
        std::unique_ptr<pageLoc> entry;
        page* pg = nullptr;
        int rc = -1;
    };
    static constexpr int32_t kWholeText = INT32_MIN;
    // Reads the section that lies in the text at [offset, offset + length).
    readPage loadText(const std::string& text, int number = 1, int32_t offset = 0,
                      int32_t length = kWholeText) {
        const std::string path = freshPath();
        tsn::test::writeFile(path, text);
        readPage r;
        r.file = std::make_unique<zfile>(path, "r");
        r.entry = std::make_unique<pageLoc>(
            number, offset, length == kWholeText ? static_cast<int32_t>(text.size()) : length, "");
        r.entry->setSharedFile(r.file.get());
        r.pg = r.entry->adoptPage(std::make_unique<page>(&sch, r.entry.get()));
        r.rc = r.pg->load();
        return r;
    }

    // The codes the schematic's message log holds, oldest first; the log is emptied.
    std::vector<int> takeLogCodes() {
        std::vector<int> codes;
        for (const logRecord& r : sch.getMessageLog()->records)
            codes.push_back(r.code);
        sch.getMessageLog()->records.clear();
        return codes;
    }
    std::string logText() const {
        std::string all;
        for (const logRecord& r : const_cast<schematic&>(sch).getMessageLog()->records)
            all += std::to_string(r.code) + " " + r.text + "\n";
        return all;
    }
};

} // namespace capture::test
