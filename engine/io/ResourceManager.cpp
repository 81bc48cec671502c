/*
 * Keeps named sections of loadable objects and gets the objects loaded, either by a background
 * loader, one per step, or on the thread that asks for one before its turn. LoadStores turns the
 * resource files into sections, AddSection and WaitingFor put section names on the automatic and
 * awaited lists, and Run works through those lists with LoadNextObject, sleeping in Suspend when
 * nothing is left. Calls that load, free or replace try for g_ThreadMutex and then take m_Mutex.
 * Several of them call each other with the locks held, so both mutexes have to be re-entrant.
 */
#include "engine/io/ResourceManager.h"

#include "engine/core/MutexLock.h"
#include "engine/core/Platform.h"
#include "engine/framework/Application.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/ResourceImage.h"
#include "engine/io/ResourceManagerMac.h"
#include "engine/io/ResourceObject.h"

#include <chrono>
#include <climits>
#include <thread>
#include <utility>
#include <vector>

namespace Orv2 {

// While this is null, LockLoaderStep answers false and its callers work under m_Mutex alone.
Mutex* ResourceManager::g_ThreadMutex = nullptr;

namespace {

std::atomic<ResourceManager::Clock> g_StallClock{nullptr};
constexpr int STEP_YIELD_US = 200;

// The pointer is read once into a local, so a SetClock(nullptr) between the test and the call
// cannot lead to a call through null.
unsigned int StallClockNow()
{
    ResourceManager::Clock const clock = g_StallClock.load();
    return clock ? clock() : Platform::GetMilliseconds();
}

// Weights come from data: the progress counts stop at the limit instead of overflowing.
int AddUnits(int sum, int units)
{
    // The sum is formed in 64 bits so that it cannot overflow before the tests: 2147483647 + 1 is
    // 2147483648 here and comes back as 2147483647. Negative units are valid, as AddSection uses
    // them to subtract.
    long long const total = static_cast<long long>(sum) + units;
    if (total > INT_MAX)
        return INT_MAX;
    if (total < INT_MIN)
        return INT_MIN;
    return static_cast<int>(total);
}

/// Unlocks the loader's step lock at the end of the scope when it was taken.
class StepLock {
public:
    // Takes over a lock that LockLoaderStep has already taken and does no locking itself; with
    // false it holds null and the destructor does nothing. Callers declare it before their
    // MutexLock, so m_Mutex is let go first and the step lock last.
    explicit StepLock(bool taken) : m_Mutex(taken ? ResourceManager::g_ThreadMutex : nullptr) {}
    StepLock(StepLock const&) = delete;
    StepLock& operator=(StepLock const&) = delete;
    ~StepLock()
    {
        if (m_Mutex)
            m_Mutex->Unlock();
    }

private:
    Mutex* m_Mutex;
};

/// Managers whose loader was still inside a load at shutdown, with their step locks: the
/// loader goes on using both until its load ends, so they are kept, reachable, until the
/// process ends. Never destroyed, for the same reason.
std::vector<std::pair<ResourceManager*, Mutex*>>& LeftToTheLoader()
{
    // The vector is allocated and only its pointer is static, so no destructor runs on it at
    // process exit.
    static auto* const managers = new std::vector<std::pair<ResourceManager*, Mutex*>>();
    return *managers;
}

std::string Quoted(std::string const& text)
{
    return "\"" + text + "\"";
}

// Every copy has to go, because AddSection can queue an automatic section's name a second time
// when it replaces a queued one. The iterator is not advanced after an erase, since erase already
// returns the next element.
void RemoveAll(OrvVector<std::string>& names, std::string const& name)
{
    for (std::string* it = names.begin(); it != names.end();) {
        if (*it == name)
            it = names.erase(it, it + 1);
        else
            ++it;
    }
}

} // namespace

ResourceManager* ResourceManager::CreateInstance()
{
    // The constructor starts the loader thread, but that thread sleeps in Suspend until the first
    // Resume. This is why the step lock can be created a few lines later; nothing may wake the
    // loader before it exists.
    g_Instance = new ResourceManagerMac();
    g_Instance->AddRef();
    if (!g_ThreadMutex)
        g_ThreadMutex = Mutex::Create(Application::g_GameID + "Orv2::ResourceManagerMac::g_ThreadMutex");
    return g_Instance;
}

void ResourceManager::RemoveInstance()
{
    ResourceManager* const instance = g_Instance;
    if (!instance)
        return;
    // The flag is cleared before the wake-up, so a loader that was idle sees it on its next pass
    // through Run and leaves the loop.
    instance->ClearRunning();
    instance->Resume();
    // Not under g_ThreadMutex: the loader may be waiting for it, and Stop joins the loader.
    instance->Stop();
    auto const* const mac = CheckCast<ResourceManagerMac>(instance);
    // A task still present after Stop means that the join ran out of time. The instance is then
    // not released and the mutex not deleted, only moved to the kept list, and both statics are
    // cleared so that a later CreateInstance makes a new pair.
    if (mac && mac->HasLoaderTask()) {
        LeftToTheLoader().emplace_back(instance, g_ThreadMutex);
        g_Instance = nullptr;
        g_ThreadMutex = nullptr;
        return;
    }
    {
        // The inner scope lets the lock go before the mutex is deleted below. Release gives back
        // the reference that CreateInstance added.
        MutexLock threadLock(g_ThreadMutex);
        g_Instance = nullptr;
        instance->Release();
    }
    delete g_ThreadMutex;
    g_ThreadMutex = nullptr;
}

void ResourceManager::SetClock(Clock clock)
{
    g_StallClock = clock;
}

// Takes only m_Mutex, which the loader does not hold during a load, so the question does not wait
// for the load to end. Entries stay in the list, and the answer turns false once LoadNextObject
// has cleared m_Loading.
bool ResourceManager::IsLoaderLeftInALoad()
{
    for (auto const& left : LeftToTheLoader()) {
        ResourceManager* const manager = left.first;
        MutexLock lock(manager->m_Mutex.get());
        if (!manager->m_Loading.IsNull())
            return true;
    }
    return false;
}

ResourceManager::ResourceManager()
    : m_Stores(new PropertyVector(std::string())),
      m_Mutex(Mutex::Create(Application::g_GameID + "Orv2::ResourceManager::m_Mutex"))
{
}

ResourceManager::~ResourceManager() = default;

void ResourceManager::ParseResourceFiles()
{
    m_Stores->Clear();
    LoadStores();
    m_Stores->Clear();
}

// Works in two passes: every file is loaded into its store first, then the sections are built from
// the stores. Both locks are held throughout, and AddSection takes them again for each section.
void ResourceManager::LoadStores()
{
    StepLock const step(LockLoaderStep("reading the resource files"));
    MutexLock lock(m_Mutex.get());
    OrvVector<SmartPtr<PropertyStore>> stores;
    for (auto const& file : m_ResourceFiles) {
        SmartPtr<PropertyStore> const store(new PropertyStore());
        store->SetCondenseWhiteSpace(false);
        // A file that does not load leaves its store empty; the store says why.
        store->Load(m_ResourcePath + file);
        m_Stores->InsertProperty(store);
        stores.push_back(store);
    }
    // The stores are visited in file order, so a section from a later file replaces one of the
    // same name from an earlier file.
    for (auto const& store : stores) {
        AbstractProperty* const sections = store->GetProperty(PROP_SECTIONS);
        if (!sections || !sections->IsVector()) {
            Platform::OutputDebugStringFormat("The resource file '%s' has no vector '%s'.\n",
                                              store->GetFileName().c_str(), PROP_SECTIONS);
            continue;
        }
        PropertyVector::ElementList const elements = sections->ToVector()->GetElements();
        for (auto const& element : elements) {
            if (!element->IsNode()) {
                Platform::OutputDebugStringFormat("The resource file '%s' holds '%s', which is no section.\n",
                                                  store->GetFileName().c_str(), element->GetName().c_str());
                continue;
            }
            AddSection(SmartPtr<ResourceSection>(new ResourceSection(element)));
        }
    }
}

void ResourceManager::AddSection(ResourceSection* section)
{
    if (!section)
        return;
    std::string const& name = section->GetName();
    // The section it replaces may be the loader's: wait for its step.
    StepLock const step(LockLoaderStep("adding the section " + Quoted(name)));
    MutexLock lock(m_Mutex.get());
    // This reference keeps the old section alive after the map entry is overwritten, because its
    // units are still read below.
    SmartPtr<ResourceSection> const replaced(FindSection(name));
    m_Sections[name] = section;
    // For an awaited name the total is corrected by the difference. With a total of 10, an old
    // section of 4 units and a new one of 6, it goes to 6 and then to 12.
    bool const awaited = m_AwaitedSections.contains(name);
    if (awaited && !replaced.IsNull()) {
        // The awaited units are now the new section's.
        m_UnitsTotal = AddUnits(AddUnits(m_UnitsTotal, -replaced->GetUnitsTotal()), section->GetUnitsTotal());
    }
    // A section with nothing left to load is not queued; if its name is already on a list, the
    // next purge takes it off.
    if (section->IsLoaded())
        return;
    bool const queued = m_AutoSections.contains(name);
    if (section->IsAuto())
        m_AutoSections.push_back(name);
    // A section that replaces a queued one is loaded in its place: whoever
    // waits for the name would otherwise wait for good.
    if (section->IsAuto() || queued || awaited) {
        section->SetStarted();
        Resume();
    }
}

void ResourceManager::AddResourceFile(std::string const& file)
{
    m_ResourceFiles.push_back(file);
}

// The stall count is restarted so that time spent with loading disabled is not held against the
// loader. The flag must be set before Resume: a loader woken earlier would find loading disabled,
// use up the wake-up and go back to sleep.
void ResourceManager::SetLoadingEnabled(bool enabled)
{
    {
        MutexLock lock(m_Mutex.get());
        RestartStallCount();
    }
    m_LoadingEnabled = enabled;
    if (enabled)
        Resume();
}

// Needs m_Mutex held by the caller. The pointer is borrowed from the map, so a caller that goes on
// using the section after changing the map has to hold its own SmartPtr.
ResourceSection* ResourceManager::FindSection(std::string const& name) const
{
    auto const found = m_Sections.find(name);
    return found != m_Sections.end() ? found->second.Get() : nullptr;
}

ResourceObject* ResourceManager::FindObject(std::string const& id, std::string const& section) const
{
    ResourceSection* const found = FindSection(section);
    return found ? found->GetResource(id) : nullptr;
}

bool ResourceManager::HasSection(std::string const& name)
{
    MutexLock lock(m_Mutex.get());
    return FindSection(name) != nullptr;
}

ResourceSection* ResourceManager::GetSection(std::string const& name)
{
    MutexLock lock(m_Mutex.get());
    return FindSection(name);
}

// Looks the object up twice. The first look takes m_Mutex only, so a finished object is answered
// without waiting for the loader, and a failed one gives null without a new attempt. Otherwise the
// step lock is sought, and since m_Mutex was let go in between, the object is looked up again
// because its section may have been replaced or removed.
ResourceObject* ResourceManager::GetResourceObject(std::string const& id, std::string const& section)
{
    {
        MutexLock lock(m_Mutex.get());
        ResourceObject* const object = FindObject(id, section);
        if (!object)
            return nullptr;
        // The loader may be loading this object outside the lock: only the finished
        // flag, read first, makes the error the one its load ended with.
        if (object->IsLoaded())
            return object->GetError() == RESOURCEERROR_NONE ? object : nullptr;
    }
    // The loader may be loading this very object: its step ends before we get the lock.
    StepLock const step(LockLoaderStep("the request for " + Quoted(id) + " of " + Quoted(section)));
    MutexLock lock(m_Mutex.get());
    ResourceObject* const object = FindObject(id, section);
    if (!object)
        return nullptr;
    // The loader clears m_Loading before it lets the step lock go, so another thread that got the
    // lock does not find its object here. A match on such a thread means the wait ran out, and
    // calling Load now would run the same load twice at once.
    if (object == m_Loading.Get()) {
        Platform::OutputDebugString("ResourceManager: " + Quoted(id) + " of " + Quoted(section) +
                                        " is not handed out: the loader is loading it.\n",
                                    std::string());
        return nullptr;
    }
    // Tested again because the loader may have finished the object during the wait. Unlike the
    // loader's own loads, this one runs with m_Mutex held, so queries from other threads wait
    // until it ends.
    if (!object->IsLoaded()) {
        object->Load();
        ++m_LoadsOnAskingThreads;
    }
    return object->GetError() == RESOURCEERROR_NONE ? object : nullptr;
}

BaseObject* ResourceManager::GetResource(std::string const& id, std::string const& section)
{
    ResourceObject* const object = GetResourceObject(id, section);
    return object ? object->GetResource() : nullptr;
}

Image* ResourceManager::GetImage(std::string const& id, std::string const& section)
{
    // The image is asked for after the lookup has let the locks go.
    ResourceImage* const resource = CheckCast<ResourceImage>(GetResource(id, section));
    return resource ? resource->GetImage() : nullptr;
}

Image* ResourceManager::GetImage(std::string const& id, std::string const& section, std::string const& name)
{
    ResourceImage* const resource = CheckCast<ResourceImage>(GetResource(id, section));
    return resource ? resource->GetImage(name) : nullptr;
}

BaseObject* ResourceManager::LoadResource(std::string const& id, std::string const& section)
{
    return GetResource(id, section);
}

// Call it under m_Mutex, which guards m_Loading. Null is accepted, so the result of FindObject can
// be passed straight in.
void ResourceManager::FreeUnlessLoading(ResourceObject* object)
{
    if (object && object->IsLoaded() && object != m_Loading.Get())
        object->FreeResource();
}

void ResourceManager::UnloadResource(std::string const& id, std::string const& section)
{
    StepLock const step(LockLoaderStep("unloading " + Quoted(id) + " of " + Quoted(section)));
    MutexLock lock(m_Mutex.get());
    FreeUnlessLoading(FindObject(id, section));
}

void ResourceManager::UnloadSection(std::string const& name)
{
    StepLock const step(LockLoaderStep("unloading the section " + Quoted(name)));
    MutexLock lock(m_Mutex.get());
    SmartPtr<ResourceSection> const section(FindSection(name));
    if (section.IsNull())
        return;
    for (auto const& entry : section->GetObjects())
        FreeUnlessLoading(entry.second);
}

void ResourceManager::RemoveSection(std::string const& name, bool unload)
{
    StepLock const step(LockLoaderStep("removing the section " + Quoted(name)));
    MutexLock lock(m_Mutex.get());
    // The names come off both lists before the section is looked up, so a name without a section
    // is cleaned up too.
    RemoveAll(m_AwaitedSections, name);
    RemoveAll(m_AutoSections, name);
    if (!FindSection(name))
        return;
    // Unloading has to come before the erase, because UnloadSection finds the section by its name.
    // It asks for both locks again; if the wait above was given up, the same load is not waited
    // for a second time.
    if (unload)
        UnloadSection(name);
    m_Sections.erase(name);
}

bool ResourceManager::WaitingFor(std::string const& name)
{
    MutexLock lock(m_Mutex.get());
    ResourceSection* const section = FindSection(name);
    if (!section || section->IsLoaded())
        return false;
    // Only the first call for a name adds its units, so polling this method each frame does not
    // inflate the total.
    if (!m_AwaitedSections.contains(name)) {
        section->SetStarted();
        // Waking the loader before the name is on the list loses nothing: the loader needs m_Mutex
        // to choose an object, and it is held here until the name has been added.
        Resume();
        m_AwaitedSections.push_back(name);
        m_UnitsTotal = AddUnits(m_UnitsTotal, section->GetUnitsTotal());
        RestartStallCount();
    }
    return true;
}

// Each poll also wakes the loader. An empty awaited list counts as complete, but only once loading
// is enabled.
bool ResourceManager::IsComplete()
{
    Resume();
    if (!m_LoadingEnabled)
        return false;
    MutexLock lock(m_Mutex.get());
    return PurgeSectionNameList(m_AwaitedSections, true) == nullptr;
}

bool ResourceManager::WaitForLoadingComplete(unsigned int ms)
{
    while (!IsComplete()) {
        if (HasStalled(m_LoaderWaitLimitMs, "WaitForLoadingComplete"))
            return false;
        Platform::Sleep(ms);
    }
    return true;
}

bool ResourceManager::HasStalled(unsigned int limitMs, std::string const& waiter)
{
    // Asked before the lock is taken; it also purges finished sections, so the counts read below
    // are current.
    bool const complete = IsComplete();
    std::string detail;
    unsigned int stalled = 0;
    {
        MutexLock lock(m_Mutex.get());
        if (complete) {
            RestartStallCount();
            return false;
        }
        int const done = UnitsDone();
        int const total = m_UnitsTotal;
        unsigned int const now = StallClockNow();
        // Any change of either count restarts the measurement, a changed total included. The first
        // query after a restart records the present time and so measures a stall of 0 ms.
        if (!m_ProgressSeen || done != m_SeenUnitsDone || total != m_SeenUnitsTotal) {
            m_ProgressSeen = true;
            m_SeenUnitsDone = done;
            m_SeenUnitsTotal = total;
            m_SeenSince = now;
        }
        // Unsigned difference: a wrap of the millisecond clock is no early end.
        stalled = now - m_SeenSince;
        // With a limit of 5000 and progress last seen to change at 1000, a query at 5999 still
        // waits and one at 6000 reports a stall. A limit of 0 reports one on the first incomplete
        // query.
        if (stalled < limitMs)
            return false;
        for (auto const& name : m_AwaitedSections)
            detail += (detail.empty() ? "; still awaited: " : ", ") + Quoted(name);
        if (!m_Loading.IsNull())
            detail += "; the loader is loading " + Quoted(m_Loading->GetFileName());
    }
    Platform::OutputDebugString("ResourceManager: loading has made no progress for " + std::to_string(stalled) +
                                    " ms" + detail + "; " + waiter + " no longer waits for it.\n",
                                std::string());
    // The count is not restarted here, so further queries answer true as well until the progress
    // changes or a new wait begins.
    return true;
}

float ResourceManager::GetLoadProgress()
{
    MutexLock lock(m_Mutex.get());
    int const total = m_UnitsTotal;
    // Guards the division and makes an empty wait read as finished.
    if (total <= 0)
        return 1.0f;
    return static_cast<float>(UnitsDone()) / static_cast<float>(total);
}

// Adds the units of sections already purged to the loaded part of those still listed. With 4 units
// from a purged section and 3 loaded in a listed one, the result is 7; out of a total of 10,
// GetLoadProgress gives 0.7.
int ResourceManager::UnitsDone() const
{
    int done = m_UnitsDone;
    for (auto const& name : m_AwaitedSections) {
        if (ResourceSection const* section = FindSection(name))
            done = AddUnits(done, section->GetUnitsLoaded());
    }
    return done;
}

void ResourceManager::ClearLoadProgress()
{
    MutexLock lock(m_Mutex.get());
    m_UnitsTotal = 0;
    m_UnitsDone = 0;
    // The sections themselves stay in the manager, but the loader no longer picks from them unless
    // their names are also on the automatic list.
    m_AwaitedSections.clear();
    RestartStallCount();
}

ResourceSection* ResourceManager::PurgeSectionNameList(OrvVector<std::string>& names, bool countUnits)
{
    MutexLock lock(m_Mutex.get());
    for (std::string* it = names.begin(); it != names.end();) {
        ResourceSection const* const section = FindSection(*it);
        if (section && !section->IsLoaded()) {
            ++it;
            continue;
        }
        // The units move to m_UnitsDone under the same lock that takes the name off the list, so
        // UnitsDone does not count a section twice or miss it in between. A name without a section
        // is dropped and adds nothing.
        if (section && countUnits)
            m_UnitsDone = AddUnits(m_UnitsDone, section->GetUnitsTotal());
        it = names.erase(it, it + 1);
    }
    return names.empty() ? nullptr : FindSection(names.front());
}

ResourceObject* ResourceManager::FirstObjectToLoad(OrvVector<std::string> const& names) const
{
    // A name may stand for a section that was never started (it replaced the queued
    // one): it has nothing to load, and the names after it are served instead.
    for (auto const& name : names) {
        if (ResourceSection const* section = FindSection(name)) {
            if (ResourceObject* object = section->GetObjectToLoad())
                return object;
        }
    }
    return nullptr;
}

bool ResourceManager::LockLoaderStep(std::string const& what)
{
    if (!g_ThreadMutex)
        return false;
    // Read before the wait, so that a give-up is charged to the load that was running when the
    // wait began. Zero means that no load has begun; without the test for it, the initial zeros
    // would match and look like a load already given up on.
    unsigned int const load = m_LoadsBegun;
    // A load that a wait has already given up on is not waited for again by every later call.
    unsigned int const limit = load != 0 && m_LoadGivenUp == load ? 0 : m_LoaderWaitLimitMs.load();
    // Announces the waiting thread to YieldToWaitingSteps for as long as TryLock runs, whether or
    // not it succeeds.
    ++m_StepsWanted;
    bool const locked = g_ThreadMutex->TryLock(limit);
    --m_StepsWanted;
    if (locked)
        return true;
    // With no time to wait there is no diagnostic; for a load already given up on, the first wait
    // has reported it.
    if (limit == 0)
        return false;
    m_LoadGivenUp = load;
    std::string file;
    {
        // m_Mutex is taken only to read the file name and is let go before the message is written.
        MutexLock lock(m_Mutex.get());
        if (!m_Loading.IsNull())
            file = m_Loading->GetFileName();
    }
    Platform::OutputDebugString("ResourceManager: the loader's object " + Quoted(file) + " is still loading after " +
                                    std::to_string(limit) + " ms; " + what + " goes on without waiting for it.\n",
                                std::string());
    return false;
}

// Awaited sections are served before automatic ones. The automatic list is purged without counting
// units, because only awaited sections were added to the total. The caller holds m_Mutex.
ResourceObject* ResourceManager::ChooseObjectToLoad()
{
    PurgeSectionNameList(m_AwaitedSections, true);
    if (ResourceObject* object = FirstObjectToLoad(m_AwaitedSections))
        return object;
    PurgeSectionNameList(m_AutoSections, false);
    return FirstObjectToLoad(m_AutoSections);
}

// Testing m_Running as well keeps waiting threads from holding up shutdown.
void ResourceManager::YieldToWaitingSteps() const
{
    // The loader takes the step lock again right after each object, and a waiting step
    // polls for it: without this pause the step would wait behind every queued object.
    while (m_StepsWanted.load() > 0 && m_Running)
        std::this_thread::sleep_for(std::chrono::microseconds(STEP_YIELD_US));
}

bool ResourceManager::LoadNextObject()
{
    YieldToWaitingSteps();
    MutexLock threadLock(g_ThreadMutex);
    // Tested again because shutdown may have begun while this thread waited for the step lock.
    if (!m_Running)
        return false;
    // This reference keeps the object alive if its section is removed or replaced during the load.
    // Being declared before the last lock, it is dropped after m_Mutex is released but while the
    // step lock is still held.
    SmartPtr<ResourceObject> object;
    {
        MutexLock lock(m_Mutex.get());
        object = ChooseObjectToLoad();
        if (object.IsNull())
            return false;
        // Set in the same locked block as the choice, so other threads see the object as being
        // loaded before its load starts.
        m_Loading = object;
        ++m_LoadsBegun;
    }
    // Outside m_Mutex, so the main thread can query and queue meanwhile.
    object->Load();
    MutexLock lock(m_Mutex.get());
    m_Loading = SmartPtr<ResourceObject>();
    return true;
}

void ResourceManager::Run()
{
    // A Resume that arrives after LoadNextObject found nothing but before Suspend is not lost: the
    // signal stays set and Suspend returns at once.
    while (m_Running) {
        // Nothing loads before loading is enabled; enabling it wakes the loader.
        if (!m_LoadingEnabled || !LoadNextObject())
            Suspend();
    }
}

} // namespace Orv2
