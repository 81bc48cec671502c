#include "tests/content/LocationData.h"
#include "tests/content/RoundDataNames.h"

#include "engine/core/OrvVector.h"
#include "engine/core/SmartPtr.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/io/DataManager.h"
#include "engine/sprite/Label.h"
#include "source/scenes/FindableItem.h"
#include "source/scenes/RequestBubble.h"
#include "source/scenes/SceneGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using ContentTest::LocationData;
using ContentTest::STORY_LOCATIONS;
using Varnel5::FindableItem;
using Varnel5::RequestBubble;

namespace {

/// The least room a request's text keeps from its bubble's border, beside it and above and
/// below it, in pixels.
constexpr float SIDE_MARGIN = 6.0f;
constexpr float END_MARGIN = 3.0f;
/// A pixel of the bubble's paper differs this little from the paper in the row's middle; its
/// border and what lies outside it differ more.
constexpr int PAPER_TOLERANCE = 48;

using Items = Orv2::OrvVector<Orv2::SmartPtr<FindableItem>>;

/// The paper of the plain bubble: for each row, the first and last column of the run of paper
/// through the row's middle; (0, -1) where the middle is no paper.
class Paper {
public:
    explicit Paper(Orv2::ImageFrame const& frame) : m_Runs(frame.GetHeight(), {0, -1})
    {
        int const middle = frame.GetWidth() / 2;
        for (int y = 0; y < frame.GetHeight(); ++y) {
            unsigned const centre = *frame.GetPixelData<unsigned>(middle, y);
            if ((centre >> 24) != 0xFF)
                continue;
            int left = middle, right = middle;
            while (left > 0 && IsPaper(*frame.GetPixelData<unsigned>(left - 1, y), centre))
                --left;
            while (right + 1 < frame.GetWidth() && IsPaper(*frame.GetPixelData<unsigned>(right + 1, y), centre))
                ++right;
            m_Runs[y] = {left, right};
        }
    }

    /// The least distance of the box from the paper's edge over the rows it spans, the rows of
    /// the margin above and below included; negative when it leaves the paper.
    float Margin(float left, float top, float right, float bottom) const
    {
        float least = 1e9f;
        int const first = static_cast<int>(std::floor(top - END_MARGIN));
        int const last = static_cast<int>(std::ceil(bottom + END_MARGIN));
        for (int y = first; y < last; ++y) {
            if (y < 0 || y >= static_cast<int>(m_Runs.size()) || m_Runs[y].second < m_Runs[y].first)
                return -1.0f;
            least = std::min({least, left - static_cast<float>(m_Runs[y].first),
                              static_cast<float>(m_Runs[y].second + 1) - right});
        }
        return least;
    }

private:
    static bool IsPaper(unsigned pixel, unsigned centre)
    {
        if ((pixel >> 24) != 0xFF)
            return false;
        for (int shift = 0; shift < 24; shift += 8) {
            int const a = static_cast<int>((pixel >> shift) & 0xFF);
            int const b = static_cast<int>((centre >> shift) & 0xFF);
            if (std::abs(a - b) > PAPER_TOLERANCE)
                return false;
        }
        return true;
    }

    std::vector<std::pair<int, int>> m_Runs;
};

/// The story locations' scenes with their findable items as the rounds build them, so that
/// the items carry their names from the string table.
class RequestTexts : public LocationData {
protected:
    Orv2::SmartPtr<Varnel5::SceneGame> Location(char const* identifier)
    {
        Orv2::SmartPtr<Orv2::PropertyNode> const copy(
            Orv2::DataManager::g_Instance->GetScenes()->GetNode(identifier)->Clone());
        m_Descriptions.push_back(copy);
        Orv2::SmartPtr<Varnel5::SceneGame> const scene(new Varnel5::SceneGame(copy));
        // The scene's components only: the round's own set-up starts scripts and music.
        scene->Orv2::Scene::Initialize();
        return scene;
    }

    /// The requested items of the scene by group.
    static std::map<int, Items> Groups(Orv2::GameNode* node, std::map<int, Items> groups = {})
    {
        for (Orv2::GameNode* child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
            auto* const item = Orv2::CheckCast<FindableItem>(child);
            if (item && item->GetType() == Varnel5::FI_TYPE_REQUESTED)
                groups[item->GetGroupId()].push_back(Orv2::SmartPtr<FindableItem>(item));
            groups = Groups(child, std::move(groups));
        }
        return groups;
    }

private:
    std::vector<Orv2::SmartPtr<Orv2::PropertyNode>> m_Descriptions;
};

} // namespace

TEST_F(RequestTexts, EveryRequestTextFitsInsideItsBubbleWithAMargin)
{
    Orv2::Image* const image = manager->GetImage(RequestBubble::IMAGE_BUBBLE, RoundData::SECTION_SCENE_GAME);
    ASSERT_NE(image, nullptr);
    Paper const paper(*image->GetFrame(RequestBubble::FRAME_NORMAL));
    int texts = 0;
    for (char const* const identifier : STORY_LOCATIONS) {
        Orv2::SmartPtr<Varnel5::SceneGame> const scene = Location(identifier);
        std::map<int, Items> const groups = Groups(scene);
        EXPECT_GE(groups.size(), 30u) << identifier;
        for (auto const& [group, items] : groups) {
            // A story request asks for up to three, a blitz request for the whole group;
            // each bubble counts down to the singular as its items arrive.
            for (int count = 1; count <= items.size(); ++count) {
                Orv2::SmartPtr<RequestBubble> const bubble(new RequestBubble(items, count));
                Orv2::Label* const label = bubble->GetLabel();
                label->Update();
                ASSERT_FALSE(label->GetText().empty()) << identifier << " group " << group;
                Orv2::Point_t<float> const from = label->ToGlobal(0.0f, 0.0f);
                Orv2::Point_t<float> const to = label->ToGlobal(label->GetWidth(), label->GetHeight());
                float const margin = paper.Margin(std::min(from.x, to.x), std::min(from.y, to.y),
                                                  std::max(from.x, to.x), std::max(from.y, to.y));
                EXPECT_GE(margin, SIDE_MARGIN) << identifier << ": \"" << label->GetText() << "\" in "
                                               << label->GetLines().size() << " lines, from (" << from.x << ", "
                                               << from.y << ") to (" << to.x << ", " << to.y << ")";
                ++texts;
            }
        }
    }
    EXPECT_GT(texts, 12 * 30);
}
