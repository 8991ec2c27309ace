/*
 * Keeps the reader's messages in one list macro and derives the typed constants from it. Each row
 * becomes a constant that carries the message number as its value and the argument types as
 * template parameters; code in this namespace passes that constant, followed by the arguments, to
 * catalogueText. catalogueUses expands the same list again to report numbers and signatures. A row
 * added or changed here therefore reaches both places, but its number and argument types have to
 * agree with the text in the catalogue.
 */
#pragma once
// The catalogue messages of the ASCII netlist reader, with the types of their arguments.
// Their texts live in data/layout/messages.txt.

#include "toolshell/catalogue.h"

#include <string>
#include <vector>

namespace asciixchg {

using toolshell::catalogueText;

// name, number, argument types
#define ASCIIXCHG_MESSAGE_LIST(X)                                                                            \
    X(MsgBadFootprintNumber, 1025, int32_t)                                                                  \
    X(MsgRotationBracket, 1030)                                                                              \
    X(MsgBadFootprint, 1032)                                                                                 \
    X(MsgMissingRotation, 1034)                                                                              \
    X(MsgMissingGroup, 1035)                                                                                 \
    X(MsgBadMirrorFootprint, 1036)                                                                           \
    X(MsgTooManyComponents, 1037)                                                                            \
    X(MsgComponentStatus, 1052, int32_t)                                                                     \
    X(MsgRangeTrailing, 1060, const char*)                                                                   \
    X(MsgRangeBracket, 1065, const char*)                                                                    \
    X(MsgNegativeWidth, 1115, int32_t)                                                                       \
    X(MsgNegativeMinWidth, 1120, int32_t)                                                                    \
    X(MsgNegativeMaxWidth, 1125, int32_t)                                                                    \
    X(MsgMissingWeight, 1128)                                                                                \
    X(MsgMissingReconRule, 1130)                                                                             \
    X(MsgMissingNetGroup, 1134)                                                                              \
    X(MsgNetStatus, 1136, int32_t)                                                                           \
    X(MsgTooManyNets, 1137)                                                                                  \
    X(MsgMissingPinLayer, 1142)                                                                              \
    X(MsgMissingPinDot, 1143)                                                                                \
    X(MsgUndefinedRefDes, 1146, const char*)                                                                 \
    X(MsgMissingPinVia, 1148)                                                                                \
    X(MsgBadPinItem, 1152, const char*)                                                                      \
    X(MsgMissingPinWidth, 1154)                                                                              \
    X(MsgPinRangeTrailing, 1160, const char*)                                                                \
    X(MsgPinRangeBracket, 1165, const char*)                                                                 \
    X(MsgMissingNetWidth, 1175)                                                                              \
    X(MsgMissingMinWidth, 1176)                                                                              \
    X(MsgMissingMaxWidth, 1178)                                                                              \
    X(MsgSecondLayerNumber, 1210, int32_t)                                                                   \
    X(MsgSecondLayerName, 1212, const char*)                                                                 \
    X(MsgLayerWithoutId, 1220)                                                                               \
    X(MsgLayerNameNumber, 1222, const char*)                                                                 \
    X(MsgLayerNumberTooLarge, 1225, int32_t)                                                                 \
    X(MsgLayerStatus, 1230, int32_t)                                                                         \
    X(MsgEndOfInput, 1310, const char*)                                                                      \
    X(MsgLineReport, 1320, int32_t, const char*)                                                             \
    X(MsgUnexpectedToken, 1350, const char*)                                                                 \
    X(MsgNameTooLong, 1351, const char*)                                                                     \
    X(MsgNumberOutOfRange, 1352, const char*)                                                                \
    X(MsgCannotOpenInput, 1421, const char*)                                                                 \
    X(MsgReadingInput, 1422, const char*)                                                                    \
    X(MsgUnknownDirective, 1425, const char*)                                                                \
    X(MsgInterrupted, 1426, const char*)                                                                     \
    X(MsgBadVersion, 1437)                                                                                   \
    X(MsgVersion, 1439, int32_t, int32_t)                                                                    \
    X(MsgBadInchFactor, 1450)                                                                                \
    X(MsgNoInchFactor, 1451)                                                                                 \
    X(MsgSecondStart, 1460)                                                                                  \
    X(MsgOpenTitle, 1470)                                                                                    \
    X(MsgSaveTitle, 1475)                                                                                    \
    X(MsgExtractionFailed, 1487)                                                                             \
    X(MsgWritingOutput, 1490, const char*)                                                                   \
    X(MsgExtractionComplete, 1495)                                                                           \
    X(MsgCannotWriteOutput, 1496, const char*, const char*)                                                  \
    X(MsgCannotWriteReport, 1497, const char*, const char*)                                                  \
    X(MsgSegMissingWidth, 1610)                                                                              \
    X(MsgSegNegativeWidth, 1612, int32_t)                                                                    \
    X(MsgSegNegativeMinWidth, 1614, int32_t)                                                                 \
    X(MsgSegNegativeMaxWidth, 1616, int32_t)                                                                 \
    X(MsgSegNetStatus, 1636, int32_t)                                                                        \
    X(MsgSegBadPinItem, 1642, const char*)                                                                   \
    X(MsgSegMissingPinDot, 1643)                                                                             \
    X(MsgSegPinNumber, 1644, const char*)                                                                    \
    X(MsgSegUndefinedRefDes, 1646, const char*)                                                              \
    X(MsgStrategyPass, 1710, int32_t)                                                                        \
    X(MsgStrategyLayer, 1712, int32_t)                                                                       \
    X(MsgStrategyIndex, 1720, int32_t)                                                                       \
    X(MsgStrategyBox, 1731)                                                                                  \
    X(MsgStrategyOption, 1740, const char*)                                                                  \
    X(MsgStrategyStatus, 1750, int32_t)                                                                      \
    X(MsgPlacePass, 1760, int32_t)                                                                           \
    X(MsgSecondFootprintName, 1815, const char*)                                                             \
    X(MsgSecondPadName, 1816, const char*)                                                                   \
    X(MsgPadNumber, 1817, int32_t)                                                                           \
    X(MsgBadPadEntry, 1818, const char*)                                                                     \
    X(MsgFootprintWithoutId, 1820)                                                                           \
    X(MsgFootprintNumber, 1821, int32_t)                                                                     \
    X(MsgFootprintStatus, 1830, int32_t)                                                                     \
    X(MsgPairOpen, 1832)                                                                                     \
    X(MsgPairClose, 1838)                                                                                    \
    X(MsgPairComma, 1844)                                                                                    \
    X(MsgSecondPackageName, 1851, const char*)                                                               \
    X(MsgPackageWithoutId, 1852)                                                                             \
    X(MsgPackageStatus, 1853, int32_t)                                                                       \
    X(MsgPackagePinNumber, 1854)                                                                             \
    X(MsgPackageGateName, 1855)                                                                              \
    X(MsgPackagePinName, 1856)                                                                               \
    X(MsgPackageGateNumber, 1857)                                                                            \
    X(MsgPackageSecondNumber, 1858)                                                                          \
    X(MsgPackagePinRange, 1859, int32_t)                                                                     \
    X(MsgSecondViaNumber, 1910, int32_t)                                                                     \
    X(MsgPadstackCode, 1911, int32_t)                                                                        \
    X(MsgSecondViaName, 1912, const char*)                                                                   \
    X(MsgPadstackStatus, 1913, int32_t)                                                                      \
    X(MsgViaWithoutId, 1914)                                                                                 \
    X(MsgViaNameNumber, 1916, const char*)                                                                   \
    X(MsgViaNumber, 1920, int32_t)                                                                           \
    X(MsgViaShape, 1922, int32_t)                                                                            \
    X(MsgViaStatus, 1930, int32_t)                                                                           \
    X(MsgSecondPadstackCode, 1940, int32_t)                                                                  \
    X(MsgSecondPadstackName, 1942, const char*)                                                              \
    X(MsgPadstackNameCode, 1946, const char*)                                                                \
    X(MsgPadstackWithoutId, 1948)                                                                            \
    X(MsgAttributeStatus, 1953, int32_t)                                                                     \
    X(MsgPinMapStatus, 1958, int32_t)                                                                        \
    X(MsgPadLayerNumber, 1960, int32_t)                                                                      \
    X(MsgPadLayerName, 1965, const char*)                                                                    \
    X(MsgPadNegativeWidth, 1967)                                                                             \
    X(MsgPadNegativeHeight, 1970)                                                                            \
    X(MsgPadWithoutSize, 1972)                                                                               \
    X(MsgPadNotSymmetric, 1974)                                                                              \
    X(MsgPadNegativeExtent, 1978)

// Turns a row into a constant: X(MsgStrategyPass, 1710, int32_t) becomes a
// CatalogueMessage<int32_t> named MsgStrategyPass with the number 1710. A row without argument
// types, such as MsgMissingGroup, leaves the variadic part empty and gives CatalogueMessage<>. The
// constants are inline so that every source file including this header shares one definition of
// each.
#define ASCIIXCHG_DECLARE_MESSAGE(name, number, ...)                                                         \
    inline constexpr toolshell::CatalogueMessage<__VA_ARGS__> name{number};
// The helper macro is needed for this one expansion only and is undefined right after it.
// ASCIIXCHG_MESSAGE_LIST has to stay defined, because catalogueUses applies a macro of its own to
// it.
ASCIIXCHG_MESSAGE_LIST(ASCIIXCHG_DECLARE_MESSAGE)
#undef ASCIIXCHG_DECLARE_MESSAGE

} // namespace asciixchg
