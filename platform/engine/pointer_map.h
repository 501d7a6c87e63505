#pragma once
// A map from object addresses to small values, kept flat: open addressing
// with linear probing in a power-of-two table at most half full, deletion by
// moving later entries of a run back (no tombstones). A lookup, an insertion
// into a table that has grown once and an erasure allocate nothing; the
// address is only compared, never followed, so a key whose object is gone
// may still be looked up or erased.
//
// For registries that see an entry made and dropped for every object of a
// kind (the catalogue's instances, the room's item objects), where a
// node-based map would take the heap twice per object. Not thread-safe.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

template <class Key, class Value>
class PointerMap {
public:
    // The value of `key`, or null. Valid until the next insertion or erasure.
    Value* Find(const Key* key)
    {
        if (m_size == 0) {
            return nullptr;
        }
        for (size_t i = Home(key);; i = (i + 1) & m_mask) {
            Slot& s = m_slots[i];
            if (s.key == key) {
                return &s.value;
            }
            if (s.key == nullptr) {
                return nullptr;
            }
        }
    }
    const Value* Find(const Key* key) const { return const_cast<PointerMap*>(this)->Find(key); }

    // Sets the value of `key` (not null), adding the entry when it is new.
    void Assign(const Key* key, Value value)
    {
        if (Value* kept = Find(key)) {
            *kept = std::move(value);
            return;
        }
        if ((m_size + 1) * 2 > m_slots.size()) {
            Grow();
        }
        size_t i = Home(key);
        while (m_slots[i].key != nullptr) {
            i = (i + 1) & m_mask;
        }
        m_slots[i].key = key;
        m_slots[i].value = std::move(value);
        ++m_size;
    }

    // Drops the entry of `key`; false when there was none.
    bool Erase(const Key* key)
    {
        if (m_size == 0) {
            return false;
        }
        size_t i = Home(key);
        while (m_slots[i].key != key) {
            if (m_slots[i].key == nullptr) {
                return false;
            }
            i = (i + 1) & m_mask;
        }
        EraseSlot(i);
        return true;
    }

    // Drops every entry for which `pred(key, value)` holds.
    template <class Pred>
    void EraseIf(Pred pred)
    {
        for (size_t i = 0; i < m_slots.size();) {
            Slot& s = m_slots[i];
            // An erasure may move a later entry into this slot: look again.
            if (s.key != nullptr && pred(s.key, s.value)) {
                EraseSlot(i);
            } else {
                ++i;
            }
        }
    }

    template <class Fn>
    void ForEach(Fn fn) const
    {
        for (const Slot& s : m_slots) {
            if (s.key != nullptr) {
                fn(s.key, s.value);
            }
        }
    }

    size_t Size() const { return m_size; }
    bool Empty() const { return m_size == 0; }
    void Clear()
    {
        m_slots.clear();
        m_mask = 0;
        m_size = 0;
    }

private:
    struct Slot {
        const Key* key = nullptr;
        Value value{};
    };

    size_t Home(const Key* key) const
    {
        // Fibonacci hashing of the address without its alignment bits.
        const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key)) >> 4;
        return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & m_mask;
    }

    void Grow()
    {
        std::vector<Slot> old = std::move(m_slots);
        const size_t capacity = old.empty() ? 16 : old.size() * 2;
        m_slots.assign(capacity, Slot{});
        m_mask = capacity - 1;
        m_size = 0;
        for (Slot& s : old) {
            if (s.key != nullptr) {
                Assign(s.key, std::move(s.value));
            }
        }
    }

    // Empties slot `i` and moves back the later entries of its run that may
    // live there, so that every entry stays reachable from its home slot.
    void EraseSlot(size_t i)
    {
        size_t hole = i;
        for (size_t j = (i + 1) & m_mask; m_slots[j].key != nullptr; j = (j + 1) & m_mask) {
            const size_t home = Home(m_slots[j].key);
            // j's entry may fill the hole when its home is not in (hole, j].
            const bool between = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
            if (!between) {
                m_slots[hole] = std::move(m_slots[j]);
                hole = j;
            }
        }
        m_slots[hole] = Slot{};
        --m_size;
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    size_t m_size = 0;
};

} // namespace engine
