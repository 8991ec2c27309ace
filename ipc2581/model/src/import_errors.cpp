/*
 * Maps import categories to their names and parents and announces them to an error handler, using
 * one constant table shared by these functions.
 */
#include "ipc2581/import_errors.h"

#include "category_rows.h"

#include <array>

namespace IPC2581ImportModule {

namespace {

using IpcExchangeErrorHandling::CategoryRow;

// Rows are addressed by the integer value of ImportCategory, so the macro list must keep the order
// of the enumeration. Count fixes the size: a surplus row fails to compile, while a shortfall
// would leave empty rows at the end.
constexpr std::array<CategoryRow, static_cast<size_t>(ImportCategory::Count)> importCategoryRows{{
#define IPC2581_CATEGORY_ROW(id, name, parent) {name, static_cast<int>(ImportCategory::parent)},
    IPC2581_IMPORT_CATEGORIES(IPC2581_CATEGORY_ROW)
#undef IPC2581_CATEGORY_ROW
}};

} // namespace

std::string CategoryName(ImportCategory category) {
    return IpcExchangeErrorHandling::CategoryRowName(importCategoryRows, static_cast<int>(category));
}

std::string CategoryParentName(ImportCategory category) {
    return IpcExchangeErrorHandling::CategoryRowParentName(importCategoryRows, static_cast<int>(category));
}

bool RegisterCategory(IErrorHandler* handler, ImportCategory category) {
    return IpcExchangeErrorHandling::RegisterCategoryRow(handler, importCategoryRows, static_cast<int>(category));
}

void RegisterImportCategories(IErrorHandler* handler) {
    IpcExchangeErrorHandling::RegisterCategoryRows(handler, importCategoryRows);
}

} // namespace IPC2581ImportModule
