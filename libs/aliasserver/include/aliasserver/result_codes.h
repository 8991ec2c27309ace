#pragma once
// The alias object's result codes; each is also the index of its text in the message table
// (IAlias::messageText).

#include <cstdint>

namespace aliasserver {

enum AliasResult : int32_t {
    kNoError = 0,
    kCannotOpenFile = 1,
    kCloseFileFirst = 2,
    kNoAliasName = 3,
    kInvalidDeviceEntry = 4,
    kPinsNodesMismatch = 5,
    kInvalidPinOrNode = 6,
    kInvalidNodeOrAlias = 7,
    kNoDefinitionName = 8,
    kInvalidPinName = 9,
    kNoFileOpen = 10,
    kInvalidLine = 11,
    kInternalError = 12,
    kCannotReadFile = 13,
    kNestedDefinitions = 14,
    kIllegalDefinitionEnd = 15,
    kInstanceWithoutDefinition = 16,
    kOutOfMemory = 17,
    kInvalidArgument = 18,
    kCannotTranslate = 19,
    kNotImplemented = 20,
    kRecursiveDefinition = 21,
    kDuplicateAlias = 22,
    kNoMessage = 23,
};

inline constexpr uint32_t kMessageCount = 24;

} // namespace aliasserver
