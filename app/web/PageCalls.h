#pragma once

namespace QEL
{

// ICU's data is not linked in: the page packs a trimmed archive, handed to ICU before its first use.
// Once for the page; false (said on standard error) when it cannot be read.
bool LoadIcuData(const char* path = "/icu/icudt.dat");

} // namespace QEL
