#pragma once

#include "platform/application.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTest>

// Runs a test object inside the program's own application object, on the offscreen platform
// unless another was asked for. Its settings are a test's own (never the user's), and every run
// starts from none, as a new user's first start does.
#define CORVANE_TEST_MAIN(TestObject)                                                                        \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                                  \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                         \
        QStandardPaths::setTestModeEnabled(true);                                                            \
        Application app(argc, argv);                                                                         \
        Application::setTitle(QStringLiteral("Corvane"));                                                    \
        QSettings().clear();                                                                                 \
        QApplication::setQuitOnLastWindowClosed(false);                                                      \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
