// The components' properties: each kind fills its dialog, runs it through the host and takes
// the values back when the dialog closes with OK.
#include "stackup/layer_stack_editor.h"
#include "stackup/side_dialogs.h"
#include "stackup/stack_comp.h"
#include "stackup/stackup_host.h"

namespace stackup {
namespace {

UnitFormat formatOf(const PCB_StackComp::Units& u) {
    return {u.text, u.width, u.precision, u.step};
}

} // namespace

// The dialog works on copies, so a cancel returns 0 with the layer untouched. After OK the result
// is nonzero only if the name or a property really differs from before.
int MetalLayer::editProp(StackupEditorHost& host, CLayerStackEditor& editor) {
    CPropSetup d(formatOf(units_), [&](const std::string& n) { return editor.IsLayerNameDuplicate(n); });
    d.name = name_;
    d.kind = prop_.kind;
    d.thickness = prop_.thickness;
    d.conductivity = prop_.conductivity;
    d.copperMaterial = prop_.material;
    // thirdValue holds the pullback for a plane. The other copper kinds show a film type instead,
    // so only one of the two is filled here and read back below.
    if (prop_.kind == KindPlane)
        d.pullback = prop_.thirdValue;
    else
        d.filmTypeIndex = prop_.filmType;
    if (!host.runProperties(d))
        return 0;
    // Taken before the first write, since the return value compares against it.
    const _STACKCOMP_PROP before = prop_;
    const std::string oldName = name_;
    name_ = d.name;
    prop_.thickness = d.thickness;
    prop_.conductivity = d.conductivity;
    setMaterial(d.copperMaterial);
    // A negative film type index means no choice was made, and the stored film type then stays.
    if (prop_.kind == KindPlane)
        prop_.thirdValue = d.pullback;
    else if (d.filmTypeIndex >= 0)
        prop_.filmType = d.filmTypeIndex;
    return oldName != name_ || !(before == prop_);
}

int DielectricLayer::editProp(StackupEditorHost& host, CLayerStackEditor& editor) {
    CPropSetup d(formatOf(units_), [&](const std::string& n) { return editor.IsLayerNameDuplicate(n); });
    d.name = name_;
    d.kind = prop_.kind;
    d.thickness = prop_.thickness;
    d.conductivity = prop_.conductivity;
    d.dielectricMaterial = prop_.material;
    d.dielectricConstant = prop_.thirdValue;
    if (!host.runProperties(d))
        return 0;
    const _STACKCOMP_PROP before = prop_;
    const std::string oldName = name_;
    name_ = d.name;
    // A dielectric's nickName follows its name, whereas a metal layer's rename leaves nickName
    // alone.
    prop_.nickName = d.name;
    prop_.thickness = d.thickness;
    prop_.conductivity = d.conductivity;
    setMaterial(d.dielectricMaterial);
    // Assigned after setMaterial, so the constant from the dialog is the one that stands.
    prop_.thirdValue = d.dielectricConstant;
    return oldName != name_ || !(before == prop_);
}

int SolderComp::editProp(StackupEditorHost& host, CLayerStackEditor&) {
    SolderPop d;
    d.kind = prop_.kind;
    d.unitText = units_.text;
    // Decides what thirdValue means: the dielectric constant for a mask, the pad oversize for the
    // other kinds. The same flag must steer both the filling and the reading back.
    const bool mask = prop_.kind == KindTopMask || prop_.kind == KindBottomMask;
    if (mask) {
        d.material = prop_.material;
        d.dielectricConstant = prop_.thirdValue;
        d.maskFlag = 1;
    } else {
        d.oversize = prop_.thirdValue;
        d.changePadSize = prop_.changePadSize;
    }
    if (!host.runSolderProperties(d))
        return 0;
    const _STACKCOMP_PROP before = prop_;
    if (mask) {
        setMaterial(d.material);
        prop_.thirdValue = d.dielectricConstant;
    } else {
        prop_.thirdValue = d.oversize;
        prop_.changePadSize = d.changePadSize;
    }
    return !(before == prop_);
}

} // namespace stackup
