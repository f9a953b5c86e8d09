#pragma once

#include "platform/application.h"

#include <QTest>

// Runs a test object inside the program's own application object, on the offscreen platform
// unless another was asked for.
#define CORVANE_TEST_MAIN(TestObject)                                                                        \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                                  \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                         \
        Application app(argc, argv);                                                                         \
        Application::setTitle(QStringLiteral("Corvane"));                                                    \
        QApplication::setQuitOnLastWindowClosed(false);                                                      \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
