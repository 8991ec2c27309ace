#pragma once
// The page item that carries one graphic (rectangle, circle, arc, polyline, picture, text box)
// on a schematic page. It owns its graphic, keeps its location on the graphic's origin and forwards editing,
// drawing and hit testing to it. Its page line is the graphic's line prefixed by the graphic's
// letter and the item id.

#include "capture/item_twin.h"
#include "capture/schitem.h"

#include <memory>

namespace capture {

class schGraph : public schitem {
public:
    schGraph() = default;
    // Holds a clone of the graphic.
    explicit schGraph(const gprim& graphic);
    schGraph(const schGraph& other);
    ~schGraph() override;

    schGraph* setGraphic(const gprim* graphic);

    void setPos(const zpoint& p) override;
    int addToPage(pageStore* pg, list2p* deleted) override;
    int removeFromPage(pageStore* pg, list2p* deleted) override;
    schitem* clone() const override;
    int hasGraphic() const override { return graphic_ != nullptr; }
    gprim* cloneGraphic() const override;
    gprim* getGraphic() const override { return graphic_.get(); }
    int resizeBlock(const zpoint&, const gprim*) override { return 1; }
    int setBlockBox(const gprim* graphic, pageStore* pg) override;
    int moveBy(const zpoint& offset) override;
    int graphicCanRotate() const override;
    int graphicCanMirror() const override;
    int rotateFits(const zpoint* pivot, const zpoint* offset) override;
    int mirrorFits(const zpoint* pivot, const zpoint* offset) override;
    int editProperties(schematic* sch, pageStore* pg, int flag, int segment) override;
    int invalidateExtent() override;
    int rotate90(const zpoint* pivot) override;
    int mirror(const zpoint* pivot) override;
    schitem* isInsideBox(const zbox& box, int flag) override;
    schitem* hitTest(const zpoint& p, int tolerance, int* out, list2p* hits) override;
    int drawDragImage(int dx, int dy) override;
    int drawDragImageFor(int flag) override;
    int drawItem(const zbox* clip) override;
    int eraseItem(const zbox* clip) override;
    char* readLine(zfile* file, char* line, int size, int* status) override;
    int writeLine(zfile* file) override;
    void getBounds(zbox* out) const override;
    schitem* makeUndoCopy(pageStore* pg) override;
    schitem* makeDeletedTwin(pageStore* pg) override;
    int registerWithPage(pageStore* pg) override;
    int revertVersion(pageStore* pg) override;
    // ---- schGraph branch ----
    virtual int setLayer(int layerIndex);

private:
    std::unique_ptr<gprim> graphic_;
};

// The twin that records a graphic item's deletion: no graphic, and the deleted-twin flag like
// every other twin, so that the page finds it again and skip-twin walks leave it out.
class delSchGraph : public itemTwin<schGraph, delSchGraph> {
public:
    delSchGraph() = default;
};

} // namespace capture
