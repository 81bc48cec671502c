// Runs the input as a script file of the game's script folder, loaded as the game loads
// its start-up scripts: from the data folder, and through the data archive, enciphered
// beside it, packed into the zip archive and packed enciphered. Each load runs in a fresh
// data-script state under a small instruction budget and memory limit. Precompiled bytes
// never run, whichever way they come.
#include "fuzz/QuietDiagnostics.h"
#include "fuzz/ScratchFolder.h"
#include "engine/core/CipherByteArray.h"
#include "engine/core/Platform.h"
#include "engine/io/FileArchive.h"
#include "engine/script/Lua.h"

#include <lua.hpp>
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Type = Orv2::BitFlags_t<Orv2::eArchiveType>;

// Quick per input: a runaway loop ends within a millisecond or so.
constexpr long INSTRUCTION_BUDGET = 200000;
// Keeps a script that doubles a string from reaching the fuzzer's own memory limits.
constexpr long MEMORY_LIMIT = 32L * 1024 * 1024;
constexpr char SCRIPT_FILE[] = "start.lua";
constexpr char ENCIPHERED_SUFFIX[] = ".!";
// From the data folder, enciphered beside it, from the zip archive, enciphered in it.
constexpr std::uint32_t LOADS[] = {0, Orv2::ARCHIVETYPE_ENCRYPT, Orv2::ARCHIVETYPE_ZIP,
                                   Orv2::ARCHIVETYPE_ZIP | Orv2::ARCHIVETYPE_ENCRYPT};

std::string g_ScriptFolder;
std::string g_Archive;

struct Allocator {
    lua_Alloc original = nullptr;
    void* data = nullptr;
    long used = 0;
} g_Allocator;

void* LimitedAlloc(void*, void* block, std::size_t oldSize, std::size_t newSize)
{
    long const growth = static_cast<long>(newSize) - static_cast<long>(block ? oldSize : 0);
    if (newSize > 0 && growth > 0 && g_Allocator.used + growth > MEMORY_LIMIT)
        return nullptr;
    void* const result = g_Allocator.original(g_Allocator.data, block, oldSize, newSize);
    if (result || newSize == 0)
        g_Allocator.used += growth;
    return result;
}

int Answer(Orv2::Platform::MessageBoxRequest const&)
{
    return 0;
}

std::string Enciphered(std::string text)
{
    Orv2::cipher::CipherByteArray::cipher(text.data(), static_cast<int>(text.size()));
    return text;
}

void WriteFile(std::string const& path, std::string const& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool AddEntry(zipFile zip, std::string const& name, std::string const& bytes)
{
    zip_fileinfo info {};
    return zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                               Z_BEST_SPEED) == ZIP_OK &&
           zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK &&
           zipCloseFileInZip(zip) == ZIP_OK;
}

/// The script under its path, plain and enciphered, loose and packed into the archive;
/// the archive is read afresh from the next lookup on.
void PlaceScript(std::string const& script)
{
    std::string const path = g_ScriptFolder + SCRIPT_FILE;
    std::string const enciphered = Enciphered(script);
    WriteFile(path, script);
    WriteFile(path + ENCIPHERED_SUFFIX, enciphered);
    zipFile const zip = zipOpen64(g_Archive.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        std::abort();
    bool const added = AddEntry(zip, path, script) && AddEntry(zip, path + ENCIPHERED_SUFFIX, enciphered);
    if (zipClose(zip, nullptr) != ZIP_OK || !added)
        std::abort();
    Orv2::FileArchive::g_Instance->SetArchiveName(g_Archive);
}

bool Run(std::uint32_t type)
{
    Orv2::FileArchive::SetArchiveType(Type(type));
    Orv2::Lua* const lua = Orv2::Lua::CreateInstance();
    if (!lua->Initialize())
        std::abort();
    lua->SetInstructionBudget(INSTRUCTION_BUDGET);
    lua->SetScriptFolder(g_ScriptFolder);
    lua_State* const state = lua->GetState();
    g_Allocator.original = lua_getallocf(state, &g_Allocator.data);
    g_Allocator.used = 0;
    lua_setallocf(state, &LimitedAlloc, nullptr);
    lua_register(state, "print", [](lua_State*) { return 0; });
    bool const ran = lua->ParseScriptFile(lua->GetScriptFolder() + SCRIPT_FILE, false);
    Orv2::Lua::RemoveInstance();
    return ran;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetup::SilenceDiagnostics();
    Orv2::Platform::SetMessageBoxHandler(&Answer);
    std::string const& folder = FuzzSetup::MakeScratchFolder("script_file_fuzz");
    g_ScriptFolder = folder + "/script/";
    g_Archive = folder + "/data.zip";
    std::filesystem::create_directories(g_ScriptFolder);
    Orv2::FileArchive::CreateInstance(g_Archive, Type(Orv2::ARCHIVETYPE_ZIP));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string const script(reinterpret_cast<char const*>(data), size);
    PlaceScript(script);
    bool const precompiled = !script.empty() && script[0] == LUA_SIGNATURE[0];
    for (std::uint32_t const type : LOADS) {
        if (Run(type) && precompiled)
            std::abort();
    }
    return 0;
}
