#pragma once
// `vesk save dump FILE` and `vesk save check FILE`: reads any of the five save
// files and prints it as JSON, or says whether it decodes and why not; the
// embedded cloud store ("cloud.db") shows its player status documents (the
// worn outfit, the outfits owned, the mail and check-in records live there).
#include <string>
#include <vector>

// Runs the save tool on the arguments after "save". Returns the exit code:
// 0 the file decodes, 1 it does not, 2 a usage error.
int RunSaveTool(const std::vector<std::string>& args);
