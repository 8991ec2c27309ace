#pragma once
// Checks of signal, symbol and simulator names, identifiers, star names, file kinds by
// extension, text codes, version texts and two dialog messages.

#include <cstddef>
#include <cstdio>
#include <string>

namespace capture {

class zfile;

int checkSignalName(const char* name);
int checkSymbolName(const char* name);
char* makeIdentifier(const char* source, char* dest, size_t size);
char* expandRefdesTemplate(const char* prefix, const char* templ, const char* refdes, char* dest,
                           size_t size);
int startsWithStar(const char* name);
int isStarName(const char* name);
char* numberedStarName(const char* name, int n, char* dest, size_t size);

// The text codes: orientation (h, v, u, d), vertical (b, n, t) and horizontal (c, l, r)
// justification letters. An unknown code gives the default (h, n, c) and sets bit 0 of the flags.
char checkTextOrientation(char code, int* errorFlags = nullptr);
char checkTextVJustify(char code, int* errorFlags = nullptr);
char checkTextHJustify(char code, int* errorFlags = nullptr);

int isSchematicFileName(const char* name);
int isXilinxNetlistFileName(const char* name);
int isDslFileName(const char* name);
int isXilinxLibraryName(const char* name);

// The program's version numbers (16.6.0 in this build).
constexpr int programVersionMajor = 16;
constexpr int programVersionMinor = 6;
constexpr int programVersionThird = 0;
// The three numbers as "%d.%d.%d", each also handed out where a place is given.
std::string programVersionText(int* major = nullptr, int* minor = nullptr, int* third = nullptr);
int parseVersionText(const char* text, int* major, int* minor, int* third);

// The dialog is identified only by its owner window handle (may be null).
int warnRequiredField(const char* fieldLabel, void* dialogWindow);
int confirmDialogExit(int messageId, const char* name, void* dialogWindow);
int countSubcktLines(int* counter, zfile* file);

} // namespace capture
