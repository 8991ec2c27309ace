#pragma once
// The rows of the command table after the dispatcher's own commands and tools: component
// renaming, batch placement, the placement check, the circular array, jumpers, the find
// dialog, track widths, the via selection variants and the free-via refresh.

namespace pcb {

// The result of the row; handled false when the table has no row for the command.
int commandTableRow(int command, bool& handled);

} // namespace pcb
