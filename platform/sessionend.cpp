/*
 * Hands the application's commitDataRequest to the frame, with Qt's session manager wrapped as a
 * SessionEnd.
 */
#include "platform/sessionend.h"

#include "platform/application.h"
#include "platform/mdi.h"

#include <QGuiApplication>
#include <QSessionManager>

#if QT_CONFIG(sessionmanager)
namespace {

class ManagerRequest : public SessionEnd
{
public:
    explicit ManagerRequest(QSessionManager &manager)
        : m_manager(manager)
    {
    }
    bool allowsInteraction() override { return m_manager.allowsInteraction(); }
    void cancel() override { m_manager.cancel(); }

private:
    QSessionManager &m_manager;
};

} // namespace

void followSessionEnd(MdiFrame *frame)
{
    // The frame is the connection's context, so destroying it disconnects the lambda.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, frame, [frame](QSessionManager &manager) {
        // The request and the manager it refers to are valid only during this call, so
        // answerSessionEnd must finish with them before it returns.
        ManagerRequest request(manager);
        runGuarded([&] { frame->answerSessionEnd(request); });
    });
}
#else
void followSessionEnd(MdiFrame *)
{
    // Qt built without session management: the desktop never asks.
}
#endif
