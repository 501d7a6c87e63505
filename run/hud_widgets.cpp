// The run's display widgets (see hud_widgets.h).
#include "run/hud_widgets.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <utility>

#include "master/trell_database.h"
#include "platform/animation/animator.h"
#include "platform/engine/log.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "ui/localize_text.h"

namespace Trell {

using engine::catalogue::AssetHandle;
using engine::catalogue::Catalogue;

// ---- 1. value widgets ---------------------------------------------------------------

void ImageCounter::OnStart()
{
    m_length = static_cast<int>(digits.size());
    // Three digits give 10 * 10 * 10 - 1 = 999. The loop works in 64 bits and stops once past
    // INT_MAX, so ten or more digits end up capped at INT_MAX. This must precede Subscribe, which
    // shows the current value at once.
    int64_t max = 0;
    if (m_length > 0) {
        max = 1;
        for (int i = 0; i < m_length && max <= INT_MAX; ++i) {
            max *= 10;
        }
        max -= 1;
    }
    m_maxValue = static_cast<int>(std::min<int64_t>(max, INT_MAX));
    m_subscription = m_count.Subscribe([this](const int& value) { Show(value); });
}

// Fills the images from the last position back, lowest decimal digit first. With three digits, 47
// sets 7, 4 and 0. A negative value shows as zero, and a missing image still uses up its digit, so
// the others keep their places.
void ImageCounter::Show(int value)
{
    int a = std::clamp(value, 0, m_maxValue);
    for (int i = m_length - 1; i >= 0; --i) {
        const size_t digit = static_cast<size_t>(a % 10);
        if (engine::ui::Image* image = digits[static_cast<size_t>(i)].Get(); image && digit < digitSprites.size()) {
            image->SetSprite(digitSprites[digit]);
        }
        a /= 10;
    }
}

void AnimatorCounter::OnCreate()
{
    m_triggerHash = engine::Animator::StringToHash(triggerParameter);
    m_valueHash = engine::Animator::StringToHash(valueParameter);
}

void AnimatorCounter::OnEnable()
{
    if (engine::Animator* a = animator.Get()) {
        // Only the upper end is capped: with a maxValue of 9, 12 is sent as 9, while a negative
        // count goes through unchanged.
        a->SetInteger(m_valueHash, std::min(m_count.Value(), maxValue));
    }
}

void AnimatorCounter::OnStart()
{
    // The current value is skipped so that starting does not fire the trigger; OnEnable has
    // already sent the integer.
    m_subscription = m_count.SubscribeSkipCurrent([this](const int& value) {
        if (engine::Animator* a = animator.Get()) {
            a->SetTrigger(m_triggerHash);
            a->SetInteger(m_valueHash, std::min(value, maxValue));
        }
    });
}

void AnimatorCountIndicator::OnCreate()
{
    m_enabledHash = engine::Animator::StringToHash(enabledParameter);
    m_length = static_cast<int>(counts.size());
}

void AnimatorCountIndicator::OnEnable() { Show(m_count.Value()); }

void AnimatorCountIndicator::OnStart()
{
    m_subscription = m_count.Subscribe([this](const int& value) { Show(value); });
}

// Writes all pips, not just the changed ones, so OnEnable can use it to restore them. With five
// pips, 3 sets the first three true and the last two false, and 8 lights all five.
void AnimatorCountIndicator::Show(int value)
{
    const int n = std::clamp(value, 0, m_length);
    for (int i = 0; i < m_length; ++i) {
        if (engine::Animator* a = counts[static_cast<size_t>(i)].Get()) {
            a->SetBool(m_enabledHash, i < n);
        }
    }
}

void CountIndicator::OnStart()
{
    m_length = static_cast<int>(counts.size());
    if (!off.empty()) {
        m_subscription = m_count.Subscribe([this](const int& value) {
            const int n = std::clamp(value, 0, m_length);
            for (int i = 0; i < m_length; ++i) {
                if (engine::ui::Image* image = counts[static_cast<size_t>(i)].Get()) {
                    image->SetSprite(i < n ? on : off);
                }
            }
        });
        return;
    }
    // Without an off sprite the subscription only enables or disables the images, so they get
    // their picture once, here.
    for (auto& c : counts) {
        if (engine::ui::Image* image = c.Get()) {
            image->SetSprite(on);
        }
    }
    m_subscription = m_count.Subscribe([this](const int& value) {
        const int n = std::clamp(value, 0, m_length);
        for (int i = 0; i < m_length; ++i) {
            if (engine::ui::Image* image = counts[static_cast<size_t>(i)].Get()) {
                image->SetEnabled(i < n);
            }
        }
    });
}

void DistanceGauge::OnStart()
{
    m_subscription = m_ratio.Subscribe([this](const float& x) {
        if (engine::ui::RectTransform* p = pointer.Get()) {
            const engine::Vector2 min = p->AnchorMin();
            const engine::Vector2 max = p->AnchorMax();
            p->SetAnchors({x, min.y}, {x, max.y});
        }
        if (!comment || commentLabels.empty()) {
            return;
        }
        // The entries are searched in order, so they must be sorted by rising maxRatio. With
        // bounds 0.5 and 0.8, a ratio of 0.5 selects entry 1 and 0.9 selects none, which gives -1.
        int index = -1;
        for (size_t i = 0; i < commentLabels.size(); ++i) {
            if (commentLabels[i].maxRatio > x) {
                index = static_cast<int>(i);
                break;
            }
        }
        // The index starts at -2, which no search yields, so the first pass gets through; later
        // ones set the label only when the entry changes.
        if (index == m_commentIndex) {
            return;
        }
        m_commentIndex = index;
        if (index >= 0) {
            comment->SetLabel(commentLabels[static_cast<size_t>(index)].label);
        }
    });
}

// ---- 2. pictures by item id -----------------------------------------------------------

engine::Task<AssetHandle> LoadItemSpriteAsync(std::string key, engine::CancellationToken token)
{
    AssetHandle handle = Catalogue::LoadAsset(key);
    // The token is looked at only once the load has ended, so cancelling does not shorten this
    // wait. RunItemIcon gets out of it early through ExternalCancellation.
    co_await handle;
    if (token.IsCancellationRequested()) {
        if (handle.IsValid()) {
            Catalogue::Release(handle);
        }
        throw engine::OperationCanceled();
    }
    if (!handle.Succeeded()) {
        const std::string error = handle.Error();
        if (handle.IsValid()) {
            Catalogue::Release(handle);
        }
        throw std::runtime_error("the icon " + key + " could not load: " + error);
    }
    // Ownership passes to the caller, which must release the handle.
    co_return handle;
}

void NoteGainIcon::OnStart()
{
    m_subscription = m_item.Subscribe([this](const int& id) { Show(id); });
}

// Both images are disabled first, so an id of 0 or one without a row leaves nothing on show. The
// gain picture appears right away, while the item picture waits for its load.
void NoteGainIcon::Show(int id)
{
    if (itemIcon) {
        itemIcon->SetEnabled(false);
    }
    if (gainIcon) {
        gainIcon->SetEnabled(false);
    }
    if (id == 0) {
        return;
    }
    const GameItemData::Data* row = TrellDatabase::GetGameItemData(id);
    if (row == nullptr) {
        return;
    }
    SetItemIconAsync(row->GetIconAddress(), GetCancellationTokenOnDestroy()).Forget();
    for (const GainSprite& g : gainSprites) {
        if (g.gain == row->Gain) {
            if (gainIcon) {
                gainIcon->SetSprite(g.icon);
                gainIcon->SetEnabled(true);
            }
            break;
        }
    }
}

engine::Task<void> NoteGainIcon::SetItemIconAsync(std::string key, engine::CancellationToken token)
{
    AssetHandle sprite = co_await LoadItemSpriteAsync(key, token);
    // The id is set once per result screen; a later one would replace it.
    if (m_sprite.IsValid()) {
        Catalogue::Release(m_sprite);
    }
    m_sprite = sprite;
    if (itemIcon) {
        itemIcon->SetSprite(key);
        itemIcon->SetEnabled(true);
    }
}

void NoteGainIcon::OnDestroy()
{
    if (m_sprite.IsValid()) {
        Catalogue::Release(m_sprite);
    }
    m_sprite = {};
}

// ---- 3. the used-items strip -----------------------------------------------------------

namespace {

// Passes the outcome of a task on to a source. If the source was already cancelled the Try calls
// change nothing, and a late result or error is dropped.
template <class T>
engine::Task<void> RunTask(engine::Task<T> task, engine::CompletionSource<T> source)
{
    try {
        T result = co_await task;
        source.TrySetResult(std::move(result));
    } catch (...) {
        source.TrySetException(std::current_exception());
    }
}

} // namespace

// The caller waits on a source that either the task or the token can settle, and the first one
// wins. The outcome is stored so that Unregister runs after success and failure alike.
template <class T>
engine::Task<T> RunItemIcon::ExternalCancellation<T>::Attach(engine::Task<T> task) const
{
    engine::CompletionSource<T> source;
    const uint64_t registration = m_token.Register([source]() mutable { source.TrySetCanceled(); });
    RunTask(std::move(task), source).Forget();
    std::exception_ptr failure;
    std::optional<T> result;
    try {
        result.emplace(co_await source);
    } catch (...) {
        failure = std::current_exception();
    }
    m_token.Unregister(registration);
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return std::move(*result);
}

void RunItemIcon::OnCreate()
{
    m_length = static_cast<int>(itemIcons.size());
    m_items.assign(static_cast<size_t>(m_length), 0);
    m_loadItems.assign(static_cast<size_t>(m_length), 0);
    m_sprites.assign(static_cast<size_t>(m_length), {});
    m_releaseSprites.assign(static_cast<size_t>(m_length), {});
    m_cancellationTokenSource = std::make_unique<engine::CancellationTokenSource>();
    m_externalCancellation.emplace(m_cancellationTokenSource->Token());
    m_loop = LoaderLoop(m_cancellationTokenSource->Token());
}

// Stores the request and wakes the loop; nothing is loaded here. With four slots, six ids give an
// m_count of 4. Entries past m_count keep older ids, which HandleMessage does not read.
void RunItemIcon::SetItems(const std::vector<int>& items)
{
    ++m_version;
    m_count = std::min(static_cast<int>(items.size()), m_length);
    for (int i = 0; i < m_count; ++i) {
        m_items[static_cast<size_t>(i)] = items[static_cast<size_t>(i)];
    }
    ++m_written;
    if (m_wake) {
        // m_wake is emptied before the result is set, since the loop may resume inside that call
        // and store its next wait there.
        auto wake = std::exchange(m_wake, std::nullopt);
        wake->TrySetResult();
    }
}

engine::Task<void> RunItemIcon::LoaderLoop(engine::CancellationToken token)
{
    int message = 0;
    while (!token.IsCancellationRequested() && !m_completed) {
        if (m_read == m_written) {
            m_wake.emplace();
            engine::CompletionSource<void> wake = *m_wake;
            co_await wake.WithCancellation(token);
            continue;
        }
        ++m_read;
        const int n = message++;
        // Messages are numbered from 0 and versions from 1, so the newest has n + 1 equal to
        // m_version. After three quick calls m_version is 3: messages 0 and 1 are skipped and 2 is
        // served.
        if (n + 1 != m_version) {
            continue; // a later request came in before this one's turn
        }
        co_await HandleMessage(token);
    }
}

engine::Task<void> RunItemIcon::HandleMessage(engine::CancellationToken token)
{
    // The swap gives the loader its own id list, so a SetItems call during the loads writes to the
    // other one. It also moves the shown pictures to m_releaseSprites and leaves m_sprites empty
    // for the new ones.
    std::swap(m_items, m_loadItems);
    std::swap(m_sprites, m_releaseSprites);
    std::vector<engine::Task<void>> tasks;
    tasks.reserve(static_cast<size_t>(m_length));
    for (int i = 0; i < m_length; ++i) {
        if (i < m_count) {
            tasks.push_back(SetItemAsync(i, m_loadItems[static_cast<size_t>(i)], token));
        } else if (auto* root = itemIcons[static_cast<size_t>(i)].root.Get()) {
            root->GetSceneObject().SetActive(false);
        }
    }
    std::exception_ptr failure;
    try {
        co_await engine::WhenAll(std::move(tasks));
    } catch (...) {
        failure = std::current_exception();
    }
    // The old pictures are released only once WhenAll has returned or thrown. Clearing the handles
    // leaves this buffer empty for the next swap.
    for (AssetHandle& sprite : m_releaseSprites) {
        if (sprite.IsValid()) {
            Catalogue::Release(sprite);
        }
        sprite = {};
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

engine::Task<void> RunItemIcon::SetItemAsync(int index, int item, engine::CancellationToken token)
{
    const size_t i = static_cast<size_t>(index);
    ItemIcon& slot = itemIcons[i];
    if (auto* root = slot.root.Get()) {
        root->GetSceneObject().SetActive(true);
    }
    if (auto* icon = slot.icon.Get()) {
        icon->SetEnabled(false);
    }
    const GameItemData::Data* row = TrellDatabase::GetGameItemData(item);
    if (row == nullptr) {
        co_return; // the slot stays visible with no icon
    }
    const std::string key = row->GetIconAddress();
    ++m_loadsStarted;
    AssetHandle sprite;
    try {
        sprite = co_await m_externalCancellation->Attach(LoadItemSpriteAsync(key, token));
    } catch (const engine::OperationCanceled&) {
        // A cancellation must travel up and end the loop, not be logged as a missing picture.
        throw;
    } catch (const std::exception& e) {
        // One missing picture must not stop the strip: the slot stays
        // visible and empty and later requests are still served.
        engine::Log::Warning(std::string("run: item icon: ") + e.what());
        co_return;
    }
    m_sprites[i] = sprite;
    if (auto* icon = slot.icon.Get()) {
        icon->SetSprite(key);
        icon->SetEnabled(true);
    }
}

void RunItemIcon::OnDestroy()
{
    m_completed = true;
    // The loop's frames end at their current wait (nothing after it runs,
    // so nothing touches this component again); loads still running see the
    // cancelled token and release their pictures when they arrive.
    m_loop = {};
    if (m_cancellationTokenSource) {
        m_cancellationTokenSource->Cancel();
    }
    // Both lists are cleared because a teardown during a load can find old pictures in one and new
    // ones in the other.
    for (auto* list : {&m_sprites, &m_releaseSprites}) {
        for (AssetHandle& sprite : *list) {
            if (sprite.IsValid()) {
                Catalogue::Release(sprite);
            }
            sprite = {};
        }
    }
}

} // namespace Trell
