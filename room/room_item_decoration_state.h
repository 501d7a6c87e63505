#pragma once
// The edit mode's selection: which furniture, accessory or design is
// selected, everything needed to undo it, and what survives a change of
// room, with the operations that select, place (by OK or implicitly), roll
// back, turn, drag-clamp and carry the selection. The placement rules
// themselves stay with the surfaces; this decides what is asked of them.
//
// Sections:
//   1. The parts (furniture, accessory, design, room change)
//   2. Mode, select and deselect
//   3. Place, roll back, turn
//   4. Position refresh, carrying to the current view, point markers
//
// Owned by the room screen (made with it, never replaced). At most one kind
// holds a selection; m_SelectItem is that selection. A placement saves the
// current room; a rollback saves nothing (the record still holds the old
// placement); turns and drags are saved with the next placement. Main
// thread only; nothing here waits.
#include <optional>

#include "platform/engine/math.h"
#include "room/room_decoration_target_accessory.h"
#include "room/room_decoration_target_grid.h"
#include "room/room_event.h"
#include "room/room_item.h"
#include "room/room_metadata.h"

class RoomItemDecorationState {
public:
    // ---- 1. The parts ------------------------------------------------------------------
    struct Furniture {
        RoomDecorationTargetGrid* m_ViewTarget = nullptr;
        RoomDecorationTargetGrid* m_SelectTarget = nullptr;
        RoomDecorationTargetGrid* m_RollbackTarget = nullptr;
        Trell::RoomItemGritized* m_SelectItem = nullptr;
        // Created by the add dialog and never placed.
        Trell::RoomItemGritized* m_AddItem = nullptr;
        // Just created by the add dialog, hidden, taken over next frame.
        Trell::RoomItemGritized* m_PendingAddItem = nullptr;
        // Arrived on a full room after a change of room: hidden while the
        // error shows.
        Trell::RoomItemGritized* m_ErrorItem = nullptr;
        engine::Vector2Int m_RollbackIndices{};
        int m_RollbackRotate = 0;
        engine::Vector2Int m_PrevIndices{};
        engine::Vector2Int m_CurrentIndices{};
        // The root's local position at selection and after every move; the
        // item turns about it.
        engine::Vector3 m_Pivot{};
        engine::Vector2Int m_DragStartIndices{};
        engine::Vector2Int m_DragTapIndices{};
        Trell::RoomItemGritized* ForceSelectItem = nullptr;
        RoomItemSelectType ForceSelectType = RoomItemSelectType::None;
        void SetForceSelect(Trell::RoomItemGritized* item, RoomItemSelectType type)
        {
            ForceSelectItem = item;
            ForceSelectType = type;
        }
    };
    struct Accessory {
        // The view Back returns to from an accessory view; none: the
        // overall view.
        std::optional<RoomDecorationCategory> m_BackViewCategory;
        RoomDecorationTargetAccessory* m_ViewTarget = nullptr;
        RoomDecorationTargetAccessory* m_SelectTarget = nullptr;
        int m_RollbackTargetItemID = -1;
        Trell::RoomItemAccessory* m_SelectItem = nullptr;
        Trell::RoomItemAccessory* m_AddItem = nullptr;
        Trell::RoomItemAccessory* m_PendingAddItem = nullptr;
        Trell::RoomItemAccessory* m_ErrorItem = nullptr;
        int m_CurrentIndex = -1;
        int m_RollbackIndex = -1;
        int m_RollbackRotate = 0;
        int m_DragStartIndex = -1;
        engine::Vector3 m_DragTapPosition{};
        Trell::RoomItemAccessory* ForceSelectItem = nullptr;
        RoomItemSelectType ForceSelectType = RoomItemSelectType::None;
        void SetForceSelect(Trell::RoomItemAccessory* item, RoomItemSelectType type)
        {
            ForceSelectItem = item;
            ForceSelectType = type;
        }
    };
    struct BaseSet {
        Trell::RoomItem* m_SelectItem = nullptr;
        Trell::RoomItem* m_PendingAddItem = nullptr;
        Trell::RoomItem* ForceSelectItem = nullptr;
        RoomItemSelectType ForceSelectType = RoomItemSelectType::None;
        void SetForceSelect(Trell::RoomItem* item, RoomItemSelectType type)
        {
            ForceSelectItem = item;
            ForceSelectType = type;
        }
    };
    struct RoomChange {
        bool m_IsAccessoryView = false;
        int m_SelectAccessoryTotalRotated = 0;
        std::optional<RoomDecorationCategory> m_LastViewCategory;
        // A change of room wrote the record while the selection was held
        // off its surface: a rollback onto the room it came from writes it
        // back in.
        bool m_WrittenWithoutSelection = false;
    };

    Trell::RoomItem* m_SelectItem = nullptr;
    // The room current at selection; -1 when nothing is selected.
    int m_RollbackFloor = -1;
    bool m_DragStarted = false;
    // Game time (s) at which the current drag began.
    float m_DragStartTime = 0.0f;
    BaseSet m_BaseSet;
    Furniture m_Furniture;
    Accessory m_Accessory;
    RoomChange m_RoomChange;

    // ---- 2. Mode, select and deselect ---------------------------------------------------
    bool IsDecorationMode() const { return m_IsDecorationMode; }
    // Sets the mode, then Clear.
    void SetDecorationMode(bool on);
    void Clear();
    void SelectFurniture(Trell::RoomItemGritized* item, engine::Vector2Int cell, RoomItemSelectType type);
    void DeselectFurniture();
    void SelectAccessory(Trell::RoomItemAccessory* item, int point, RoomItemSelectType type);
    void DeselectAccessory();
    void SelectBaseSet(Trell::RoomItem* design, RoomItemSelectType type);
    void DeselectBaseSet();
    // Furniture, else accessory, else design.
    void DeselectItem();
    void HideSelectFurniture();
    void HideSelectAccessory();

    // ---- 3. Place, roll back, turn ---------------------------------------------------------
    bool CanPlaceSelectFurniture() const;
    bool CanPlaceSelectAccessory() const;
    bool CanPlaceSelectItem() const;
    bool CanDeleteSelectItem() const;
    bool CanRotateSelectItem() const;
    // True when placed. Only `withOKButton` fires itemPlacedOKEvent.
    bool TryPlaceSelectFurniture(bool withOKButton);
    bool TryPlaceSelectAccessory(bool withOKButton);
    bool TryPlaceSelectItem(bool withOKButton);
    // An added item, or one carried from another room, is destroyed; any
    // other goes back to its cells (or point) and turn.
    void RollbackSelectFurniture();
    void RollbackSelectAccessory();
    void RollbackSelectErrorFurniture();
    void RollbackSelectErrorAccessory();
    bool TryRollbackSelectItem();
    bool TryRotateSelectItem();

    // ---- 4. Position refresh, carrying, point markers ---------------------------------------
    // Clamps the current cell so that the turned footprint lies inside the
    // placeable area; the far corner wins. Moves the item there.
    void RefreshSelectFurniturePosition();
    // The clamp alone: the origin cell for a footprint `size` at `cell`
    // within [reduce, count - 1 - reduce] per axis.
    static engine::Vector2Int ClampFootprint(engine::Vector2Int cell, engine::Vector2Int size, engine::Vector2Int count,
                                             engine::Vector2Int reduce);
    bool ContainsSelectFurnitureIndices(engine::Vector2Int cell) const;
    void UpdateSelectFurnitureUIArrowPriority();
    bool TryWarpSelectFurnitureToCurrentView();
    bool TryWarpSelectAccessoryToCurrentView();
    void UpdateAccessoryPointUIState();
    // Turns the selected accessory at once to face the room's front.
    void RotateToFrontSelectAccessory();

    // The scene's side: the accessory's root onto / off a point.
    static void AttachPlacementPoint(Trell::RoomItemAccessory& accessory, RoomDecorationTargetAccessory& target,
                                     int point);
    static void DetachPlacementPoint(Trell::RoomItemAccessory& accessory);

private:
    void ShowMarkers(Trell::RoomItem* item, bool canPlace);
    static void HideMarkers(Trell::RoomItem* item);
    static void DestroyItem(Trell::RoomItem& item);
    static void ReparentRoot(Trell::RoomItem& item, RoomDecorationTarget* target);
    static int CurrentFloor();
    static void RemoveFromFloorRecord(int floor, int id);
    static void SaveCurrentRoom();
    static bool IsRoomFullFor(const Trell::RoomItem& item);

    bool m_IsDecorationMode = false;
};
