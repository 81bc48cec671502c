// Loads a property store from the input, as text and as a file, plain and enciphered.
// Whatever loads must also save and load again: the store never writes a file it can't
// read back, nor, where untyped values are attributes, one its tree leaves part of out.
#include "fuzz/QuietDiagnostics.h"
#include "fuzz/ScratchFolder.h"
#include "engine/core/CipherByteArray.h"
#include "engine/io/PropertyStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using Type = Orv2::BitFlags_t<Orv2::eArchiveType>;

std::string g_Folder;

void WriteFile(std::string const& path, std::string const& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void Configure(Orv2::PropertyStore& store, std::uint8_t flags)
{
    store.SetUseAttributes(flags & 1);
    store.SetCondenseWhiteSpace(flags & 2);
    store.SetKeepComments(flags & 4);
}

void LoadSaveAndReload(std::string const& name, std::uint32_t type, std::uint8_t flags)
{
    Orv2::PropertyStore store;
    Configure(store, flags);
    store.SetArchiveType(Type(type));
    if (!store.Load(g_Folder + "/" + name))
        return;
    Orv2::PropertyStore copy;
    copy.CopyFrom(&store);
    copy.AddFile(g_Folder + "/copy.xml");
    if (!copy.Save())
        std::abort();
    Orv2::PropertyStore reloaded;
    Configure(reloaded, flags);
    reloaded.SetArchiveType(Type(type));
    if (!reloaded.Load(g_Folder + "/copy.xml") || (reloaded.GetUseAttributes() && !reloaded.IsTakenWhole()))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetup::SilenceDiagnostics();
    g_Folder = FuzzSetup::MakeScratchFolder("orv2-fuzz-property-store");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::uint8_t const flags = data[0];
    std::string const text(reinterpret_cast<char const*>(data + 1), size - 1);

    Orv2::PropertyStore fromText;
    Configure(fromText, flags);
    fromText.ParseFromBuffer(text.c_str());
    Orv2::PropertyStore::IsValidXMLBuffer(text.c_str());

    WriteFile(g_Folder + "/input.xml", text);
    LoadSaveAndReload("input.xml", 0, flags);

    std::string enciphered = text;
    Orv2::cipher::CipherByteArray::cipher(enciphered.data(), static_cast<int>(enciphered.size()));
    WriteFile(g_Folder + "/input.xml.!", enciphered);
    LoadSaveAndReload("input.xml", 4, flags);
    return 0;
}
