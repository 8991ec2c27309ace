#pragma once
// Designs built in memory for the netlister's tests and benchmark: schematic files of pages with
// parts, ports, wires, buses and junctions, answered through the netlister's source interface.

#include "capture/netlist/netlist_source.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace capture::fixture {

class memItem : public sourceItem {
public:
    int itemId = 0;
    sourceRole itemRole = sourceRole::part;
    char type = 'p';
    int px = 0, py = 0;
    std::vector<sourceAttr> attrs;
    std::vector<sourcePin> pinList;
    std::map<std::string, std::string> views;
    std::vector<const sourceJunction*> attached;
    int signals = 1;
    const pkgdef* packageDefinition = nullptr; // the package the part is bound to, if any

    int id() const override { return itemId; }
    sourceRole role() const override { return itemRole; }
    char symbolType() const override { return type; }
    int x() const override { return px; }
    int y() const override { return py; }
    const std::vector<sourceAttr>& attributes() const override { return attrs; }
    const std::vector<sourcePin>& pins() const override { return pinList; }
    int signalsAtPin(int) const override { return signals; }
    std::string view(const std::string& name) const override;
    void junctions(std::vector<const sourceJunction*>& out) const override {
        out.insert(out.end(), attached.begin(), attached.end());
    }
    memItem& attr(const std::string& name, const std::string& value);
    const pkgdef* package() const override { return packageDefinition; }
    int markerType() const override;
    std::string probeText(const std::string& pathText) const override;
};

class memJunction : public sourceJunction {
public:
    sourceEnd a, b;
    bool corrupt = false;
    int findConnection(const sourceEnd& from, sourceEnd& other) const override;
};

class memPage : public sourcePage {
public:
    bool invalidPage = false;
    bool simOnly = false;
    int erc = 0;
    std::vector<const sourceItem*> partItems, viewPointItems, portItems, markerItems;
    std::vector<std::unique_ptr<memItem>> items;
    std::vector<std::unique_ptr<memJunction>> junctionList;

    bool invalid() const override { return invalidPage; }
    bool simulationOnly() const override { return simOnly; }
    int checkElectricalRules() override { return erc; }
    const std::vector<const sourceItem*>& parts() const override { return partItems; }
    const std::vector<const sourceItem*>& viewPoints() const override { return viewPointItems; }
    const std::vector<const sourceItem*>& ports() const override { return portItems; }
    const std::vector<const sourceItem*>& markers() const override { return markerItems; }
    void allJunctions(std::vector<const sourceJunction*>& out) const override {
        for (const auto& j : junctionList)
            out.push_back(j.get());
    }

    // A part with a REFDES and pins named as given ("A", "D[0-3]"); ids count up from 1.
    memItem& part(const std::string& refdes, const std::vector<std::string>& pins, char type = 'p');
    // A hierarchical block: a part whose view "SCHEMATIC" names a schematic file.
    memItem& block(const std::string& refdes, const std::string& file, const std::vector<std::string>& pins);
    memItem& port(char kind, const std::string& label, char pinErc = 'b');
    memItem& wire(const std::string& label = {});
    // A probe marker on a node, of a marker type.
    memItem& marker(const std::string& node, int type);
    memItem& bus(const std::string& label);
    // A junction between two ends (pin -1 for a wire or bus).
    memJunction& join(memItem& x, int xPin, memItem& y, int yPin, int xMember = -1, int yMember = -1);
    // Pin i of x and pin k of y joined through a new wire (with an optional label).
    memItem& connect(memItem& x, int xPin, memItem& y, int yPin, const std::string& label = {});

private:
    memItem& add(sourceRole role, char type);
    int nextId_ = 1;
};

struct memFile {
    std::vector<std::unique_ptr<memPage>> pages;
    std::vector<bool> loaded;     // which pages are in memory
    std::vector<int> loadResults; // what loading each page answers
    int setup = 0;
    bool fpga = false;

    memPage& addPage();
};

class memDesign;

class memSchematic : public sourceSchematic {
public:
    memDesign* design = nullptr;
    memFile* file = nullptr;
    std::string filePath;
    memSchematic* rootSchematic = nullptr;
    std::string hierText, instanceText, locationText;
    bool hierarchical = false;

    std::string path() const override { return filePath; }
    std::string fileName() const override;
    int pageCount() const override { return static_cast<int>(file->pages.size()); }
    sourcePage* pageInMemory(int n) override;
    int loadPage(int n, sourcePage** out) override;
    void unloadPage(int n) override;
    int setupFlags() const override { return file->setup; }
    bool isRoot() const override { return rootSchematic == this; }
    sourceSchematic& root() override { return *rootSchematic; }
    std::string instanceLocation() const override { return locationText; }
    std::string instancePathText() const override { return instanceText; }
    std::string hierarchyPathText() const override { return hierText; }
    bool isFpgaImplementation() const override { return file->fpga; }
    bool hierarchicalFormat() const override { return rootSchematic->hierarchical; }
    std::string childSchematicPath(const std::string& viewValue) const override { return viewValue; }
    bool fileExists(const std::string& p) const override;
    int openChild(const std::string& file, const std::string& instancePath, const std::string& level,
                  sourceSchematic** out) override;
    void releaseChild(sourceSchematic* child) override;
};

// A set of schematic files by path; the first one added is the root.
class memDesign {
public:
    memFile& addFile(const std::string& path);
    memSchematic& root();
    std::map<std::string, memFile> files;
    int openResult = 0; // what opening a child answers besides success (1027 ...)
    int openCount = 0;

private:
    friend class memSchematic;
    std::string rootPath_;
    std::unique_ptr<memSchematic> root_;
    std::vector<std::unique_ptr<memSchematic>> children_;
};

} // namespace capture::fixture
