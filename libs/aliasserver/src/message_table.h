#pragma once

#include <cstdint>

namespace aliasserver {

// The text of a result code copied into the process's one message buffer; for a code outside
// the table the buffer keeps what it held (empty before the first valid code).
const char* messageText(uint32_t code);
// The text of a result code without touching the shared buffer; "" outside the table.
const char* messageFor(uint32_t code);

} // namespace aliasserver
