#pragma once
// Names the schema restricts: the attributes it types as qualified names (a letter, then
// letters, digits, "_" and "-", in segments joined by ":"). Names are written as the client
// gave them; one that does not fit is reported, so the user knows before a reader refuses it.

#include <string_view>

namespace IPC2581ExportModule {

// True when the schema types the element's attribute as a qualified name.
bool IsSchemaNameAttribute(std::string_view element, std::string_view attribute);
// True when the value fits the schema's pattern of qualified names.
bool FitsSchemaNamePattern(std::string_view value);

} // namespace IPC2581ExportModule
