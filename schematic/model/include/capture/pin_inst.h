#pragma once
// One pin of a placed electrical part: its connection point on the page, the pin number shown
// after packaging and the attributes attached to this pin alone.

#include "capture/attr_list.h"
#include "graphics/geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace capture {

class pindef;

// Where the owning part stands: position, symbol origin (may be null), rotation, mirror.
struct pinPlacement {
    zpoint position;
    const zpoint* symbolOrigin = nullptr;
    int32_t rotation = 0;
    bool mirrored = false;
};

constexpr int32_t errAttributeNotChangeable = 2893;

class pinInst {
public:
    pinInst() = default;
    pinInst(const pinInst&) = delete;
    pinInst& operator=(const pinInst&) = delete;
    ~pinInst();

    void bindToPin(pindef* def);
    void setPinNumber(const char* number);
    const char* pinNumber() const { return pinNumber_ ? pinNumber_->c_str() : nullptr; }
    const char* pinName() const;
    void copyFrom(const pinInst& other);
    void addAttributeCopy(const attribute& attr);
    int setAttribute(const attribute& attr, const pinPlacement& at);
    void placeAttribute(attribute& attr, const pinPlacement& at);
    void placeAllAttributes(const pinPlacement& at);
    int replaceAttribute(attribute* oldAttr, attribute* newAttr);
    int removeAttribute(attribute* attr);
    attribute* findLike(const attribute& attr) const;
    attribute* findByName(const char* name) const;
    attribute* findAttributeAt(const zpoint& p, hitRecord* hit);
    void moveAttributeTo(attribute& attr, int32_t x, int32_t y);
    void attributeBox(attribute& attr, zpoint& out);
    void drawAttributeInverted(attribute& attr, const zpoint& offset);
    void drawAttributeInverted2(attribute& attr, const zpoint& offset);
    void updateAttributeExtents();
    void finalizeVersion();
    void clearAttributeValues();
    int32_t showLayerAttributes(int32_t layer, bool show);
    int32_t countLayerAttributes(int32_t layer, int32_t& state) const;
    int invalidateAttributes(const zbox* clip, int flag);
    void drawAttribute(attribute& attr, const pinPlacement& at, const zbox* clip, bool sim);
    void eraseAttribute(attribute& attr, const pinPlacement& at, bool sim);
    int drawAllAttributes(const pinPlacement& at, const zbox* clip, bool sim);
    int eraseAllAttributes(const pinPlacement& at, bool sim);

    // The pin's inner end and connection point for a placement; false when unbound.
    bool pinEnds(const pinPlacement& at, zpoint& inner, zpoint& connection) const;

    attrList* attributes() const { return attrs_.get(); }
    attrList& ensureAttributes();

    pindef* def = nullptr;
    int32_t x = 0;
    int32_t y = 0;

private:
    void drawOne(attribute& attr, const pinPlacement& at, const zbox* clip, bool sim, bool drawFlag);

    std::optional<std::string> pinNumber_;
    std::unique_ptr<attrList> attrs_;
};

} // namespace capture
