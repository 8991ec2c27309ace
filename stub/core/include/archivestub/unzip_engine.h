#pragma once
// The zip extraction engine, called with an UnZip-style argument vector and answering UnZip's
// exit codes: argv[0] (the caller), then "-o" (overwrite existing files), "-P" and a password,
// the archive, "-d" and the destination folder.

#include <functional>
#include <string>
#include <vector>

namespace archivestub {

// UnZip's exit codes.
enum UnzipCode : int {
    kUnzipOk = 0,
    kUnzipWarning = 1,
    kUnzipGenericError = 2,
    kUnzipSevereError = 3,
    kUnzipNoMemory = 4,
    kUnzipNoZipfile = 9,
    kUnzipBadOptions = 10,
    kUnzipNoMatch = 11,
    kUnzipDiskFull = 50,
    kUnzipEarlyEnd = 51,
    kUnzipAborted = 80,
    kUnzipUnsupported = 81,
    kUnzipBadPassword = 82,
};

struct UnzipNotifications {
    // After each file is extracted.
    std::function<void()> fileExtracted;
    // Asked between files and blocks; any answer but 0 stops the engine with code 80.
    std::function<int()> askStop;
};

int unzipMain(const std::vector<std::string>& argv, const UnzipNotifications& notifications = {});

// "Error occured while extracting archive:  \n" and the code's text, or the short message for
// codes without a text of their own.
std::string unzipErrorMessage(int code);

} // namespace archivestub
