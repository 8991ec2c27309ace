#include "message_table.h"

#include "aliasserver/result_codes.h"

#include <array>
#include <cstring>

namespace aliasserver {

namespace {

constexpr std::array<const char*, kMessageCount> kMessages = {
    "No error",
    "Cannot open alias file",
    "Close file first",
    "No alias name value given",
    "Invalid hierarchical device entry",
    "Pins and nodes do not match",
    "Invalid pin or node name",
    "Invalid node or alias name",
    "No device definition name",
    "Invalid pin name",
    "No file has been opened",
    "Invalid alias line in file",
    "Internal error",
    "Cannot read alias file",
    "Nested device definitions encountered",
    "Illegal end of device definition encountered",
    "Device instance without definition encountered",
    "Cannot allocate memory",
    "Invalid argument passed in",
    "Cannot translate name",
    "Not implemented at this time",
    "Recursive device definition",
    "Duplicate Alias name found for different devices",
    "No message available",
};

char messageBuffer[1024] = {};

} // namespace

const char* messageFor(uint32_t code) {
    return code < kMessages.size() ? kMessages[code] : "";
}

const char* messageText(uint32_t code) {
    if (code < kMessages.size()) {
        std::strncpy(messageBuffer, kMessages[code], sizeof messageBuffer - 1);
        messageBuffer[sizeof messageBuffer - 1] = '\0';
    }
    return messageBuffer;
}

} // namespace aliasserver
