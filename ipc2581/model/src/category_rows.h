#pragma once
// The category tables of the writer and the reader share their look-ups and announcement.

#include "ipc2581/error_handling.h"

#include <span>
#include <string>

namespace IpcExchangeErrorHandling {

struct CategoryRow {
    const char* name;
    int parent; // index of the parent row, -1 for a top-level category
};

std::string CategoryRowName(std::span<const CategoryRow> rows, int index);
std::string CategoryRowParentName(std::span<const CategoryRow> rows, int index);
bool RegisterCategoryRow(IErrorHandler* handler, std::span<const CategoryRow> rows, int index);
// "Runtime errors" first, then every row in order; nothing for a null handler.
void RegisterCategoryRows(IErrorHandler* handler, std::span<const CategoryRow> rows);

} // namespace IpcExchangeErrorHandling
