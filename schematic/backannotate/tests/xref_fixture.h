#pragma once
// The cross-reference of the translator tests' design: two NAND gates of U1, one of U2, and R1.
#include "capture/backannotate/eco_translator.h"
#include "capture/design_document.h"
#include "capture/message_log.h"
#include "capture/schematic.h"
#include "capture/target_attr.h"
#include "capture/zfile.h"
#include "item_fixture.h"
#include "tsn_test/support.h"

#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace capture::test {

inline xrfFile* addFixtureXref(schematic& sch) {
    xrfFile* xrf = designData(sch).xref.get();
    if (!xrf)
        return nullptr;
    xrf->add({"1;1:", "U1", "A", "7400", "DIP14"});
    xrf->add({"1;2:", "U1", "B", "7400", "DIP14"});
    xrf->add({"1;3:", "U2", "A", "7400", "DIP14"});
    xrf->add({"1;4:", "R1", "", "R", ""});
    return xrf;
}

// "<key>|<name>=<value>" of every target attribute, in order.
inline std::vector<std::string> targetTexts(const schematic& sch) {
    std::vector<std::string> out;
    for (list2pNode* n = sch.targets.head; n; n = n->next) {
        auto* t = static_cast<targetAttr*>(static_cast<attribute*>(n->item));
        out.push_back(t->targetPath() + "|" + t->name() + "=" + t->value());
    }
    return out;
}

// The texts of the message log's records; the log is emptied.
inline std::vector<std::string> takeLogTexts(schematic& sch) {
    std::vector<std::string> out;
    for (const logRecord& r : sch.getMessageLog()->records)
        out.push_back(r.text);
    sch.getMessageLog()->records.clear();
    return out;
}

// A schematic with the fixture cross-reference, message boxes answered Ok; runs of a format
// over a change file, and what they leave: target attributes, log records.
class translatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        xrf = addFixtureXref(fx.sch);
        ASSERT_NE(xrf, nullptr);
        boxes = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            shownBoxes.push_back(r.text);
            return platform::MbResult::Ok;
        });
    }
    void TearDown() override { platform::setMessageBoxSink(boxes); }
    // The cross-reference as the fixture made it, for the next case of a table.
    void addFixtureXrefAgain() {
        xrf->entries.clear();
        addFixtureXref(fx.sch);
    }

    // Runs the holder of a format over a change file with that text.
    int run(const std::string& text, const char* format = "TORVY") {
        const auto path = dir.path() / "board.eco";
        tsn::test::writeFile(path, text);
        zfile file(path.string(), "r");
        return ecoTranslatorHolder(fx.sch, &file, format).run(nullptr);
    }
    // "<key>|<name>=<value>" of every target attribute, in order.
    std::vector<std::string> targets() const { return targetTexts(fx.sch); }
    std::vector<std::string> logTexts() { return takeLogTexts(fx.sch); }
    std::string entryKey(const std::string& refdesGate) const {
        std::string key;
        return xrf->findKey(refdesGate, key) == 0 ? key : "-";
    }

    itemFixture fx;
    xrfFile* xrf = nullptr;
    tsn::test::TempDir dir{"capture-translator-"};
    platform::MessageBoxSink boxes;
    std::vector<std::string> shownBoxes;
};

} // namespace capture::test
