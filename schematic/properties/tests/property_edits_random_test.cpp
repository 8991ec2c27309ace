// Random property edits through the pane on a generated page, and the same edits made directly
// on a second copy's items: the two saved pages hold the same parts with the same property
// lines, the file passes the independent reader, and Undo takes every edit back.
#include "capture/commands.h"
#include "capture/option_dialogs/add_attribute_dlg.h"
#include "capture/properties/properties_pane.h"

#include "capture/attr_list.h"
#include "capture/display_layer.h"
#include "capture/error_reporter.h"
#include "editor_session.h"
#include "schematic_file_check.h"

#include <cstdlib>
#include <random>

namespace capture {
namespace {

// A page's text with the property lines of each item in sorted order (the order in which an
// item lists its properties is not part of the comparison) and the status line left out.
std::string normalisedPage(const std::string& pageText) {
    std::istringstream in(pageText);
    std::string line, out;
    std::vector<std::string> props, parts;
    bool inParts = false;
    std::string block;
    const auto flush = [&] {
        std::sort(props.begin(), props.end());
        for (const std::string& p : props)
            block += p + "\n";
        props.clear();
        if (inParts)
            parts.push_back(block);
        else
            out += block;
        block.clear();
    };
    while (std::getline(in, line)) {
        if (line.rfind("a ", 0) == 0) {
            props.push_back(line);
            continue;
        }
        flush();
        if (line.rfind("@", 0) == 0) {
            // The parts of the page in the order of their numbers.
            std::sort(parts.begin(), parts.end());
            for (const std::string& p : parts)
                out += p;
            parts.clear();
            inParts = line == "@parts";
            out += line + "\n";
            continue;
        }
        block = line + "\n";
    }
    flush();
    for (const std::string& p : parts)
        out += p;
    return out;
}

// An item's properties as "name=value layers", sorted.
std::vector<std::string> propertiesOf(schitem* item) {
    std::vector<std::string> out;
    if (item && item->attrs)
        for (attribute* a : *item->attrs) {
            int32_t valueLayer = 0, nameLayer = 0;
            a->getStyle(&valueLayer, &nameLayer, nullptr, nullptr, nullptr, nullptr);
            out.push_back(std::string(a->name()) + "=" + a->value() + " " + std::to_string(valueLayer) + "/" +
                          std::to_string(nameLayer));
        }
    std::sort(out.begin(), out.end());
    return out;
}

struct twinWindow {
    CVschedDoc doc;
    grImage image{1000, 700};
    std::unique_ptr<schView> view;
    testHost host;
    std::unique_ptr<schAct> act;
    bool open(const std::filesystem::path& file) {
        if (!doc.OnOpenDocument(file.string()))
            return false;
        view = std::make_unique<schView>(doc);
        view->attach(&image);
        if (view->showPage(1) != 0)
            return false;
        act = std::make_unique<schAct>(doc, *view, host);
        return true;
    }
    page& pg() { return *view->currentPage(); }
};

struct randomPaneEdits : editorSession {
    std::mt19937 rng;
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    std::vector<uint32_t> placedIds;

    // A page of random parts placed by the editor beside the example's circuit.
    void generatePage(int count) {
        std::set<std::pair<int, int>> used;
        const char* names[] = {"R", "C", "LM358"};
        while (static_cast<int>(placedIds.size()) < count) {
            const zpoint at{500 + 100 * pick(7), 450 + 100 * pick(4)};
            if (!used.insert({at.x, at.y}).second)
                continue;
            host.part = names[pick(3)];
            commands.run(*act, cmd::placePart);
            clickAt(at);
            doubleClickAt(at);
            act->getState()->selection.clear();
            for (schitem* item : itemsOf(pg().parts))
                if (item->getPos()->x == at.x && item->getPos()->y == at.y)
                    placedIds.push_back(item->id);
        }
    }
};

const char* const userNames[] = {"VALUE", "TOL", "NOTE", "MFR"};

std::string randomValue(std::mt19937& rng) {
    static const char* const words[] = {"1k", "47k", "2u2", "5%", "ACME", "n/a", "10 pF", "X"};
    return words[std::uniform_int_distribution<int>(0, 7)(rng)];
}

// The same edit made on the twin's item without the pane, transaction or selection.
void editOnModel(schitem& item, page& pg, schematic* sch, int op, const std::string& name,
                 const std::string& value) {
    attribute* a = attributeNamed(item, name);
    switch (op) {
    case 0: // value
        if (a && a->value() != value) {
            attribute* copy = a->cloneAttribute();
            copy->flags = ((copy->flags & ~uint32_t(afInherited)) | afDeletable | afChanged) & ~uint32_t(afAnnotated);
            copy->setValue(value.c_str());
            item.assignAttributes(nullptr, copy, &pg, sch);
        }
        break;
    case 1: { // add
        if (!item.attrs)
            break;
        for (attribute* own : *item.attrs)
            if (strcasecmp(own->name(), name.c_str()) == 0)
                return;
        auto* fresh = new attribute(name.c_str(), value.c_str());
        fresh->setLayers(LAYER_ATTRIBUTES, LAYER_ATTRIBUTES);
        fresh->flags = (fresh->flags | afDeletable | afChanged) & ~uint32_t(afAnnotated);
        fresh->updateExtent();
        item.assignAttributes(nullptr, fresh, &pg, sch);
        break;
    }
    case 2: // delete
        if (a && (a->flags & afDeletable)) {
            item.removeAttribute(a, &pg, 0);
            // Without a page edit nothing keeps the removed attribute for an undo.
            if (attributeNamed(item, name) != a && a->ownedByHolder())
                delete a;
        }
        break;
    case 3: // hide the value, or show it on the properties layer
        if (a) {
            a = item.ownCopyOf(a);
            a->setLayers(value.empty() ? 0 : (a->valueLayer ? a->valueLayer : LAYER_ATTRIBUTES), 0);
            a->updateExtent();
        }
        break;
    }
}

TEST_F(randomPaneEdits, PaneEditsSaveAsTheSameEditsOnTheModel) {
    const char* seedText = std::getenv("TSN_SEED");
    const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : 20261216u;
    rng.seed(seed);
    SCOPED_TRACE("seed " + std::to_string(seed) + " (TSN_SEED repeats a run)");
    generatePage(10);
    ASSERT_EQ(placedIds.size(), 10u);
    commands.run(*act, cmd::save);
    const std::string generated = firstPageText(readText(file));
    const std::filesystem::path twinFile = dir.path() / "twin" / "preamp.sch";
    std::filesystem::create_directories(twinFile.parent_path());
    for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
        std::filesystem::copy_file(dir.path() / f, twinFile.parent_path() / f);
    twinWindow twin;
    ASSERT_TRUE(twin.open(twinFile));

    scriptedDialogs dialogs;
    propertiesPaneModel pane;
    pane.follow(act->getState());
    const bool mutedWas = errorReporter::setMuted(true);
    int edits = 0;
    for (int step = 0; step < 40; ++step) {
        // A random selection of one to three placed parts, and a random current item.
        schSelection& sel = act->getState()->selection;
        sel.clear();
        std::vector<uint32_t> chosen;
        for (int n = 1 + pick(3); n > 0; --n) {
            const uint32_t id = placedIds[static_cast<size_t>(pick(static_cast<int>(placedIds.size())))];
            if (std::find(chosen.begin(), chosen.end(), id) == chosen.end()) {
                chosen.push_back(id);
                sel.selectItem(pg().findItemById(id));
            }
        }
        pane.refresh(true);
        for (int k = pick(3); k > 0; --k)
            pane.next();
        // One item is the current one whatever the index says.
        const int index = chosen.size() > 1 ? pane.currentItemIndex() : 0;
        const bool all = chosen.size() > 1 && pick(3) == 0;
        const int op = all ? 0 : pick(4);
        const std::string name = userNames[pick(4)];
        std::string value = randomValue(rng);
        const int levelBefore = pg().undoLevel;
        int done = 0;
        switch (op) {
        case 0:
            done = all ? pane.editAll(name, value) : pane.editSelected(name, value);
            break;
        case 1:
            dialogs.answer([&](dialog& d) {
                d.setItemText(CAddAttributeDlg::nameEdit, name);
                d.setItemText(CAddAttributeDlg::valueEdit, value);
            });
            done = pane.addProperty();
            dialogs.host.shown.clear();
            break;
        case 2:
            pane.chooseProperty(name);
            done = pane.deleteProperty();
            break;
        case 3:
            value = pick(2) ? "shown" : "";
            pane.chooseProperty(name);
            if (attributeNamed(*pg().findItemById(chosen[static_cast<size_t>(index)]), name)) {
                const int before = pg().undoLevel;
                pane.chooseShowMode(value.empty() ? showmode::none : showmode::value);
                done = pg().undoLevel != before;
            }
            break;
        }
        EXPECT_EQ(pg().undoLevel, levelBefore + (done ? 1 : 0)) << "step " << step << ": one undo level per edit";
        edits += done ? 1 : 0;
        // The twin: the same edit on the same items, straight on the model.
        for (size_t i = 0; i < chosen.size(); ++i) {
            if (!all && static_cast<int>(i) != index)
                continue;
            schitem* item = twin.pg().findItemById(chosen[i]);
            ASSERT_NE(item, nullptr);
            editOnModel(*item, twin.pg(), twin.doc.getSchematic(), op, name, value);
        }
        twin.pg().markModified(1);
        ASSERT_TRUE(pageValid()) << "step " << step;
        for (uint32_t id : chosen)
            ASSERT_EQ(propertiesOf(pg().findItemById(id)), propertiesOf(twin.pg().findItemById(id)))
                << "step " << step << " op " << op << " " << name << "=" << value << " item " << id << " of "
                << chosen.size() << " at " << index << (all ? " all" : "");
    }
    errorReporter::setMuted(mutedWas);
    EXPECT_GT(edits, 10);

    commands.run(*act, cmd::save);
    commands.run(*twin.act, cmd::save);
    const std::string mine = firstPageText(readText(file));
    EXPECT_EQ(normalisedPage(mine), normalisedPage(firstPageText(readText(twinFile))));
    const auto reader = test::checkSchematicFile(file);
    EXPECT_EQ(reader.exitCode, 0) << reader.output;

    // Undo takes every edit back.
    for (int i = 0; i < edits; ++i)
        commands.run(*act, cmd::undo);
    EXPECT_TRUE(pageValid());
    commands.run(*act, cmd::save);
    EXPECT_EQ(normalisedPage(firstPageText(readText(file))), normalisedPage(generated));
}

} // namespace
} // namespace capture
