#pragma once
// Helpers on the string type that stands for the framework's string (std::string here).

#include <string>

namespace capture {

int cstrFindChar(const std::string& s, int start, char c);
int cstrFindText(const std::string& s, int start, const char* text);
int cstrFindOneOfFrom(const std::string& s, int start, const char* set);
int cstrErase(std::string& s, int count, int start);
void cstrReplaceChar(std::string& s, char from, char to);
void cstrRemoveChar(std::string& s, char c);
void cstrRemoveChars(std::string& s, const char* set);
void cstrRemoveWhitespace(std::string& s);
void cstrCollapseWhitespace(std::string& s);
void cstrTranslate(std::string& s, const char* fromSet, const char* toSet);
std::string cstrLoadResource(int id);

} // namespace capture
