/*
 * Compile-time constants holding scene names as text; nothing here loads a scene or checks that
 * one exists. They are string_views, so SceneController::IsLoadedScene takes one directly, while
 * ChangeScene, LoadScene and UnloadScene take a std::string and need an explicit conversion.
 */
#pragma once
// The names of the game's scenes.
#include <string_view>

namespace QX::ZLScene {

struct SceneNameList {
    static constexpr std::string_view BOOT = "Boot";
    static constexpr std::string_view LOGO = "Logo";
    static constexpr std::string_view TITLE = "Title";
    static constexpr std::string_view MAIN = "Main";
    static constexpr std::string_view RUN = "Run";
    static constexpr std::string_view ROOM = "Room";
    static constexpr std::string_view GLOBAL_REFERENCE = "GlobalReference";
    // The text differs from the constant's name: a search for this scene must look for "Gacha"
    // too.
    static constexpr std::string_view RUN_AFTER_GACHA = "Gacha";
    static constexpr std::string_view DEBUG = "Debug";
    static constexpr std::string_view JUMP_SCENE = "JumpScene";
    static constexpr std::string_view SCENE_TRANSITION = "SceneTransition";
    static constexpr std::string_view CLOTHES_CHANGE = "ClothesChange";
    static constexpr std::string_view INTRODUCTION = "Introduction";
    static constexpr std::string_view ASSETDL = "AssetDL";
};

} // namespace QX::ZLScene
