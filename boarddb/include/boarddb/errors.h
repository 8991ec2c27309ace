#pragma once
// Fatal internal errors, the debug output (debugger stream or debug.lis) and layout.log.

#include "boarddb/export.h"

#include <cstdint>

// Trace output wanted / debugging enabled; set by DebugSync and ParseArgs.
BOARDDB_API uint8_t DebugMode;
BOARDDB_API uint8_t DebugEnabled;

// Exit code of a process ended by a fatal error.
inline constexpr int DbFatalExitCode = 6;

BOARDDB_API void ComErrVoid(int32_t code) __attribute__((noreturn));
BOARDDB_API void ComErrInt(int32_t code, int32_t value) __attribute__((noreturn));
BOARDDB_API void ComErrLong(int32_t code, int32_t value) __attribute__((noreturn));
BOARDDB_API void ComErrRam(int32_t code) __attribute__((noreturn));
BOARDDB_API void ComErrExpect(int32_t code);
BOARDDB_API void ComErrExpectAlt(int32_t code, int32_t value);
BOARDDB_API void SwError(const char* format, ...) __attribute__((format(printf, 1, 2), noreturn));

BOARDDB_API void OutFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
BOARDDB_API void FlashFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
BOARDDB_API void OutStr(const char* text);
BOARDDB_API void OutReset(void);
BOARDDB_API int32_t OutMode(int32_t mode);

BOARDDB_API void LogStrStr(const char* message, const char* argument);
BOARDDB_API void LogStr(const char* message);
BOARDDB_API void LogReset(void);
BOARDDB_API int32_t LogTest(void);
