/*
 * Builds the export category table at compile time and forwards look-ups and registration to the
 * shared row functions.
 */
#include "ipc2581/export_errors.h"

#include "category_rows.h"

#include <array>

namespace IPC2581ExportModule {

namespace {

using IpcExchangeErrorHandling::CategoryRow;

// Rows follow the order of the category list but are found by enumerator value, so both orders
// must agree. The parent is stored as a row index too.
constexpr std::array<CategoryRow, static_cast<size_t>(ExportCategory::Count)> exportCategoryRows{{
#define IPC2581_CATEGORY_ROW(id, name, parent) {name, static_cast<int>(ExportCategory::parent)},
    IPC2581_EXPORT_CATEGORIES(IPC2581_CATEGORY_ROW)
#undef IPC2581_CATEGORY_ROW
}};

} // namespace

std::string CategoryName(ExportCategory category) {
    // ExportCategory::Count lies one past the last row and gives an empty name.
    return IpcExchangeErrorHandling::CategoryRowName(exportCategoryRows, static_cast<int>(category));
}

std::string CategoryParentName(ExportCategory category) {
    return IpcExchangeErrorHandling::CategoryRowParentName(exportCategoryRows, static_cast<int>(category));
}

bool RegisterCategory(IErrorHandler* handler, ExportCategory category) {
    return IpcExchangeErrorHandling::RegisterCategoryRow(handler, exportCategoryRows, static_cast<int>(category));
}

void RegisterExportCategories(IErrorHandler* handler) {
    IpcExchangeErrorHandling::RegisterCategoryRows(handler, exportCategoryRows);
}

} // namespace IPC2581ExportModule
