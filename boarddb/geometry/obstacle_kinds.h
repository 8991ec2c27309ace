// What the obstacle kinds mean to the outline geometry and the obstacle table: which outlines
// are always closed, which grow by half their width, which are held to the minimum width, and
// the catalogue messages that name them.
#pragma once

#include "boarddb/obs_rec.h"

#include <cstdint>

namespace boarddb::geom {

// Kinds whose outline is closed whatever its corners; the others only when the last corner
// repeats the first.
constexpr bool obsKindAlwaysClosed(int32_t kind) {
    switch (kind) {
    case ObsKindCopper:
    case ObsKindViaKeepout:
    case ObsKindBoardOutline:
    case ObsKindTraceViaKeepout:
    case ObsKindHeightKeepin:
    case ObsKindHeightKeepout:
    case ObsKindComponentOutline:
    case ObsKindInsertionOutline:
        return true;
    default:
        return kind >= ObsKindGroupKeepin && kind <= ObsKindBlockBorder;
    }
}

// Kinds whose extents are the bare outline (outlines and keep-ins measured on their line).
constexpr bool obsKindKeepsBareExtents(int32_t kind) {
    return kind == ObsKindBoardOutline || kind == ObsKindHeightKeepin || kind == ObsKindHeightKeepout ||
           kind == ObsKindComponentOutline || kind == ObsKindGroupKeepin || kind == ObsKindGroupKeepout;
}

// Group keep-ins and keep-outs keep a group number in the width field: no minimum width, and
// no rescaling of it.
constexpr bool obsKindWidthIsGroup(int32_t kind) {
    return kind == ObsKindGroupKeepin || kind == ObsKindGroupKeepout;
}

// The catalogue message that names the kind (ObsKindName).
constexpr int32_t obsKindNameMessage(int32_t kind) {
    constexpr int32_t names[] = {21535, 21536, 21537, 21538, 21539, 21540, 21541, 21542, 21543, 21544, 21545,
                                 21546, 21547, 21548, 21549, 21550, 21551, 21553, 21554, 21555, 21557, 21556};
    return kind >= 0 && kind < ObsKindOther ? names[kind] : 21558;
}

// The names the layout program lists, as catalogue messages with their kinds, in the order a
// name is looked up (ObsKindFromNameString).
struct ObsKindListName {
    int32_t message;
    uint8_t kind;
};
inline constexpr ObsKindListName kObsKindListNames[] = {
    {62511, ObsKindFreeTrace},        {62512, ObsKindCopper},           {62525, ObsKindCopperPour},
    {62527, ObsKindCopperVoid},       {62513, ObsKindBoardOutline},     {62518, ObsKindDetail},
    {62521, ObsKindComponentOutline}, {62522, ObsKindInsertionOutline}, {62519, ObsKindHeightKeepin},
    {62520, ObsKindHeightKeepout},    {62524, ObsKindGroupKeepin},      {62523, ObsKindGroupKeepout},
    {62516, ObsKindTraceViaKeepout},  {62592, ObsKindTraceKeepout},     {62514, ObsKindViaKeepout},
    {62528, ObsKindBlockBorder}};

} // namespace boarddb::geom
