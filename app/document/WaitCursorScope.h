// The wait cursor for one scope, as a view shows it while the engine inserts what was dropped or
// pasted (it may read the files' tags first).
#pragma once

#include "classlib/ui/CmdTarget.h"

class CWaitCursorScope {
public:
    explicit CWaitCursorScope(CCmdTarget& target) : m_target(target) { m_target.BeginWaitCursor(); }
    ~CWaitCursorScope() { m_target.EndWaitCursor(); }
    CWaitCursorScope(const CWaitCursorScope&) = delete;
    CWaitCursorScope& operator=(const CWaitCursorScope&) = delete;

private:
    CCmdTarget& m_target;
};
