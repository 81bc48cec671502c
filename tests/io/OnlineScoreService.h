#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/HighScoreManager.h"
#include "engine/io/OnlineHighscoreTask.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyValue.h"
#include "LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

// For one test: a loopback server plays the online high-score service, and the string
// table points the request addresses and the game's name at it. The singletons the
// requests consult are removed afterwards.
class OnlineScoreService {
public:
    explicit OnlineScoreService(LoopbackHttpServer::Handler handler) : m_Server(std::move(handler))
    {
        Orv2::BasicProperties::CreateInstance();
        SetString("GAME_HIGHSCORE_NAME", "Varnel 5");
        SetString("HIGHSCORE_SUBMIT_URL", m_Server.Address("hs/submit.php"));
        SetString("HIGHSCORE_REQUEST_URL", m_Server.Address("hs/request.php"));
    }
    ~OnlineScoreService()
    {
        // Requests let go of end by themselves; none outlives its test.
        EXPECT_TRUE(Orv2::OnlineHighscoreTask::WaitUntilAllEnded(5000)) << "a request's thread still runs";
        Orv2::HighScoreManager::RemoveInstance();
        Orv2::PlayerManager::RemoveInstance();
        Orv2::BasicProperties::RemoveInstance();
    }
    OnlineScoreService(OnlineScoreService const&) = delete;
    OnlineScoreService& operator=(OnlineScoreService const&) = delete;

    LoopbackHttpServer& Server() { return m_Server; }

    static void SetString(std::string const& key, std::string const& text)
    {
        Orv2::SmartPtr<Orv2::PropertyValue> const value(new Orv2::PropertyValue(key, std::string("String"), text));
        Orv2::BasicProperties::OnString(value);
    }

    // Polls until the condition holds or the bound passes; answers the condition.
    static bool WaitUntil(std::function<bool()> const& condition, int boundMs = 5000)
    {
        auto const end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

private:
    LoopbackHttpServer m_Server;
};
