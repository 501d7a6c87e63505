#pragma once
// The run's display widgets: digit counters, animated counters and pips, the
// course-progress gauge, the note-gain item and the strip of items used.
//
// Sections: 1. value widgets, 2. pictures by item id, 3. the used-items strip.
//
// The value widgets hold their value in a reactive property: the setter only
// writes it, and the display follows in a subscription made once at start,
// so a value written before start shows at start and writing the value held
// changes nothing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/catalogue/catalogue.h"
#include "platform/engine/cancellation.h"
#include "platform/engine/component.h"
#include "platform/engine/reactive.h"
#include "platform/engine/task.h"

namespace engine {
class Animator;
namespace ui {
class Image;
class RectTransform;
} // namespace ui
} // namespace engine
namespace QX::ZLMess {
class LocalizeRichTextUI;
}

namespace Trell {

// ---- 1. value widgets ---------------------------------------------------------------

// A number drawn with one digit image per position, most significant first:
// leading zeros show, a value above what the digits hold shows all nines.
class ImageCounter : public engine::Component {
public:
    std::vector<engine::Handle<engine::ui::Image>> digits;
    // The sprite of each digit value 0..9.
    std::vector<std::string> digitSprites;

    int Count() const { return m_count.Value(); }
    void SetCount(int value) { m_count.SetValue(value); }
    int MaxValue() const { return m_maxValue; }

protected:
    void OnStart() override;

private:
    void Show(int value);
    engine::ReactiveProperty<int> m_count{0};
    engine::Subscription m_subscription;
    int m_length = 0;
    int m_maxValue = 0;
};

// A number shown by an animator: a change sets the trigger and the integer
// (capped); enabling restores the integer without the trigger, since an
// animator loses its parameters while hidden.
class AnimatorCounter : public engine::Component {
public:
    engine::Handle<engine::Animator> animator;
    std::string triggerParameter;
    std::string valueParameter;
    int maxValue = 0;

    engine::Animator* Animator() const { return animator.Get(); }
    int Count() const { return m_count.Value(); }
    void SetCount(int value) { m_count.SetValue(value); }
    // Notifies even when the value is unchanged.
    void SetCountAndForceTrigger(int value) { m_count.SetValueAndForceNotify(value); }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;

private:
    engine::ReactiveProperty<int> m_count{0};
    engine::Subscription m_subscription;
    int32_t m_valueHash = 0;
    int32_t m_triggerHash = 0;
};

// A row of animated pips: the first Count pips get the boolean true.
class AnimatorCountIndicator : public engine::Component {
public:
    std::vector<engine::Handle<engine::Animator>> counts;
    std::string enabledParameter;

    int Count() const { return m_count.Value(); }
    void SetCount(int value) { m_count.SetValue(value); }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;

private:
    void Show(int value);
    engine::ReactiveProperty<int> m_count{0};
    engine::Subscription m_subscription;
    int32_t m_enabledHash = 0;
    int m_length = 0;
};

// A row of pip images: lit pips get `on`, the rest `off`; without an `off`
// sprite the unlit pips are disabled instead.
class CountIndicator : public engine::Component {
public:
    std::vector<engine::Handle<engine::ui::Image>> counts;
    std::string on;
    std::string off;

    int Count() const { return m_count.Value(); }
    void SetCount(int value) { m_count.SetValue(value); }

protected:
    void OnStart() override;

private:
    engine::ReactiveProperty<int> m_count{0};
    engine::Subscription m_subscription;
    int m_length = 0;
};

// Course progress: the pointer's horizontal anchors follow the ratio, and an
// optional comment shows the label of the first entry whose (exclusive)
// upper bound lies above the ratio.
class DistanceGauge : public engine::Component {
public:
    struct CommentLabel {
        float maxRatio = 0.0f;
        std::string label;
    };
    engine::Handle<engine::ui::RectTransform> pointer;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> comment;
    std::vector<CommentLabel> commentLabels;

    float Ratio() const { return m_ratio.Value(); }
    void SetRatio(float value) { m_ratio.SetValue(value); }
    // The comment entry shown now; -1 for none.
    int CommentIndex() const { return m_commentIndex; }

protected:
    void OnStart() override;

private:
    engine::ReactiveProperty<float> m_ratio{0.0f};
    engine::Subscription m_subscription;
    int m_commentIndex = -2;
};

// ---- 2. pictures by item id -----------------------------------------------------------

// Loads a picture by key and waits for it. When `token` was cancelled
// meanwhile the picture is released at once and the task ends cancelled; a
// failed load ends with an error.
engine::Task<engine::catalogue::AssetHandle> LoadItemSpriteAsync(std::string key, engine::CancellationToken token);

// The note-gain item of the result: its picture and the label of its gain.
class NoteGainIcon : public engine::Component {
public:
    struct GainSprite {
        int gain = 0;
        std::string icon;
    };
    engine::Handle<engine::ui::Image> itemIcon;
    engine::Handle<engine::ui::Image> gainIcon;
    std::vector<GainSprite> gainSprites;

    int Item() const { return m_item.Value(); }
    void SetItem(int id) { m_item.SetValue(id); }
    // The picture held now (invalid when none).
    const engine::catalogue::AssetHandle& Sprite() const { return m_sprite; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void Show(int id);
    engine::Task<void> SetItemIconAsync(std::string key, engine::CancellationToken token);
    engine::ReactiveProperty<int> m_item{0};
    engine::Subscription m_subscription;
    engine::catalogue::AssetHandle m_sprite;
};

// ---- 3. the used-items strip -----------------------------------------------------------

// One icon per item, up to the slot count. Requests are served one at a time
// in order; a request superseded before its turn is skipped, and the icons
// shown stay valid until the next ones have loaded. A failed icon load leaves
// its slot visible and empty and the strip keeps serving later requests.
class RunItemIcon : public engine::Component {
public:
    struct ItemIcon {
        engine::Handle<engine::ui::RectTransform> root;
        engine::Handle<engine::ui::Image> icon;
    };
    std::vector<ItemIcon> itemIcons;

    // Ends the awaiting side of a task as soon as a token fires, while the
    // task itself runs on.
    template <class T>
    class ExternalCancellation {
    public:
        explicit ExternalCancellation(engine::CancellationToken token)
            : m_token(std::move(token))
        {
        }
        const engine::CancellationToken& Token() const { return m_token; }
        engine::Task<T> Attach(engine::Task<T> task) const;

    private:
        engine::CancellationToken m_token;
    };

    // Must be called after the component woke.
    void SetItems(const std::vector<int>& items);

    int Version() const { return m_version; }
    // Loads started so far (tests read it).
    int LoadsStarted() const { return m_loadsStarted; }
    // The pictures shown now, one per slot (invalid where none).
    const std::vector<engine::catalogue::AssetHandle>& Sprites() const { return m_sprites; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    engine::Task<void> LoaderLoop(engine::CancellationToken token);
    engine::Task<void> HandleMessage(engine::CancellationToken token);
    engine::Task<void> SetItemAsync(int index, int item, engine::CancellationToken token);

    int m_version = 0;
    int m_count = 0;
    int m_loadsStarted = 0;
    std::vector<int> m_items;
    std::vector<engine::catalogue::AssetHandle> m_sprites;
    // The loader's side of the double buffers.
    std::vector<int> m_loadItems;
    std::vector<engine::catalogue::AssetHandle> m_releaseSprites;
    int m_length = 0;
    // The wake-up queue: messages written and not yet read, and the reader's
    // wait.
    int m_written = 0;
    int m_read = 0;
    bool m_completed = false;
    std::optional<engine::CompletionSource<void>> m_wake;
    std::unique_ptr<engine::CancellationTokenSource> m_cancellationTokenSource;
    std::optional<ExternalCancellation<engine::catalogue::AssetHandle>> m_externalCancellation;
    engine::Task<void> m_loop;
};

} // namespace Trell
