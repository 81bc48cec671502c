#pragma once

namespace Varnel5 {

/// The scrapbook. For now only its page memory, which outlives the book so that it reopens
/// on the page of the round played last; the book itself comes with the collection.
class DialogScrapbook {
public:
    /// The page shown (1 to 12 the story locations, 13 the appendix) and the one before it.
    static unsigned int g_CurrentScrapbookPage;
    static unsigned int m_PreviousPage;

    /// The book opens on that page next time.
    static void SetCurrentScrapbookPage(unsigned int page);
};

} // namespace Varnel5
