#pragma once
// The bundled digital example (examples/digital): a small FPGA schematic (an AND gate and an
// inverter between three interface ports), written through the document code as the editor
// draws.

#include <string>

namespace capture::test {

// Writes digital.sch into the folder (beside a copy of digital.slb unless the folder is the
// bundled one); with `fpga` clear it carries no IMPL and FAMILY. Answers "" or what failed.
std::string writeDigitalExample(const std::string& folder, bool fpga = true);

} // namespace capture::test
