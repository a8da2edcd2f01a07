// Every dialog and message box of the program is a dialog to the window
// manager: no minimise or maximise box, a size fixed to its layout, a close
// box only where closing means something, nothing cut off at its edges, and
// a close request doing what the window's Cancel or Close does (or nothing).
#include "wizards/FormFirmware.h"
#include "app/FormAbout.h"
#include "app/FormColorSettings.h"
#include "app/FormCommError.h"
#include "app/FormNotes.h"
#include "app/FormReadWritePrompt.h"
#include "app/FormVersionConflict.h"
#include "checkout/FormVirtualInputConfigure.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "platform/MessageService.h"
#include "platform/gui/MessageBoxHandler.h"
#include "tools/FormFindNetworkDevices.h"
#include "tools/FormSelectCommMode.h"
#include "tools/FormSelectDriveModel.h"
#include "tools/FormWatchAdd.h"
#include "ui/FormModifyValue.h"

#include "common/FakeWindowHost.h"
#include "common/TestSupport.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QtTest>

namespace {

// The first parameter of the device that the value entry shows in the layout.
int firstTagOf(FormModifyValue::Layout layout)
{
    ClassOrvanta *device = CurrentOrva();
    for (int tag = 1; tag < device->ParamCountSoftware(); ++tag)
        if (FormModifyValue::LayoutOf(UnitType(device->ParamAttributes(tag))) == layout)
            return tag;
    return -1;
}

// The dialogs by name, built as the program builds them.
QWidget *createDialog(const QString &name, WindowHost &host)
{
    if (name == QLatin1String("FormSelectCommMode"))
        return new FormSelectCommMode;
    if (name == QLatin1String("FormSelectDriveModel"))
        return new FormSelectDriveModel;
    if (name == QLatin1String("FormReadWritePrompt"))
        return new FormReadWritePrompt;
    if (name == QLatin1String("FormCommError")) {
        auto *window = new FormCommError;
        window->setText(FormCommError::messageText(QStringLiteral("Orvanta1"), 1, QStringLiteral("Timeout"),
                                                   QStringLiteral("None")));
        return window;
    }
    if (name == QLatin1String("FormAbout"))
        return new FormAbout(nullptr, false);
    if (name == QLatin1String("FormVersionConflict"))
        return new FormVersionConflict(501, false);
    if (name == QLatin1String("FormColorSettings"))
        return new FormColorSettings;
    if (name == QLatin1String("FormNotes"))
        return new FormNotes(nullptr, CurrentOrva());
    if (name == QLatin1String("FormFindNetworkDevices"))
        return new FormFindNetworkDevices(QStringLiteral("1"), QStringLiteral("38400,N,8,2"));
    if (name == QLatin1String("FormWatchAdd"))
        return new FormWatchAdd(host);
    if (name == QLatin1String("FormVirtualInputConfigure"))
        return new FormVirtualInputConfigure(host);
    if (name == QLatin1String("FormFirmware"))
        return new FormFirmware(host);
    if (name.startsWith(QLatin1String("FormModifyValue "))) {
        const QString layout = name.section(QLatin1Char(' '), 1);
        const int tag = firstTagOf(layout == QLatin1String("list")      ? FormModifyValue::ParameterList
                                   : layout == QLatin1String("options") ? FormModifyValue::Options
                                                                        : FormModifyValue::Numeric);
        if (tag < 0)
            return nullptr;
        auto *dialog = new FormModifyValue;
        dialog->ParamTag = qint16(tag);
        dialog->DeviceType = &Devices::Orva();
        dialog->Device = 1;
        dialog->SetupForm(CurrentOrva()->ParamValue(tag));
        return dialog;
    }
    return nullptr;
}

// The frame a dialog must have, read from its flags and its size limits.
void checkFrame(QWidget *dialog, bool closeBox)
{
    QVERIFY(dialog->isWindow());
    QCOMPARE(dialog->windowType(), Qt::Dialog);
    const Qt::WindowFlags flags = dialog->windowFlags();
    // Customised, so that no window system adds buttons of its own choice.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
    QCOMPARE(flags.testFlag(Qt::WindowCloseButtonHint), closeBox);
    // A fixed size is what takes the maximise action away.
    QTRY_COMPARE(dialog->minimumSize(), dialog->maximumSize());
    QCOMPARE(dialog->size(), dialog->minimumSize());
}

// Every control shown lies wholly inside the window and has the room its
// content needs.
void checkNothingClipped(QWidget *dialog)
{
    const QRect inside = dialog->rect();
    for (QWidget *child : dialog->findChildren<QWidget *>()) {
        if (child->isWindow() || !child->isVisibleTo(dialog))
            continue;
        const QRect placed(child->mapTo(dialog, QPoint(0, 0)), child->size());
        if (!inside.contains(placed))
            QFAIL(qPrintable(QStringLiteral("%1 (%2) at %3,%4 %5x%6 leaves the window %7x%8")
                                 .arg(child->objectName(), QString::fromLatin1(child->metaObject()->className()))
                                 .arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height())
                                 .arg(inside.width()).arg(inside.height())));
        // A control given a size of its own keeps it; the others need at
        // least their minimum size hint.
        const QSize needed = child->minimumSizeHint();
        if (child->parentWidget()->layout() && needed.isValid() && child->minimumSize().isNull()
            && (child->width() < needed.width() || child->height() < needed.height()))
            QFAIL(qPrintable(QStringLiteral("%1 (%2) is %3x%4 but needs %5x%6")
                                 .arg(child->objectName(), QString::fromLatin1(child->metaObject()->className()))
                                 .arg(child->width()).arg(child->height())
                                 .arg(needed.width()).arg(needed.height())));
    }
}

} // namespace

class TestDialogFrames : public QObject
{
    Q_OBJECT

    FakeWindowHost m_host;

private slots:
    void initTestCase()
    {
        TestSupport::isolateUserFiles();
        ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
    }

    void init()
    {
        MessageService::reset();
        MessageService::setScriptedAnswers({});
        Devices::reset();
        CurrentDevice = 1;
        QVERIFY(Devices::Orva().Add(QStringLiteral("Orvanta1"), 1));
        InitStateColors();
    }

    void cleanupTestCase() { Devices::reset(); }

    void dialogs_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<bool>("closeRequestCloses");   // where a window manager offers to close it anyway
        QTest::newRow("Select Comm Mode") << "FormSelectCommMode" << false << false;
        QTest::newRow("read-or-write prompt") << "FormReadWritePrompt" << false << true;
        QTest::newRow("Communications Error") << "FormCommError" << false << true;
        QTest::newRow("About") << "FormAbout" << true << true;
        QTest::newRow("value entry, number") << "FormModifyValue number" << true << true;
        QTest::newRow("value entry, options") << "FormModifyValue options" << true << true;
        QTest::newRow("value entry, parameter list") << "FormModifyValue list" << true << true;
        QTest::newRow("Select Drive Model") << "FormSelectDriveModel" << true << true;
        QTest::newRow("watch add") << "FormWatchAdd" << true << true;
        QTest::newRow("Update Version Notice") << "FormVersionConflict" << true << true;
        QTest::newRow("Color Settings") << "FormColorSettings" << true << true;
        QTest::newRow("Notes") << "FormNotes" << true << true;
        QTest::newRow("Find Network Devices") << "FormFindNetworkDevices" << true << true;
        QTest::newRow("Configure Virtual Input") << "FormVirtualInputConfigure" << true << true;
        // Its close request asks "Are you sure?" on step 1; the default answer is Yes.
        QTest::newRow("Upgrade Orva Firmware") << "FormFirmware" << false << true;
    }

    void dialogs()
    {
        QFETCH(QString, form);
        QFETCH(bool, closeBox);
        QFETCH(bool, closeRequestCloses);
        QPointer<QWidget> dialog = createDialog(form, m_host);
        QVERIFY(dialog);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.data()));
        checkFrame(dialog, closeBox);
        if (QTest::currentTestFailed())
            return;
        checkNothingClipped(dialog);
        if (QTest::currentTestFailed())
            return;

        dialog->close();
        QCOMPARE(dialog && dialog->isVisible(), !closeRequestCloses);
        if (auto *prompt = qobject_cast<FormReadWritePrompt *>(dialog.data()))
            QCOMPARE(int(prompt->OptionSelected), int(FormReadWritePrompt::Cancel));
        if (auto *entry = qobject_cast<FormModifyValue *>(dialog.data()))
            QVERIFY(entry->Cancel);
        delete dialog.data();
    }

    // The message boxes of the message service: a close box (and Esc) only
    // where the box has a Cancel or is a plain message.
    void messageBoxes_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<int>("closeAnswer");   // 0: closing does nothing
        QTest::newRow("message") << int(MessageService::Exclamation) << true << int(MessageService::IdOk);
        QTest::newRow("Yes No") << int(MessageService::YesNo | MessageService::Question) << false << 0;
        QTest::newRow("Yes No Cancel") << int(MessageService::YesNoCancel) << true << int(MessageService::IdCancel);
        QTest::newRow("OK Cancel") << int(MessageService::OkCancel) << true << int(MessageService::IdCancel);
        QTest::newRow("Abort Retry Ignore") << int(MessageService::AbortRetryIgnore) << false << 0;
    }

    void messageBoxes()
    {
        QFETCH(int, style);
        QFETCH(bool, closeBox);
        QFETCH(int, closeAnswer);
        bool inspected = false;
        bool stayedOpen = false;
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(QTest::qWaitForWindowExposed(box));
            checkFrame(box, closeBox);
            checkNothingClipped(box);
            inspected = true;
            box->close();
            QTest::keyClick(box, Qt::Key_Escape);
            stayedOpen = box->isVisible();
            if (stayedOpen)
                box->buttons().constFirst()->click();   // only a button ends it
        });
        const int answer = MessageBoxHandler::exec(nullptr, QStringLiteral("A question of some length, to be read whole."),
                                                   style, QStringLiteral("DravixV2"));
        QVERIFY(inspected);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(stayedOpen, closeAnswer == 0);
        if (closeAnswer != 0)
            QCOMPARE(answer, closeAnswer);
    }
};

QTEST_MAIN(TestDialogFrames)
#include "tst_dialogframes.moc"
