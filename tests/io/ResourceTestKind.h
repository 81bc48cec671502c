#pragma once

// A resource kind for the resource tests. Its load can be made to take time, to
// fail with a code, or to wait at a gate until the test opens it; it counts its
// loads and frees and notices a load that overlaps another load or a free.
// Data: <TestResource id="..." file="..." units="2" fail="4" spinms="1" held="true"/>; a held
// one waits at the gate the test put in TestResource::g_HeldGate before the data was read.

#include "engine/core/Platform.h"
#include "engine/io/AbstractProperty.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/ResourceManager.h"
#include "engine/io/ResourceObject.h"
#include "engine/io/ResourceSection.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ResourceTest {

/// Holds a load until it is opened; tells the test when a load has arrived.
class Gate {
public:
    Gate() = default;
    Gate(Gate const&) = delete;
    Gate& operator=(Gate const&) = delete;
    // A load let through at the end of a test is still waking inside Pass: the gate lives
    // until it has left, whatever order the test tears down in.
    ~Gate()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Open = true;
        m_Changed.notify_all();
        m_Changed.wait(lock, [this] { return m_Passing == 0; });
    }
    void Open()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Open = true;
        }
        m_Changed.notify_all();
    }
    /// Waits until a load has arrived; false after two seconds.
    bool WaitForArrival()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Changed.wait_for(lock, std::chrono::seconds(2), [this] { return m_Arrived; });
    }
    void Pass()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        ++m_Passing;
        m_Arrived = true;
        m_Changed.notify_all();
        m_Changed.wait(lock, [this] { return m_Open; });
        --m_Passing;
        m_Changed.notify_all();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Arrived = false;
    bool m_Open = false;
    int m_Passing = 0;
};

/// Identifiers in the order their loads began, over all test objects.
class LoadLog {
public:
    static LoadLog& Instance()
    {
        static LoadLog log;
        return log;
    }
    void Add(std::string const& id)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Ids.push_back(id);
    }
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        std::vector<std::string> ids;
        ids.swap(m_Ids);
        return ids;
    }

private:
    std::mutex m_Mutex;
    std::vector<std::string> m_Ids;
};

class TestResource : public Orv2::ResourceObject {
    ORV_RTTI("TestResource", &Orv2::ResourceObject::rtti)
public:
    explicit TestResource(Orv2::AbstractProperty* node) : ResourceObject(node)
    {
        ++g_Alive;
        if (!node)
            return;
        Orv2::PropertyNode const* const data = node->ToNode();
        m_Id = data->GetName();
        if (data->HasProperty("units"))
            SetUnits(data->GetValue("units")->ToInt());
        if (data->HasProperty("fail"))
            m_FailWith = static_cast<Orv2::eResourceError>(data->GetValue("fail")->ToInt());
        m_SpinMs = data->GetValue("spinms")->ToInt();
        if (data->GetValue("held")->ToBoolean())
            m_Gate = g_HeldGate.load();
    }
    TestResource(std::string const& id, int units) : ResourceObject(std::string()), m_Id(id)
    {
        ++g_Alive;
        SetUnits(units);
    }
    ~TestResource() override { --g_Alive; }

    void Load() override
    {
        if (++m_Active > 1)
            NoteOverlap();
        ++m_Loads;
        LoadLog::Instance().Add(m_Id);
        // A kind may try several decoders, the first ones failing on the way.
        Orv2::eResourceError const transient = m_FailOnTheWay.load();
        if (transient != Orv2::RESOURCEERROR_NONE)
            SetError(transient);
        if (Gate* gate = m_Gate.load())
            gate->Pass();
        Spin();
        SetError(m_FailWith.load());
        --m_Active;
        SetFinished();
    }
    BaseObject* GetResource() override { return this; }
    void FreeResource() override
    {
        if (m_Active.load() > 0)
            NoteOverlap();
        ++m_Frees;
        ResourceObject::FreeResource();
    }

    /// Objects of this kind that exist right now.
    static inline std::atomic<int> g_Alive{0};
    /// Overlaps noticed by any object, also by those already gone.
    static inline std::atomic<int> g_Overlaps{0};
    /// The gate of the objects made from data that are held.
    static inline std::atomic<Gate*> g_HeldGate{nullptr};

    std::string m_Id;
    std::atomic<Orv2::eResourceError> m_FailWith{Orv2::RESOURCEERROR_NONE};
    std::atomic<Orv2::eResourceError> m_FailOnTheWay{Orv2::RESOURCEERROR_NONE};
    std::atomic<int> m_SpinMs{0};
    std::atomic<Gate*> m_Gate{nullptr};
    std::atomic<int> m_Loads{0};
    std::atomic<int> m_Frees{0};
    /// A load overlapped another load or a free of this object.
    std::atomic<bool> m_Overlapped{false};

private:
    void NoteOverlap()
    {
        m_Overlapped = true;
        ++g_Overlaps;
    }

    // Busy, as a decoder is: the loader holds its step lock the whole time.
    void Spin() const
    {
        int const ms = m_SpinMs.load();
        if (ms <= 0)
            return;
        unsigned int const start = Orv2::Platform::GetMilliseconds();
        while (Orv2::Platform::GetMilliseconds() - start < static_cast<unsigned int>(ms)) {
        }
    }

    std::atomic<int> m_Active{0};
};

/// Holds each object of a section in its load until the test lets it go; all go at the end.
class HeldSection {
public:
    HeldSection(Orv2::ResourceManager* resources, std::string const& section, std::vector<std::string> const& ids)
    {
        for (std::string const& id : ids) {
            auto* const object = Orv2::CheckCast<TestResource>(resources->GetSection(section)->GetResource(id));
            m_Gates.push_back(std::make_unique<Gate>());
            object->m_Gate = m_Gates.back().get();
            m_Objects.push_back(object);
        }
    }
    ~HeldSection()
    {
        for (auto& gate : m_Gates)
            gate->Open();
    }
    HeldSection(HeldSection const&) = delete;
    HeldSection& operator=(HeldSection const&) = delete;

    /// Lets object i finish and waits until it has; false after two seconds.
    bool Release(std::size_t i)
    {
        m_Gates[i]->Open();
        for (int poll = 0; poll < 2000 && !m_Objects[i]->IsLoaded(); ++poll)
            Orv2::Platform::Sleep(1);
        return m_Objects[i]->IsLoaded();
    }

private:
    std::vector<std::unique_ptr<Gate>> m_Gates;
    std::vector<TestResource*> m_Objects;
};

inline Orv2::BaseObject* OnTestResource(Orv2::AbstractProperty* node)
{
    return new TestResource(node);
}

inline Orv2::ObjectInitializer const g_TestResourceInitializer("TestResource", &OnTestResource);

} // namespace ResourceTest
