#pragma once
// Command-line options of the vesk executable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/language_code.h"

struct Options {
    int frames = 600;             // frames to run headless
    bool framesGiven = false;     // --frames was on the command line
    std::optional<uint64_t> seed; // shared random generator seed
    std::string dataDir;          // persistent data folder
    std::string script;           // a game script to run instead of --frames
    std::string assetsDir;        // the content folder (catalogue.json and its files)
    // --lang: the message language; unset: the option file's, else the system's.
    std::optional<QX::ZLMess::LanguageCode> language;
    int course = 0;        // --course: play this run course headless (0: boot as usual)
    bool autoplay = false; // --autoplay: the runner plays itself
    // --backend: "embedded" (the SQLite store in the data folder) or "memory"
    // (kept for this run only).
    std::string backend = "embedded";
    // --content-server: the content server checked before "Main" (empty: none).
    std::string contentServer;
    bool help = false;
};

struct ParseResult {
    Options options;
    std::string error; // empty when the command line was understood
};

// Parses argv[1..]; `env` answers environment variables (for the default data folder).
ParseResult ParseOptions(const std::vector<std::string>& args, std::string (*env)(const char*));

// The default data folder: $XDG_DATA_HOME/vesk-run, else ~/.local/share/vesk-run.
std::string DefaultDataDir(std::string (*env)(const char*));

const char* HelpText();
