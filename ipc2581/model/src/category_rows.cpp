/*
 * Looks up names and parents in a category table by row index and announces the rows to an error
 * handler.
 */
#include "category_rows.h"

namespace IpcExchangeErrorHandling {

std::string CategoryRowName(std::span<const CategoryRow> rows, int index) {
    // A parent of -1 also ends here, so a top-level row gets an empty parent name.
    if (index < 0 || static_cast<size_t>(index) >= rows.size())
        return std::string();
    return rows[static_cast<size_t>(index)].name;
}

std::string CategoryRowParentName(std::span<const CategoryRow> rows, int index) {
    if (index < 0 || static_cast<size_t>(index) >= rows.size())
        return std::string();
    return CategoryRowName(rows, rows[static_cast<size_t>(index)].parent);
}

bool RegisterCategoryRow(IErrorHandler* handler, std::span<const CategoryRow> rows, int index) {
    // The handler is dereferenced unchecked; RegisterCategoryRows tests it before its loop.
    return handler->RegisterCategory(CategoryRowName(rows, index), CategoryRowParentName(rows, index));
}

void RegisterCategoryRows(IErrorHandler* handler, std::span<const CategoryRow> rows) {
    if (!handler)
        return;
    handler->RegisterCategory(RuntimeErrorsCategoryName(), "");
    for (size_t i = 0; i < rows.size(); ++i)
        RegisterCategoryRow(handler, rows, static_cast<int>(i));
}

} // namespace IpcExchangeErrorHandling
