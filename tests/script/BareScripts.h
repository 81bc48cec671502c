#pragma once
// A script engine without the game's scripts, for tests and benchmarks that define the script
// functions they need themselves.

#include "engine/script/Lua.h"
#include "tests/io/DataTestFolder.h"

#include <filesystem>

namespace ScriptTest {

/// A started script engine on the data folder's "script" folder, made to hold node class
/// scripts that define the classes of the nodes the game's scenes and dialogs are built of
/// as empty tables; null when it does not start.
inline Orv2::Lua* StartBareScripts(DataTestFolder const& data)
{
    std::filesystem::create_directories(data / "script");
    data.Write("script/GameNode.lua", "orvx = { GameNode = {} }");
    // The sprite's script is the only one loaded for the sprite kinds: it defines them all.
    data.Write("script/Sprite.lua", "orvx.Sprite = {} orvx.Button = {} orvx.Label = {} orvx.Dialog = {}");
    Orv2::Lua* const lua = Orv2::Lua::CreateInstance();
    lua->SetScriptFolder(data / "script/");
    return lua->Initialize() ? lua : nullptr;
}

} // namespace ScriptTest
