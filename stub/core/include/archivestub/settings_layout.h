#pragma once
// Byte layout of a self-extracting package and of its settings record. Integers are
// little-endian; texts are NUL-terminated and zero-filled.
//
// Package (F bytes):
//   0          S      the stub program, unchanged
//   S          67112  the settings record
//   S + 67112  P      the payload: the zip archive, or its enciphered form
//   F - 4      4      trailer: u32 N = 67112 + P
// So the record starts at F - N - 4 and the payload at F - N + 67108, ending before F - 4.

#include <cstddef>
#include <cstdint>

namespace archivestub::layout {

constexpr std::size_t kRecordSize = 67112;
constexpr std::size_t kTrailerSize = 4;
constexpr std::size_t kPathField = 260; // a path text
constexpr std::size_t kReadMeField = 65536;

constexpr std::size_t kArchiveNameOffset = 0;       // text 260: the archive's file name
constexpr std::size_t kDefaultFolderOffset = 260;   // text 260: proposed destination folder
constexpr std::size_t kOverwriteOffset = 520;       // u8: 1 overwrites without asking
constexpr std::size_t kShowDialogOffset = 521;      // u8: 1 runs with the dialog
constexpr std::size_t kPaddingOffset = 522;         // 2 bytes, 0
constexpr std::size_t kFileCountOffset = 524;       // u32: files in the archive (progress)
constexpr std::size_t kReadMeOffset = 528;          // text 65536: read-me file name or text
constexpr std::size_t kPasswordModeOffset = 66064;  // u32: PasswordMode
constexpr std::size_t kRunVerbOffset = 66068;       // text 260: verb for the run-after file
constexpr std::size_t kRunFileOffset = 66328;       // text 260: program or document to open
constexpr std::size_t kRunParametersOffset = 66588; // text 260: its parameters
constexpr std::size_t kRunDirectoryOffset = 66848;  // text 260: its working folder
constexpr std::size_t kShowCommandOffset = 67108;   // u32: its window show state (1 normal)

// How the payload is held.
enum PasswordMode : std::uint32_t {
    kPlain = 0,         // the zip archive itself
    kTwofishLegacy = 1, // Twofish ECB under the password's bytes (read only)
    kAesLegacy = 2,     // AES ECB under the password's bytes (read only)
    kAesGcm = 3,        // the enciphered form: AES-256-GCM under a PBKDF2-derived key
};

} // namespace archivestub::layout
