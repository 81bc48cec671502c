/*
 * Loads particle resources from loose files, a zip archive and renamed files, and checks the error
 * code and the library that each load leaves behind. The fixture makes a temporary folder the work
 * path, so relative names such as fx/fire.ptc resolve inside it. Resources are built from XML by
 * the object factory, then loaded, inspected and freed. The manager, the archive and the current
 * archive type are global, so they are restored after each case as well as after each test.
 */
#include "engine/particles/ResourceParticle.h"

#include "engine/io/FileArchive.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyStore.h"
#include "engine/particles/ParticleManager.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace Orv2;

namespace {

// Each test works in a fresh folder made current, with a particle manager and
// no data archive before or after.
class ResourceParticleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/orv2-particle-XXXXXX";
        // mkdtemp writes the final name over the six X characters in place, so it needs the
        // string's own writable buffer, and the folder name is taken from it only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        // Read before the switch, because TearDown has to return to this path.
        m_Work = GetWorkPath();
        ASSERT_TRUE(SetWorkPath(m_Folder));
        ParticleManager::CreateInstance();
    }
    void TearDown() override
    {
        ParticleManager::RemoveInstance();
        FileArchive::RemoveInstance();
        FileArchive::g_CurrentArchiveType = 0;
        // The temporary folder is left before it is deleted. Passing an error code keeps a failed
        // removal from throwing out of the teardown.
        SetWorkPath(m_Work);
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    static void Write(std::string const& name, std::string const& bytes)
    {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the next call reads it. The folder must already exist.
        std::ofstream(name, std::ios::binary) << bytes;
    }

    static void WriteZip(std::string const& name, std::string const& entry, std::string const& bytes)
    {
        zipFile zip = zipOpen64(name.c_str(), APPEND_STATUS_CREATE);
        ASSERT_NE(zip, nullptr);
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip(zip, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
        // The zip's central directory is written on closing, so the archive can be read only after
        // this call. A failed ASSERT in this helper leaves the helper alone and not the test that
        // called it.
        ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
    }

    /// A resource built by the factory from a section's "Particle" node with these attributes.
    static SmartPtr<ResourceParticle> FromNode(std::string const& attributes)
    {
        SmartPtr<PropertyStore> const store(new PropertyStore);
        std::string const xml = "<root><Particle id=\"fx\" " + attributes + "/></root>";
        EXPECT_TRUE(store->ParseFromBuffer(xml.c_str())) << xml;
        // The factory gets the node by its id "fx", the one written into the XML above. The caller
        // checks the result for null.
        SmartPtr<BaseObject> const made(ObjectFactory::Instance()->CreateObject(store->GetProperty("fx")));
        return SmartPtr<ResourceParticle>(CheckCast<ResourceParticle>(made));
    }

    std::string m_Folder;
    std::string m_Work;
};

} // namespace

TEST_F(ResourceParticleTest, LoadsWhereTheDataIsAndFailsWithItsCode)
{
    enum Setting { LOOSE, ZIPPED, ENCIPHERED, NO_MANAGER };
    const struct {
        char const* name;
        Setting setting;
        char const* attributes;
        eResourceError error;
    } cases[] = {
        {"loose file", LOOSE, "file=\"fx/fire.ptc\"", RESOURCEERROR_NONE},
        {"missing file", LOOSE, "file=\"fx/smoke.ptc\"", RESOURCEERROR_FILE_NOT_FOUND},
        {"no file name", LOOSE, "", RESOURCEERROR_FILE_NOT_FOUND},
        {"a zip type without an archive reads loose", LOOSE, "file=\"fx/fire.ptc\" archive=\"zip\"",
         RESOURCEERROR_NONE},
        {"no particle manager", NO_MANAGER, "file=\"fx/fire.ptc\"", RESOURCEERROR_UNSPECIFIED},
        // The kit cannot load from memory: an archived effect never loads.
        {"in the archive and on disk", ZIPPED, "file=\"fx/fire.ptc\"", RESOURCEERROR_UNSPECIFIED},
        {"on disk only, archive in force", ZIPPED, "file=\"fx/loose.ptc\"", RESOURCEERROR_FILE_NOT_FOUND},
        {"on disk, marked as a plain file", ZIPPED, "file=\"fx/loose.ptc\" archive=\"file\"", RESOURCEERROR_NONE},
        {"enciphered loose file", ENCIPHERED, "file=\"fx/fire.ptc\"", RESOURCEERROR_NONE},
    };
    for (auto const& c : cases) {
        std::filesystem::create_directories("fx");
        Write("fx/fire.ptc", "effect");
        Write("fx/loose.ptc", "effect");
        // The archive holds fire.ptc but not loose.ptc, while both lie on disk. That separates the
        // outcomes: fire.ptc is found in the archive but fails to load, loose.ptc is not found,
        // and loose.ptc marked as a plain file loads.
        if (c.setting == ZIPPED) {
            WriteZip("data.zip", "fx/fire.ptc", "effect");
            FileArchive::CreateInstance("data.zip", BitFlags_t<eArchiveType>(ARCHIVETYPE_ZIP));
        } else if (c.setting == ENCIPHERED) {
            // The resource still asks for fx/fire.ptc, which no longer exists under that name, so
            // a successful load shows that the ".!" ending is supplied on the way.
            std::filesystem::rename("fx/fire.ptc", "fx/fire.ptc.!");
            FileArchive::CreateInstance("", BitFlags_t<eArchiveType>(ARCHIVETYPE_ENCRYPT));
        } else if (c.setting == NO_MANAGER) {
            ParticleManager::RemoveInstance();
        }

        SmartPtr<ResourceParticle> const resource = FromNode(c.attributes);
        ASSERT_FALSE(resource.IsNull()) << c.name;
        // Building the resource loads nothing; the library appears with Load.
        EXPECT_EQ(resource->GetResource(), nullptr) << c.name;
        resource->Load();
        // A failed load also counts as loaded and also leaves a library, so only the error code
        // tells success from failure.
        EXPECT_TRUE(resource->IsLoaded()) << c.name;
        EXPECT_EQ(resource->GetError(), c.error) << c.name;
        ParticleLibrary* const library = resource->GetResource();
        ASSERT_NE(library, nullptr) << c.name;
        bool const loaded = c.error == RESOURCEERROR_NONE;
        // A successful load shows one emitter without a name. The name is therefore empty either
        // way, and the count and HasEmitter(0) are what differ.
        EXPECT_EQ(library->GetNumEmitters(), loaded ? 1 : 0) << c.name;
        EXPECT_EQ(library->HasEmitter(0), loaded) << c.name;
        EXPECT_EQ(library->GetEmitterName(0), "") << c.name;

        resource->FreeResource();
        EXPECT_EQ(resource->GetResource(), nullptr) << c.name;
        EXPECT_FALSE(resource->IsLoaded()) << c.name;
        // Freeing clears the error too, so the reason for a failed load must be read before this.
        EXPECT_EQ(resource->GetError(), RESOURCEERROR_NONE) << c.name;

        // The case without a manager removed the fixture's instance, and the cases after it need
        // one again.
        if (ParticleManager::g_Instance == nullptr)
            ParticleManager::CreateInstance();
        // An archive or type left in force would decide where the next case looks for its files.
        FileArchive::RemoveInstance();
        FileArchive::g_CurrentArchiveType = 0;
        std::filesystem::remove_all("fx");
        std::filesystem::remove("data.zip");
    }
}
