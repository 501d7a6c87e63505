// vesk-pack: packs the content of an assets folder into enciphered bundles
// and their remote catalogue.
//
//   vesk-pack --assets <folder> --out <folder> [--settings <file>]
//
// The settings default to <assets>/settings/bundle_cipher.json. Exit 0 when
// packed, 2 for a bad command line, 1 when packing failed.
#include <cstring>
#include <iostream>
#include <string>

#include "tools/packer/bundle_packer.h"

int main(int argc, char** argv)
{
    tools::PackRequest request;
    std::string settings;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--assets" || arg == "--out" || arg == "--settings") && i + 1 < argc) {
            (arg == "--assets" ? request.assetsRoot : arg == "--out" ? request.outDir : settings) = argv[++i];
        } else if (arg == "--help") {
            std::cout << "usage: vesk-pack --assets <folder> --out <folder> [--settings <file>]\n";
            return 0;
        } else {
            std::cerr << "vesk-pack: unknown or incomplete option '" << arg << "' (see --help)\n";
            return 2;
        }
    }
    if (request.assetsRoot.empty() || request.outDir.empty()) {
        std::cerr << "vesk-pack: give --assets and --out (see --help)\n";
        return 2;
    }
    if (settings.empty()) {
        settings = request.assetsRoot + "/settings/bundle_cipher.json";
    }
    const BundleCipherConfigResult config = LoadBundleCipherConfig(settings);
    if (!config.ok) {
        std::cerr << "vesk-pack: " << config.error << "\n";
        return 1;
    }
    request.cipher = config.config;
    const tools::PackResult packed = tools::PackContent(request);
    if (!packed.ok) {
        std::cerr << "vesk-pack: " << packed.error << "\n";
        return 1;
    }
    std::cout << "vesk-pack: " << packed.catalogue.bundles.size() << " bundles, " << packed.catalogue.entries.size()
              << " entries in " << request.outDir << "\n";
    return 0;
}
