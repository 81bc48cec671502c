/*
 * Checks the ResourceManager's queueing, progress, lookups, section files, locking against its
 * loader thread, bounded waits and shutdown. The fixture makes a new manager for each test and
 * records message boxes and diagnostic text. A section loads in the background once loading is
 * enabled and it is awaited or automatic; otherwise its objects load on the thread that asks for
 * them. Tests that need a load in progress set a Gate on an object before its section is awaited,
 * wait for the loader to arrive there, act, and then open it. The gate must outlive that load.
 */
#include "engine/io/ResourceManager.h"

#include "engine/core/Platform.h"
#include "engine/io/ResourceManagerMac.h"
#include "engine/io/ResourceSection.h"

#include "DataTestFolder.h"
#include "ResourceTestKind.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using Orv2::Platform;
using Orv2::ResourceManager;
using Orv2::ResourceSection;
using Orv2::SmartPtr;
using ResourceTest::Gate;
using ResourceTest::LoadLog;
using ResourceTest::TestResource;

namespace {

// An identifier alone is enough to make an entry, as in {"a1"}; the size then defaults to one
// unit.
struct Entry {
    std::string id;
    int units = 1;
};

// The recorded texts are static because the platform handlers are plain function pointers and get
// no fixture to write to.
class ResourceManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        s_Boxes.clear();
        s_Diagnostics.clear();
        Platform::SetMessageBoxHandler(&RecordBox);
        Platform::SetOutputDebugStringCallback(&RecordDiagnostic);
        // Empties the shared load log, so that loads from earlier tests do not show up in this
        // one's order check.
        LoadLog::Instance().Take();
        m_Manager = ResourceManager::CreateInstance();
    }
    void TearDown() override
    {
        // Shutdown itself can write diagnostics, so the manager goes before the handlers are taken
        // away. The shutdown tests have already removed the instance, which makes this a second
        // call for them.
        ResourceManager::RemoveInstance();
        ResourceManager::SetClock(nullptr);
        Platform::SetOutputDebugStringCallback(nullptr);
        Platform::SetMessageBoxHandler(nullptr);
    }

    static int RecordBox(Platform::MessageBoxRequest const& request)
    {
        s_Boxes.push_back(request.text);
        return 0;
    }
    static void RecordDiagnostic(std::string const& text) { s_Diagnostics += text; }

    // Makes a section with one TestResource per entry and hands it to the manager. A section
    // already there under that name is replaced, which some tests rely on.
    void Add(std::string const& name, bool autoLoad, std::vector<Entry> const& entries)
    {
        SmartPtr<ResourceSection> const section(new ResourceSection(name, autoLoad));
        for (auto const& entry : entries)
            section->AddResource(entry.id, new TestResource(entry.id, entry.units));
        m_Manager->AddSection(section);
    }

    // Fetches the object from its section directly, so nothing is loaded and a failed object is
    // still returned. The section must exist, as the result of GetSection is not checked for null.
    TestResource* Object(std::string const& id, std::string const& section) const
    {
        return static_cast<TestResource*>(m_Manager->GetSection(section)->GetResource(id));
    }

    /// Polls until the condition holds; false after five seconds.
    static bool Eventually(std::function<bool()> const& condition)
    {
        for (int i = 0; i < 5000; ++i) {
            if (condition())
                return true;
            Platform::Sleep(1);
        }
        // One last look covers a condition that came true during the final sleep.
        return condition();
    }
    // Needs loading to be enabled, since IsComplete stays false without it. It covers awaited
    // sections, so automatic ones need their own check.
    bool Completes()
    {
        return Eventually([this] { return m_Manager->IsComplete(); });
    }

    // Not owned, and no longer valid once a test has called RemoveInstance.
    ResourceManager* m_Manager = nullptr;
    static inline std::vector<std::string> s_Boxes;
    static inline std::string s_Diagnostics;
};

} // namespace

TEST_F(ResourceManagerTest, AwaitedSectionsLoadInOrderThenAutomaticOnes)
{
    // Automatic section C is added first yet must load last. Its objects are added in the order
    // c2, c1, while the expected log has c1 before c2, so objects load by identifier and not in
    // the order they were added.
    Add("C", true, {{"c2"}, {"c1"}});
    Add("A", false, {{"a2"}, {"a1"}});
    Add("B", false, {{"b1"}});
    EXPECT_TRUE(m_Manager->WaitingFor("A"));
    EXPECT_TRUE(m_Manager->WaitingFor("B"));
    m_Manager->SetLoadingEnabled(true);

    ASSERT_TRUE(Completes());
    // IsComplete can already be true while C is still loading, because nobody awaits it; the log
    // is read after C has finished too.
    ASSERT_TRUE(Eventually([this] { return m_Manager->GetSection("C")->IsLoaded(); }));
    EXPECT_EQ(LoadLog::Instance().Take(), (std::vector<std::string>{"a1", "a2", "b1", "c1", "c2"}));
}

TEST_F(ResourceManagerTest, NothingLoadsInTheBackgroundBeforeLoadingIsEnabled)
{
    EXPECT_FALSE(m_Manager->IsComplete()); // even with nothing awaited
    Add("A", true, {{"a1"}});
    Add("B", false, {{"b1"}});
    EXPECT_TRUE(m_Manager->WaitingFor("B"));
    // Gives the loader time to load something by mistake before the checks below.
    Platform::Sleep(30);
    EXPECT_FALSE(m_Manager->IsComplete());
    EXPECT_FALSE(Object("a1", "A")->IsLoaded());
    EXPECT_FALSE(Object("b1", "B")->IsLoaded());

    m_Manager->SetLoadingEnabled(true);
    EXPECT_TRUE(Completes());
    EXPECT_TRUE(Eventually([this] { return Object("a1", "A")->IsLoaded(); }));
}

TEST_F(ResourceManagerTest, OnlyLoadsOnTheAskingThreadAreCounted)
{
    // A is neither automatic nor awaited, so the loader leaves a2 alone even after loading is
    // enabled, and the LoadResource call at the end has to load it on this thread.
    Add("A", false, {{"a1"}, {"a2"}});
    Add("B", true, {{"b1"}});
    EXPECT_EQ(m_Manager->GetLoadsOnAskingThreads(), 0u);

    ASSERT_NE(m_Manager->GetResourceObject("a1", "A"), nullptr);
    ASSERT_NE(m_Manager->GetResourceObject("a1", "A"), nullptr); // loaded already: no load
    EXPECT_EQ(m_Manager->GetResourceObject("none", "A"), nullptr);
    EXPECT_EQ(m_Manager->GetLoadsOnAskingThreads(), 1u);

    m_Manager->SetLoadingEnabled(true);
    ASSERT_TRUE(Eventually([this] { return Object("b1", "B")->IsLoaded(); }));
    ASSERT_NE(m_Manager->GetResourceObject("b1", "B"), nullptr);
    EXPECT_EQ(m_Manager->GetLoadsOnAskingThreads(), 1u);

    // Whatever asks: a resource loaded while the loader was busy elsewhere counts too.
    ASSERT_NE(m_Manager->LoadResource("a2", "A"), nullptr);
    EXPECT_EQ(m_Manager->GetLoadsOnAskingThreads(), 2u);
}

TEST_F(ResourceManagerTest, ProgressCountsEachAwaitedSectionOnce)
{
    // A has 1 + 2 = 3 units and B has 2, five in all. The steps below therefore read 1/5, 3/5, 4/5
    // and 5/5; counting B twice would make the total seven.
    Add("A", false, {{"a1", 1}, {"a2", 2}});
    Add("B", false, {{"b1", 1}, {"b2", 1}});
    EXPECT_TRUE(m_Manager->WaitingFor("A"));
    EXPECT_TRUE(m_Manager->WaitingFor("B"));
    EXPECT_TRUE(m_Manager->WaitingFor("B")); // neither queued nor counted again
    EXPECT_FLOAT_EQ(m_Manager->GetLoadProgress(), 0.0f);

    // Loading stays disabled: each object loads on this thread when asked for.
    const struct { char const* id; char const* section; float progress; } steps[] = {
        {"a1", "A", 0.2f},
        {"a2", "A", 0.6f},
        {"b1", "B", 0.8f},
        {"b2", "B", 1.0f},
    };
    for (auto const& step : steps) {
        EXPECT_EQ(m_Manager->GetResourceObject(step.id, step.section), Object(step.id, step.section));
        EXPECT_FLOAT_EQ(m_Manager->GetLoadProgress(), step.progress) << step.id;
    }
    EXPECT_FALSE(m_Manager->WaitingFor("A")); // loaded: nothing changes
    EXPECT_FLOAT_EQ(m_Manager->GetLoadProgress(), 1.0f);
    m_Manager->SetLoadingEnabled(true);
    EXPECT_TRUE(m_Manager->IsComplete());
    EXPECT_FLOAT_EQ(m_Manager->GetLoadProgress(), 1.0f); // the finished units moved to "done"
}

TEST_F(ResourceManagerTest, ClearLoadProgressStopsBackgroundLoadingUntilAwaitedAgain)
{
    Add("B", false, {{"b1"}, {"b2"}});
    // Loaded before B is awaited, yet it counts as done afterwards: one of two units gives 0.5.
    ASSERT_NE(m_Manager->GetResourceObject("b1", "B"), nullptr);
    EXPECT_TRUE(m_Manager->WaitingFor("B"));
    EXPECT_FLOAT_EQ(m_Manager->GetLoadProgress(), 0.5f);

    m_Manager->ClearLoadProgress();
    m_Manager->SetLoadingEnabled(true);
    // Clearing took B off the queue, so with nothing awaited the manager is complete as soon as
    // loading is enabled, although b2 is not loaded.
    EXPECT_TRUE(m_Manager->IsComplete());
    Platform::Sleep(30);
    EXPECT_FALSE(Object("b2", "B")->IsLoaded());

    Gate gate;
    // Set before WaitingFor, because loading is already enabled and the loader may start on b2 at
    // once.
    Object("b2", "B")->m_Gate = &gate;
    EXPECT_TRUE(m_Manager->WaitingFor("B"));
    // From here until the gate opens the loader stays inside b2's load, so the progress read next
    // cannot change under the test.
    ASSERT_TRUE(gate.WaitForArrival());
    EXPECT_FLOAT_EQ(m_Manager->GetLoadProgress(), 0.5f); // all of B's units counted again
    gate.Open();
    EXPECT_TRUE(Completes());
    EXPECT_TRUE(Object("b2", "B")->IsLoaded());
    // The gate is a local variable and the object lives until TearDown, so the pointer is cleared
    // before the gate goes.
    Object("b2", "B")->m_Gate = nullptr;
}

TEST_F(ResourceManagerTest, FailedObjectIsNotHandedOutUntilFreed)
{
    Add("S", false, {{"bad"}, {"good"}});
    Object("bad", "S")->m_FailWith = Orv2::RESOURCEERROR_INVALID_FORMAT;
    EXPECT_TRUE(m_Manager->WaitingFor("S"));
    m_Manager->SetLoadingEnabled(true);
    ASSERT_TRUE(Completes()); // a failed load finishes its section too

    TestResource* const bad = Object("bad", "S");
    EXPECT_EQ(bad->GetError(), Orv2::RESOURCEERROR_INVALID_FORMAT);
    EXPECT_EQ(m_Manager->GetResourceObject("bad", "S"), nullptr);
    EXPECT_EQ(m_Manager->GetResource("bad", "S"), nullptr);
    EXPECT_EQ(m_Manager->LoadResource("bad", "S"), nullptr);
    // None of the three requests above tried again: a failed object counts as loaded and keeps its
    // error until it is freed.
    EXPECT_EQ(bad->m_Loads, 1);
    EXPECT_EQ(m_Manager->GetResource("good", "S"), Object("good", "S"));

    bad->m_FailWith = Orv2::RESOURCEERROR_NONE;
    // Freeing the section makes the failed object loadable again, so the next request runs its
    // second load, which now succeeds.
    m_Manager->UnloadSection("S");
    EXPECT_FALSE(bad->IsLoaded());
    EXPECT_FALSE(Object("good", "S")->IsLoaded());
    EXPECT_EQ(m_Manager->GetResourceObject("bad", "S"), bad);
    EXPECT_EQ(bad->m_Loads, 2);
}

TEST_F(ResourceManagerTest, AnObjectStillLoadingIsWaitedForWhateverItsErrorReadsMeanwhile)
{
    Add("S", false, {{"x"}});
    TestResource* const x = Object("x", "S");
    // Gives the object an error while its load is still running. The request below must wait for
    // the end of the load and judge by the final result, not by this passing value.
    x->m_FailOnTheWay = Orv2::RESOURCEERROR_INVALID_FORMAT;
    Gate gate;
    x->m_Gate = &gate;
    m_Manager->SetLoadingEnabled(true);
    EXPECT_TRUE(m_Manager->WaitingFor("S"));
    ASSERT_TRUE(gate.WaitForArrival());

    // The main thread is about to block inside GetResourceObject, so another thread has to open
    // the gate. The sleep gives the request time to start waiting first.
    std::thread opener([&gate] {
        Platform::Sleep(30);
        gate.Open();
    });
    EXPECT_EQ(m_Manager->GetResourceObject("x", "S"), x) << "the load in progress ends well";
    opener.join();
    // The waiting request took over the loader's result instead of loading the object again.
    EXPECT_EQ(x->m_Loads, 1);
    x->m_Gate = nullptr;
}

TEST_F(ResourceManagerTest, AnAwaitedSectionReplacedByANewOneOfTheSameNameCompletes)
{
    Add("A", false, {{"old"}});
    Add("B", true, {{"b1"}});
    EXPECT_TRUE(m_Manager->WaitingFor("A"));
    // Replaces the awaited section before anything is loaded. Only the new units 2 + 1 count, so
    // n1 alone gives 2/3; with the old unit still in the total it would be 2/4.
    Add("A", false, {{"n1", 2}, {"n2", 1}});
    // The new B is not automatic itself; it loads because the section it replaces was already
    // queued.
    Add("B", false, {{"b2"}});
    EXPECT_FLOAT_EQ(m_Manager->GetLoadProgress(), 0.0f);
    ASSERT_NE(m_Manager->GetResourceObject("n1", "A"), nullptr);
    EXPECT_FLOAT_EQ(m_Manager->GetLoadProgress(), 2.0f / 3.0f) << "the awaited units are the new section's";

    m_Manager->SetLoadingEnabled(true);
    EXPECT_TRUE(Completes());
    EXPECT_TRUE(m_Manager->GetSection("A")->IsLoaded());
    EXPECT_FLOAT_EQ(m_Manager->GetLoadProgress(), 1.0f);
    EXPECT_TRUE(Eventually([this] { return Object("b2", "B")->IsLoaded(); }))
        << "a queued automatic section's replacement loads in its place";
}

TEST_F(ResourceManagerTest, LoadFailingOnTheAskingThreadGivesNull)
{
    Add("S", false, {{"bad"}});
    Object("bad", "S")->m_FailWith = Orv2::RESOURCEERROR_FILE_NOT_FOUND;
    EXPECT_EQ(m_Manager->GetResourceObject("bad", "S"), nullptr);
    // The object counts as loaded after the failure, which is why the LoadResource call below
    // returns null without a second attempt.
    EXPECT_TRUE(Object("bad", "S")->IsLoaded());
    EXPECT_EQ(m_Manager->LoadResource("bad", "S"), nullptr);
    EXPECT_EQ(Object("bad", "S")->m_Loads, 1);
}

TEST_F(ResourceManagerTest, LookupsByIdentifierAndSection)
{
    Add("menu", false, {{"logo"}, {"button"}});
    Add("game", false, {{"logo"}});
    // A null expectedSection means that the lookup must give null. Both sections have a "logo",
    // and as pointers are compared, getting the other section's object fails the test.
    const struct { char const* id; char const* section; char const* expectedSection; } cases[] = {
        {"logo", "menu", "menu"},
        {"logo", "game", "game"},
        {"button", "menu", "menu"},
        {"button", "game", nullptr},
        {"logo", "missing", nullptr},
        {"", "", nullptr},
    };
    for (auto const& c : cases) {
        TestResource* const expected = c.expectedSection ? Object(c.id, c.expectedSection) : nullptr;
        EXPECT_EQ(m_Manager->GetResourceObject(c.id, c.section), expected) << c.id << "@" << c.section;
        EXPECT_EQ(m_Manager->LoadResource(c.id, c.section), expected) << c.id << "@" << c.section;
    }

    // Missing names change nothing and create nothing.
    m_Manager->UnloadSection("missing");
    m_Manager->UnloadResource("logo", "missing");
    m_Manager->UnloadResource("missing", "menu");
    m_Manager->RemoveSection("missing", true);
    EXPECT_FALSE(m_Manager->WaitingFor("missing"));
    EXPECT_EQ(m_Manager->GetSection("missing"), nullptr);
    EXPECT_FALSE(m_Manager->HasSection("missing"));
    EXPECT_FALSE(m_Manager->HasSection(""));
    // Had awaiting the missing name queued anything, the manager would not be complete here.
    m_Manager->SetLoadingEnabled(true);
    EXPECT_TRUE(m_Manager->IsComplete());
}

TEST_F(ResourceManagerTest, UnloadResourceFreesOnlyThatObject)
{
    Add("S", false, {{"a"}, {"b"}});
    m_Manager->GetResourceObject("a", "S");
    m_Manager->GetResourceObject("b", "S");
    m_Manager->UnloadResource("a", "S");
    m_Manager->UnloadResource("a", "S"); // not loaded: not freed again
    EXPECT_FALSE(Object("a", "S")->IsLoaded());
    EXPECT_EQ(Object("a", "S")->m_Frees, 1);
    EXPECT_TRUE(Object("b", "S")->IsLoaded());
}

TEST_F(ResourceManagerTest, RemoveSectionDequeuesAndUnloadsWhenAsked)
{
    Add("A", false, {{"a1"}});
    Add("B", false, {{"b1", 4}});
    // These references keep both objects alive after their sections are removed, so that their
    // counters can still be read.
    SmartPtr<TestResource> const a1(Object("a1", "A"));
    SmartPtr<TestResource> const b1(Object("b1", "B"));
    m_Manager->GetResourceObject("a1", "A");
    EXPECT_TRUE(m_Manager->WaitingFor("B"));

    m_Manager->RemoveSection("A", true);
    m_Manager->RemoveSection("B", false);
    EXPECT_FALSE(m_Manager->HasSection("A"));
    EXPECT_FALSE(m_Manager->HasSection("B"));
    EXPECT_FALSE(a1->IsLoaded());
    EXPECT_EQ(a1->m_Frees, 1);
    // With false as the second argument the section is dropped without freeing its objects.
    EXPECT_EQ(b1->m_Frees, 0);
    EXPECT_FLOAT_EQ(m_Manager->GetLoadProgress(), 0.0f); // B's units stay counted

    m_Manager->SetLoadingEnabled(true);
    // B was still awaited when it was removed; the manager can be complete now only because
    // removal took it off the queue.
    EXPECT_TRUE(m_Manager->IsComplete());
    Platform::Sleep(20);
    EXPECT_EQ(b1->m_Loads, 0);
}

TEST_F(ResourceManagerTest, SectionFilesBuildSectionsAndSurviveBadEntries)
{
    DataTestFolder folder;
    // Wraps section elements in the "Sections" vector, so that each file below spells out only
    // what is special about it.
    auto const sections = [](std::string const& body) {
        return "<root><Vector id=\"Sections\">" + body + "</Vector></root>";
    };
    m_Manager->AddResourceFile(folder.Write(
        "first.xml", sections("<Section name=\"menu\"><TestResource id=\"a\" file=\"/Menu/A.png\"/></Section>"
                              "<Section name=\"intro\" auto=\"true\"><TestResource id=\"i\"/></Section>")));
    // Bad files stand between two good ones: the parser has to report each of them and carry on to
    // second.xml.
    m_Manager->AddResourceFile(folder.Write("broken.xml", "<root><Vector id=\"Sections\">"));
    m_Manager->AddResourceFile(folder / "missing.xml");
    m_Manager->AddResourceFile(folder.Write("nosections.xml", "<root><Section id=\"other\"/></root>"));
    m_Manager->AddResourceFile(folder.Write("notavector.xml", "<root><Section id=\"Sections\" name=\"n\"/></root>"));
    m_Manager->AddResourceFile(folder.Write(
        "second.xml", sections("<String>stray</String>"
                               "<Section name=\"menu\"><TestResource id=\"b\"/><Unknown id=\"u\"/></Section>")));
    m_Manager->ParseResourceFiles();

    ASSERT_TRUE(m_Manager->HasSection("menu"));
    ResourceSection* const menu = m_Manager->GetSection("menu");
    EXPECT_TRUE(menu->HasResource("b")); // the later file's section replaced the earlier one
    EXPECT_FALSE(menu->HasResource("a"));
    EXPECT_FALSE(menu->HasResource("u"));
    EXPECT_FALSE(m_Manager->HasSection("n"));
    EXPECT_FALSE(m_Manager->HasSection(""));
    ASSERT_TRUE(m_Manager->HasSection("intro"));
    // True although loading is not yet enabled, so an automatic section counts as started once it
    // is queued, before any of its objects load.
    EXPECT_TRUE(m_Manager->GetSection("intro")->HasStarted());

    // second.xml belongs in this list although its "menu" section is used, because it also
    // contains a stray String and an unknown type.
    for (char const* bad : {"broken.xml", "missing.xml", "nosections.xml", "notavector.xml", "second.xml"})
        EXPECT_NE(s_Diagnostics.find(bad), std::string::npos) << bad << " in " << s_Diagnostics;
    EXPECT_EQ(s_Boxes.size(), 1u); // the factory's report of the unknown type

    m_Manager->SetLoadingEnabled(true);
    EXPECT_TRUE(Eventually([this] { return Object("i", "intro")->IsLoaded(); }));
}

TEST_F(ResourceManagerTest, SectionFileKeepsFileNamesAsWritten)
{
    DataTestFolder folder;
    m_Manager->AddResourceFile(folder.Write(
        "s.xml", "<root><Vector id=\"Sections\"><Section name=\"s\">"
                 "<TestResource id=\"a\"><String id=\"file\">My  Pictures/A.png</String></TestResource>"
                 "</Section></Vector></root>"));
    m_Manager->ParseResourceFiles();
    ASSERT_TRUE(m_Manager->HasSection("s"));
    // Letters are lowered but the two spaces in a row survive, so the text of a String element is
    // not collapsed.
    EXPECT_EQ(Object("a", "s")->GetFileName(), "my  pictures/a.png");
}

// The loader is held inside an object's load while the main thread asks for that
// object or frees it: the main thread waits, and the object is never loaded twice at
// once nor freed while it loads.
TEST_F(ResourceManagerTest, MainThreadWaitsForTheObjectTheLoaderIsLoading)
{
    // One operation to run while x is being loaded, and how often x must have been freed when it
    // returns. The name also serves as the section's name.
    struct Case {
        char const* name;
        std::function<void(ResourceManager*, std::string const&)> operation;
        int frees;
    };
    using Manager = ResourceManager*;
    using Name = std::string const&;
    std::vector<Case> const cases = {
        {"request", [](Manager m, Name s) { EXPECT_NE(m->GetResourceObject("x", s), nullptr); }, 0},
        {"load", [](Manager m, Name s) { EXPECT_NE(m->LoadResource("x", s), nullptr); }, 0},
        {"unload object", [](Manager m, Name s) { m->UnloadResource("x", s); }, 1},
        {"unload section", [](Manager m, Name s) { m->UnloadSection(s); }, 1},
        {"remove section", [](Manager m, Name s) { m->RemoveSection(s, true); }, 1},
    };
    m_Manager->SetLoadingEnabled(true);
    for (auto const& c : cases) {
        // A new section for each case, so a request or an unload in one case cannot affect the
        // next. The second object y leaves the loader with work after x.
        Add(c.name, false, {{"x"}, {"y"}});
        // Keeps x alive through the "remove section" case, which drops the manager's own
        // references.
        SmartPtr<TestResource> const x(Object("x", c.name));
        Gate gate;
        x->m_Gate = &gate;
        EXPECT_TRUE(m_Manager->WaitingFor(c.name));
        ASSERT_TRUE(gate.WaitForArrival()) << c.name;

        std::thread opener([&gate] {
            // Gives the operation time to run into the held load before the gate opens.
            Platform::Sleep(30);
            gate.Open();
        });
        c.operation(m_Manager, c.name);
        opener.join();
        // Checked before the clean-up below, whose RemoveSection may free x as well.
        EXPECT_EQ(x->m_Frees, c.frees) << c.name;
        EXPECT_FALSE(x->m_Overlapped) << c.name;
        m_Manager->RemoveSection(c.name, true);
        EXPECT_TRUE(Completes()) << c.name;
        x->m_Gate = nullptr;
    }
}

TEST_F(ResourceManagerTest, AStepAskedForDuringALoadComesBeforeTheLoadersNextObject)
{
    // Far longer than the two seconds allowed below, so the step cannot pass by running out its
    // wait limit; it has to get its turn from the loader.
    m_Manager->SetLoaderWaitLimit(10000);
    m_Manager->SetLoadingEnabled(true);
    Add("queue", false, {{"a"}, {"b"}});
    Add("other", false, {{"o"}});
    SmartPtr<TestResource> const a(Object("a", "queue"));
    SmartPtr<TestResource> const b(Object("b", "queue"));
    Gate first;
    Gate second;
    a->m_Gate = &first;
    b->m_Gate = &second;
    EXPECT_TRUE(m_Manager->WaitingFor("queue"));
    ASSERT_TRUE(first.WaitForArrival());

    // Runs on its own thread because it blocks while the loader is held in a's load.
    auto step = std::async(std::launch::async, [this] { m_Manager->UnloadSection("other"); });
    // The step should already be waiting when a's load ends, as the test is about who goes next at
    // that moment.
    Platform::Sleep(30);
    first.Open();
    // The second gate is still closed here. If the loader had gone straight on to b, it would be
    // held there and the step could not finish in time.
    EXPECT_EQ(step.wait_for(std::chrono::seconds(2)), std::future_status::ready)
        << "the step waited behind the loader's next object";
    second.Open();
    step.wait();
    EXPECT_TRUE(Completes());
    EXPECT_TRUE(b->IsLoaded()) << "the loader goes on after the step";
    a->m_Gate = nullptr;
    b->m_Gate = nullptr;
}

TEST_F(ResourceManagerTest, ShutdownWaitsForTheObjectBeingLoaded)
{
    ASSERT_NE(Orv2::CheckCast<Orv2::ResourceManagerMac>(m_Manager), nullptr);
    EXPECT_TRUE(static_cast<Orv2::ResourceManagerMac*>(m_Manager)->HasLoaderTask());
    Add("S", false, {{"x"}, {"y"}});
    // The references let both objects be examined after the manager and its sections are gone.
    SmartPtr<TestResource> const x(Object("x", "S"));
    SmartPtr<TestResource> const y(Object("y", "S"));
    Gate gate;
    x->m_Gate = &gate;
    m_Manager->SetLoadingEnabled(true);
    m_Manager->WaitingFor("S");
    ASSERT_TRUE(gate.WaitForArrival());

    std::thread opener([&gate] {
        Platform::Sleep(30);
        gate.Open();
    });
    // Blocks until x's load has ended, which is why the gate is opened from another thread.
    ResourceManager::RemoveInstance();
    opener.join();
    EXPECT_TRUE(x->IsLoaded());
    EXPECT_EQ(y->m_Loads, 0); // the loader stopped after its step
    EXPECT_EQ(ResourceManager::g_Instance, nullptr);
    EXPECT_EQ(ResourceManager::g_ThreadMutex, nullptr);
    // The test's own reference is the last one left, so neither the manager nor the loader has
    // kept the section or its object.
    EXPECT_EQ(x->GetRefCount(), 1);
}

namespace {

/// Opens the gate when the test ends, whatever it found: a load held for good would
/// otherwise outlive the test.
struct OpenAtEnd {
    // Declare the gate before this object, so that it is destroyed after it and is still there
    // when the destructor opens it.
    Gate& gate;
    ~OpenAtEnd() { gate.Open(); }
};

/// Runs the work on a thread of its own; true when it ended within ten seconds. It is
/// waited for in any case, so that it ends before the test goes on.
bool EndsInTime(std::function<void()> const& work, Gate& holding)
{
    std::future<void> done = std::async(std::launch::async, work);
    // The result is taken before the gate opens. Work that needed the open gate to finish
    // therefore counts as not ended, even though it ends right afterwards.
    bool const ended = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    holding.Open();
    // Also passes on an exception thrown by the work.
    done.get();
    return ended;
}

std::size_t Count(std::string const& text, std::string const& part)
{
    std::size_t count = 0;
    // The search resumes one character after each match, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace

// A load that never ends holds the loader's step lock for good: whoever needs that lock
// waits up to the bound, says so once, and goes on without the object being loaded.
TEST_F(ResourceManagerTest, ALoadThatNeverEndsHoldsOtherThreadsOnlyUpToTheBound)
{
    // Fifty milliseconds per wait keeps the whole sequence below well inside the ten seconds of
    // EndsInTime.
    m_Manager->SetLoaderWaitLimit(50);
    Add("held", false, {{"x"}});
    Add("other", false, {{"a"}, {"b"}});
    SmartPtr<TestResource> const x(Object("x", "held"));
    SmartPtr<TestResource> const a(Object("a", "other"));
    Gate gate;
    // Also covers an early return from a failed ASSERT, which would skip the gate.Open inside
    // EndsInTime.
    OpenAtEnd const opener{gate};
    x->m_Gate = &gate;
    m_Manager->SetLoadingEnabled(true);
    EXPECT_TRUE(m_Manager->WaitingFor("held"));
    ASSERT_TRUE(gate.WaitForArrival());

    bool const ended = EndsInTime(
        [this, &a, &x] {
            EXPECT_EQ(m_Manager->GetResourceObject("x", "held"), nullptr) << "still loading on the loader";
            // The loader is stuck with x, yet a different object can still be loaded here once the
            // wait has run out.
            EXPECT_EQ(m_Manager->GetResourceObject("a", "other"), a) << "loaded on the asking thread";
            m_Manager->UnloadSection("other");
            EXPECT_FALSE(a->IsLoaded());
            // Neither this call nor the RemoveSection after it may free x, as the loader is still
            // inside its load; both give up and return.
            m_Manager->UnloadResource("x", "held");
            m_Manager->RemoveSection("held", true);
            EXPECT_FALSE(m_Manager->HasSection("held"));
            Add("new", false, {{"n"}});
            EXPECT_TRUE(m_Manager->HasSection("new"));
            EXPECT_EQ(x->m_Frees, 0) << "never freed while it loads";
        },
        gate);
    EXPECT_TRUE(ended) << "a wait on the held load has no bound";
    // Several calls above ran into the same held load, but it is reported once and not once per
    // call.
    EXPECT_EQ(Count(s_Diagnostics, "still loading"), 1u) << s_Diagnostics;
    // EndsInTime has opened the gate by now, so the load can finish. The local reference keeps x
    // alive although its section was removed.
    EXPECT_TRUE(Eventually([&x] { return x->IsLoaded(); }));
    EXPECT_FALSE(x->m_Overlapped);
    EXPECT_EQ(a->m_Loads, 1);
    // The awaited section was removed, so nothing is left to wait for.
    EXPECT_TRUE(Completes());
    x->m_Gate = nullptr;
}

TEST_F(ResourceManagerTest, ShutdownGoesOnWithoutALoaderHeldPastTheBound)
{
    m_Manager->SetLoaderWaitLimit(50);
    Add("S", false, {{"x"}, {"y"}});
    SmartPtr<TestResource> const x(Object("x", "S"));
    SmartPtr<TestResource> const y(Object("y", "S"));
    Gate gate;
    OpenAtEnd const opener{gate};
    x->m_Gate = &gate;
    m_Manager->SetLoadingEnabled(true);
    m_Manager->WaitingFor("S");
    ASSERT_TRUE(gate.WaitForArrival());

    // The loader is held in x the whole time, so shutdown has to give up waiting for it after the
    // bound and still clear the globals checked below.
    EXPECT_TRUE(EndsInTime([] { ResourceManager::RemoveInstance(); }, gate)) << "shutdown waits for good";
    EXPECT_EQ(ResourceManager::g_Instance, nullptr);
    EXPECT_EQ(ResourceManager::g_ThreadMutex, nullptr);
    EXPECT_NE(s_Diagnostics.find("did not end"), std::string::npos) << s_Diagnostics;
    // The loader ends by itself once its load does, and loads nothing more.
    EXPECT_TRUE(Eventually([&x] { return x->IsLoaded(); }));
    // Time in which a loader that wrongly carried on would reach y.
    Platform::Sleep(20);
    EXPECT_EQ(y->m_Loads, 0);
    x->m_Gate = nullptr;
}

TEST_F(ResourceManagerTest, WaitingForLoadingGivesUpOnceLoadingStalls)
{
    Add("A", false, {{"a1"}, {"a2"}});
    Add("held", false, {{"x"}});
    SmartPtr<TestResource> const x(Object("x", "held"));
    m_Manager->SetLoadingEnabled(true);
    m_Manager->WaitingFor("A");
    // The good case first: with nothing held up, the wait ends with true and A is loaded.
    EXPECT_TRUE(m_Manager->WaitForLoadingComplete(1));
    EXPECT_TRUE(Object("a2", "A")->IsLoaded());

    // Lowered after the first wait, so that a slow but healthy load of A is not taken for a stall.
    m_Manager->SetLoaderWaitLimit(50);
    Gate gate;
    OpenAtEnd const opener{gate};
    x->m_Gate = &gate;
    m_Manager->WaitingFor("held");
    ASSERT_TRUE(gate.WaitForArrival());
    // Starts as true, so the false expected below must come from the call itself. The lambda may
    // capture it by reference because EndsInTime waits for its thread.
    bool complete = true;
    EXPECT_TRUE(EndsInTime([this, &complete] { complete = m_Manager->WaitForLoadingComplete(1); }, gate))
        << "the wait has no bound";
    EXPECT_FALSE(complete);
    EXPECT_NE(s_Diagnostics.find("no progress"), std::string::npos) << s_Diagnostics;
    EXPECT_TRUE(Completes());
    x->m_Gate = nullptr;
}

namespace {

// The time StallClock reports, in milliseconds. It moves only when the test adds to it, so the
// limits can be checked to the millisecond.
unsigned int g_StallNow = 0;

unsigned int StallClock()
{
    return g_StallNow;
}

} // namespace

// Every wait on loading asks the same measure: it counts from the first query that saw the
// current progress, starts afresh when a wait begins, and never counts once loading is complete.
TEST_F(ResourceManagerTest, StallsCountFromTheProgressLastSeenAndAfreshForEachWait)
{
    ResourceManager::SetClock(&StallClock);
    // With 32 bits the clock wraps after 296 ms, so the second query below reads 703 and not
    // 4294967999. Elapsed time has to come out right across that point.
    g_StallNow = 4294967000u; // the count crosses the clock's wrap
    Add("S", false, {{"a"}, {"b"}});
    Add("T", false, {{"t"}});
    ASSERT_TRUE(m_Manager->WaitingFor("S")); // loading stays disabled: objects load when asked for
    // Moves the clock on first and then asks, with a limit of 1000 ms. The text is the name of the
    // waiter that appears in the diagnostic.
    auto const stalledAfter = [this](unsigned int ms) {
        g_StallNow += ms;
        return m_Manager->HasStalled(1000, "the test");
    };

    EXPECT_FALSE(stalledAfter(0));
    EXPECT_FALSE(stalledAfter(999));
    // One unit done is progress. The next query, 500 ms later, is the first to see it and restarts
    // the count there; 999 ms more is still short of the limit and one further millisecond reaches
    // it.
    ASSERT_NE(m_Manager->GetResourceObject("a", "S"), nullptr);
    EXPECT_FALSE(stalledAfter(500)) << "progress: counted afresh";
    EXPECT_FALSE(stalledAfter(999));
    EXPECT_EQ(s_Diagnostics.find("no progress"), std::string::npos) << s_Diagnostics;
    EXPECT_TRUE(stalledAfter(1));
    EXPECT_NE(s_Diagnostics.find("no progress for 1000 ms; still awaited: \"S\"; the test no longer waits"),
              std::string::npos)
        << s_Diagnostics;

    ASSERT_TRUE(m_Manager->WaitingFor("T"));
    // Awaiting T begins a new wait, so the 5000 ms that passed before this first query do not
    // count; the 1000 ms after it do.
    EXPECT_FALSE(stalledAfter(5000)) << "a new wait";
    EXPECT_TRUE(stalledAfter(1000));
    m_Manager->ClearLoadProgress();
    EXPECT_FALSE(stalledAfter(5000)) << "the progress cleared";
    EXPECT_TRUE(stalledAfter(1000)) << "nothing awaited, but loading is disabled: never complete";

    m_Manager->SetLoadingEnabled(true);
    EXPECT_FALSE(stalledAfter(5000)) << "loading enabled";
    // S still has b to load, as a alone was asked for earlier, so this starts a real wait that the
    // loader now finishes.
    ASSERT_TRUE(m_Manager->WaitingFor("S"));
    ASSERT_TRUE(Completes());
    EXPECT_FALSE(stalledAfter(5000)) << "complete";
}
