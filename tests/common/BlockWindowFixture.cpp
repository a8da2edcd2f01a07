/*
 * Sets up the shared state that block-window tests run against. Once per test case it sets the
 * presets file, the state colours and the model host. Before each test it makes the host offline,
 * clears its records, creates one fresh device as current and empties the scripted and recorded
 * messages.
 */
#include "BlockWindowFixture.h"

#include "TestSupport.h"

#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "platform/MessageService.h"

#include <QTest>

void BlockWindowFixture::setUpTestCase()
{
    TestSupport::isolateUserFiles();
    ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
    InitStateColors();
    StateColors = DefaultStateColors;
    setModelHost(&m_model);
}

void BlockWindowFixture::setUp()
{
    setOnline(false);
    m_host.calls.clear();
    m_host.linkMenus.clear();
    Devices::reset();
    // The reset must leave room for the new device, or the test stops here.
    QVERIFY(AddNewDevice());
    CurrentDevice = 1;
    MessageService::setScriptedAnswers({});
    MessageService::clearRecords();
}

void BlockWindowFixture::tearDownTestCase()
{
    setModelHost(nullptr);
    Devices::reset();
}

ClassOrvanta &BlockWindowFixture::d()
{
    return *CurrentOrva();
}

void BlockWindowFixture::setOnline(bool online)
{
    // Both hosts change together, so the windows and the model agree on whether the device is
    // online.
    m_host.online = online;
    m_model.online = online;
}

QStringList BlockWindowFixture::texts()
{
    QStringList t;
    for (const MessageService::Record &r : MessageService::records())
        t << r.text;
    return t;
}
