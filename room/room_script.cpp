#include "room/room_script.h"

#include <charconv>
#include <cmath>

#include "data/save/trell_save_data_manager.h"
#include "platform/engine/engine.h"
#include "room/room_content.h"
#include "room/room_framework.h"

namespace {

std::function<void(const std::string&)>& RoomScriptTrace()
{
    static std::function<void(const std::string&)> report;
    return report;
}

bool RoomScriptToInt(const std::string& s, int& out)
{
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool RoomScriptComplete(const RoomFramework* room)
{
    return room != nullptr && room->IsReady() && !room->IsDuringFloorChange() &&
        (room->ItemDatabase() == nullptr || !room->ItemDatabase()->HasItemInstantiating());
}

std::string RoomScriptCell(engine::Vector2Int c)
{
    return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
}

} // namespace

void SetRoomTrace(std::function<void(const std::string&)> report) { RoomScriptTrace() = std::move(report); }

std::string CheckRoomScriptCommand(const std::vector<std::string>& a)
{
    int n = 0;
    if (a.size() == 1 && a[0] == "describe") {
        return "";
    }
    if (!a.empty() && a[0] == "wait" && (a.size() == 1 || (a.size() == 2 && RoomScriptToInt(a[1], n) && n > 0))) {
        return "";
    }
    if (a.size() == 2 && a[0] == "point" && RoomScriptToInt(a[1], n) && n > 0) {
        return "";
    }
    return "room takes wait [MAX], describe or point ITEM";
}

std::vector<std::string> DescribeRoom(const RoomFramework& room)
{
    std::vector<std::string> lines;
    const Trell::RoomItem* design = room.BaseSetTarget().GetBaseSet();
    lines.push_back("room: floor " + std::to_string(room.CurrentFloor()) + " of " +
                    std::to_string(TrellSaveDataManager::GetOpenRoomNum()) + ", " +
                    std::to_string(room.CurrentItemCount()) + " of " + std::to_string(room.m_ItemPlacementMax) +
                    " counted items, design " + (design != nullptr ? std::to_string(design->IDInfo().m_ID) : "none"));
    for (const RoomDecorationTargetGrid* grid : room.GridDecorationTargets()) {
        for (const Trell::RoomItem* item : grid->PlacedItems()) {
            const auto* furniture = dynamic_cast<const Trell::RoomItemGritized*>(item);
            if (furniture == nullptr || !furniture->PlacedIndices()) {
                continue;
            }
            std::string line = "room: item " + std::to_string(item->IDInfo().m_ID) + " on " +
                std::string(grid->DecorationCategoryName()) + " at " + RoomScriptCell(*furniture->PlacedIndices()) +
                ", turns " + std::to_string(furniture->RotatedCount());
            if (const RoomDecorationTargetAccessory* points = item->AccessoryTarget()) {
                line += ", accessories [";
                for (int i = 0; i < points->PlacementPointCount(); ++i) {
                    const Trell::RoomItemAccessory* a = points->GetAccessory(i);
                    line += (i > 0 ? ", " : "") +
                        (a != nullptr ? std::to_string(a->IDInfo().m_ID) + " turns " + std::to_string(a->RotatedCount())
                                      : std::string("-"));
                }
                line += "]";
            }
            if (room.CharacterItemInfo().IsValid() && item->IDInfo().m_ID == room.CharacterItemInfo().m_ID) {
                line += ", the artist's";
            }
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

bool RunRoomScriptCommand(const std::vector<std::string>& a, std::string& error)
{
    if (const std::string why = CheckRoomScriptCommand(a); !why.empty()) {
        error = why;
        return false;
    }
    if (a[0] == "wait") {
        int max = 600;
        if (a.size() == 2) {
            RoomScriptToInt(a[1], max);
        }
        engine::Engine* eng = engine::Engine::Current();
        for (int i = 0; eng != nullptr && i <= max; ++i) {
            if (RoomScriptComplete(RoomFramework::Instance())) {
                return true;
            }
            if (i < max) {
                eng->Step();
            }
        }
        error = "the room was not complete within " + std::to_string(max) + " frames";
        return false;
    }
    const RoomFramework* room = RoomFramework::Instance();
    if (!RoomScriptComplete(room)) {
        error = "no complete room on screen (wait for it with 'room wait')";
        return false;
    }
    if (a[0] == "point") {
        int id = 0;
        RoomScriptToInt(a[1], id);
        const Trell::RoomItem* item = room->GetPlacedItemIDInstance(id);
        const RoomItemObject* object = item != nullptr ? RoomItemObject::Find(item) : nullptr;
        const engine::Camera* camera = room->MainCamera();
        if (object == nullptr || camera == nullptr) {
            error = "item " + a[1] + " is not placed in the room on screen";
            return false;
        }
        const engine::Transform* model = object->Model() != nullptr ? object->Model() : &object->GetTransform();
        const engine::Vector3 p = camera->WorldToScreenPoint(model->TransformPoint(RoomContent::TapBoxCenter));
        if (RoomScriptTrace()) {
            RoomScriptTrace()("room: item " + a[1] + " shows at (" + std::to_string(static_cast<int>(std::lround(p.x))) +
                              ", " + std::to_string(static_cast<int>(std::lround(p.y))) + ")");
        }
        return true;
    }
    if (RoomScriptTrace()) {
        for (const std::string& line : DescribeRoom(*room)) {
            RoomScriptTrace()(line);
        }
    }
    return true;
}
