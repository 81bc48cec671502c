#include "source/dialogs/DialogScrapbook.h"

namespace Varnel5 {

unsigned int DialogScrapbook::g_CurrentScrapbookPage = 1;
unsigned int DialogScrapbook::m_PreviousPage = 1;

void DialogScrapbook::SetCurrentScrapbookPage(unsigned int page)
{
    m_PreviousPage = g_CurrentScrapbookPage;
    g_CurrentScrapbookPage = page;
}

} // namespace Varnel5
