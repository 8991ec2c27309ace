#pragma once
// The bundled two-level example as schematic files, written through the document code: a root
// top.sch that uses the amplifier block amp.sch twice, and their symbol library twolevel.slb.

#include <string>

namespace capture::test {

// Writes twolevel.slb, amp.sch and top.sch into the folder; answers "" or what failed.
std::string writeTwoLevelExample(const std::string& folder);

} // namespace capture::test
