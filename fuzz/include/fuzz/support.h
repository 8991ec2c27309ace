#pragma once
// What the fuzz drivers share: a work folder of the process's own, the input written to a file
// there, and the way a driver reports a fault it detects itself (a broken promise of the reader
// rather than a crash): a message and abort(), which the fuzzer records as a finding.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

// A folder made once per process under the temporary folder, removed at exit.
const std::filesystem::path& workFolder();

// Writes the input to the named file of the work folder and returns its path.
std::filesystem::path writeInput(std::string_view name, const uint8_t* data, size_t size);

// The input as text, cut at its first NUL (C-string readers see no more).
std::string inputText(const uint8_t* data, size_t size);

// Message boxes answered as in a batch run, from the first call on.
void answerBoxesUnattended();

[[noreturn]] void fault(const std::string& what);

} // namespace fuzz
