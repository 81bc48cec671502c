#pragma once

#include "source/dialogs/DialogVarnel5.h"

#include <string>

namespace Varnel5 {

/// The paged how-to-play dialog: pages "PAGE_1", "PAGE_2" and so on, cross-faded by its
/// previous and next buttons; page CREDITS_PAGE is the credits, under a header of its own.
/// It shows the game's version and appears at once, without a fade.
class DialogHelp : public DialogVarnel5 {
    ORV_RTTI("DialogHelp", &DialogVarnel5::rtti)
public:
    // Its components.
    static constexpr char PAGE_PREFIX[] = "PAGE_";
    static constexpr char LABEL_HEADER[] = "LABEL_HEADER";
    static constexpr char LABEL_HEADER_CREDITS[] = "LABEL_HEADER_CREDITS";
    static constexpr char BUTTON_PREV[] = "BUTTON_PREV";
    static constexpr char BUTTON_NEXT[] = "BUTTON_NEXT";
    static constexpr char BUTTON_OK[] = "BUTTON_OK";
    static constexpr char LABEL_VERSION[] = "version_text";

    static constexpr int CREDITS_PAGE = 5;
    static constexpr int PAGE_FADE_MS = 300;

    /// Counts the pages, shows only the first under the plain header, and shows the version.
    explicit DialogHelp(Orv2::AbstractProperty* description);
    ~DialogHelp() override;

    /// Factory function of the type name "DialogHelp".
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data);

    /// "BUTTON_OK" fades out and closes; "BUTTON_PREV" and "BUTTON_NEXT" turn the page.
    void HandleCommand(std::string const& command, Orv2::BaseObject* sender) override;
    /// Cross-fades to the page, held to the pages there are; the current page does nothing.
    void ShowPage(int page);

    int GetPageCount() const { return m_PageCount; }
    int GetCurrentPage() const { return m_CurrentPage; }

private:
    Orv2::GameNode* FindPage(int page) const;

    int m_PageCount = 1;
    int m_CurrentPage = 1;
};

} // namespace Varnel5
