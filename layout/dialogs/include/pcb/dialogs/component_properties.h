#pragma once
// "Add New Part" (template 204): the properties of the components held in the working set, or
// of a component being added: reference designator, part type, value, footprint, position,
// rotation, group, cluster and the option switches. OK writes every field to every held
// component in one edit level; a refusal discards the level and keeps the dialog open.

#include "pcb/dialogs/layout_dialog.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pcb::dialogs {

enum ComponentControl {
    CpRefDes = 2004, CpPartType = 2005, CpValue = 2006, CpBrowse = 2007, CpFootprint = 2008, CpX = 2009,
    CpY = 2010, CpRotation = 2011, CpGroup = 2012, CpCluster = 2013, CpFixed = 2014, CpLocked = 2015,
    CpKey = 2016, CpNotInNetlist = 2017, CpAllowRouting = 2018, CpAllowRename = 2019,
};
inline constexpr int ComponentTemplate = 204;

// Which field groups the dialog opens (the current tool's property mask).
namespace compmask {
inline constexpr int Routing = 0x02, Footprint = 0x04, PartType = 0x08, Rotation = 0x10, Position = 0x20,
                     Options = 0x40, All = 0x7e;
}

// A held component: its working-set entry and whether the entry makes it.
struct HeldComponent {
    int16_t id = 0;
    bool isNew = false;
};
// The components the working set holds (not deleted), each once, in store order.
std::vector<HeldComponent> heldComponents();

// The footprint a component's footprint derives from (itself when it is its own base).
int16_t baseFootprintOf(int16_t footprint);
std::string footprintNameOf(int16_t footprint);

// Gives the component record `rec` of component `comp` the cluster whose master is `cluster`
// (0 none). A master without a cluster becomes its own; a master of another cluster gives that
// cluster. Taking a master out of its cluster makes the first other member the master of the
// rest. Changed members are written in the open level.
void CompSetCluster(int16_t cluster, int16_t comp, uint8_t* rec);

// The number of a component property in the SYMATTR section of the product INI file: "VALUE"
// 3 and any other name 0 unless the file says otherwise (0 to 500; other values are logged and
// ignored).
int PropertyNumber(const std::string& name);
int CompHeightNumber();

class CAddComponentDlg : public LayoutDialog {
public:
    CAddComponentDlg(LayoutDialogHost& host, int mask) : LayoutDialog(host), mask_(mask) {}
    int templateId() const override { return ComponentTemplate; }
    std::string caption() const override { return "Add New Part"; }
    void OnInitDialog() override;
    void OnCommand(int id) override;
    bool OnOK() override;
    bool OnCancel() override;

private:
    bool has(int bits) const { return (mask_ & bits) == bits; }
    bool single() const { return held_.size() == 1; }
    bool apply();

    int mask_;
    bool adding_ = false, footprintMixed_ = false;
    std::vector<HeldComponent> held_;
    std::string shownFootprint_, shownX_, shownY_;
    int picked_ = 0; // the browser's footprint, 0 none
};

// Runs the dialog over the held components with the property mask; ResultOk when OK wrote them,
// ResultCancel (with nothing changed) otherwise or when nothing is held.
int CompDialogRun(LayoutDialogHost& host, int mask = compmask::All);

} // namespace pcb::dialogs
