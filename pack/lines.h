// The text readers' line: what the level, quick-save and cell-sheet readers
// take as one line of a file.
#pragma once

#include <string>

#include "pack/vfile.h"

// Reads one line of at most size - 1 characters into buf. The rest of a
// longer line is dropped, so it is never taken for the next line. Null at
// the end of the file. `whole`, when given, receives buf and what was dropped.
char* pfReadLine(char* buf, int size, PackedFile f, std::string* whole = nullptr);
