#pragma once
// Points the content catalogue at the content folder and registers the asset
// types the game reads, before the first scene boots.
#include <string>

// Reads "<assetsDir>/catalogue.json" (and, when present, the other index
// files of the folder named in `kIndexFiles`). False with `error` set when
// the folder has no usable catalogue.
bool SetUpContent(const std::string& assetsDir, std::string& error);

// The same content read from the packed bundles of `bundlesDir` (the build
// packs assets/ into them), deciphered with the cipher settings of
// "<assetsDir>/settings/bundle_cipher.json". The catalogue's root stays
// `assetsDir` for the files read beside it (message tables).
bool SetUpBundledContent(const std::string& assetsDir, const std::string& bundlesDir, std::string& error);
