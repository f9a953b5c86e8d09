#pragma once

class MdiFrame;

// The desktop session manager's request, as the session is about to end, that the program save
// what it holds. What the frame needs of it, so that a test can stand in for the desktop.
class SessionEnd
{
public:
    virtual ~SessionEnd() = default;
    // Whether the user may be asked now: the manager then waits for the answers.
    virtual bool allowsInteraction() = 0;
    // Keeps the session going.
    virtual void cancel() = 0;
};

// Has the frame answer the desktop session's requests while it lives.
void followSessionEnd(MdiFrame *frame);
