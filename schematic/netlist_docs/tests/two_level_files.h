#pragma once
// The bundled two-level example as schematic files, written through the document code: a root
// top.sch that uses the amplifier block amp.sch twice, and their symbol library twolevel.slb.

#include <string>

namespace capture::test {

// Writes twolevel.slb, amp.sch and top.sch into the folder; answers "" or what failed. With
// deeper, also a third level: deep.sch places the stage M1 (mid.sch), which places the
// amplifier Y1 (amp.sch); the library then holds the STAGE symbol too.
std::string writeTwoLevelExample(const std::string& folder, bool deeper = false);

} // namespace capture::test
