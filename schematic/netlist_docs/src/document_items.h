#pragma once
// The adapted items, junctions and page of one loaded schematic page. A page's adapter is made
// when the flattening first asks for the page and lives until the page is unloaded (or the
// schematic's adapter goes); its items copy what the netlister reads (attributes, pins) once,
// and answer junctions and connections from the live model.

#include "capture/netlist/netlist_source.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace capture {

class documentPage;
class junction;
class page;
class schitem;

class documentItem : public sourceItem {
public:
    documentItem(schitem& item, sourceRole role, documentPage& owner);

    int id() const override;
    sourceRole role() const override { return role_; }
    char symbolType() const override { return type_; }
    int x() const override;
    int y() const override;
    const std::vector<sourceAttr>& attributes() const override { return attrs_; }
    const std::vector<sourcePin>& pins() const override { return pins_; }
    int signalsAtPin(int pin) const override;
    std::string view(const std::string& viewName) const override;
    void junctions(std::vector<const sourceJunction*>& out) const override;
    const pkgdef* package() const override;
    std::string symbolRefdes() const override;
    int markerType() const override;
    std::string probeText(const std::string& pathText) const override;

    schitem& item() const { return item_; }

private:
    schitem& item_;
    sourceRole role_;
    char type_ = 0;
    documentPage& owner_;
    std::vector<sourceAttr> attrs_;
    std::vector<sourcePin> pins_;
};

class documentJunction : public sourceJunction {
public:
    documentJunction(const junction& j, const documentPage& owner) : junction_(j), owner_(owner) {}
    int findConnection(const sourceEnd& from, sourceEnd& other) const override;

private:
    const junction& junction_;
    const documentPage& owner_;
};

class documentPage : public sourcePage {
public:
    explicit documentPage(page& pg);

    bool invalid() const override;
    bool simulationOnly() const override;
    int checkElectricalRules() override;
    const std::vector<const sourceItem*>& parts() const override { return parts_; }
    const std::vector<const sourceItem*>& viewPoints() const override { return viewPoints_; }
    const std::vector<const sourceItem*>& ports() const override { return ports_; }
    const std::vector<const sourceItem*>& markers() const override { return markers_; }
    void allJunctions(std::vector<const sourceJunction*>& out) const override;

    page& model() const { return page_; }
    // The adapted item of a model item (any version of it: versions share their id), or null.
    const documentItem* itemOf(const schitem* item) const;
    // The adapted junction of a live junction of the page, or null.
    const documentJunction* junctionOf(const junction* j) const;

private:
    void addList(const class pageItemList& list, sourceRole role, std::vector<const sourceItem*>* into);

    page& page_;
    std::vector<std::unique_ptr<documentItem>> items_;
    std::vector<std::unique_ptr<documentJunction>> junctions_;
    std::unordered_map<uint32_t, const documentItem*> byId_;
    std::unordered_map<const junction*, const documentJunction*> byJunction_;
    std::vector<const sourceItem*> parts_, viewPoints_, ports_, markers_;
};

} // namespace capture
