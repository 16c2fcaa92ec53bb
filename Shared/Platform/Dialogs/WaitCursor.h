#pragma once
// CWaitCursor: the wait cursor for the lifetime of the object, restored also
// when the work under it throws. Only on the GUI thread of a GUI
// application; elsewhere (no application, another thread, tests without a
// display) it does nothing. The host and the plug-ins use this one class.

namespace qmt_platform {

class CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_active = false;
};

} // namespace qmt_platform
