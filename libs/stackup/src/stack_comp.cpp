/*
 * Carries one stackup component between its properties, its stored text and its picture.
 * Properties pass through a byte record in both directions: formatting fills the record and turns
 * it into text, parsing fills it from text and reads the same fields back. The component's kind
 * selects its class, names, height and picture id, and drawComp looks that id up in a map of
 * surfaces it does not own. Several tables here are indexed by kind and depend on the order of the
 * kind values.
 */
#include "stackup/stack_comp.h"

#include "boarddb/record_field.h"
#include "boarddb/stackup.h"
#include "boarddb/stackup_rec.h"

#include <cstring>
#include <vector>

namespace stackup {
namespace {

using boarddb::StackupRec;

// Clears the whole block and copies at most size - 1 bytes, so a longer text is cut and a
// terminating zero always remains.
void putText(uint8_t* r, boarddb::RecBytes block, const std::string& text) {
    std::memset(r + block.offset, 0, block.size);
    std::memcpy(r + block.offset, text.data(), std::min<size_t>(text.size(), block.size - 1));
}

std::string takeText(const uint8_t* r, boarddb::RecBytes block) {
    const char* s = reinterpret_cast<const char*>(r + block.offset);
    // The bound stops the read inside the block even when it contains no zero byte.
    return std::string(s, strnlen(s, block.size - 1));
}

constexpr size_t StoredTextMax = 255;

std::string formattedText(const _STACKCOMP_PROP& p) {
    uint8_t r[StackupRec::size] = {};
    putText(r, StackupRec::name, p.nickName);
    boarddb::setField(r, StackupRec::type, p.kind);
    putText(r, StackupRec::material, p.material);
    boarddb::setFloat(r, StackupRec::thickness, p.thickness);
    boarddb::setFloat(r, StackupRec::value520, p.conductivity);
    boarddb::setFloat(r, StackupRec::value524, p.thirdValue);
    boarddb::setField(r, StackupRec::value528, p.filmType);
    boarddb::setField(r, StackupRec::value532, p.changePadSize);
    // The first call has no buffer and only gives the length; the extra character is for the
    // terminator the second call writes.
    std::vector<char> out(size_t(createStackUpStorageStr(r, nullptr)) + 1);
    createStackUpStorageStr(r, out.data());
    return out.data();
}

} // namespace

std::string storageText(const _STACKCOMP_PROP& p) {
    // A stored text holds at most 255 characters: long names give way, so that the values
    // after them are never cut off.
    _STACKCOMP_PROP bare = p;
    bare.nickName.clear();
    bare.material.clear();
    // The text without names shows how much the values and separators need. If that is 60
    // characters, 195 are left: a nickname of 20 leaves 175 for the material. The nickname is
    // served first. The inner minimum keeps the unsigned subtraction from wrapping when the values
    // alone exceed the limit.
    const size_t room = StoredTextMax - std::min(StoredTextMax, formattedText(bare).size());
    _STACKCOMP_PROP fitted = p;
    fitted.nickName = p.nickName.substr(0, room);
    fitted.material = p.material.substr(0, room - fitted.nickName.size());
    return formattedText(fitted);
}

_STACKCOMP_PROP parseStorageText(const std::string& text) {
    // Zeroed first, so a field the parser does not fill reads as zero or as an empty text.
    uint8_t r[StackupRec::size] = {};
    parseStackRec(text.c_str(), r);
    _STACKCOMP_PROP p;
    p.nickName = takeText(r, StackupRec::name);
    p.kind = boarddb::getField(r, StackupRec::type);
    p.material = takeText(r, StackupRec::material);
    p.thickness = boarddb::getFloat(r, StackupRec::thickness);
    p.conductivity = boarddb::getFloat(r, StackupRec::value520);
    p.thirdValue = boarddb::getFloat(r, StackupRec::value524);
    p.filmType = boarddb::getField(r, StackupRec::value528);
    p.changePadSize = boarddb::getField(r, StackupRec::value532);
    return p;
}

// The names stand in the order of the kind values, which must run without gaps from KindTopCopper
// to KindBottomSilk. Any other kind gives an empty string, never null.
const char* libraryKindName(int32_t kind) {
    static const char* const names[] = {"TOP",   "INNER", "BOT",   "PLANE", "SMTOP",
                                        "SMBOT", "SPTOP", "SPBOT", "SSTOP", "SSBOT"};
    return kind >= KindTopCopper && kind <= KindBottomSilk ? names[kind - KindTopCopper] : "";
}

// Indexed from KindTopMask in the same way, so a new kind in that range needs its own entry here.
const char* fixedNickName(int32_t kind) {
    static const char* const nicks[] = {"SMT", "SMB", "SPT", "SPB", "SST", "SSB"};
    return kind >= KindTopMask && kind <= KindBottomSilk ? nicks[kind - KindTopMask] : "";
}

// These heights must equal those the pictures are drawn with in pictures.cpp. Kinds other than
// copper and dielectric take no height.
int32_t pictureHeightOf(int32_t kind) {
    if (kind == KindTopCopper)
        return 75;
    if (isCopper(kind))
        return 5;
    return isDielectric(kind) ? 15 : 0;
}

// The flags matter only for the top copper and the top mask. A top mask with paste but no silk
// gives 118, the picture with openings over the pads. Kinds without a picture give 0, an id the
// map built by LoadCompImages does not contain.
int32_t pictureOf(int32_t kind, uint16_t flags) {
    const bool paste = flags & FlagTopPaste, silk = flags & FlagTopSilk;
    switch (kind) {
    case KindCore:
        return 111;
    case KindPrepreg:
        return 114;
    case KindTopCopper:
        return paste && silk ? 121 : paste ? 120 : silk ? 109 : 122;
    case KindInnerSignal:
        return 112;
    case KindBottomCopper:
        return 110;
    case KindPlane:
        return 113;
    case KindTopMask:
        return paste && silk ? 119 : paste ? 118 : silk ? 117 : 116;
    case KindBottomMask:
        return 115;
    default:
        return 0;
    }
}

// The height is fixed here although flags_ can select another picture, which works because all
// four top copper pictures are equally high.
PCB_StackComp::PCB_StackComp(const _STACKCOMP_PROP& prop)
    : prop_(prop), pictureHeight_(pictureHeightOf(prop.kind)) {}

void PCB_StackComp::drawComp(cairo_t* dc, const PictureMap& pictures) const {
    const auto it = pictures.find(pictureOf(prop_.kind, flags_));
    if (!dc || it == pictures.end() || !it->second)
        return;
    cairo_surface_t* picture = it->second;
    const int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    if (w <= 0 || h <= 0)
        return;
    cairo_save(dc);
    cairo_set_operator(dc, CAIRO_OPERATOR_OVER);
    // The picture's origin is moved to the component's position, so the rectangle of the same size
    // shows it whole. Its transparent pixels leave what is already drawn visible, and the save and
    // restore keep the caller's source and operator.
    cairo_set_source_surface(dc, picture, x_, y_);
    cairo_rectangle(dc, x_, y_, w, h);
    cairo_fill(dc);
    cairo_restore(dc);
}

MetalLayer::MetalLayer(const _STACKCOMP_PROP& prop, std::string layerName) : PCB_StackComp(prop) {
    name_ = std::move(layerName);
}

// Takes its name from the kind rather than from a caller; whatever is not prepreg is named as
// core.
DielectricLayer::DielectricLayer(const _STACKCOMP_PROP& prop) : PCB_StackComp(prop) {
    name_ = prop.kind == KindPrepreg ? PrepregName : CoreName;
}

SolderComp::SolderComp(const _STACKCOMP_PROP& prop) : PCB_StackComp(prop) {}

SilkScreen::SilkScreen(const _STACKCOMP_PROP& prop) : PCB_StackComp(prop) {}

// Only copper uses the name passed in. Masks and pastes reach the last branch, as does any kind
// not matched before it.
std::unique_ptr<PCB_StackComp> makeStackComp(const _STACKCOMP_PROP& prop, const std::string& name) {
    std::unique_ptr<PCB_StackComp> c;
    if (isCopper(prop.kind))
        c = std::make_unique<MetalLayer>(prop, name);
    else if (isDielectric(prop.kind))
        c = std::make_unique<DielectricLayer>(prop);
    else if (prop.kind == KindTopSilk || prop.kind == KindBottomSilk)
        c = std::make_unique<SilkScreen>(prop);
    else
        c = std::make_unique<SolderComp>(prop);
    return c;
}

_STACKCOMP_PROP defaultCopper(const std::string& nick, int32_t kind) {
    _STACKCOMP_PROP p;
    p.nickName = nick;
    p.kind = kind;
    p.material = "Copper";
    p.thickness = 1.0f;
    // Planes start with film type 1, all other copper with 0.
    p.filmType = kind == KindPlane ? 1 : 0;
    return p;
}

// Here the nickname is the fixed core or prepreg name, the same one DielectricLayer shows, so
// several dielectrics can share it.
_STACKCOMP_PROP defaultDielectric(int32_t kind) {
    _STACKCOMP_PROP p;
    p.nickName = kind == KindPrepreg ? PrepregName : CoreName;
    p.kind = kind;
    p.material = "FR-4";
    p.thickness = 1.0f;
    return p;
}

} // namespace stackup
