#pragma once
// Font loading: the fonts of the message tables are content, fetched
// asynchronously from the content catalogue by address.
//
// FontAssetData sits on each font object the message manager instantiates; it
// requests its font when it starts and gives it back when destroyed.
// FontLoader runs the loads and keeps a state per address. Only the first
// requester of an address receives the font; later ones are answered at once
// with success false and the tracked state.
//
// The boot gate (GetBootWaitState) ends as soon as one font has loaded or
// failed, and also, as an error, when no font was requested at all or the
// loads take longer than kBootWaitTimeoutSec: boot never hangs on fonts.
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/singleton.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/task.h"
#include "platform/ui/rich_text.h"

namespace QX::ZLMess {

class FontLoader : public QX::SimpleSingletonComponent<FontLoader> {
public:
    enum class State {
        None = 0,
        Loading = 1,
        Loaded = 2,
        Failed = 3
    };
    // (success, the font or null, the state reported when no font is handed over)
    using LoadFontRoutineFinished =
        std::function<void(bool success, std::shared_ptr<const engine::ui::FontAsset> loadedFont, State failed)>;

    // How the boot's wait for fonts ended, or that it goes on.
    enum class BootWaitState {
        Waiting,         // some font is loading, none has finished
        Ready,           // a font has loaded
        FontFailed,      // a font failed and none has loaded (texts keep the fallback font)
        NoFontRequested, // nothing is tracked: the language asked for no font
        NoLoader,        // there is no loader instance
        TimedOut,        // kBootWaitTimeoutSec passed with every font still loading
    };
    static constexpr float kBootWaitTimeoutSec = 10.0f;

    // Font address -> state; tracked from the first request until Release.
    std::map<std::string, State> m_FontState;

    void LoadFontRoutine(const std::string& path, LoadFontRoutineFinished callback);
    // Stops tracking `path` and gives its font back to the catalogue; a load
    // still running for it is dropped when it arrives (its callback is not
    // called), so the next request loads the font afresh.
    void Release(const std::string& path);
    bool FindState(State state) const;
    // False as soon as some tracked address is Loaded or Failed; true otherwise,
    // also when nothing is tracked (GetBootWaitState decides what that means).
    bool isBootWait() const;
    static bool CheckInstanceBase() { return Instance() != nullptr; }

    // The boot gate, `waitedSec` seconds (real time) after the boot began
    // waiting. Anything but Waiting ends the wait.
    static BootWaitState GetBootWaitState(float waitedSec);
    static const char* ToString(BootWaitState state);

protected:
    void OnDestroy() override;

private:
    engine::Task<void> LoadFontCR(std::string path, uint64_t load, LoadFontRoutineFinished callback);

    std::map<std::string, engine::catalogue::AssetHandle> m_Handles;
    // The load each Loading address waits for; a load that no longer matches
    // (its address was released, perhaps requested again) is dropped.
    std::map<std::string, uint64_t> m_Loads;
    uint64_t m_LastLoad = 0;
};

class FontAssetData : public engine::Component {
public:
    // The font's address in the content catalogue.
    std::string m_fontPath;
    void Editor_SetFontPath(std::string path) { m_fontPath = std::move(path); }

    const std::shared_ptr<const engine::ui::FontAsset>& fontAsset() const { return m_richTextFont; }
    // Gives the font back, to the catalogue and the loader; an object whose
    // load is still running gives the address back, so a later object gets
    // the font.
    void UnLoadFont();

protected:
    void OnStart() override;
    void OnDestroy() override { UnLoadFont(); }

private:
    std::shared_ptr<const engine::ui::FontAsset> m_richTextFont;
    // This object requested its font and the load has not answered yet.
    bool m_IsLoading = false;
};

} // namespace QX::ZLMess
