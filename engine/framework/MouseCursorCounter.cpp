/*
 * Decides which mouse cursor is wanted from requests made by many counters. Each used counter has
 * its user entered in the shared list of its kind, and changes of kind or user move that entry
 * along. GetSelectedCursorType then reads only which lists are non-empty.
 */
#include "engine/framework/MouseCursorCounter.h"

namespace Orv2 {

OrvVector<BaseObject*> MouseCursorCounter::g_CursorCount[MouseCursorCounter::CURSOR_TYPE_COUNT];

MouseCursorCounter::MouseCursorCounter(eCursorType type) : m_Type(type) {}

// m_Used isn't copied, as copying makes no entry in the lists.
MouseCursorCounter::MouseCursorCounter(MouseCursorCounter const& other)
    : m_Type(other.m_Type), m_User(other.m_User)
{
}

MouseCursorCounter& MouseCursorCounter::operator=(MouseCursorCounter const& other)
{
    if (this != &other) {
        // Must come before the new values: the old entry is found by the old kind and user.
        Reset();
        m_Type = other.m_Type;
        m_User = other.m_User;
    }
    return *this;
}

MouseCursorCounter::~MouseCursorCounter()
{
    Reset();
}

// A kind outside 0 … 8 has no list: such a request is kept but never shown.
OrvVector<BaseObject*>* MouseCursorCounter::ListOf(eCursorType type)
{
    if (type < 0 || type >= CURSOR_TYPE_COUNT)
        return nullptr;
    return &g_CursorCount[type];
}

void MouseCursorCounter::SetUsed(bool used)
{
    if (used == m_Used)
        return;
    m_Used = used;
    if (OrvVector<BaseObject*>* list = ListOf(m_Type)) {
        if (used)
            list->push_back(m_User);
        else
            list->remove(m_User);
    }
}

void MouseCursorCounter::SetType(eCursorType type)
{
    if (m_Used) {
        if (OrvVector<BaseObject*>* list = ListOf(m_Type))
            list->remove(m_User);
        if (OrvVector<BaseObject*>* list = ListOf(type))
            list->push_back(m_User);
    }
    m_Type = type;
}

void MouseCursorCounter::SetUser(BaseObject* user)
{
    if (m_Used) {
        if (OrvVector<BaseObject*>* list = ListOf(m_Type)) {
            // The entry is the user pointer itself, so it is swapped while m_User still names the
            // old one.
            list->remove(m_User);
            list->push_back(user);
        }
    }
    m_User = user;
}

void MouseCursorCounter::Reset()
{
    SetUsed(false);
}

eCursorType MouseCursorCounter::GetSelectedCursorType()
{
    // The highest requested kind wins: with 2 and 5 both in use, the result is 5. A null user
    // counts as well, since only emptiness is tested.
    for (int type = CURSOR_TYPE_COUNT - 1; type > 0; --type) {
        if (!g_CursorCount[type].empty())
            return static_cast<eCursorType>(type);
    }
    return CURSOR_ARROW;
}

} // namespace Orv2
