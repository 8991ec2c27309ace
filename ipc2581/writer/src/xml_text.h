#pragma once
// Escaping of text for the serialiser: the characters XML reserves become references, and
// whatever XML 1.0 cannot hold (control characters, invalid UTF-8, U+FFFE, U+FFFF) becomes
// U+FFFD, so that no input can make the file not well-formed.

#include <string>
#include <string_view>

namespace IPC2581ExportModule {

// True when the text can be written as it is.
bool IsPlainXmlText(std::string_view text, bool attribute);
// Appends the escaped text; answers whether a character had to be replaced by U+FFFD.
// In attribute values the double quote, TAB, LF and CR become references too (so that a
// parser's normalisation gives back the same value); in text CR does (so that it survives).
bool AppendEscapedXml(std::string& out, std::string_view text, bool attribute);

} // namespace IPC2581ExportModule
