// Every dialog the game's code opens by name has a template: the sources of
// the game's folders are read for the names they open (a quoted "UIDialog…"
// or "UINetworkError…" name; the buttons and widgets inside dialogs, named
// "UIDialogButton…" and "UIDialogWidget…", are parts, not dialogs), and each
// must be a template the game registers with the engine. A name opened
// without a template shows nothing, or a stand-in, where the player was to
// be told something.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/scene_registry.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/engine.h"

#ifndef VESK_SOURCE_DIR
#define VESK_SOURCE_DIR "."
#endif
#ifndef VESK_ASSETS_DIR
#define VESK_ASSETS_DIR "assets"
#endif

namespace {

namespace fs = std::filesystem;

// Name -> the first file that opens it, over the folders `vesk` is built from.
std::map<std::string, std::string> OpenedDialogNames()
{
    static const std::regex quoted(R"re("(UI(?:Dialog|NetworkError)[A-Za-z0-9_]*)")re");
    std::map<std::string, std::string> names;
    for (const char* folder :
         {"app", "cloud", "core", "device", "master", "room", "run", "run_entry", "save", "shop", "ui"}) {
        const fs::path root = fs::path(VESK_SOURCE_DIR) / folder;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) {
                continue;
            }
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            for (auto it = std::sregex_iterator(source.begin(), source.end(), quoted); it != std::sregex_iterator();
                 ++it) {
                const std::string name = (*it)[1];
                if (name.rfind("UIDialogButton", 0) == 0 || name.rfind("UIDialogWidget", 0) == 0) {
                    continue;
                }
                names.emplace(name, fs::relative(entry.path(), VESK_SOURCE_DIR).string());
            }
        }
    }
    return names;
}

TEST(DialogTemplateNames, EveryDialogTheGameOpensByNameHasATemplate)
{
    engine::Engine eng;
    // The run's templates (its pause dialogs among them) come with its content.
    engine::catalogue::Catalogue::SetRoot(VESK_ASSETS_DIR);
    RegisterGameScenes(eng);
    engine::catalogue::Catalogue::ResetForTesting();
    const auto names = OpenedDialogNames();
    // The scan finds the dialogs it is meant to (a broken pattern finds none).
    ASSERT_TRUE(names.contains("UINetworkErrorOK"));
    ASSERT_TRUE(names.contains("UIDialogSaveDataBroken"));
    for (const auto& [name, file] : names) {
        EXPECT_TRUE(eng.HasTemplate(name)) << name << " (opened in " << file << ") has no template";
    }
}

} // namespace
