#pragma once
// A course's track theme: the course length, the plan from which the segment
// sequence is drawn (zones, groups, runs of fixed segments, a goal segment),
// and the templates the track needs (notes, scene settings, sky).
//
// Sections: 1. plan structures, 2. the segment sequence, 3. ThemeData.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/data_asset.h"

namespace Trell {
class TrackManager;
}

class ThemeData : public engine::DataAsset {
public:
    // ---- 1. plan structures ------------------------------------------------
    struct Segment {
        float distance = 0.0f; // what the segment counts for in the plan
        std::string road;      // road template address; empty: none
        std::vector<std::string> backdrops;
        bool IsEmpty() const { return road.empty(); }
        // A uniformly random backdrop (one of `backdrops`); null when the list is empty.
        const std::string* ChooseBackdrop() const;
    };
    struct FixedSegments {
        std::vector<Segment> items;
        float distance = 0.0f; // cache; 0 or less: not computed yet
        float Distance();
    };
    struct SegmentGroup {
        Segment start;
        Segment end;
        std::vector<FixedSegments> segments;
        float minDistance = 0.0f; // cache; 0 or less: not computed yet
        float MinDistance();
    };
    struct SegmentGroups {
        std::vector<SegmentGroup> items;
    };
    struct Zone {
        float distance = 0.0f;
        SegmentGroups groups;
    };
    struct Goal {
        float position = 0.0f; // remaining distance at or below which the goal comes
        Segment segment;
    };

    // ---- 2. the segment sequence -------------------------------------------
    // The endless sequence over a theme's plan. It draws from the shared
    // generator as it advances, one segment at a time.
    class Sequence {
    public:
        explicit Sequence(ThemeData& theme)
            : m_theme(&theme)
            , m_remaining(theme.totalDistance)
            , m_goalPosition(theme.goal.position)
        {
        }
        // The next segment, one of the theme's plan; null when the plan cannot
        // go on (then it stays so).
        const Segment* Next();
        float ZoneBudget() const { return m_zoneBudget; }
        float RemainingDistance() const { return m_remaining; }
        int ZoneIndex() const { return m_zoneIndex; }
        bool Failed() const { return m_failed; }

    private:
        enum class Phase {
            ZoneEntry,
            Start,
            RunCheck,
            Items,
            End,
            Goal,
            Advance
        };
        void Spend(float d)
        {
            m_zoneBudget -= d;
            m_remaining -= d;
        }
        ThemeData* m_theme;
        Phase m_phase = Phase::ZoneEntry;
        int m_zoneIndex = 0;
        float m_zoneBudget = 0.0f;
        float m_remaining;
        float m_goalPosition;
        bool m_finished = false;
        bool m_failed = false;
        SegmentGroup* m_group = nullptr;
        float m_endDistance = 0.0f;
        float m_minRunDistance = 0.0f;
        int m_lastRunIndex = -1;
        FixedSegments* m_run = nullptr;
        size_t m_item = 0;
    };

    // ---- 3. the asset --------------------------------------------------------
    std::string m_ThemeName;
    float totalDistance = 3000.0f;
    Goal goal;
    std::vector<Zone> zones;
    std::string noteTemplate;
    std::string pkNoteTemplate;
    std::string settingsTemplate;
    std::string shaderVariantCollection;
    std::string m_Sky;

    ThemeData() = default;
    ThemeData(const ThemeData& other);
    ThemeData& operator=(const ThemeData&) = delete;

    float TotalDistance() const { return totalDistance; }
    const std::string& NoteTemplate() const { return noteTemplate; }
    const std::string& PkNoteTemplate() const { return pkNoteTemplate; }
    const std::string& SettingsTemplate() const { return settingsTemplate; }
    const std::string& ShaderVariantCollection() const { return shaderVariantCollection; }
    const std::string& sky() const { return m_Sky; }

    // Advances the sequence once: (road, backdrop), as interned names
    // (engine::InternedName, valid for the process's life). (null, null) when
    // the sequence is missing or has ended; the sequence is then dropped. The
    // backdrop is null when the segment lists no backdrop.
    std::pair<const std::string*, const std::string*> ChooseNextSegment();
    // A new sequence from the beginning.
    std::unique_ptr<Sequence> GetEnumerator() { return std::make_unique<Sequence>(*this); }

    // A uniformly random group and its index; (-1) for none.
    static int Choose(const SegmentGroups& groups);
    // A run index among the runs whose Distance <= maxDistance, avoiding
    // excludeIndex when another fits; -1 when none fits.
    static int Choose(std::vector<FixedSegments>& runs, int excludeIndex, float maxDistance);
    static int Choose(const std::vector<int>& indices, int excludeIndex);

    // Reads the authored form and checks what the track relies on: a positive
    // course length, at least one zone, every zone with at least one group,
    // every group with at least one run, every run with at least one item,
    // and a positive distance for every segment that is set or listed.
    bool FromJson(const nlohmann::json& doc, std::string& error);
    void OnCreate() override;

private:
    std::unique_ptr<Sequence> enumerator;
    std::vector<int> indices;
};
