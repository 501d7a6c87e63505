/*
 * Fetches fonts by catalogue address and keeps three maps in step per address: its state, the
 * number of the load it waits for, and the handle that holds a loaded font. FontAssetData asks for
 * its font when it starts, a coroutine waits for the asset and answers through the callback, and
 * UnLoadFont hands the address back. A Release can come while a load is running, so the coroutine
 * compares its load number after the wait, before it changes a map or calls back. The boot gate
 * reads the states alone.
 */
#include "ui/font_loader.h"

#include "platform/engine/log.h"
#include "ui/mess_database_manager.h"

namespace QX::ZLMess {

// ---- FontLoader -------------------------------------------------------------------------

void FontLoader::LoadFontRoutine(const std::string& path, LoadFontRoutineFinished callback)
{
    // Failed counts as taken too: a failed address keeps being answered with Failed until Release
    // removes it, so a retry has to release first.
    if (auto it = m_FontState.find(path); it != m_FontState.end() && it->second != State::None) {
        if (callback) {
            callback(false, nullptr, it->second);
        }
        return;
    }
    // State and load number are recorded before the routine starts, because it drops its own
    // result when it does not find them.
    m_FontState[path] = State::Loading;
    // Example: load 1 is released and the same address is requested again as load 2. When load 1
    // arrives the state is Loading once more, but m_Loads holds 2, so load 1 backs out.
    const uint64_t load = ++m_LastLoad;
    m_Loads[path] = load;
    StartRoutine(LoadFontCR(path, load, std::move(callback)));
}

// The parameters are taken by value so that the coroutine frame owns them across the co_await; a
// reference to the caller's path could dangle by then.
engine::Task<void> FontLoader::LoadFontCR(std::string path, uint64_t load, LoadFontRoutineFinished callback)
{
    engine::catalogue::AssetHandle handle = engine::catalogue::Catalogue::LoadAsset(path);
    co_await handle;
    // Released meanwhile (its requester is gone), perhaps requested again by
    // someone else whose own load is on its way: this load no longer counts,
    // and what it fetched goes straight back.
    auto it = m_FontState.find(path);
    auto current = m_Loads.find(path);
    if (it == m_FontState.end() || it->second != State::Loading || current == m_Loads.end() ||
        current->second != load) {
        if (handle.IsValid()) {
            engine::catalogue::Catalogue::Release(handle);
        }
        co_return;
    }
    m_Loads.erase(current);
    // The cast gives null for an asset of another type, so an address that loads something else
    // takes the failure path, where its handle is given back.
    auto font = std::dynamic_pointer_cast<const engine::ui::FontAsset>(handle.Result());
    if (handle.Succeeded() && font != nullptr) {
        // State and handle are stored before the callback runs, so a Release made from inside it
        // finds the handle.
        it->second = State::Loaded;
        m_Handles[path] = handle;
        if (callback) {
            callback(true, font, State::None);
        }
        co_return;
    }
    engine::Log::Warning("FontLoader: the font '" + path + "' did not load" +
                         (handle.Error().empty() ? std::string(" (not a font)") : ": " + handle.Error()));
    if (handle.IsValid()) {
        engine::catalogue::Catalogue::Release(handle);
    }
    it->second = State::Failed;
    if (callback) {
        callback(false, nullptr, State::Failed);
    }
}

void FontLoader::Release(const std::string& path)
{
    m_FontState.erase(path);
    m_Loads.erase(path);
    if (auto it = m_Handles.find(path); it != m_Handles.end()) {
        if (it->second.IsValid()) {
            engine::catalogue::Catalogue::Release(it->second);
        }
        m_Handles.erase(it);
    }
}

bool FontLoader::FindState(State state) const
{
    for (const auto& [path, s] : m_FontState) {
        if (s == state) {
            return true;
        }
    }
    return false;
}

bool FontLoader::isBootWait() const { return !FindState(State::Loaded) && !FindState(State::Failed); }

FontLoader::BootWaitState FontLoader::GetBootWaitState(float waitedSec)
{
    const FontLoader* loader = Instance();
    if (loader == nullptr) {
        return BootWaitState::NoLoader;
    }
    // Loaded is tested first: one loaded and one failed font give Ready. The time counts last, so
    // a single loading font gives Waiting at 9.9 seconds and TimedOut at 10.
    if (loader->FindState(State::Loaded)) {
        return BootWaitState::Ready;
    }
    if (loader->FindState(State::Failed)) {
        return BootWaitState::FontFailed;
    }
    if (loader->m_FontState.empty()) {
        return BootWaitState::NoFontRequested;
    }
    return waitedSec >= kBootWaitTimeoutSec ? BootWaitState::TimedOut : BootWaitState::Waiting;
}

const char* FontLoader::ToString(BootWaitState state)
{
    switch (state) {
    case BootWaitState::Waiting: return "waiting";
    case BootWaitState::Ready: return "ready";
    case BootWaitState::FontFailed: return "a font failed to load";
    case BootWaitState::NoFontRequested: return "no font was requested";
    case BootWaitState::NoLoader: return "no font loader";
    case BootWaitState::TimedOut: return "the fonts timed out";
    }
    return "?";
}

void FontLoader::OnDestroy()
{
    for (auto& [path, handle] : m_Handles) {
        if (handle.IsValid()) {
            engine::catalogue::Catalogue::Release(handle);
        }
    }
    m_Handles.clear();
    m_Loads.clear();
    m_FontState.clear();
}

// ---- FontAssetData ------------------------------------------------------------------------

void FontAssetData::OnStart()
{
    if (m_richTextFont != nullptr) {
        return;
    }
    FontLoader* loader = FontLoader::Instance();
    if (loader == nullptr) {
        engine::Log::Warning("FontAssetData '" + Name() + "': no FontLoader exists; put one in the resident scene");
        return;
    }
    engine::Handle<FontAssetData> self(this);
    // Set until the loader answers; an answer at once (the address is taken)
    // clears it inside the call.
    m_IsLoading = true;
    loader->LoadFontRoutine(m_fontPath,
                            [self](bool success, std::shared_ptr<const engine::ui::FontAsset> font, FontLoader::State) {
                                // The load can outlive this object, so the handle is tested before
                                // any member is touched.
                                if (!self) {
                                    return;
                                }
                                self->m_IsLoading = false;
                                if (!success) {
                                    return;
                                }
                                // The font is stored before the notification, so whatever that
                                // reaches can already read it through fontAsset.
                                self->m_richTextFont = std::move(font);
                                if (MessDatabaseManager::Instance() != nullptr) {
                                    MessDatabaseManager::NotifyAllText();
                                }
                            });
}

void FontAssetData::UnLoadFont()
{
    if (m_IsLoading) {
        // This object's load is still running: give the address back so the
        // loader drops what arrives and a later object can load the font.
        m_IsLoading = false;
        if (FontLoader* loader = FontLoader::Instance()) {
            loader->Release(m_fontPath);
        }
        return;
    }
    // An object that was refused because another one holds the address ends here. Releasing it
    // would take the font from its holder.
    if (m_richTextFont == nullptr) {
        return;
    }
    if (FontLoader* loader = FontLoader::Instance()) {
        loader->Release(m_fontPath);
    }
    // With the pointer cleared, a second call does nothing, so an explicit UnLoadFont followed by
    // OnDestroy releases the address once.
    m_richTextFont.reset();
}

} // namespace QX::ZLMess
