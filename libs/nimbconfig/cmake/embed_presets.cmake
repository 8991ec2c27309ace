# Writes OUTPUT, a C++ source that holds the bytes of INPUT unchanged (line breaks included)
# and returns them from nimbconfig::presetResourceText().
# Usage: cmake -DINPUT=presets.csv -DOUTPUT=preset_resource.cpp -P embed_presets.cmake

file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    " bytes "${bytes}")
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp" "// Generated from ${name} by embed_presets.cmake; edit that file instead.
#include \"preset_resource.h\"

namespace nimbconfig {

namespace {

// The text's bytes, then a 0 that keeps the array valid when the text is empty.
const unsigned char kPresetBytes[] = {
    ${bytes}0x00};

} // namespace

std::string_view presetResourceText() {
    return {reinterpret_cast<const char*>(kPresetBytes), sizeof kPresetBytes - 1};
}

} // namespace nimbconfig
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
