#pragma once
// Cleanup Design: the clean-up of a routed board for manufacture. Unused nets, footprints and
// padstacks are removed, then geometric passes run over every connection; each change is tried
// in an edit level of its own and kept only when the rule check of the working set passes.

#include <cstdint>
#include <string>

namespace pcb {

// The pass selection word.
inline constexpr uint16_t kDfm90Corners = 0x002;
inline constexpr uint16_t kDfmVertices = 0x004;
inline constexpr uint16_t kDfmSharedTracks = 0x008;
inline constexpr uint16_t kDfmAcuteAngles = 0x010;
inline constexpr uint16_t kDfmPadExits = 0x020;
inline constexpr uint16_t kDfmOverrideLocked = 0x100;
inline constexpr uint16_t kDfmSharedVias = 0x200;
inline constexpr uint16_t kDfmDefaultFlags = 0x23E;

// The pass selection the designer chose in the "Clean Up Design" dialog (the preference
// DFM_FLAGS; the autorouter's Auto DFM pass sets it too). The removals of unused nets,
// footprints and padstacks are the preferences REMOVE_UNUSED_NETS, _FOOTPRINTS and _PADSTACKS.
uint16_t dfmFlags();

// A pass operation: connection id, router object index, working copy of the record, level,
// install flag. Nonzero when it changed and installed the connection (the copy then holds it).
using DfmPassOp = int (*)(int32_t connId, int objIndex, uint8_t* conn, int level, int install);

// Runs the selected removals and passes over the whole design.
void CleanupDesign();
// One pass over every connection of every net, sweeping again (up to `sweepLimit`, 1..5) while
// it changes something: 1 when it ran to its end, 0 when interrupted. A missing operation or a
// limit outside 1..5 is refused (0) with a message.
int DfmRunPass(DfmPassOp op, int sweepLimit, int level, const std::string& status);
// The progress total of a run for `nets` nets and the selection `flags`.
int dfmProgressTotal(int nets, uint16_t flags);
// The steps made by the passes of the last run.
int dfmProgressCount();

// Corner tests.
int DfmCrnEditable(int k, const uint8_t* conn, int layer);
int DfmConnHasFixedCrn(const uint8_t* conn);
// The direction from (x0, y0) to (x1, y1) in arc minutes 0..21599 (0 for a null vector).
int32_t DfmVecAngle(int32_t y1, int32_t x1, int32_t x0, int32_t y0);

// Trial installs: the connection is put into an edit level, the working set is checked, and
// the level is installed (1) or discarded (0). With install 0 a passing level is discarded too.
int DfmTryInstall(int32_t connId, int objIndex, uint8_t* conn, int install);
int DfmInstallChecked(int32_t connId, int objIndex, uint8_t* conn);

// Shared vias: vias of other connections of the net close to this one's move onto them.
int DfmShareVias(int32_t connId, int objIndex, uint8_t* conn, int level, int install);
int DfmShareViaPair(const uint8_t* a, int wide, int32_t bId, int bIndex, uint8_t* b, int level);

// Shared tracks: two connections of a net leaving one pin share the shorter route.
int DfmShareTracks(int32_t connId, int objIndex, uint8_t* conn, int level, int install);
int DfmCollapse(int32_t aId, int aIndex, uint8_t* a, int32_t bId, uint8_t* b);
int DfmMeetPoint(uint8_t* e, uint8_t* f);
int DfmLastCommonCorner(const uint8_t* e, const uint8_t* f, int* i, int* j);
// Moves the point where two shared routes part at a right or acute angle along the track kept.
int extendShare(int32_t aId, int aIndex, uint8_t* a, int32_t bId, uint8_t* b);
int DfmSlideShare(const uint8_t* r, int ri, int32_t id, int objIndex, uint8_t* s, int si);
// Aligns S, which leaves the common corner si at an acute angle to the square reference R leaving ri,
// with R: it follows R to the foot of its next corner, or its slanted segment slides along R, or it
// follows all of R and turns square onto its slanted segment. 1 when installed (then s holds it).
int DfmAlignShare(const uint8_t* r, int ri, int32_t id, int objIndex, uint8_t* s, int si);

} // namespace pcb
