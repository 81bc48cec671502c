#include "engine/core/SmartPtr.h"
#include "engine/framework/Application.h"
#include "engine/framework/GameWindow.h"
#include "engine/framework/GameWindowMac.h"
#include "engine/framework/TaskManager.h"
#include "engine/framework/iTask.h"
#include "engine/io/HighScoreManager.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/ResourceManager.h"
#include "engine/io/SettingsStore.h"
#include "engine/math/Random.h"
#include "tests/framework/SdlEvents.h"
#include "tests/graphics/KeepDriverLoaded.h"
#include "tests/main/GameJourney.h"
#include "tests/main/LeakCheck.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace GameTest;
using Clock = std::chrono::steady_clock;

namespace {

/// The short form, as `make test` runs it; `make soak` sets its own.
constexpr long DEFAULT_SECONDS = 45;
/// Each game closes after a number of frames drawn from its seed, never by the clock, so
/// that a seed replays every game its run played. A longer soak draws longer games, up to
/// the most frames; a soak of a few seconds plays its two games of the least.
constexpr int MIN_GAME_FRAMES = 300;
constexpr int MAX_GAME_FRAMES = 6000;
constexpr long GAME_FRAMES_PER_SOAK_SECOND = 20;
constexpr auto RSS_PERIOD = std::chrono::seconds(10);
/// Memory is expected to be flat once start-up and the first scenes have been seen.
constexpr auto WARM_UP = std::chrono::seconds(60);
/// What the game tells of every start: where its data is and, without a sound card, that
/// it runs silent.
constexpr char const* STARTUP_LINES[] = {"Selected working directory:", "No audio device opens"};

long SoakSeconds()
{
    char const* const text = std::getenv("SOAK_SECONDS");
    long const seconds = text ? std::strtol(text, nullptr, 10) : 0;
    return seconds > 0 ? seconds : DEFAULT_SECONDS;
}

int MostGameFrames(long seconds)
{
    return static_cast<int>(std::clamp<long>(seconds * GAME_FRAMES_PER_SOAK_SECOND, MIN_GAME_FRAMES, MAX_GAME_FRAMES));
}

std::uint32_t SoakSeed()
{
    char const* const text = std::getenv("SOAK_SEED");
    if (text && *text)
        return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
    return std::random_device()();
}

double ResidentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct RssSample {
    double seconds;
    double megabytes;
    int game;
};

/// Random but valid input to the game's window, a few events a frame, drawn from the
/// game's generator only, so that a seed replays the same input frame by frame.
class RandomInput : public Orv2::iTask {
public:
    RandomInput(std::mt19937& random, int frames, std::vector<RssSample>& rss, Clock::time_point start, int game)
        : m_Random(random), m_Frames(frames), m_Rss(rss), m_Start(start), m_Game(game)
    {
    }

    void OnUpdate(int) override
    {
        if (m_Frame == 0)
            GraphicsTest::KeepDriverLoaded();
        NoteRss();
        NoteSavedState();
        NoteScene();
        if (m_Closed)
            return;
        if (++m_Frame >= m_Frames) {
            Close();
            return;
        }
        ContinueDrag();
        for (int n = Draw(0, 3); n > 0; --n)
            RandomEvent();
    }

    /// The players and the current player's name at the last frame: what the game saves as it quits.
    std::vector<std::string> const& Players() const { return m_Players; }
    std::string const& CurrentPlayer() const { return m_CurrentPlayer; }
    std::string const& PlayersVersion() const { return m_PlayersVersion; }
    std::string const& ScoresVersion() const { return m_ScoresVersion; }
    int ScoresId() const { return m_ScoresId; }
    std::vector<std::string> const& Tables() const { return m_Tables; }
    int Frames() const { return m_Frame; }
    /// The scenes that became current, in order, each with the frame it became current in.
    std::string const& Scenes() const { return m_Scenes; }
    /// The next draw of the C generator and of the engine's as the input closed the window:
    /// where the game's own random choices had got to.
    std::string const& NextDraws() const { return m_NextDraws; }

private:
    int Draw(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_Random); }

    SDL_Window* Window() const { return SDL_GetWindowFromID(WindowId()); }
    static unsigned int WindowId() { return Orv2::GameWindowMac::Instance()->GetWindowId(); }

    SDL_Point AnyPoint()
    {
        int w = SCREEN_WIDTH;
        int h = SCREEN_HEIGHT;
        if (SDL_Window* const window = Window())
            SDL_GetWindowSize(window, &w, &h);
        return {Draw(0, std::max(0, w - 1)), Draw(0, std::max(0, h - 1))};
    }

    void Push(SDL_Event event) { EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    void Mouse(Uint32 type, SDL_Point at, Uint32 held = 0)
    {
        Push(SdlTest::MouseEvent(type, WindowId(), at.x, at.y, held));
    }

    void Key(SDL_Scancode scancode)
    {
        for (Uint32 const type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
            SDL_Event event{};
            event.type = type;
            event.key.windowID = WindowId();
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.scancode = scancode;
            event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
            Push(event);
        }
    }

    void Text(char c)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = WindowId();
        event.text.text[0] = c;
        Push(event);
    }

    void WindowEvent(Uint8 what)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = WindowId();
        event.window.event = what;
        Push(event);
    }

    void RandomEvent()
    {
        int const pick = Draw(0, 99);
        if (pick < 35) {
            SDL_Point const at = AnyPoint();
            Mouse(SDL_MOUSEMOTION, at);
            Mouse(SDL_MOUSEBUTTONDOWN, at);
            Mouse(SDL_MOUSEBUTTONUP, at);
        } else if (pick < 55) {
            Mouse(SDL_MOUSEMOTION, AnyPoint(), m_DragFrames > 0 ? SDL_BUTTON_LMASK : 0);
        } else if (pick < 62) {
            StartDrag();
        } else if (pick < 80) {
            TypeSomething();
        } else if (pick < 90) {
            static constexpr SDL_Scancode keys[] = {SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_BACKSPACE,
                                                    SDL_SCANCODE_SPACE,  SDL_SCANCODE_TAB,    SDL_SCANCODE_LEFT,
                                                    SDL_SCANCODE_RIGHT,  SDL_SCANCODE_UP,     SDL_SCANCODE_DOWN,
                                                    SDL_SCANCODE_DELETE, SDL_SCANCODE_HOME,   SDL_SCANCODE_END};
            Key(keys[Draw(0, static_cast<int>(std::size(keys)) - 1)]);
        } else if (pick < 95) {
            // Focus goes and comes back a little later, as when the player looks at another window.
            if (m_Unfocused) {
                WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
            } else {
                WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
            }
            m_Unfocused = !m_Unfocused;
        } else if (pick < 98) {
            Resize();
        } else {
            SwitchFullscreen();
        }
    }

    void TypeSomething()
    {
        static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -_.'";
        char const c = letters[Draw(0, static_cast<int>(sizeof letters) - 2)];
        if (c >= 'a' && c <= 'z')
            Key(static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'a')));
        Text(c);
    }

    void StartDrag()
    {
        if (m_DragFrames > 0)
            return;
        SDL_Point const at = AnyPoint();
        Mouse(SDL_MOUSEMOTION, at);
        Mouse(SDL_MOUSEBUTTONDOWN, at);
        m_DragFrames = Draw(1, 30);
    }

    void ContinueDrag()
    {
        if (m_DragFrames <= 0)
            return;
        SDL_Point const at = AnyPoint();
        Mouse(SDL_MOUSEMOTION, at, SDL_BUTTON_LMASK);
        if (--m_DragFrames == 0)
            Mouse(SDL_MOUSEBUTTONUP, at);
    }

    void Resize()
    {
        Orv2::GameWindow* const game = Orv2::GameWindow::g_Instance;
        SDL_Window* const window = Window();
        int const w = Draw(SCREEN_WIDTH / 2, SCREEN_WIDTH * 2);
        int const h = Draw(SCREEN_HEIGHT / 2, SCREEN_HEIGHT * 2);
        if (window && game && !game->IsFullscreen())
            SDL_SetWindowSize(window, w, h);
    }

    void SwitchFullscreen()
    {
        if (Orv2::GameWindow* const game = Orv2::GameWindow::g_Instance)
            game->SetFullscreenTo(!game->IsFullscreen());
    }

    /// The window closed: the window system's quit, as when the player closes the last window.
    void Close()
    {
        if (m_DragFrames > 0)
            Mouse(SDL_MOUSEBUTTONUP, AnyPoint());
        SDL_Event event{};
        event.type = SDL_QUIT;
        Push(event);
        m_Closed = true;
        Orv2::Random* const random = Orv2::Random::g_Instance;
        m_NextDraws = std::to_string(std::rand()) + " " +
                      (random ? std::to_string(random->GetInt(0, std::numeric_limits<int>::max())) : "none");
    }

    void NoteRss()
    {
        Clock::time_point const now = Clock::now();
        if (now < m_NextRss)
            return;
        m_NextRss = now + RSS_PERIOD;
        RssSample const sample{std::chrono::duration<double>(now - m_Start).count(), ResidentMegabytes(), m_Game};
        m_Rss.push_back(sample);
        std::printf("soak: %7.1f s  rss %8.1f MB  game %d frame %d\n", sample.seconds, sample.megabytes, m_Game,
                    m_Frame);
        std::fflush(stdout);
    }

    void NoteScene()
    {
        Orv2::Scene const* const scene = CurrentScene();
        if (scene && scene->GetName() != m_Scene) {
            m_Scene = scene->GetName();
            m_Scenes += (m_Scenes.empty() ? "" : " ") + m_Scene + "@" + std::to_string(m_Frame);
        }
    }

    void NoteSavedState()
    {
        if (Orv2::PlayerManager const* const players = Orv2::PlayerManager::g_Instance) {
            m_Players.clear();
            for (auto const& player : players->GetPlayers())
                m_Players.push_back(player->GetName().GetBytes());
            m_CurrentPlayer = CurrentPlayerName();
            m_PlayersVersion = players->GetVersion();
        }
        if (Orv2::HighScoreManager const* const scores = Orv2::HighScoreManager::g_Instance) {
            m_Tables.clear();
            for (auto const& table : scores->GetTables())
                m_Tables.push_back(table.first);
            m_ScoresVersion = scores->GetVersion();
            m_ScoresId = scores->GetUID();
        }
    }

    std::mt19937& m_Random;
    int const m_Frames;
    std::vector<RssSample>& m_Rss;
    Clock::time_point const m_Start;
    int const m_Game;
    Clock::time_point m_NextRss = Clock::now();
    int m_Frame = 0;
    int m_DragFrames = 0;
    bool m_Unfocused = false;
    bool m_Closed = false;
    std::vector<std::string> m_Players;
    std::string m_CurrentPlayer;
    std::string m_PlayersVersion;
    std::string m_ScoresVersion;
    int m_ScoresId = 0;
    std::vector<std::string> m_Tables;
    std::string m_Scene;
    std::string m_Scenes;
    std::string m_NextDraws;
};

/// The lines the game told beyond those of every start.
std::vector<std::string> UnexpectedLines(std::string const& told)
{
    std::vector<std::string> lines;
    std::istringstream in(told);
    for (std::string line; std::getline(in, line);) {
        bool startUp = line.empty();
        for (char const* known : STARTUP_LINES)
            startUp = startUp || line.rfind(known, 0) == 0;
        if (!startUp)
            lines.push_back(line);
    }
    return lines;
}

/// Waits until the loading thread has ended what was asked of it: a step of the frame that
/// follows finds it loaded, however fast the machine loads.
class LoadingSettled : public Orv2::iTask {
public:
    void OnUpdate(int) override
    {
        if (Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance)
            resources->WaitForLoadingComplete(1);
    }
};

/// The game as the soak plays it, the same for a seed on every machine: the engine's
/// generator seeded from the game's seed as soon as it exists, the C generator once the
/// game has started (opening the sound device draws from it as often as the machine's
/// sound set-up makes it), and the loading that each step of a frame asks for ended
/// before the next step looks at it.
class SoakGame : public DrivenGame {
public:
    SoakGame(Orv2::iTask* input, std::uint32_t seed) : DrivenGame(input), m_Seed(seed) {}
    void AddTasks() override
    {
        DrivenGame::AddTasks();
        Orv2::TaskManager* const manager = Orv2::TaskManager::g_Instance;
        Orv2::OrvVector<Orv2::SmartPtr<Orv2::iTask>> const steps(manager->GetTasks());
        // Before the first step, for what the event pump asked, and after each: a step
        // attached again moves to the end.
        manager->Attach(new LoadingSettled);
        for (auto const& step : steps) {
            manager->Attach(step);
            manager->Attach(new LoadingSettled);
        }
    }
    void ParseCommand(Orv2::PropertyNode* entry) override
    {
        DrivenGame::ParseCommand(entry);
        if (!m_Seeded && Orv2::Random::g_Instance) {
            Orv2::Random::g_Instance->SetSeed(m_Seed);
            m_Seeded = true;
        }
    }
    void InitializeBeforeMainLoop() override
    {
        DrivenGame::InitializeBeforeMainLoop();
        std::srand(m_Seed);
    }

private:
    std::uint32_t const m_Seed;
    bool m_Seeded = false;
};

class SoakDisplay : public GameEndToEndDisplay {
protected:
    /// One run of the game until the input closes its window.
    void RunGame(int game, RandomInput* input, std::uint32_t seed)
    {
        ASSERT_TRUE(Orv2::SetWorkPath(ORV_GENERATED_DATA_DIR));
        Application::g_ApplicationRunning = true;
        g_Debug.clear();
        auto* const main = new SoakGame(input, seed);
        Application::g_Instance = main;
        main->AddRef();
        main->Run();
        Application::RemoveInstance();
        for (std::string const& line : UnexpectedLines(g_Debug))
            ADD_FAILURE() << "game " << game << " told: " << line;
        EXPECT_TRUE(g_Boxes.empty()) << "game " << game << " showed: " << g_Boxes.front();
        g_Boxes.clear();
    }

    /// Every file the game saved reads back through the game's own loaders, without a
    /// diagnostic, and none was moved aside as unreadable.
    void CheckSavedFiles(int game, RandomInput const& input)
    {
        for (auto const& entry : std::filesystem::recursive_directory_iterator(m_Home / ""))
            EXPECT_NE(entry.path().extension(), ".bad") << "game " << game << " found unreadable: " << entry.path();
        g_Debug.clear();
        Application::g_GameID = GAME_ID;
        Orv2::SettingsStore const preferences;
        EXPECT_FALSE(preferences.GetEntries().empty()) << "after game " << game << " no preferences";
        Orv2::SmartPtr<Orv2::PlayerManager> const players(new Orv2::PlayerManager(true, input.PlayersVersion()));
        players->LoadFromDisk();
        Orv2::SmartPtr<Orv2::HighScoreManager> const scores(new Orv2::HighScoreManager(true, input.ScoresVersion()));
        scores->LoadFromDisk();
        for (std::string const& line : UnexpectedLines(g_Debug))
            ADD_FAILURE() << "after game " << game << " the loaders told: " << line;
        std::vector<std::string> loaded;
        for (auto const& player : players->GetPlayers())
            loaded.push_back(player->GetName().GetBytes());
        EXPECT_EQ(loaded, input.Players()) << "after game " << game;
        Orv2::AbstractPlayer const* const current = players->GetCurrentPlayer();
        EXPECT_EQ(current ? current->GetName().GetBytes() : std::string(), input.CurrentPlayer())
            << "after game " << game;
        // A score file that did not read leaves a fresh draw for the identifier.
        EXPECT_EQ(scores->GetUID(), input.ScoresId()) << "after game " << game << " the score file did not read";
        std::vector<std::string> tables;
        for (auto const& table : scores->GetTables())
            tables.push_back(table.first);
        EXPECT_EQ(tables, input.Tables()) << "after game " << game;
        Application::g_GameID = "<untitled>";
    }
};

} // namespace

TEST_F(SoakDisplay, RandomInputAcrossRestartsLeavesNoLeakNoReportAndReadableSavedFiles)
{
    std::uint32_t const seed = SoakSeed();
    long const seconds = SoakSeconds();
    std::printf("soak: seed %u for %ld s (SOAK_SEED=%u SOAK_SECONDS=%ld replays it)\n", seed, seconds, seed, seconds);
    std::fflush(stdout);
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    std::vector<RssSample> rss;
    Clock::time_point const start = Clock::now();
    Clock::time_point const end = start + std::chrono::seconds(seconds);
    // The short form still restarts the game once from what the first run saved; a game
    // that begins before the time is up plays all its frames.
    for (int game = 1; game <= 2 || Clock::now() < end; ++game) {
        std::uint32_t const gameSeed = random();
        std::mt19937 gameRandom(gameSeed);
        int const frames = std::uniform_int_distribution<int>(MIN_GAME_FRAMES, MostGameFrames(seconds))(gameRandom);
        Orv2::SmartPtr<RandomInput> const input(new RandomInput(gameRandom, frames, rss, start, game));
        RunGame(game, input, gameSeed);
        std::printf("soak: game %d closed after %d frames; scenes: %s; next draws: %s\n", game, input->Frames(),
                    input->Scenes().c_str(), input->NextDraws().c_str());
        CheckSavedFiles(game, *input);
        EXPECT_TRUE(NothingLeaked()) << "leaks after game " << game << ", seed " << seed;
        if (HasFailure()) {
            std::printf("soak: stopped at game %d; SOAK_SEED=%u replays it\n", game, seed);
            break;
        }
    }

    double const first = rss.empty() ? 0.0 : rss.front().megabytes;
    double const lastMb = rss.empty() ? 0.0 : rss.back().megabytes;
    auto const warm = std::find_if(rss.begin(), rss.end(), [](RssSample const& s) {
        return s.seconds >= std::chrono::duration<double>(WARM_UP).count();
    });
    if (warm != rss.end())
        std::printf("soak: rss %.1f MB at start, %.1f MB after the first minute, %.1f MB at the end: growth %+.1f MB\n",
                    first, warm->megabytes, lastMb, lastMb - warm->megabytes);
    else
        std::printf("soak: rss %.1f MB at start, %.1f MB at the end (shorter than the first minute)\n", first, lastMb);
}

namespace {

/// What one soak, run as `make soak` runs it in a process of its own, told of its games.
struct SoakRun {
    /// "soak: game N closed after F frames; scenes: ..." for each game, in order; the time
    /// decides how many follow the first two.
    std::vector<std::string> games;
    bool passed = false;
    std::string output;
};

SoakRun RunSoak(std::uint32_t seed, long seconds)
{
    std::string const self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string const command = "env -u GTEST_FILTER -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX SOAK_SEED=" +
                                std::to_string(seed) + " SOAK_SECONDS=" + std::to_string(seconds) + " '" + self +
                                "' --gtest_filter='SoakDisplay.*' 2>&1";
    SoakRun run;
    FILE* const pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::string const line(buffer);
        run.output += line;
        if (line.rfind("soak: game ", 0) == 0)
            run.games.push_back(line);
    }
    run.passed = pclose(pipe) == 0;
    return run;
}

} // namespace

// A fault a soak finds plays again from the seed it printed: every game of the run, with
// the same frames, passes through the same scenes at the same frames, however fast the
// machine draws, loads and answers; another seed plays another run. The seed's two games
// each leave the menu by their input.
TEST(SoakReplayDisplay, ASeedReplaysTheScenesOfEveryGameOfItsRun)
{
    constexpr std::uint32_t SEED = 103;
    constexpr std::uint32_t OTHER_SEED = 4;
    constexpr long SECONDS = 45;
    auto const firstTwo = [](SoakRun const& run) {
        EXPECT_TRUE(run.passed) << run.output;
        EXPECT_GE(run.games.size(), 2u) << run.output;
        auto const end = run.games.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(run.games.size(), 2));
        return std::vector<std::string>(run.games.begin(), end);
    };
    std::vector<std::string> const first = firstTwo(RunSoak(SEED, SECONDS));
    EXPECT_EQ(firstTwo(RunSoak(SEED, SECONDS)), first);
    EXPECT_NE(firstTwo(RunSoak(OTHER_SEED, SECONDS)), first);
}
