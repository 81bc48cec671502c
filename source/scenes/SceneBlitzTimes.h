#pragma once

#include "engine/core/OrvVector.h"
#include "engine/core/SmartPtr.h"
#include "source/scenes/SceneVarnel5.h"
#include "source/utils/GameConstants.h"

#include <array>
#include <optional>
#include <string>

namespace Orv2 {
class Button;
class HighScoreTable;
class Label;
class ModifierBlink;
class OnlineHighscoreInfo;
class OnlineHighscoreRange;
class Sprite;
class Switch;
} // namespace Orv2

namespace Varnel5 {

/// The blitz mode's best times, one level at a time: the tables kept on this machine
/// (local view) or the online service's (global view, only while the settings allow
/// online scores). Twelve level switches in the blitz menu's order pick the level; the
/// rows of rank, name and time scroll by ten; the player's own entry blinks. Before a
/// player's first global view the player is asked whether to share their times. It also
/// names the local tables, which the blitz round writes its times to. It removes itself
/// from the scene manager when it is left.
class SceneBlitzTimes : public SceneVarnel5 {
    ORV_RTTI("SceneBlitzTimes", &SceneVarnel5::rtti)
public:
    // Names the scene reads from the data.
    static constexpr char SCENE_BLITZ_TIMES[] = "SCENE_BLITZ_TIMES";
    static constexpr char BUTTON_LOCAL[] = "BUTTON_LOCAL";
    static constexpr char BUTTON_GLOBAL[] = "BUTTON_GLOBAL";
    static constexpr char BUTTON_SCROLL_UP[] = "ScrollUp";
    static constexpr char BUTTON_SCROLL_DOWN[] = "ScrollDown";
    /// Frame level - 1 shows each level, in the three sprites.
    static constexpr char SPRITE_LEVEL_ICON[] = "hiscores_window_icon";
    static constexpr char SPRITE_LEVEL_NAME[] = "hiscore_window_lvlname";
    static constexpr char SPRITE_VIEW_LEVEL_NAME[] = "glo_loc_lvl_name";
    /// Frame 0 local, 1 global.
    static constexpr char SPRITE_VIEW_TITLE[] = "global_local_title";
    static constexpr char LABEL_BEST_TIME[] = "ICON_BEST_TIME_LABEL";
    static constexpr char COMMAND_BACK[] = "BUTTON_BACKBLITZ";
    /// Followed by the location number: a level switch, in the section SceneBlitzMenu::SECTION_BLITZ.
    static constexpr char IMAGE_LEVEL_SWITCH[] = "btn_hiscore_";
    /// Followed by the location number: shows that level.
    static constexpr char COMMAND_SHOW_LEVEL[] = "SHOW_BLITZ_TIMES_";
    static constexpr char FONT_ROWS[] = "FONT_TiepoloMColorable";
    /// Shown in the global view while the level's count of online times is on its way,
    /// then TEXT_UPDATING while its rows are.
    static constexpr char TEXT_COUNTING[] = "ONLINE_COUNTING";
    static constexpr char TEXT_UPDATING[] = "ONLINE_UPDATING";
    static constexpr char TEXT_ERROR[] = "ONLINE_ERROR";
    /// The question whether to share times online, with its switch and its answer.
    static constexpr char DIALOG_SHARE[] = "DIALOG_MEDIUM_BLITZTIMES";
    static constexpr char SWITCH_SHARE[] = "SWITCH_SHARE_BEST_TIMES";
    static constexpr char COMMAND_SHARE_CONTINUE[] = "SHARE_BLITZ_ONLINE_CONTINUE";

    static constexpr int LEVEL_SWITCH_GROUP = 314;
    static constexpr int NUM_ROWS = 12;
    static constexpr int SCROLL_ROWS = 10;
    static constexpr int LOCAL_TABLE_ENTRIES = 10;
    static constexpr int DEFAULT_ONLINE_TIMEOUT_MS = 10000;
    /// The longest name a row shows before its width cuts it further.
    static constexpr int MAX_NAME_CHARACTERS = 32;
    static constexpr float NAME_WIDTH = 150.0f;

    explicit SceneBlitzTimes(Orv2::AbstractProperty* description);
    ~SceneBlitzTimes() override;

    /// Factory function of the type name "SceneBlitzTimes".
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data);

    /// The local best-time table of a blitz level (1 to 12), made empty with room for
    /// LOCAL_TABLE_ENTRIES when the high-score manager has none; null for another level
    /// or without a manager. Level n's table is named after location n + 1, a name the
    /// score file keeps.
    static Orv2::HighScoreTable* GetHighScoreTable(int level);

    /// The bound of each online request.
    static void SetOnlineTimeout(int ms) { s_OnlineTimeoutMs = ms; }

    void HandleCommand(std::string const& command, Orv2::BaseObject* sender) override;
    /// Collects the answers of the online count and rows once they have come.
    void Tick(int ms) override;
    /// The menu music; online, asks for the level's count of online times; then the list.
    void OnActivate() override;
    /// Leaves the scene manager for good.
    void OnDeactivate() override;
    /// The black background, the switches, the rows and the message label.
    void Initialize() override;

    virtual void BuildUpScene();
    /// Lets go of the online requests: nothing waits for their answers any more.
    virtual void CleanUpScene();

    /// Shows the level's switches, pictures, best time and list for the view, from its first row.
    void UpdateState();
    /// Asks the service for the number of online times of the level shown; Tick takes
    /// the answer. Nothing waits for it: a silent service never holds a frame.
    void UpdateOnlineInfo();
    void PopulateLocalScores();
    /// Asks the service for the rows; Tick shows them.
    void GetGlobalScores();
    void PopulateGlobalScores();
    /// Empties the rows and stops their blinking.
    void ClearScores();

    /// The level to show, 1 to 12; another number changes nothing.
    void SetLevel(int level);
    /// Shows the level and blinks the entry the round just added to its local table.
    void ShowNewEntry(int level);
    /// The same for a scene made from the best-times description; another scene is left alone.
    static void ShowNewEntryIn(Orv2::Scene* bestTimes, int level);

    /// Whether the game settings allow online best times.
    static bool OnlineScoresAllowed();
    /// The answer of the question whether to share times online (its switch
    /// SWITCH_SHARE), kept in the game settings, or the current player's without them;
    /// none when the box has no such switch.
    static std::optional<bool> StoreShareAnswer(Orv2::BaseObject* box);

    /// A name from a table or the service as a row shows it: one line, at most
    /// MAX_NAME_CHARACTERS; the row shows it as plain text.
    static std::string RowName(std::string const& name);

    int GetLevel() const { return m_Level; }
    int GetView() const { return m_View; }
    bool IsOnline() const { return m_Online; }
    bool GetShareOnline() const { return m_ShareOnline; }
    int GetOnlineCount() const { return m_OnlineCount; }
    int GetLocalCount() const { return m_LocalCount; }
    int GetFirstRow() const { return m_FirstRow; }
    Orv2::Switch* GetLevelSwitch(int index) const { return m_LevelSwitches[index]; }
    Orv2::Label* GetRankLabel(int row) const { return m_RankLabels[row]; }
    Orv2::Label* GetNameLabel(int row) const { return m_NameLabels[row]; }
    Orv2::Label* GetTimeLabel(int row) const { return m_TimeLabels[row]; }
    Orv2::Label* GetMessageLabel() const { return m_MessageLabel; }
    Orv2::ModifierBlink* GetBlink() const { return m_Blink; }
    Orv2::OnlineHighscoreRange* GetRangeRequest() const { return m_RangeRequest; }
    Orv2::OnlineHighscoreInfo* GetInfoRequest() const { return m_InfoRequest; }

private:
    void BuildRows();
    void ShowRow(int row, std::string const& rank, std::string const& name, int timeMs);
    void BlinkRow(int row);
    void ShowScrollButtons(int count);
    void ShowMessage(char const* textKey);
    void CollectOnlineInfo();
    void CollectGlobalScores();
    void AskToShare();
    void RecordShareAnswer(Orv2::BaseObject* box);

    static inline int s_OnlineTimeoutMs = DEFAULT_ONLINE_TIMEOUT_MS;

    Orv2::SmartPtr<Orv2::Switch> m_LocalButton;
    Orv2::SmartPtr<Orv2::Switch> m_GlobalButton;
    std::array<Orv2::SmartPtr<Orv2::Switch>, NUM_BLITZ_LEVELS> m_LevelSwitches;
    Orv2::SmartPtr<Orv2::Button> m_ScrollUp;
    Orv2::SmartPtr<Orv2::Button> m_ScrollDown;
    Orv2::SmartPtr<Orv2::Sprite> m_LevelIcon;
    Orv2::SmartPtr<Orv2::Sprite> m_LevelName;
    Orv2::SmartPtr<Orv2::Sprite> m_ViewLevelName;
    Orv2::SmartPtr<Orv2::Sprite> m_ViewTitle;
    Orv2::SmartPtr<Orv2::Label> m_BestTimeLabel;
    Orv2::SmartPtr<Orv2::Label> m_MessageLabel;
    int m_Level = 1;
    int m_View = 0;
    Orv2::OrvVector<Orv2::SmartPtr<Orv2::Label>> m_RankLabels;
    Orv2::OrvVector<Orv2::SmartPtr<Orv2::Label>> m_NameLabels;
    Orv2::OrvVector<Orv2::SmartPtr<Orv2::Label>> m_TimeLabels;
    bool m_HighlightNewEntry = false;
    int m_HighlightLevel = -1;
    Orv2::SmartPtr<Orv2::ModifierBlink> m_Blink;
    bool m_Online = false;
    bool m_ShareOnline = false;
    int m_OnlineCount = 0;
    // The level the online count belongs to; 0 before the first count.
    int m_OnlineCountLevel = 0;
    Orv2::SmartPtr<Orv2::OnlineHighscoreInfo> m_InfoRequest;
    int m_LocalCount = 0;
    Orv2::SmartPtr<Orv2::OnlineHighscoreRange> m_RangeRequest;
    int m_FirstRow = 0;
};

} // namespace Varnel5
