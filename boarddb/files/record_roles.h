#pragma once
// What each field of a record holds, as the code that moves and rescales a whole design needs
// to know it: a coordinate on the board (moved and scaled), a length (scaled), the extents (which
// the puts derive again from what moves), a unique id, or kept as it is (every field not named
// here). Some roles hang on the record: an owned obstacle's or text's coordinates are offsets
// from its owner's origin (lengths), an attribute's number is a length only for some keys, and a
// group keep-in's or keep-out's width is its group number.

#include "boarddb/app_rec.h"
#include "boarddb/attr_rec.h"
#include "boarddb/comp_rec.h"
#include "boarddb/conn_rec.h"
#include "boarddb/error_rec.h"
#include "boarddb/lev_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/rpt_rec.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/thru_rec.h"

#include <cstdint>
#include <span>

namespace boarddb::files {

enum class FieldRole : uint8_t {
    x,      // a coordinate on the board, across
    y,      // up
    length, // a length or an offset
    id,     // a unique id: moved by nothing
};

// When a field has its role.
enum class When : uint8_t {
    always,
    standalone,     // the record has no owner
    owned,          // the record belongs to a footprint or component
    widthIsLength,  // the obstacle is no group keep-in or keep-out
    numberIsLength, // the attribute's key is one whose number is a length
};

struct RoleOf {
    RecField<int32_t> field;
    FieldRole role;
    When when = When::always;
};

// How many elements a record's run holds.
enum class ElementCount : uint8_t {
    none,
    field,      // the record's count field
    fixed,      // a fixed number
    layerCount, // one for each layer of the design, from element 1
};

struct RecordRoles {
    int32_t kind;
    std::span<const RoleOf> head;
    // The record's extents, and when it has them (the puts derive them again).
    bool hasExtents = false;
    RecBox extents{0};
    When extentsWhen = When::always;
    // A run of elements and the roles of each one's fields.
    ElementCount count = ElementCount::none;
    RecArray run{0, 0};
    RecField<int16_t> countField{0};
    int32_t fixedCount = 0;
    std::span<const RoleOf> element;
};

namespace roles {
inline constexpr RoleOf attr[] = {{AttrRec::number, FieldRole::length, When::numberIsLength}};
inline constexpr RoleOf app[] = {{AppRec::width, FieldRole::length}, {AppRec::height, FieldRole::length}};
inline constexpr RoleOf levLength[] = {{RecField<int32_t>{0}, FieldRole::length}};
inline constexpr RoleOf thruPad[] = {{ThruPad::extent(0), FieldRole::length},
                                     {ThruPad::extent(1), FieldRole::length},
                                     {ThruPad::extent(2), FieldRole::length},
                                     {ThruPad::extent(3), FieldRole::length},
                                     {ThruPad::further, FieldRole::length}};
inline constexpr RoleOf sym[] = {{SymRec::uid, FieldRole::id},
                                 {SymRec::centreX, FieldRole::length},
                                 {SymRec::centreY, FieldRole::length},
                                 {SymRec::originX, FieldRole::length},
                                 {SymRec::originY, FieldRole::length}};
inline constexpr RoleOf symPad[] = {{SymPad::x, FieldRole::length}, {SymPad::y, FieldRole::length}};
inline constexpr RoleOf net[] = {{NetRec::uid, FieldRole::id},
                                 {NetRec::minWidth, FieldRole::length},
                                 {NetRec::width, FieldRole::length},
                                 {NetRec::maxWidth, FieldRole::length},
                                 {NetRec::minLength, FieldRole::length},
                                 {NetRec::maxLength, FieldRole::length}};
inline constexpr RoleOf rpt[] = {{ReportRec::positionX, FieldRole::length}, {ReportRec::positionY, FieldRole::length}};
inline constexpr RoleOf obs[] = {{ObsRec::uid, FieldRole::id},
                                 {ObsRec::width, FieldRole::length, When::widthIsLength},
                                 {ObsRec::hatchSpacing, FieldRole::length},
                                 {ObsRec::clearance, FieldRole::length}};
inline constexpr RoleOf obsCorner[] = {{ObsCorner::x, FieldRole::x, When::standalone},
                                       {ObsCorner::y, FieldRole::y, When::standalone},
                                       {ObsCorner::x, FieldRole::length, When::owned},
                                       {ObsCorner::y, FieldRole::length, When::owned},
                                       {ObsCorner::width, FieldRole::length, When::standalone}};
inline constexpr RoleOf text[] = {{TextRec::uid, FieldRole::id},
                                  {TextRec::x, FieldRole::x, When::standalone},
                                  {TextRec::y, FieldRole::y, When::standalone},
                                  {TextRec::x, FieldRole::length, When::owned},
                                  {TextRec::y, FieldRole::length, When::owned},
                                  {TextRec::strokeWidth, FieldRole::length},
                                  {TextRec::height, FieldRole::length},
                                  {TextRec::radius, FieldRole::length}};
inline constexpr RoleOf comp[] = {{CompRec::uid, FieldRole::id}, {CompRec::x, FieldRole::x}, {CompRec::y, FieldRole::y}};
// The connection's word at byte 16 is scaled as a width.
inline constexpr RoleOf conn[] = {{RecField<int32_t>{ConnRec::reserved16.offset}, FieldRole::length}};
inline constexpr RoleOf connCorner[] = {
    {ConnCorner::x, FieldRole::x}, {ConnCorner::y, FieldRole::y}, {ConnCorner::width, FieldRole::length}};
inline constexpr RoleOf error[] = {{ErrorRec::x, FieldRole::x},
                                   {ErrorRec::y, FieldRole::y},
                                   {ErrorRec::measured, FieldRole::length},
                                   {ErrorRec::checked, FieldRole::length}};
} // namespace roles

// Every kind a whole-design move or rescale reaches, in the order it reaches them.
inline constexpr RecordRoles kRecordRoles[] = {
    {DbKind::Attr, roles::attr},
    {DbKind::App, roles::app},
    {DbKind::Lev, {}, false, {0}, When::always, ElementCount::fixed, LevRec::lengths, {0}, LevRec::lengthCount,
     roles::levLength},
    {DbKind::Thru, {}, false, {0}, When::always, ElementCount::layerCount, ThruRec::pads, {0}, 0, roles::thruPad},
    {DbKind::Sym, roles::sym, false, {0}, When::always, ElementCount::field, SymRec::pads, SymRec::padCount, 0,
     roles::symPad},
    {DbKind::Net, roles::net},
    {DbKind::Rpt, roles::rpt},
    {DbKind::Obs, roles::obs, true, ObsRec::extents, When::standalone, ElementCount::field, ObsRec::corners,
     ObsRec::cornerCount, 0, roles::obsCorner},
    {DbKind::Text, roles::text, true, TextRec::extents, When::standalone},
    {DbKind::Comp, roles::comp, true, CompRec::extents},
    {DbKind::Conn, roles::conn, true, ConnRec::extents, When::always, ElementCount::field, ConnRec::corners,
     ConnRec::cornerCount, 0, roles::connCorner},
    {DbKind::Error, roles::error},
};

// Whether a kind holds anything that a move (not a rescale) changes.
constexpr bool holdsPlaces(const RecordRoles& r) {
    if (r.hasExtents)
        return true;
    for (const auto* list : {&r.head, &r.element})
        for (const RoleOf& f : *list)
            if (f.role == FieldRole::x || f.role == FieldRole::y)
                return true;
    return false;
}

} // namespace boarddb::files
