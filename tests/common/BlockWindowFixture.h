#pragma once

#include "FakeWindowHost.h"

#include "blocks/BlockCatalog.h"
#include "blocks/BlockWindow.h"
#include "model/ModelHost.h"

#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

class ClassOrvanta;

// Block windows on a fake host, working on the program's one device. A test
// class derives from it and calls the four steps from its own initTestCase,
// init, cleanup and cleanupTestCase.
class BlockWindowFixture
{
protected:
    // Model host of the test: online only when the test says so.
    class Host : public ModelHost
    {
    public:
        bool online = false;
        bool isOnline() const override { return online; }
    };

    FakeWindowHost m_host;
    Host m_model;
    std::vector<std::unique_ptr<QWidget>> m_windows;

    // Factory table, state colours, and the model reporting to this test.
    void setUpTestCase();
    // Offline, nothing recorded, a fresh device at address 1 as the current
    // one, no messages.
    void setUp();
    // Every window opened is gone.
    void tearDown() { m_windows.clear(); }
    void tearDownTestCase();

    ClassOrvanta &d();
    void setOnline(bool online);
    // The texts of the messages shown so far.
    static QStringList texts();

    // A window of that class for the catalog's form, kept until tearDown
    // (closing it only hides it); BlockWindow itself builds what the
    // catalog registers for the form.
    template <class Window = BlockWindow>
    Window *make(const QString &form, int instance = 0)
    {
        const BlockDescription *desc = BlockCatalog::find(form);
        if (!desc)
            return nullptr;
        QWidget *w;
        if constexpr (std::is_same_v<Window, BlockWindow>)
            w = BlockWindow::create(*desc, m_host, instance, nullptr);
        else
            w = new Window(*desc, m_host, instance, nullptr);
        if (!w)
            return nullptr;
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        m_windows.emplace_back(w);
        return qobject_cast<Window *>(w);
    }
};
