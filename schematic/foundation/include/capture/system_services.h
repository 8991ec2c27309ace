#pragma once
// Small services of the operating system: command-line quoting and splitting, help files,
// the registered owner, the time as text and debug output.

#include <string>

namespace capture {

std::string quoteForCommandLine(const std::string& text);
void splitCommandLine(const std::string& line, std::string& program, std::string& arguments);
int openHtmlHelp(const std::string& file);
int openHtmlHelpOrWarn(const std::string& file, int messageId);
int extensionShown(const char* extension);
std::string registeredOwner();
std::string registeredOrganization();
std::string currentTimeText();
// Debug output to the target named by DEBUGPRINT (see the .cpp).
void debugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace capture
