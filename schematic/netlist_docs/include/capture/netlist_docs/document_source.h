#pragma once
// The schematic documents seen through the netlister's source interface: a design opened from
// its file (`schematic`) answers `sourceSchematic`, its pages `sourcePage`, the live parts, view
// points, ports, markers, wires and buses of a page `sourceItem`, and its junctions
// `sourceJunction`. Child schematics of blocks are opened through the list of open designs (the
// installed one, else a private one owned by the root's adapter), so a design already open in
// the editor is shared and not read again.
//
// An adapter never changes the design: pages it loads for a run are unloaded again by the
// flattening, pages already in memory stay as they are.

#include "capture/netlist/netlist_source.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace capture {

class page;
class schematic;
class schematicListMgr;
class vSchedSchematicListMgr;
class documentPage;

class documentSchematic : public sourceSchematic {
public:
    // The root of a run over `design`. `designs` is the list of open designs through which the
    // children are opened; null takes the installed one, or a private list when none is installed.
    explicit documentSchematic(schematic& design, schematicListMgr* designs = nullptr);
    ~documentSchematic() override;
    documentSchematic(const documentSchematic&) = delete;
    documentSchematic& operator=(const documentSchematic&) = delete;

    schematic& design() { return design_; }

    std::string path() const override;
    std::string fileName() const override;
    int pageCount() const override;
    sourcePage* pageInMemory(int n) override;
    int loadPage(int n, sourcePage** out) override;
    void unloadPage(int n) override;
    int setupFlags() const override;
    bool isRoot() const override { return root_ == this; }
    sourceSchematic& root() override { return *root_; }
    std::string instanceLocation() const override;
    std::string instancePathText() const override;
    std::string hierarchyPathText() const override;
    bool isFpgaImplementation() const override;
    bool hierarchicalFormat() const override;
    std::string childSchematicPath(const std::string& viewValue) const override;
    bool fileExists(const std::string& path) const override;
    int openChild(const std::string& file, const std::string& instancePath, const std::string& level,
                  sourceSchematic** out) override;
    void releaseChild(sourceSchematic* child) override;
    parameterTable subcircuitParameters() const override;

    // The adapted page of a loaded page of this design (made on first use), or null.
    documentPage* adapt(int n, page* pg);

private:
    documentSchematic(schematic& design, documentSchematic& root, schematicListMgr* designs);
    schematicListMgr* designs();

    schematic& design_;
    documentSchematic* root_;
    schematicListMgr* designs_ = nullptr;
    std::unique_ptr<vSchedSchematicListMgr> ownDesigns_; // the root's private list, when needed
    std::map<int, std::unique_ptr<documentPage>> pages_;
    std::vector<std::unique_ptr<documentSchematic>> children_;
};

} // namespace capture
