#include "platform/dialogs.h"
#include "platform/printer.h"
#include "support/modal.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"
#include "support/testmain.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// A kind of modal dialog the seam was not written for: it asks for a colour.
struct ColourRequest : ModalDialog
{
    QColor initial;
    std::optional<QColor> chosen;

    QString name() const override { return QStringLiteral("colour"); }

protected:
    void showQtDialog() override
    {
        QColorDialog dialog(initial, parent);
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.selectedColor();
    }
};

// The colour chosen, or an invalid one when the dialog backed out.
QColor askColour(const QColor &initial)
{
    ColourRequest request;
    request.initial = initial;
    request.exec();
    return request.chosen.value_or(QColor());
}

// Closes a real dialog that a failed check left open, so the test ends instead of waiting.
auto closeAnyway(QDialog *dialog)
{
    return qScopeGuard([dialog] {
        if (dialog->isVisible())
            dialog->reject();
    });
}

} // namespace

// The dialog seam: any kind of modal dialog goes through it, to the real Qt dialog or to a test's
// script, and the real dialogs keep their behaviour.
class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QTRY_VERIFY(!QApplication::activeModalWidget()); }

    void newKindShowsItsRealDialog_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("Enter accepts") << int(Qt::Key_Return) << QColor(Qt::red);
        QTest::newRow("Esc backs out") << int(Qt::Key_Escape) << QColor();
    }
    void newKindShowsItsRealDialog()
    {
        QFETCH(int, key);
        QFETCH(QColor, expected);
        QColor shown;
        whenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QColorDialog *>(modal);
            QVERIFY(dialog);
            const auto guard = closeAnyway(dialog);
            shown = dialog->currentColor();
            dialog->setCurrentColor(Qt::red);
            QTest::keyClick(dialog, Qt::Key(key));
        });
        QCOMPARE(askColour(Qt::blue), expected);
        QCOMPARE(shown, QColor(Qt::blue));
    }

    // Answers by type and by name, in the order scripted, among the program's own dialogs.
    void newKindIsAnsweredByTypeAndByName()
    {
        ScriptedDialogs dialogs;
        QList<ColourRequest> colours;
        dialogs.record(colours);
        dialogs.answer<ColourRequest>([](ColourRequest &c) { c.chosen = c.initial.darker(); });
        dialogs.answerMessage(QMessageBox::Yes);
        dialogs.answer<ColourRequest>(
            QStringLiteral("colour"), [](ColourRequest &c) { c.chosen = Qt::green; });
        // By name alone, and left as it came: the dialog backs out.
        dialogs.answer(QStringLiteral("colour"), [](ModalDialog &) {});

        QCOMPARE(askColour(Qt::blue), QColor(Qt::blue).darker());
        QCOMPARE(
            MessageDlg(QStringLiteral("Go on?"), MsgDlgType::Confirmation, { MsgDlgBtn::Yes, MsgDlgBtn::No }),
            MsgDlgBtn::Yes);
        QCOMPARE(askColour(Qt::red), QColor(Qt::green));
        QCOMPARE(askColour(Qt::yellow), QColor());

        QCOMPARE(dialogs.pending(), 0);
        QVERIFY(dialogs.unexpected.isEmpty());
        QCOMPARE(dialogs.asked, QStringList({ "colour", "message", "colour", "colour" }));
        QCOMPARE(dialogs.messageTexts(), QStringList { "Go on?" });
        // Each as the program asked it, before its answer.
        QCOMPARE(colours.size(), 3);
        QCOMPARE(colours[0].initial, QColor(Qt::blue));
        QCOMPARE(colours[2].initial, QColor(Qt::yellow));
        QVERIFY(!colours[0].chosen);
    }

    // A dialog the next answer does not fit fails the test, keeps that answer for later and backs
    // out: a script never answers a dialog it was not written for.
    void dialogOutsideTheScriptFailsAndBacksOut_data()
    {
        QTest::addColumn<QString>("scripted"); // the one answer scripted, by name; none when empty
        QTest::addColumn<QString>("ask");
        QTest::newRow("nothing scripted") << QString() << QStringLiteral("colour");
        QTest::newRow("another kind next") << QStringLiteral("file") << QStringLiteral("colour");
        QTest::newRow("another name next") << QStringLiteral("color") << QStringLiteral("colour");
        QTest::newRow("print, setup next") << QStringLiteral("printer setup") << QStringLiteral("print");
        QTest::newRow("message, setup next") << QStringLiteral("printer setup") << QStringLiteral("message");
    }
    void dialogOutsideTheScriptFailsAndBacksOut()
    {
        QFETCH(QString, scripted);
        QFETCH(QString, ask);
        ScriptedDialogs dialogs;
        if (scripted == QLatin1String("file"))
            dialogs.answerFile(QStringLiteral("page.htm"));
        else if (scripted == QLatin1String("printer setup"))
            dialogs.answer<PrinterRequest>(scripted, [](PrinterRequest &p) { p.accepted = true; });
        else if (!scripted.isEmpty())
            dialogs.answer<ColourRequest>(scripted, [](ColourRequest &c) { c.chosen = Qt::green; });

        QEXPECT_FAIL("", "the dialog is not the one scripted", Continue);
        bool answered = false;
        if (ask == QLatin1String("colour"))
            answered = askColour(Qt::blue).isValid();
        else if (ask == QLatin1String("print"))
            answered = PrintDialog(nullptr).Execute();
        else
            answered = MessageDlg(QStringLiteral("Sure?"), MsgDlgType::Confirmation,
                           { MsgDlgBtn::Yes, MsgDlgBtn::No })
                != MsgDlgBtn::No;
        QVERIFY(!answered);
        QCOMPARE(dialogs.unexpected,
            QStringList { ask == QLatin1String("message") ? QStringLiteral("message \"Sure?\"") : ask });
        QCOMPARE(dialogs.asked, QStringList { ask });
        QCOMPARE(dialogs.pending(), scripted.isEmpty() ? 0 : 1);
    }

    // Saving over a file asks first only where the program wants it to.
    void realSaveDialogAsksBeforeOverwriting_data()
    {
        QTest::addColumn<bool>("prompt");
        QTest::newRow("overwrite prompt") << true;
        QTest::newRow("no prompt") << false;
    }
    void realSaveDialogAsksBeforeOverwriting()
    {
        QFETCH(bool, prompt);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, "old");

        QString question;
        QTimer answerQuestion; // lives only as long as this test
        answerQuestion.setInterval(20);
        connect(&answerQuestion, &QTimer::timeout, this, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                question = box->text();
                box->button(QMessageBox::Yes)->click();
            }
        });
        answerQuestion.start();
        bool saveMode = false;
        whenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            const auto guard = closeAnyway(dialog);
            saveMode = dialog->acceptMode() == QFileDialog::AcceptSave;
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        SaveDialog save(nullptr);
        save.Filter = QStringLiteral("HTM-files|*.htm");
        save.OverwritePrompt = prompt;
        QVERIFY(save.Execute());
        QVERIFY(saveMode);
        QCOMPARE(save.FileName, path);
        QCOMPARE(question.contains(QLatin1String("already exists")), prompt);
    }

    // Both printer dialogs choose the application's printer, with its paper and a file to print
    // to, and nothing else; setup says so in its title.
    void realPrinterDialogs_data()
    {
        QTest::addColumn<bool>("setup");
        QTest::addColumn<bool>("accept");
        QTest::newRow("print, accepted") << false << true;
        QTest::newRow("print, cancelled") << false << false;
        QTest::newRow("setup, accepted") << true << true;
        QTest::newRow("setup, cancelled") << true << false;
    }
    void realPrinterDialogs()
    {
        QFETCH(bool, setup);
        QFETCH(bool, accept);
        QString title;
        QAbstractPrintDialog::PrintDialogOptions options;
        QPrinter *printer = nullptr;
        whenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QPrintDialog *>(modal);
            QVERIFY(dialog);
            const auto guard = closeAnyway(dialog);
            title = dialog->windowTitle();
            options = dialog->options();
            printer = dialog->printer();
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        const bool accepted = setup ? PrinterSetupDialog(nullptr).Execute() : PrintDialog(nullptr).Execute();
        QCOMPARE(accepted, accept);
        QCOMPARE(printer, &applicationPrinter());
        QCOMPARE(title == QLatin1String("Printer setup"), setup);
        QCOMPARE(options, QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    }

    void realFontDialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("cancelled") << false;
    }
    void realFontDialog()
    {
        QFETCH(bool, accept);
        const QFont initial(QStringLiteral("DejaVu Sans Mono"), 11);
        const QFont other(QStringLiteral("DejaVu Serif"), 20);
        QFont shown;
        whenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFontDialog *>(modal);
            QVERIFY(dialog);
            const auto guard = closeAnyway(dialog);
            shown = dialog->currentFont();
            dialog->setCurrentFont(other);
            QTest::keyClick(dialog, accept ? Qt::Key_Return : Qt::Key_Escape);
        });
        FontDialog font(nullptr);
        font.Font = initial;
        QCOMPARE(font.Execute(), accept);
        QCOMPARE(shown.family(), initial.family());
        QCOMPARE(font.Font.family(), (accept ? other : initial).family());
        QCOMPARE(font.Font.pointSize(), (accept ? other : initial).pointSize());
    }
    void realGoToLineDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<std::optional<int>>("chosen");
        QTest::newRow("a line") << "12" << true << std::optional<int>(12);
        // The box takes no digit that would go past the last line.
        QTest::newRow("past the last line") << "99" << true << std::optional<int>(9);
        QTest::newRow("cancelled") << "12" << false << std::optional<int>();
    }
    // It offers the caret's line and takes only the page's lines.
    void realGoToLineDialog()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accept);
        QFETCH(std::optional<int>, chosen);
        int offered = 0;
        whenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QInputDialog *>(modal);
            QVERIFY(dialog);
            const auto guard = closeAnyway(dialog);
            offered = dialog->intValue();
            auto *box = dialog->findChild<QSpinBox *>();
            QVERIFY(box);
            box->selectAll();
            QTest::keyClicks(box, typed);
            QTest::keyClick(box, accept ? Qt::Key_Return : Qt::Key_Escape);
        });
        GoToLineRequest request;
        request.lineCount = 40;
        request.line = 7;
        request.exec();
        QCOMPARE(offered, 7);
        QCOMPARE(request.chosen, chosen);
    }
};

CORVANE_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
