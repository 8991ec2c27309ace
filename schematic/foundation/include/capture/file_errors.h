#pragma once
// The file error numbers of the string table (801-825); 0 is success everywhere.

namespace capture::fileErr {

constexpr int diskFull = 801;         // "Unable to write to disk:  check if disk is full"
constexpr int readMode = 802;         // "Unable to read from file - improper mode"
constexpr int writeMode = 803;        // "Unable to write to file - improper mode"
constexpr int cannotOpen = 805;       // "Cannot open file: "
constexpr int seekFailed = 807;       // "File error, fseek failed"
constexpr int tellFailed = 808;       // "File error, ftell failed"
constexpr int cannotReopen = 809;     // "File error, cannot reopen"
constexpr int previousError = 811;    // "Previous error in opening file"
constexpr int backupDenied = 812;     // "Backup failed: Permission denied to file"
constexpr int backupBadFile = 813;    // "Backup failed: Bad file number"
constexpr int backupWrite = 814;      // "Backup failed: Cannot write to file"
constexpr int extTooLong = 815;       // "Extension can only have up to three characters: "
constexpr int nameTooLong = 816;      // "Filenames can have only up to eight characters: "
constexpr int invalidChar = 817;      // "File name contains an invalid character: "
constexpr int noDirectory = 821;      // "Directory in path does not exist: "
constexpr int tempFile = 822;         // "Cannot open temporary file"
constexpr int twoPeriods = 823;       // "File name contains more than one period: "
constexpr int componentTooLong = 824; // "Path component in file to long: "
constexpr int pathTooLong = 825;      // "Path and file name are to long: "

} // namespace capture::fileErr
