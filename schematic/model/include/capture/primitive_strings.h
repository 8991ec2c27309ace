#pragma once
// The texts of the message numbers that the graphics, text and target attribute readers
// store in their callers' error variables.

namespace capture {

// Registers the texts in the string table (once; later calls do nothing).
void registerPrimitiveStrings();

} // namespace capture
