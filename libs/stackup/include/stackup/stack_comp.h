#pragma once
// The stack components of a board's layer stackup, top of the board first: copper layers,
// dielectrics between them, solder masks, solder pastes and silkscreens. Each has the property
// record that the design stores for it (`_STACKCOMP_PROP`), its label text, its picture in the
// cross-section and the units its lengths are shown in.

#include <cairo.h>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace stackup {

class StackupEditorHost;

// Kind codes of stack components, also the kinds of the design layer table's entries.
enum StackKind : int32_t {
    KindUnusedLayer = 0, // layer table only: an unused routing layer
    KindCore = 1,
    KindPrepreg = 2,
    KindTopCopper = 3,
    KindInnerSignal = 4,
    KindBottomCopper = 5,
    KindPlane = 6,
    KindTopMask = 7,
    KindBottomMask = 8,
    KindTopPaste = 9,
    KindBottomPaste = 10,
    KindTopSilk = 11,
    KindBottomSilk = 12,
    KindDocumentation = 13, // layer table only
};

inline bool isCopper(int32_t kind) {
    return kind >= KindTopCopper && kind <= KindPlane;
}
inline bool isDielectric(int32_t kind) {
    return kind == KindCore || kind == KindPrepreg;
}

// The prepreg is spelt so in every name and stored text.
inline constexpr const char* PrepregName = "Prepeg";
inline constexpr const char* CoreName = "Core";

// What the design keeps of one stack component. Texts are kept whole here; the stored form cuts
// them at 255 characters.
struct _STACKCOMP_PROP {
    std::string nickName;
    int32_t kind = 0;
    std::string material;
    float thickness = 0;    // display units of the design
    float conductivity = 0; // mho/cm
    float thirdValue = 0;   // dielectric constant; a plane's pullback; a paste's pad oversize
    int32_t filmType = 0;   // 0 Positive, 1 Negative
    int32_t changePadSize = 0;
    friend bool operator==(const _STACKCOMP_PROP&, const _STACKCOMP_PROP&) = default;
};

// The stored text of a component (BoardDb's format of its kind; empty for a kind outside 1..12)
// and the properties read back from one.
std::string storageText(const _STACKCOMP_PROP& prop);
_STACKCOMP_PROP parseStorageText(const std::string& text);

// The library kind name a design layer of this kind carries ("TOP", "INNER", "BOT", "PLANE",
// "SMTOP" ... "SSBOT"); empty for other kinds.
const char* libraryKindName(int32_t kind);
// The fixed nick name of masks, pastes and silkscreens ("SMT" ... "SSB"); empty for others.
const char* fixedNickName(int32_t kind);
// Pixels a component of the kind adds to the cross-section: 75 top copper, 5 other copper,
// 15 dielectrics, 0 the rest.
int32_t pictureHeightOf(int32_t kind);

// Flags of the top copper and top solder mask: what their pictures show above them.
inline constexpr uint16_t FlagTopPaste = 0x1;
inline constexpr uint16_t FlagTopSilk = 0x2;

// The pictures of the cross-section, by resource number (109 to 122), owned by the editor.
using PictureMap = std::map<int32_t, cairo_surface_t*>;
// The picture a component of the kind with the flags draws, or 0 for none.
int32_t pictureOf(int32_t kind, uint16_t flags);

class PCB_StackComp {
public:
    virtual ~PCB_StackComp() = default;
    // Draws the component's picture at its position (nothing when it has none or the map lacks
    // a usable one).
    virtual void drawComp(cairo_t* dc, const PictureMap& pictures) const;
    virtual void setPos(int32_t x, int32_t y) {
        x_ = x;
        y_ = y;
    }
    virtual void getPos(int32_t* out) const {
        if (out) {
            out[0] = x_;
            out[1] = y_;
        }
    }
    // Runs the component's properties dialog through the host; nonzero when anything changed.
    virtual int editProp(StackupEditorHost& host, class CLayerStackEditor& editor) = 0;
    virtual void setNickName(const char* text) {
        if (text)
            prop_.nickName = text;
    }
    virtual void getNickName(std::string* out) const {
        if (out)
            *out = prop_.nickName;
    }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int32_t kind() const { return prop_.kind; }
    void setKind(int32_t kind) { prop_.kind = kind; }
    const std::string& nickName() const { return prop_.nickName; }
    const std::string& material() const { return prop_.material; }
    void setMaterial(const std::string& material) { prop_.material = material.substr(0, 255); }
    float thickness() const { return prop_.thickness; }
    void setThickness(float v) { prop_.thickness = v; }
    float conductivity() const { return prop_.conductivity; }
    void setConductivity(float v) { prop_.conductivity = v; }
    float thirdValue() const { return prop_.thirdValue; }
    void setThirdValue(float v) { prop_.thirdValue = v; }
    int32_t filmType() const { return prop_.filmType; }
    void setFilmType(int32_t v) { prop_.filmType = v; }
    int32_t changePadSize() const { return prop_.changePadSize; }
    void setChangePadSize(int32_t v) { prop_.changePadSize = v; }
    _STACKCOMP_PROP properties() const { return prop_; }
    void setProperties(const _STACKCOMP_PROP& p) { prop_ = p; }
    int32_t pictureHeight() const { return pictureHeight_; }
    uint16_t flags() const { return flags_; }
    void setFlags(uint16_t f) { flags_ = f; }
    int32_t x() const { return x_; }
    int32_t y() const { return y_; }

    // The display unit of the design, copied in when the component enters the list.
    struct Units {
        std::string text = "mils";
        std::string name = "Mills";
        int32_t width = 7;
        int32_t precision = 0;
        double step = 50.0;
    };
    const Units& units() const { return units_; }
    void setUnits(const Units& u) { units_ = u; }

protected:
    explicit PCB_StackComp(const _STACKCOMP_PROP& prop);

    std::string name_;
    _STACKCOMP_PROP prop_;
    int32_t pictureHeight_ = 0;
    Units units_;
    uint16_t flags_ = 0;
    int32_t x_ = 0;
    int32_t y_ = 0;
};

// Copper: kinds 3 to 6.
class MetalLayer : public PCB_StackComp {
public:
    MetalLayer(const _STACKCOMP_PROP& prop, std::string layerName);
    int editProp(StackupEditorHost& host, CLayerStackEditor& editor) override;
};

// Core and prepreg: kinds 1 and 2.
class DielectricLayer : public PCB_StackComp {
public:
    explicit DielectricLayer(const _STACKCOMP_PROP& prop);
    int editProp(StackupEditorHost& host, CLayerStackEditor& editor) override;
};

// Solder masks and pastes: kinds 7 to 10.
class SolderComp : public PCB_StackComp {
public:
    explicit SolderComp(const _STACKCOMP_PROP& prop);
    int editProp(StackupEditorHost& host, CLayerStackEditor& editor) override;
};

// Silkscreens: kinds 11 and 12; no picture and no properties to edit.
class SilkScreen : public PCB_StackComp {
public:
    explicit SilkScreen(const _STACKCOMP_PROP& prop);
    void drawComp(cairo_t*, const PictureMap&) const override {}
    int editProp(StackupEditorHost&, CLayerStackEditor&) override { return 0; }
};

// The component of the kind, built from its properties (name: the label text).
std::unique_ptr<PCB_StackComp> makeStackComp(const _STACKCOMP_PROP& prop, const std::string& name);

// Default properties of new components.
_STACKCOMP_PROP defaultCopper(const std::string& nick, int32_t kind);
_STACKCOMP_PROP defaultDielectric(int32_t kind);

} // namespace stackup
