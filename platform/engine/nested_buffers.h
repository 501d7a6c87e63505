#pragma once
// Scratch buffers kept from call to call for a routine that can be entered
// again from inside itself (a handler it calls runs it once more): each
// nesting level has its own set, so an inner call never clears what an outer
// one is walking, and a level's buffers keep their capacity, so a call
// allocates nothing once they have grown.
//
//     static NestedBuffers<StepBuffers> levels;
//     NestedBuffers<StepBuffers>::Level level(levels);
//     StepBuffers& buf = level.Get();
//
// Main thread only.
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

template <class Buffers>
class NestedBuffers {
public:
    // One call's hold on the buffers of its nesting level.
    class Level {
    public:
        explicit Level(NestedBuffers& owner)
            : m_owner(owner)
        {
            if (m_owner.m_levels.size() <= m_owner.m_depth) {
                m_owner.m_levels.push_back(std::make_unique<Buffers>());
            }
            m_buffers = m_owner.m_levels[m_owner.m_depth].get();
            ++m_owner.m_depth;
        }
        ~Level() { --m_owner.m_depth; }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;

        Buffers& Get() const { return *m_buffers; }

    private:
        NestedBuffers& m_owner;
        Buffers* m_buffers = nullptr;
    };

private:
    std::vector<std::unique_ptr<Buffers>> m_levels;
    size_t m_depth = 0;
};

} // namespace engine
