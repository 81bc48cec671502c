#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/Mutex.h"
#include "engine/core/OrvVector.h"
#include "engine/core/SmartPtr.h"
#include "engine/core/iInstance.h"
#include "engine/io/PropertyVector.h"
#include "engine/io/ResourceSection.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>

namespace Orv2 {

class Image;
class ResourceObject;

/// What is put in front of every resource section file name unless set otherwise.
inline constexpr char DEFAULT_RESOURCE_PATH[] = "";

/// Finds and loads every asset by identifier and section name. Builds the
/// sections from the resource section files and loads the sections the game
/// waits for, then the automatic ones, one object per step on a background
/// loading thread; an object asked for before it has loaded is loaded on the
/// asking thread.
///
/// Two locks: m_Mutex guards the tables, the lists, the counts and the state
/// of every section and object; g_ThreadMutex is held by the loader for each
/// whole step. g_ThreadMutex is always taken before m_Mutex. Operations that
/// load or free objects on the calling thread take g_ThreadMutex first, so they
/// wait for the object the loader is loading instead of racing it; queries and
/// queuing take m_Mutex only, which the loader holds just while it picks.
/// That wait has a bound: past it, with a diagnostic, the operation goes on
/// under m_Mutex alone and leaves the object the loader is loading alone, and
/// later operations do not wait for that same load again.
///
/// The subclass owns the loading thread and its wake-up semaphore.
class ResourceManager : public BaseObject, public iInstance<ResourceManager> {
    ORV_RTTI("ResourceManager", &BaseObject::rtti)
public:
    /// The loader's step lock; exists from CreateInstance to RemoveInstance, or, when the
    /// loader was still inside a load at shutdown, until the process ends.
    static Mutex* g_ThreadMutex;
    /// How long another thread waits for the object the loader is loading before it goes
    /// on without it, and how long shutdown waits for the loader to end.
    static constexpr unsigned int LOADER_WAIT_LIMIT_MS = 5000;
    /// Reads the milliseconds in which stalls of loading are measured.
    using Clock = unsigned int (*)();

    /// Process-wide; null restores the platform's clock. Only the threads that ask
    /// HasStalled read it, never the loader.
    static void SetClock(Clock clock);

    /// Makes the manager with its waiting loader and the step lock.
    static ResourceManager* CreateInstance();
    /// Stops the loader (it finishes the object it is loading), then releases
    /// the singleton and the step lock. Nothing without a singleton. A loader
    /// that does not end within the wait limit is left to end by itself, with
    /// the manager and the step lock it still uses.
    static void RemoveInstance();
    /// Whether a loader that RemoveInstance left to end by itself is still inside its load:
    /// what loads use (the renderer, the image manager, the frame clock) must outlive it.
    static bool IsLoaderLeftInALoad();

    ResourceManager(ResourceManager const&) = delete;
    ResourceManager& operator=(ResourceManager const&) = delete;
    ~ResourceManager() override;

    /// Ends the loader for good: it is asked to stop, woken and joined, for at
    /// most the wait limit.
    virtual void Stop() = 0;
    /// Waits until woken (the loader's idle wait).
    virtual void Suspend() = 0;
    /// Wakes the loader; a wake-up while one is pending is dropped.
    virtual void Resume() = 0;
    /// Builds the sections from the resource files; their property trees are dropped again.
    virtual void ParseResourceFiles();

    void LoadStores();
    /// Replaces a section of the same name. An automatic section that is not
    /// loaded is queued for the loader.
    void AddSection(ResourceSection* section);

    void AddResourceFile(std::string const& file);
    OrvVector<std::string> const& GetResourceFiles() const { return m_ResourceFiles; }
    void SetResourcePath(std::string const& path) { m_ResourcePath = path; }
    std::string const& GetResourcePath() const { return m_ResourcePath; }
    /// Nothing loads in the background before loading is enabled.
    void SetLoadingEnabled(bool enabled);
    bool IsLoadingEnabled() const { return m_LoadingEnabled.load(); }
    bool IsRunning() const { return m_Running.load(); }
    void SetLoaderWaitLimit(unsigned int ms) { m_LoaderWaitLimitMs = ms; }
    unsigned int GetLoaderWaitLimit() const { return m_LoaderWaitLimitMs.load(); }

    bool HasSection(std::string const& name);
    /// Null when there is none.
    ResourceSection* GetSection(std::string const& name);
    /// The object, loaded on this thread when it has not been; null when it is
    /// missing or its load failed (until it is freed).
    ResourceObject* GetResourceObject(std::string const& id, std::string const& section);
    /// The asset of GetResourceObject's object; null without one.
    BaseObject* GetResource(std::string const& id, std::string const& section);
    /// The main image of an image resource, loaded on this thread when it has
    /// not been; null when the object is missing, is no image resource or its
    /// load failed. No reference is added.
    Image* GetImage(std::string const& id, std::string const& section);
    /// The image of that name of an image resource; null as above, or when it
    /// has no image of that name.
    Image* GetImage(std::string const& id, std::string const& section, std::string const& name);
    /// Loads the object when it is not loaded and answers its asset; null when
    /// it is missing or its load failed.
    BaseObject* LoadResource(std::string const& id, std::string const& section);
    /// How many objects have been loaded on the threads that asked for them rather than by
    /// the loader: a frame that raises it spent its own time loading.
    unsigned int GetLoadsOnAskingThreads() const { return m_LoadsOnAskingThreads.load(); }
    /// Frees the object when it is loaded.
    void UnloadResource(std::string const& id, std::string const& section);
    /// Frees every loaded object of the section; the section stays started.
    void UnloadSection(std::string const& name);
    /// Takes the name off the queues and the section out of the manager, first
    /// unloading it when asked. The progress counts stay as they are.
    void RemoveSection(std::string const& name, bool unload);

    /// True when the section is not loaded yet: the caller has to wait. Queues it
    /// (once) and counts its units into the progress.
    bool WaitingFor(std::string const& name);
    /// Whether every awaited section has finished; false before loading is enabled.
    bool IsComplete();
    /// Polls IsComplete, sleeping ms after each false answer; true once it is complete,
    /// false once loading has stalled (HasStalled) for the wait limit.
    bool WaitForLoadingComplete(unsigned int ms);
    /// The one measure of a stall that every wait on loading shares: whether loading, not
    /// complete, has shown the same progress for limitMs, counted from the first query that
    /// saw that progress. A wait that begins (a section newly awaited, the progress cleared,
    /// loading enabled) starts the count afresh. When it answers true, a diagnostic says
    /// that the waiter (a name that reads as a subject) no longer waits.
    bool HasStalled(unsigned int limitMs, std::string const& waiter);
    /// Share of the awaited units that have loaded; 1 when nothing is awaited.
    float GetLoadProgress();
    /// Forgets the awaited sections and their counts.
    void ClearLoadProgress();

    /// The loading loop, the body of the loading thread: one object per step
    /// until Stop; waits when there is nothing to load.
    void Run();

protected:
    ResourceManager();
    /// The loop ends after its current step.
    void ClearRunning() { m_Running = false; }

private:
    ResourceSection* FindSection(std::string const& name) const;
    ResourceObject* FindObject(std::string const& id, std::string const& section) const;
    /// Drops the names of finished or missing sections, counting the finished
    /// ones' units when asked; the first section left, or null.
    ResourceSection* PurgeSectionNameList(OrvVector<std::string>& names, bool countUnits);
    ResourceObject* FirstObjectToLoad(OrvVector<std::string> const& names) const;
    ResourceObject* ChooseObjectToLoad();
    /// The awaited units that have loaded, counted or not yet; under m_Mutex.
    int UnitsDone() const;
    /// The next stall query starts counting afresh; under m_Mutex.
    void RestartStallCount() { m_ProgressSeen = false; }
    /// Takes g_ThreadMutex within the wait limit; false, with a diagnostic naming what
    /// waited, when the loader's current load held it past the limit.
    bool LockLoaderStep(std::string const& what);
    /// Frees the object when it is loaded and not the one the loader is loading.
    void FreeUnlessLoading(ResourceObject* object);
    /// One step of the loader; false when there was nothing to load.
    bool LoadNextObject();
    /// Holds the loader back, before its next step, while another thread asks for the step lock.
    void YieldToWaitingSteps() const;

    std::map<std::string, SmartPtr<ResourceSection>> m_Sections;
    std::string m_ResourcePath = DEFAULT_RESOURCE_PATH;
    OrvVector<std::string> m_ResourceFiles;
    OrvVector<std::string> m_AwaitedSections;
    OrvVector<std::string> m_AutoSections;
    std::atomic<bool> m_Running{true};
    SmartPtr<PropertyVector> m_Stores;
    std::atomic<bool> m_LoadingEnabled{false};
    std::atomic<int> m_UnitsTotal{0};
    std::atomic<int> m_UnitsDone{0};
    std::atomic<unsigned int> m_LoaderWaitLimitMs{LOADER_WAIT_LIMIT_MS};
    /// The object of the loader's current step, under m_Mutex; null between steps.
    SmartPtr<ResourceObject> m_Loading;
    /// Loads the loader has begun, and the one of them that a wait gave up on.
    std::atomic<unsigned int> m_LoadsBegun{0};
    std::atomic<unsigned int> m_LoadGivenUp{0};
    std::atomic<unsigned int> m_LoadsOnAskingThreads{0};
    /// Threads inside LockLoaderStep, waiting for the step lock.
    std::atomic<int> m_StepsWanted{0};
    /// The progress a stall query last saw change, and when; under m_Mutex.
    bool m_ProgressSeen = false;
    int m_SeenUnitsDone = 0;
    int m_SeenUnitsTotal = 0;
    unsigned int m_SeenSince = 0;
    std::unique_ptr<Mutex> m_Mutex;
};

} // namespace Orv2
