/*
 * Checks when a folder whose files can't be saved is to be reported. Each save's end goes in
 * through Note, and TakeFoldersToTell hands out the folders that are due and empties the list. A
 * folder comes up once when its first file fails, and again only after every failing file in it
 * has been saved.
 */
#include "engine/io/SaveFailures.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Folders = std::vector<std::string>;

/// One save's end, and the folders to tell of taken right after it.
struct Step {
    char const* file;
    bool saved;
    Folders told;
};

} // namespace

TEST(SaveFailures, AStretchOfFailuresInAFolderIsToldOnceAndAgainOnlyAfterItsFilesWereSaved)
{
    const struct {
        char const* what;
        // In the third case, scores.xml is saved while players.plrs still fails, so the stretch
        // goes on; it ends when players.plrs is saved, and the next failure is told again.
        std::vector<Step> steps;
    } cases[] = {
        {"a first failure is told, the next ones of the stretch are not",
         {{"/d/players.plrs", false, {"/d"}}, {"/d/players.plrs", false, {}}, {"/d/players.plrs", false, {}}}},
        {"a save that succeeds ends the stretch",
         {{"/d/players.plrs", false, {"/d"}}, {"/d/players.plrs", true, {}}, {"/d/players.plrs", false, {"/d"}}}},
        {"a file that fails beside one that fails already is the same stretch",
         {{"/d/scores.xml", false, {"/d"}}, {"/d/players.plrs", false, {}}, {"/d/scores.xml", true, {}},
          {"/d/players.plrs", false, {}}, {"/d/players.plrs", true, {}}, {"/d/scores.xml", false, {"/d"}}}},
        {"another file saved in the folder ends no stretch",
         {{"/d/players.plrs", false, {"/d"}}, {"/d/scores.xml", true, {}}, {"/d/players.plrs", false, {}}}},
        {"each folder has its own stretch",
         {{"/d/players.plrs", false, {"/d"}}, {"/c/preferences.xml", false, {"/c"}}, {"/d/scores.xml", false, {}}}},
        {"saves that succeed tell nothing", {{"/d/players.plrs", true, {}}, {"/c/preferences.xml", true, {}}}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Orv2::SaveFailures failures;
        for (std::size_t n = 0; n < c.steps.size(); ++n) {
            Step const& step = c.steps[n];
            // Note hands back the result it was given.
            EXPECT_EQ(failures.Note(step.file, step.saved), step.saved);
            // Has to be asked before the folders are taken, since taking them empties the list.
            EXPECT_EQ(failures.HasFoldersToTell(), !step.told.empty()) << "step " << n;
            EXPECT_EQ(failures.TakeFoldersToTell(), step.told) << "step " << n;
        }
    }
}

TEST(SaveFailures, FoldersWaitToBeToldInTheOrderTheirStretchesBeganUnlessTheirFilesAreSavedFirst)
{
    Orv2::SaveFailures failures;
    failures.Note("/c/preferences.xml", false);
    failures.Note("/d/players.plrs", false);
    failures.Note("/d/scores.xml", false);
    failures.Note("/e/other.xml", false);
    // Saved before anyone was told: there is nothing to tell of it any more.
    failures.Note("/e/other.xml", true);
    // One of the folder's files is still failing.
    failures.Note("/d/players.plrs", true);
    EXPECT_EQ(failures.TakeFoldersToTell(), (Folders{"/c", "/d"}));
    EXPECT_FALSE(failures.HasFoldersToTell());

    failures.Note("/e/other.xml", false);
    failures.Forget();
    EXPECT_FALSE(failures.HasFoldersToTell());
    // This folder was failing and already told, so without Forget this failure would stay silent.
    failures.Note("/c/preferences.xml", false);
    EXPECT_EQ(failures.TakeFoldersToTell(), Folders{"/c"}) << "a forgotten stretch is over";
}
