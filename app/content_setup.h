#pragma once
// Points the content catalogue at the content folder and registers the asset
// types the game reads, before the first scene boots.
#include <string>

// Reads "<assetsDir>/catalogue.json" (and, when present, the other index
// files of the folder named in `kIndexFiles`). False with `error` set when
// the folder has no usable catalogue.
bool SetUpContent(const std::string& assetsDir, std::string& error);
