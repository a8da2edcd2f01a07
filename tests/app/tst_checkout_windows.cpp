// The checkout windows in the main window, offline: where the launcher
// stands when the program starts in checkout mode and when it is opened
// again, the focus of a test page the launcher opens, what a preset step's
// load leaves of the device, its properties and its file, and what a preset
// file that cannot be used is reported as.
#include "app/MDIFormMain.h"
#include "checkout/CheckoutPage.h"
#include "checkout/CheckoutPresetFile.h"
#include "checkout/FormCheckOutMain.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/ParameterFiles.h"
#include "model/Tags.h"
#include "platform/MessageService.h"

#include "common/ClassOrvantaTestAccess.h"
#include "common/MainWindowRun.h"
#include "common/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QTemporaryDir *world = nullptr;

QByteArray digest(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// The value of one tag in a parameter file.
qint32 fileValue(const QString &path, int tag)
{
    QVector<ParameterFiles::SettingsRecord> records;
    return ParameterFiles::ReadSettingsTable(path, records) && tag < records.size() ? records.at(tag).value : -1;
}

} // namespace

class TestCheckoutWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<MDIFormMain> m_window;

    // The program started offline in checkout mode; its launcher.
    FormCheckOutMain *start()
    {
        MessageService::setScriptedAnswers({MessageService::IdNo});   // the start-up question: offline
        m_window = MainWindowRun::start({QStringLiteral("/CHECKOUT")});
        m_window->show();
        if (!QTest::qWaitForWindowActive(m_window.get()))
            return nullptr;
        return qobject_cast<FormCheckOutMain *>(window(QStringLiteral("FormCheckOutMain")));
    }

    QWidget *window(const QString &form) const
    {
        for (QMdiSubWindow *sub : m_window->workspace()->subWindowList())
            if (sub->widget() && sub->widget()->objectName() == form)
                return sub->widget();
        return nullptr;
    }

    // Where a child window stands in the middle of the workspace.
    QPoint middle(const QWidget *form) const
    {
        const QSize room = m_window->workspace()->viewport()->size();
        const QWidget *sub = form->parentWidget();
        return QPoint((room.width() - sub->width()) / 2, (room.height() - sub->height()) / 2);
    }

private slots:
    void initTestCase()
    {
        // A copy of the built preset files: a save that went astray would change them.
        const QDir built(QStringLiteral(DRAVIX_BIN_DIR "/Checkout"));
        QVERIFY(QDir().mkpath(world->filePath(QStringLiteral("bin/Checkout"))));
        for (const QString &file : built.entryList(QDir::Files))
            QVERIFY(QFile::copy(built.filePath(file), world->filePath(QStringLiteral("bin/Checkout/") + file)));
        QSettings(world->filePath(QStringLiteral("config/DravixV2/DravixV2.ini")), QSettings::IniFormat)
            .setValue(QStringLiteral("Options/Show Tips at Startup"), QStringLiteral("False"));
    }

    void init()
    {
        MessageService::reset();
        MessageService::clearRecords();
    }

    void cleanup()
    {
        if (m_window && !m_window->unloaded())
            m_window->close();
        QVERIFY(QTest::qWaitFor([this] { return !m_window || m_window->unloaded(); }, 15000));
        m_window.reset();
        Devices::reset();
        CheckoutMode = false;
    }

    // Shown at start-up it stands in the middle of the main window, also
    // when the main window is given its size afterwards, until it is moved;
    // opened again from the menu, in the middle again.
    void launcherStandsInTheMiddle()
    {
        FormCheckOutMain *l = start();
        QVERIFY(l);
        QWidget *sub = l->parentWidget();
        QVERIFY(qobject_cast<QMdiSubWindow *>(sub));
        QVERIFY(m_window->workspace()->viewport()->width() > sub->width());
        QCOMPARE(sub->pos(), middle(l));
        m_window->resize(m_window->width() + 240, m_window->height() + 120);
        QTRY_COMPARE(sub->pos(), middle(l));
        sub->move(7, 9);
        m_window->resize(m_window->width() - 100, m_window->height() - 50);
        QTRY_COMPARE(m_window->workspace()->viewport()->width(), m_window->workspace()->width() - 2 * m_window->workspace()->frameWidth());
        QCOMPARE(sub->pos(), QPoint(7, 9));

        const QPointer<FormCheckOutMain> closed(l);
        l->CommandClose->click();
        QTRY_VERIFY(!closed);
        m_window->menuItems.value(QStringLiteral("mnuCheckoutCheckout"))->trigger();
        l = qobject_cast<FormCheckOutMain *>(window(QStringLiteral("FormCheckOutMain")));
        QVERIFY(l);
        QCOMPARE(l->parentWidget()->pos(), middle(l));
    }

    // A page the launcher opens has the focus in its first control, so Enter
    // closes it at once where Close is the default.
    void pageOpenedByTheLauncherTakesTheKeys_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("enterCloses");
        QTest::newRow("digital I/O") << 0 << true;
        QTest::newRow("analog inputs") << 1 << true;
        QTest::newRow("analog outputs") << 2 << true;
        QTest::newRow("faults") << 3 << true;
        QTest::newRow("field control") << 4 << false;
        QTest::newRow("armature current") << 5 << false;
        QTest::newRow("foldback") << 8 << true;
        QTest::newRow("velocity feedback") << 9 << true;
    }
    void pageOpenedByTheLauncherTakesTheKeys()
    {
        QFETCH(int, step);
        QFETCH(bool, enterCloses);
        FormCheckOutMain *l = start();
        QVERIFY(l);
        const QString form = FormCheckOutMain::Steps().at(step).target;
        // Offline the step buttons are disabled: the step itself.
        l->CommandCheckout_Click(step);
        QWidget *page = window(form);
        QVERIFY(qobject_cast<CheckoutPage *>(page));
        // A control of the page, not the page itself.
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != page
                    && page->isAncestorOf(QApplication::focusWidget()));
        // Where Close is not the default, Enter in a value box opens the value entry.
        if (!enterCloses)
            return;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!window(form));
    }

    // A preset step applies the preset's test settings, but the device keeps
    // the drive's model, its rated and nameplate currents and its own file,
    // and counts as changed: File > Save writes the user's file, never the
    // preset.
    void presetStepKeepsModelCurrentsAndFile()
    {
        FormCheckOutMain *l = start();
        QVERIFY(l);
        ClassOrvanta *device = CurrentOrva();
        QVERIFY(device->setParamValue(TagDriveModel, 4));   // rated 140 A
        QVERIFY(device->setParamValue(TagMotorCurrent, 100));
        QCOMPARE(device->ParamValue(TagDriveCurrent), 140);
        const int forwardSpeed = 190;   // 2000 in the preset
        QVERIFY(device->ParamValue(forwardSpeed) != 2000);
        const QString userFile = world->filePath(QStringLiteral("Line3.Orva"));
        QVERIFY(device->SaveSettingsToFile(userFile));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("DravixV2 - [Line3.Orva]"));
        const QString preset = world->filePath(QStringLiteral("bin/Checkout/Jog.orva"));
        const QByteArray presetBefore = digest(preset);

        MessageService::clearRecords();
        l->CommandCheckout_Click(6);
        QVERIFY2(MessageService::records().isEmpty(), qPrintable(MessageService::records().value(0).text));
        QCOMPARE(device->ParamValue(forwardSpeed), 2000);
        QCOMPARE(device->ParamValue(TagDriveModel), 4);
        QCOMPARE(device->ParamValue(TagDriveCurrent), 140);
        QCOMPARE(device->ParamValue(TagMotorCurrent), 100);
        QCOMPARE(device->ParamMax(TagMotorCurrent), 140);
        QCOMPARE(device->FileName(), userFile);
        QVERIFY(device->SoftwareModifiedFlag());
        QCOMPARE(m_window->windowTitle(), QStringLiteral("DravixV2 - [Line3.Orva*]"));

        m_window->mnuFileSave_Click(0);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("DravixV2 - [Line3.Orva]"));
        QCOMPARE(fileValue(userFile, forwardSpeed), 2000);
        QCOMPARE(fileValue(userFile, TagMotorCurrent), 100);
        QCOMPARE(digest(preset), presetBefore);
    }

    // Nor does a preset step take what the preset file says of the device:
    // the user's notes, the device's type, a scan the user turned off, its
    // address and its parameter count stay, and File > Save writes them into
    // the user's file.
    void presetStepKeepsTheDevicesProperties()
    {
        FormCheckOutMain *l = start();
        QVERIFY(l);
        ClassOrvanta *device = CurrentOrva();
        const QString notes = QStringLiteral("Line 4 winder, brushes changed in May");
        device->setNotes(notes);
        ClassOrvantaTestAccess::setDeviceType(*device, QStringLiteral("Line 4 drive"));
        device->setEnabled(false);
        device->setNetworkAddress(2);
        device->setParamCountHardware(300);
        const QString userFile = world->filePath(QStringLiteral("Line4.Orva"));
        QVERIFY(device->SaveSettingsToFile(userFile));

        MessageService::clearRecords();
        l->CommandCheckout_Click(6);
        QVERIFY2(MessageService::records().isEmpty(), qPrintable(MessageService::records().value(0).text));
        QCOMPARE(device->ParamValue(190), 2000);   // the preset's forward speed
        QCOMPARE(device->Notes(), notes);
        QCOMPARE(device->DeviceType(), QStringLiteral("Line 4 drive"));
        QVERIFY(!device->Enabled());
        QCOMPARE(int(device->NetworkAddress()), 2);
        QCOMPARE(int(device->ParamCountHardware()), 300);
        QVERIFY(device->SoftwareModifiedFlag());

        m_window->mnuFileSave_Click(0);
        QVERIFY(!device->SoftwareModifiedFlag());
        ClassOrvanta saved;
        QVERIFY(saved.LoadSettingsFromFile(userFile));
        QCOMPARE(saved.ParamValue(190), 2000);
        QCOMPARE(saved.Notes(), notes);
        QCOMPARE(saved.DeviceType(), QStringLiteral("Line 4 drive"));
        QVERIFY(!saved.Enabled());
        QCOMPARE(int(saved.NetworkAddress()), 2);
        QCOMPARE(int(saved.ParamCountHardware()), 300);
    }

    // A preset that cannot be used is refused (the step is still ticked) and
    // says why: one that may not be read, also not written; one that may only
    // be read (the read-only message); one cut short.
    void unusablePresetMessages_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");   // %1: the file
        QTest::newRow("mode 000") << "000" << "Cannot open '%1' because you do not have permission to read it.";
        QTest::newRow("mode 444") << "444" << "Cannot open file because the Read Only attribute is set.";
        QTest::newRow("cut short") << "cut" << "Cannot open '%1' because it is damaged or is not a parameter file.";
    }
    void unusablePresetMessages()
    {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        FormCheckOutMain *l = start();
        QVERIFY(l);
        const QString preset = CheckoutPresetFile::path(QStringLiteral("Jog.orva"));
        const QString whole = world->filePath(QStringLiteral("Jog.orva.whole"));
        QFile::remove(whole);
        QVERIFY(QFile::copy(preset, whole));
        const auto restore = qScopeGuard([&] {
            QFile::remove(preset);
            QFile::copy(whole, preset);
        });
        if (damage == QLatin1String("000"))
            QVERIFY(QFile::setPermissions(preset, {}));
        else if (damage == QLatin1String("444"))
            QVERIFY(QFile::setPermissions(preset, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        else
            QVERIFY(QFile::resize(preset, 30000));
        ClassOrvanta *device = CurrentOrva();
        const int forwardSpeed = 190;   // 2000 in the preset
        const qint32 before = device->ParamValue(forwardSpeed);
        QVERIFY(before != 2000);
        MessageService::clearRecords();
        l->CommandCheckout_Click(6);
        QCOMPARE(MessageService::records().size(), 1);
        QCOMPARE(MessageService::records().at(0).text, message.arg(QDir::toNativeSeparators(preset)));
        QCOMPARE(device->ParamValue(forwardSpeed), before);
        QVERIFY(!device->SoftwareModifiedFlag());
        QVERIFY(l->CheckDone[6]->isChecked());
    }
};

int main(int argc, char *argv[])
{
    return MainWindowRun::exec<TestCheckoutWindows>(argc, argv, world);
}

#include "tst_checkout_windows.moc"
