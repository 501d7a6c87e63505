#pragma once
// The audio middleware's registry of cue sheets.
//
// A cue sheet is registered under a name from a cue-sheet file ("X.acb") and,
// for a streaming sheet, a wave file ("X.awb"). The files carry no folder: the
// stand-in finds them in the content catalogue at "Sound/<file>" (see
// assets/catalogue_sound.json and docs/content-catalogue.md). A cue-sheet
// file lists the sheet's cues with their lengths in milliseconds, whether
// they loop and the categories they play in; it may also say how many frames
// the middleware takes to load it ("loadFrames", default 0: at once).
//
// Load statuses, read right after adding and later:
//   Stopped   nothing pending: the sheet loaded within the add call
//   Loading   still loading (its "loadFrames" have not passed yet)
//   Complete  loaded, on a later frame than the add
//   Failed    a file is missing from the catalogue or malformed
// Only a sheet that is Stopped or Complete lists cues. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/event.h"

namespace engine::audio {

struct CueInfo {
    std::string name;
    int64_t length = 0; // milliseconds
    bool loop = false;
    std::vector<std::string> categories;
};

enum class CueSheetLoadStatus {
    Stopped,
    Loading,
    Complete,
    Failed
};

class CueSheetRegistry {
public:
    // The catalogue address of a cue-sheet or wave file.
    static std::string FileAddress(std::string_view file);

    // Registers `name` from the files (an empty `waveFile`: none). A name
    // already registered is left as it is and answers false.
    static bool Add(const std::string& name, const std::string& sheetFile, const std::string& waveFile);
    static bool Contains(std::string_view name);
    // Failed for a name not registered.
    static CueSheetLoadStatus GetLoadStatus(std::string_view name);
    // True while any registered sheet is Loading.
    static bool IsAnyLoading();
    // Drops the sheet; nothing for a name not registered.
    static void Remove(std::string_view name);
    // Registered names, in the order they were added.
    static std::vector<std::string> Names();
    // The files a sheet was registered from ("" when none / not registered).
    static std::string SheetFile(std::string_view name);
    static std::string WaveFile(std::string_view name);
    // The cues of a loaded sheet (Stopped or Complete), in file order; empty
    // otherwise.
    static std::vector<CueInfo> CueList(std::string_view name);
    // The cue of a loaded sheet, or nullptr.
    static const CueInfo* FindCue(std::string_view sheet, std::string_view cue);

    // Forgets every sheet (the library's finalisation), announcing nothing.
    static void Clear();

    // Raised after a sheet was registered (with its status then) and after
    // one was removed.
    static engine::Event<const std::string&, CueSheetLoadStatus>& Added();
    static engine::Event<const std::string&>& Removed();
};

} // namespace engine::audio
