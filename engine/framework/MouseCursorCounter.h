#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/OrvVector.h"

namespace Orv2 {

/// The cursor kinds, lowest priority first: the window shows the highest kind requested.
enum eCursorType : int {
    CURSOR_ARROW = 0,
    CURSOR_OPEN_HAND = 1,
    CURSOR_POINTING_HAND = 2,
    CURSOR_IBEAM = 3,
    CURSOR_LOADING = 4,
    CURSOR_BUSY = 5,
    CURSOR_NOT_ALLOWED = 6,
    CURSOR_LOCKED = 7,
    CURSOR_ARROW_FORCED = 8,
};

/// One cursor request of an object. While used, its user stands once in the
/// list of its kind; a dying request withdraws itself. Main thread only.
class MouseCursorCounter {
public:
    static constexpr int CURSOR_TYPE_COUNT = 9;

    explicit MouseCursorCounter(eCursorType type);
    /// A copy asks for the same kind for the same user but is not registered:
    /// only the original's Reset may take the original's entry away.
    MouseCursorCounter(MouseCursorCounter const& other);
    MouseCursorCounter& operator=(MouseCursorCounter const& other);
    virtual ~MouseCursorCounter();

    /// Registers or withdraws the request; only a change does anything.
    void SetUsed(bool used);
    void SetType(eCursorType type);
    void SetUser(BaseObject* user);
    void Reset();

    bool IsUsed() const { return m_Used; }
    eCursorType GetType() const { return m_Type; }
    BaseObject* GetUser() const { return m_User; }

    /// The highest kind from 8 down to 1 with a request; 0 when none has one.
    static eCursorType GetSelectedCursorType();

    /// The users of the registered requests, one list per kind, one entry per request.
    static OrvVector<BaseObject*> g_CursorCount[CURSOR_TYPE_COUNT];

private:
    static OrvVector<BaseObject*>* ListOf(eCursorType type);

    bool m_Used = false;
    eCursorType m_Type;
    BaseObject* m_User = nullptr;
};

} // namespace Orv2
