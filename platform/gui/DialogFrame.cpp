#include "platform/gui/DialogFrame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QWidget>

#if defined(DRAVIX_HAVE_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>
#include <cstdlib>
#define DIALOGFRAME_ASKS_X11 1
#endif

namespace DialogFrame {

namespace {

#ifdef DIALOGFRAME_ASKS_X11
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The window manager's name as it announces it (_NET_WM_NAME of the window
// that _NET_SUPPORTING_WM_CHECK of the root window names); empty when none.
QByteArray windowManagerName()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return {};
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t check = internAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t name = internAtom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = internAtom(connection, "UTF8_STRING");
    if (!screen || check == XCB_ATOM_NONE || name == XCB_ATOM_NONE)
        return {};
    xcb_window_t wm = XCB_WINDOW_NONE;
    if (xcb_get_property_reply_t *reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, screen->root, check, XCB_ATOM_WINDOW, 0, 1), nullptr)) {
        if (xcb_get_property_value_length(reply) >= int(sizeof(xcb_window_t)))
            wm = *static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
        std::free(reply);
    }
    if (wm == XCB_WINDOW_NONE)
        return {};
    QByteArray result;
    if (xcb_get_property_reply_t *reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, wm, name, utf8, 0, 64), nullptr)) {
        result = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                            xcb_get_property_value_length(reply));
        std::free(reply);
    }
    return result;
}
#endif

// Marks a dialog, as it is about to be mapped, as a window that cannot be
// minimised, where the window manager would otherwise offer it.
class FrameKeeper : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The native window exists by the show event and is not mapped yet.
        if (event->type() == QEvent::Show) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow() && windowManagerForcesMinimise())
                widget->setAttribute(Qt::WA_X11NetWmWindowTypeToolBar, true);
        }
        return false;
    }
};

FrameKeeper *frameKeeper()
{
    static FrameKeeper *keeper = new FrameKeeper(qApp);
    return keeper;
}

} // namespace

Qt::WindowFlags flags(CloseBox closeBox, Sizing sizing)
{
    Qt::WindowFlags result = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closeBox == WithCloseBox)
        result |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (sizing != Resizable)
        result |= Qt::MSWindowsFixedSizeDialogHint;
    return result;
}

void apply(QWidget *dialog, CloseBox closeBox, Sizing sizing)
{
    const bool wasVisible = dialog->isVisible();
    dialog->setWindowFlags(flags(closeBox, sizing));
    if (sizing == FixedSize) {
        if (QLayout *layout = dialog->layout())
            layout->setSizeConstraint(QLayout::SetFixedSize);
        else {
            dialog->adjustSize();
            dialog->setFixedSize(dialog->size());
        }
    }
    dialog->installEventFilter(frameKeeper());
    if (wasVisible)
        dialog->show();
}

bool windowManagerForcesMinimise()
{
#ifdef DIALOGFRAME_ASKS_X11
    // Asked at every showing: the window manager may have started (or been
    // replaced) after the program.
    return windowManagerName() == "Openbox";
#else
    return false;
#endif
}

} // namespace DialogFrame
