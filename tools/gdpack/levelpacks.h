// The level-pack commands of gdpack.
#pragma once
#include <string>
#include <vector>

// gdpack pack OUT.gdpack LIST... [--title T] [--author A] [--version V]
//   [--description D] [--id ID] [--solutions DIR]
int cmdPackLevels(const std::vector<std::string>& args);
// gdpack check [--cells PATH] [--game DIR] PACK
int cmdCheckPack(const std::vector<std::string>& args);
int packUsage();
// The name the program was started under (installed: "gleamdeep-pack"),
// shown in its usage and its messages; main sets it from argv[0].
extern const char* programName;
