#pragma once
// What the readers of a page's item lines share.

namespace capture {

class page;
class zfile;

// Reports the line the file last read cut (zfile::lastCutLine) as a format error of the page.
void reportCutLine(const page& pg, const zfile& file);

} // namespace capture
