/*
 * Draws an endless course of track segments from a theme's plan, and reads and checks that plan
 * from JSON. FromJson fills the zones, OnCreate starts a Sequence over them, and ChooseNextSegment
 * advances it by one segment and picks a backdrop. Sequence::Next is a state machine that resumes
 * where it stopped, spending each segment's distance from a zone budget and from the remaining
 * course distance. The Choose overloads make its random picks. Runs and groups cache their
 * distances on first use, so the plan must be complete before drawing starts.
 */
#include "run/theme_data.h"

#include "platform/engine/interned_name.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/os/random.h"

using nlohmann::json;

// ---- plan structures ---------------------------------------------------------

const std::string* ThemeData::Segment::ChooseBackdrop() const
{
    if (backdrops.empty()) {
        return nullptr;
    }
    // Using the size as the upper bound relies on Range leaving that bound out.
    return &backdrops[static_cast<size_t>(os::Random::Range(0, static_cast<int>(backdrops.size())))];
}

// Sums the items once and keeps the result, so items added later are not counted. Items of 10 and
// 15 give 25. An empty run stays at 0 and is summed again on the next call.
float ThemeData::FixedSegments::Distance()
{
    if (distance > 0.0f) {
        return distance;
    }
    float sum = 0.0f;
    for (const Segment& s : items) {
        sum += s.distance;
    }
    distance = sum;
    return distance;
}

// Takes the shortest run and fills the distance cache of every run on the way. Runs of 40 and 25
// give 25. A group without runs yields the largest float, which is then cached as well.
float ThemeData::SegmentGroup::MinDistance()
{
    if (minDistance > 0.0f) {
        return minDistance;
    }
    minDistance = std::numeric_limits<float>::max();
    for (FixedSegments& run : segments) {
        minDistance = std::min(minDistance, run.Distance());
    }
    return minDistance;
}

// ---- choices -------------------------------------------------------------------

int ThemeData::Choose(const SegmentGroups& groups)
{
    // An empty list has no index to draw. Sequence::Next takes the -1 as the end of the sequence.
    if (groups.items.empty()) {
        return -1;
    }
    return os::Random::Range(0, static_cast<int>(groups.items.size()));
}

// Draws a position, and on hitting excludeIndex shifts it by 1 to count - 1 places around the
// list, which cannot land on the same position. With candidates 4, 7, 9 and 7 excluded, position 1
// moves to 2 or 0, giving 9 or 4. A single candidate is returned even if it is the excluded one.
int ThemeData::Choose(const std::vector<int>& candidates, int excludeIndex)
{
    const int count = static_cast<int>(candidates.size());
    if (count == 0) {
        return -1;
    }
    int r = os::Random::Range(0, count);
    if (candidates[static_cast<size_t>(r)] == excludeIndex && count > 1) {
        r = (r + os::Random::Range(1, count)) % count;
    }
    return candidates[static_cast<size_t>(r)];
}

int ThemeData::Choose(std::vector<FixedSegments>& runs, int excludeIndex, float maxDistance)
{
    // The choice among the runs that fit, as Choose of their indices makes
    // it (the same draws), read from the runs in place: a segment chosen
    // takes nothing from the heap.
    int count = 0;
    for (auto& run : runs) {
        count += run.Distance() <= maxDistance ? 1 : 0;
    }
    if (count == 0) {
        return -1;
    }
    // Turns the k-th fitting run into its index in runs; k counts down on fitting runs alone,
    // because && skips the decrement for the others. With distances 30, 80, 40 and a limit of 50,
    // nth(0) is 0 and nth(1) is 2.
    const auto nth = [&](int k) {
        for (size_t i = 0; i < runs.size(); ++i) {
            if (runs[i].Distance() <= maxDistance && k-- == 0) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    int r = os::Random::Range(0, count);
    if (nth(r) == excludeIndex && count > 1) {
        r = (r + os::Random::Range(1, count)) % count;
    }
    return nth(r);
}

// ---- the sequence --------------------------------------------------------------

const ThemeData::Segment* ThemeData::Sequence::Next()
{
    if (m_failed) {
        return nullptr;
    }
    // A phase either returns a segment, with the state already set for the next call, or moves on
    // to another phase within this call.
    for (;;) {
        switch (m_phase) {
        case Phase::ZoneEntry: {
            if (m_theme->zones.empty()) {
                m_failed = true;
                return nullptr;
            }
            Zone& zone = m_theme->zones[static_cast<size_t>(m_zoneIndex)];
            float budget = zone.distance;
            // Before the goal, the zone is cut so that its runs aim at the goal position. With a
            // zone of 500, 700 remaining and the goal at 300, the budget is 400. Past the goal the
            // zone's full distance counts.
            if (m_remaining > m_goalPosition + 0.01f) {
                budget = std::min(budget, m_remaining - m_goalPosition);
            }
            // Added rather than assigned: what the previous zone left over or overspent carries
            // into this one. A rest of -20 and a budget of 500 give 480.
            m_zoneBudget += budget;
            const int g = Choose(zone.groups);
            if (g < 0) {
                m_failed = true;
                return nullptr;
            }
            m_group = &zone.groups.items[static_cast<size_t>(g)];
            m_endDistance = m_group->end.IsEmpty() ? 0.0f : m_group->end.distance;
            m_minRunDistance = m_group->MinDistance();
            m_lastRunIndex = -1;
            m_phase = Phase::Start;
            continue;
        }
        case Phase::Start:
            m_phase = Phase::RunCheck;
            if (!m_group->start.IsEmpty()) {
                Spend(m_group->start.distance);
                return &m_group->start;
            }
            continue;
        case Phase::RunCheck: {
            if (!(m_zoneBudget > m_endDistance + 0.01f)) {
                m_phase = Phase::End;
                continue;
            }
            // The limit never falls below the shortest run, so some run fits even if it
            // overspends. With budget 50, end 30 and shortest run 25, the room is 20 but the limit
            // 25.01. The run leaves 25, the end piece follows, and -5 carries over.
            const float limit = std::max(m_zoneBudget - m_endDistance, m_minRunDistance) + 0.01f;
            const int r = Choose(m_group->segments, m_lastRunIndex, limit);
            if (r < 0) {
                m_failed = true;
                return nullptr;
            }
            m_run = &m_group->segments[static_cast<size_t>(r)];
            m_lastRunIndex = r;
            m_item = 0;
            m_phase = Phase::Items;
            continue;
        }
        case Phase::Items:
            while (m_item < m_run->items.size()) {
                const Segment& s = m_run->items[m_item++];
                Spend(s.distance);
                // A segment without a road has its distance spent but is not handed out.
                if (!s.IsEmpty()) {
                    return &s;
                }
            }
            m_phase = Phase::RunCheck;
            continue;
        case Phase::End:
            m_phase = Phase::Goal;
            if (!m_group->end.IsEmpty()) {
                Spend(m_group->end.distance);
                return &m_group->end;
            }
            continue;
        case Phase::Goal:
            m_phase = Phase::Advance;
            // Checked between groups, so the goal waits until the current group has ended. It
            // comes once, and its own distance is not spent.
            if (!m_finished && m_remaining <= m_goalPosition + 0.01f) {
                m_finished = true;
                if (!m_theme->goal.segment.IsEmpty()) {
                    return &m_theme->goal.segment;
                }
            }
            continue;
        case Phase::Advance:
            // The last zone repeats for as long as segments are asked for.
            if (m_zoneIndex < static_cast<int>(m_theme->zones.size()) - 1) {
                ++m_zoneIndex;
            }
            m_group = nullptr;
            m_run = nullptr;
            m_phase = Phase::ZoneEntry;
            continue;
        }
    }
}

// ---- the asset ---------------------------------------------------------------------

ThemeData::ThemeData(const ThemeData& other)
    : engine::DataAsset(other)
    , m_ThemeName(other.m_ThemeName)
    , totalDistance(other.totalDistance)
    , goal(other.goal)
    , zones(other.zones)
    , noteTemplate(other.noteTemplate)
    , pkNoteTemplate(other.pkNoteTemplate)
    , settingsTemplate(other.settingsTemplate)
    , shaderVariantCollection(other.shaderVariantCollection)
    , m_Sky(other.m_Sky)
{
}

// The sequence holds pointers to this theme and into its zones, so the zones must not change while
// it lives. The copy constructor leaves it out: a copy has none until this runs.
void ThemeData::OnCreate()
{
    enumerator = GetEnumerator();
    indices.clear();
}

std::pair<const std::string*, const std::string*> ThemeData::ChooseNextSegment()
{
    if (!enumerator) {
        return {nullptr, nullptr};
    }
    const Segment* next = enumerator->Next();
    if (next == nullptr) {
        enumerator.reset();
        return {nullptr, nullptr};
    }
    // Next skips segments without a road, so this name is not empty. Interning lets the caller
    // hold both names across waits, even if the theme goes meanwhile.
    const std::string* road = &engine::InternedName(next->road);
    const std::string* backdrop = next->ChooseBackdrop();
    return {road, backdrop != nullptr ? &engine::InternedName(*backdrop) : nullptr};
}

namespace {

// A null where no segment is required leaves `out` at its defaults, which IsEmpty reports as
// empty. A value of the wrong JSON type makes value() throw instead of returning false.
bool ReadSegment(const json& j, ThemeData::Segment& out, const std::string& where, bool required, std::string& error)
{
    if (j.is_null()) {
        if (required) {
            error = where + ": a segment is required here";
            return false;
        }
        return true;
    }
    out.distance = j.value("distance", 0.0f);
    out.road = j.value("road", std::string());
    out.backdrops = j.value("backdrops", std::vector<std::string>{});
    // A missing distance reads as 0 and fails here. Written as a negated comparison, the test also
    // rejects NaN.
    if (!(out.distance > 0.0f)) {
        error = where + ": distance " + std::to_string(out.distance) + " is not positive";
        return false;
    }
    // A road needs a backdrop because TrackManager::SpawnSegmentAsync fails a segment that has
    // none. An entry without a road may leave the list out.
    if (!out.road.empty() && out.backdrops.empty()) {
        error = where + ": road '" + out.road + "' lists no backdrop";
        return false;
    }
    return true;
}

} // namespace

// Stops at the first fault, with `error` naming the place, such as "zone 0 group 1 run 2 item 0".
// Members read before that keep their new values, so a theme that returned false is only partly
// filled.
bool ThemeData::FromJson(const json& doc, std::string& error)
{
    m_ThemeName = doc.value("m_ThemeName", std::string());
    totalDistance = doc.value("totalDistance", 3000.0f);
    noteTemplate = doc.value("noteTemplate", std::string());
    pkNoteTemplate = doc.value("pkNoteTemplate", std::string());
    settingsTemplate = doc.value("settingsTemplate", std::string());
    shaderVariantCollection = doc.value("shaderVariantCollection", std::string());
    m_Sky = doc.value("m_Sky", std::string());
    if (!(totalDistance > 0.0f)) {
        error = "theme: totalDistance is not positive";
        return false;
    }
    const json& g = doc.value("goal", json::object());
    goal.position = g.value("position", 0.0f);
    if (!ReadSegment(g.value("segment", json()), goal.segment, "goal", false, error)) {
        return false;
    }
    const json& zs = doc.value("zones", json::array());
    if (!zs.is_array() || zs.empty()) {
        error = "theme: the plan has no zone";
        return false;
    }
    for (size_t zi = 0; zi < zs.size(); ++zi) {
        Zone zone;
        const std::string zw = "zone " + std::to_string(zi);
        zone.distance = zs[zi].value("distance", 0.0f);
        if (!(zone.distance > 0.0f)) {
            error = zw + ": distance is not positive";
            return false;
        }
        const json& groups = zs[zi].value("groups", json::array());
        if (!groups.is_array() || groups.empty()) {
            error = zw + ": no group";
            return false;
        }
        for (size_t gi = 0; gi < groups.size(); ++gi) {
            SegmentGroup group;
            const std::string gw = zw + " group " + std::to_string(gi);
            if (!ReadSegment(groups[gi].value("start", json()), group.start, gw + " start", false, error) ||
                !ReadSegment(groups[gi].value("end", json()), group.end, gw + " end", false, error)) {
                return false;
            }
            const json& runs = groups[gi].value("segments", json::array());
            if (!runs.is_array() || runs.empty()) {
                error = gw + ": no run";
                return false;
            }
            for (size_t ri = 0; ri < runs.size(); ++ri) {
                FixedSegments run;
                const json& items = runs[ri].value("items", json::array());
                if (!items.is_array() || items.empty()) {
                    error = gw + " run " + std::to_string(ri) + ": no segment";
                    return false;
                }
                for (size_t ii = 0; ii < items.size(); ++ii) {
                    Segment s;
                    if (!ReadSegment(items[ii], s, gw + " run " + std::to_string(ri) + " item " + std::to_string(ii),
                                     true, error)) {
                        return false;
                    }
                    run.items.push_back(std::move(s));
                }
                group.segments.push_back(std::move(run));
            }
            zone.groups.items.push_back(std::move(group));
        }
        // A zone joins the plan after all its groups have passed, so a fault inside it leaves none
        // of it behind.
        zones.push_back(std::move(zone));
    }
    return true;
}
