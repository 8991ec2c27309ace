#pragma once
// The parts of MergeAB beside packages, components and nets: the library objects (layers,
// padstacks, footprints), obstacles and texts, attributes and pin maps, net colours and
// defaults, and what a component's footprint brings with it (its own copy, lost pins, the side
// of the board).

#include "eco_state.h"

#include <string>
#include <utility>
#include <vector>

namespace ecoeditor {

// Obstacles and texts stop being created once an id reaches these.
inline constexpr int32_t ObstacleIdLimit = 31800;
inline constexpr int32_t TextIdLimit = 32000;

// Flags the component merge sets on what a component owned before it took a new footprint; the
// deletion step removes those objects.
inline constexpr int16_t ObsFlagDeleteAfterEco = 0x1000;
inline constexpr uint8_t TextFlagDeleteAfterEco = 0x80;

// The text of a name of the working design, copied: BoardDb hands names out in a small ring of
// buffers that its own look-ups reuse, so a pointer from it must never outlive the next call.
std::string ecoNameText(int32_t id);
// "<what> <A's name> renamed to <B's name>" when the two differ.
void ecoReportRenamed(EcoJobState& job, const char* what, int32_t aName, int32_t bName);

// Layers, padstacks and footprints of B written into A (eco_merge_library.cpp).
void EcoMergeLayers(EcoJobState& job);
void EcoMergePadstacks(EcoJobState& job);
void EcoMergeFootprints(EcoJobState& job);
// The A layer with B's layer number; 0 for layer 0, -1 when B's layer has no pair in A.
int32_t EcoLayerOfB(const EcoJobState& job, int32_t bLayer);

// Obstacles, texts, attributes and pin maps of B (eco_merge_objects.cpp).
// Creates an obstacle (text) from the record while the limit is not reached; its id, or 0.
int32_t EcoCreateObstacle(EcoJobState& job, std::vector<uint8_t>& record);
int32_t EcoCreateText(EcoJobState& job, std::vector<uint8_t>& record);
// Switch x: B's free obstacles and texts, moved to A's origin and named "DXF_" + B's name.
void EcoMergeFreeObjects(EcoJobState& job);
// The obstacles and texts of the components and footprints the merge added.
void EcoMergeOwnedObjects(EcoJobState& job);
void EcoMergeAttributes(EcoJobState& job);
void EcoMergePinMaps(EcoJobState& job);
// Deletes the obstacles and texts the component merge marked.
void EcoDeleteMarkedObjects(const EcoJobState& job);

// Net colours and defaults (eco_net_colors.cpp).
// Reads NET_COLORS lines (key, value) into the table; each rejected line is a log line.
void EcoParseNetColors(const std::vector<std::pair<std::string, std::string>>& lines, NetColorGroups& groups,
                       std::vector<std::string>& log);
// Reads the section NET_COLORS of the product INI file once per job.
void EcoReadNetColors(NetColorGroups& groups);
// The colour value (red + 256 green + 65536 blue) of a net group.
int32_t EcoGroupColor(const NetColorGroups& groups, int32_t group);
// A net without a colour takes its group's.
void EcoNetColor(EcoJobState& job, uint8_t* net);
// Widths (and a colour) the net lacks come from A's net "DEFAULT".
void EcoNetDefaults(uint8_t* net);
// A's layer with each nickname index 1..16 (TOP, BOT, GND, PWR, IN1..IN9, I10..I12); 0 for none.
std::vector<int32_t> EcoLayerNicknames();

// A component's footprint (eco_component_footprint.cpp).
// Deletes the connections that end on pins of the component beyond the new footprint's pads.
void EcoDropLostPins(EcoJobState& job, int32_t component, int32_t oldFootprint, int32_t newFootprint);
// Whether two footprints (or the footprints they derive from) have the same name, in any case.
bool EcoSameBaseFootprint(int32_t a, int32_t b);
// Gives the component its own copy of its footprint when it stands on a library original,
// with the original's obstacles and texts; `existed` marks what it owned before for deletion.
// When own copies would not fit the footprint table, the components of one library footprint
// on one side of the board share one copy. `flip` turns the component over to the other side.
void EcoOwnFootprintCopy(EcoJobState& job, int32_t component, bool existed, bool flip);
// Group numbers above the component count move to the lowest unused numbers (0 when none is
// free); components that shared a number keep sharing the new one.
void EcoRenumberGroups();
// BoardDb's record tables end at fixed sizes (eco_limits.cpp); creating past the end would be a
// fatal error of the library. Before the merge: whether the components, packages, padstacks and
// footprints the merge adds fit (an "ERROR:" line for each that does not), and whether the
// components must share footprint copies. After the nets are paired: whether the nets fit.
bool EcoTablesFit(EcoJobState& job);
bool EcoNetsFit(EcoJobState& job);
// Whether one more footprint fits the table; when it does not, the first call reports the limit
// as an "ERROR:" line (the job then fails and saves nothing) and nothing more is created.
bool EcoFootprintFits(EcoJobState& job);

// Puts the component record and, when asked, turns it over to the other side of the board.
void EcoPutComponent(int32_t component, uint8_t* record, bool flip);

} // namespace ecoeditor
