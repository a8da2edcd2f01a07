/*
 * Shows HTML help topics from a folder in one viewer window. ShowHelpTopic uses the registered
 * instance, or creates one for the default folder under the application object when none is
 * registered. HHDisplayTopicURL and HHDisplayContents first check that the folder holds the
 * contents page. display then splits and vets the topic, turns it into a local file URL, and moves
 * the viewer under the calling window or creates it there. InstallHelpKey binds F1 with no
 * modifier, Shift, Ctrl or Alt to the help call. Each failure shows a message and returns.
 */
#include "ui/ClassMyHtmlHelp.h"

#include "ui/HelpViewer.h"
#include "model/Global.h"
#include "platform/AppPaths.h"
#include "platform/ProgramTitle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>
#include <QUrl>
#include <QWidget>

namespace {

// The QPointer turns null when the registered instance is destroyed, so programHelp then returns
// nullptr and ShowHelpTopic creates a fresh one.
QPointer<ClassMyHtmlHelp> &registered()
{
    static QPointer<ClassMyHtmlHelp> help;
    return help;
}

// A topic is a plain file name inside the help folder, optionally with an
// anchor; anything that could leave the folder is refused.
bool splitTopic(const QString &topic, QString *name, QString *anchor)
{
    // Only the first '#' splits: "A.htm#x#y" gives the name "A.htm" and the anchor "x#y". The name
    // is trimmed; the anchor is not.
    const int hash = topic.indexOf(QLatin1Char('#'));
    *name = (hash < 0 ? topic : topic.left(hash)).trimmed();
    *anchor = hash < 0 ? QString() : topic.mid(hash + 1);
    // With both separators and the dot names refused, filePath joins the name as a single entry
    // directly under the folder.
    if (name->isEmpty() || name->contains(QLatin1Char('/')) || name->contains(QLatin1Char('\\'))
        || *name == QLatin1String(".") || *name == QLatin1String(".."))
        return false;
    for (const QChar c : *name) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace

ClassMyHtmlHelp::ClassMyHtmlHelp(QObject *parent) : QObject(parent) {}

ClassMyHtmlHelp::~ClassMyHtmlHelp()
{
    HHClose();
}

QString ClassMyHtmlHelp::CHMFile() const
{
    return m_chmFile;
}

void ClassMyHtmlHelp::setCHMFile(const QString &path)
{
    m_chmFile = path;
}

QString ClassMyHtmlHelp::defaultHelpFolder()
{
    return AppPaths::programFile(QStringLiteral("help"));
}

ClassMyHtmlHelp *ClassMyHtmlHelp::programHelp()
{
    return registered().data();
}

void ClassMyHtmlHelp::setProgramHelp(ClassMyHtmlHelp *help)
{
    registered() = help;
}

HelpViewer *ClassMyHtmlHelp::viewer() const
{
    return m_viewer.data();
}

bool ClassMyHtmlHelp::IsValidHelpFile(const QString &path) const
{
    const QFileInfo folder(path);
    // The path counts only when it is non-empty, is a directory, and holds ContentsTopic as a
    // regular file.
    if (!path.isEmpty() && folder.isDir()
        && QFileInfo(QDir(path).filePath(QLatin1String(ContentsTopic))).isFile())
        return true;
    ShowMessage(path + QStringLiteral(" is not a valid HTML Help file."), 48, ProgramTitle);
    return false;
}

void ClassMyHtmlHelp::HHDisplayTopicURL(QWidget *callingForm, const QString &topic)
{
    if (!IsValidHelpFile(m_chmFile))
        return;
    display(callingForm, topic);
}

void ClassMyHtmlHelp::HHDisplayContents(QWidget *callingForm)
{
    if (!IsValidHelpFile(m_chmFile))
        return;
    display(callingForm, QLatin1String(ContentsTopic));
}

void ClassMyHtmlHelp::display(QWidget *callingForm, const QString &topic)
{
    QString name;
    QString anchor;
    // A refused name and a name with no such file in the folder give the same message, which
    // quotes the topic as it was asked for.
    if (!splitTopic(topic, &name, &anchor)
        || !QFileInfo(QDir(m_chmFile).filePath(name)).isFile()) {
        ShowMessage(QStringLiteral("The help topic \"") + topic
                        + QStringLiteral("\" was not found in ") + m_chmFile + QLatin1Char('.'),
                    48, ProgramTitle);
        return;
    }
    // absoluteFilePath makes the URL absolute even when m_chmFile is relative. For example,
    // "Notes.htm#setup" becomes the file URL of Notes.htm with the fragment "setup".
    QUrl url = QUrl::fromLocalFile(QDir(m_chmFile).absoluteFilePath(name));
    if (!anchor.isEmpty())
        url.setFragment(anchor);

    // The viewer belongs to the window that asked, so a modal dialog's help
    // is not blocked by that dialog.
    QWidget *owner = callingForm ? callingForm->window() : nullptr;
    // Geometry is saved and restored so the moved viewer keeps its place. show() below is needed
    // because setParent hides the widget.
    if (m_viewer && m_viewer->parentWidget() != owner) {
        const QRect geometry = m_viewer->geometry();
        m_viewer->setParent(owner, Qt::Window);
        m_viewer->setGeometry(geometry);
    }
    if (!m_viewer) {
        m_viewer = new HelpViewer(m_chmFile, owner);
        // Closing the viewer deletes it; m_viewer then turns null, so the next display creates a
        // new viewer.
        m_viewer->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_viewer->showTopic(url);
    m_viewer->show();
    m_viewer->raise();
    m_viewer->activateWindow();
    // The topic is recorded and signalled as it was asked for, anchor included, and only after the
    // viewer has been shown.
    m_lastTopic = topic;
    emit topicShown(topic);
}

void ClassMyHtmlHelp::HHClose()
{
    if (m_viewer) {
        HelpViewer *viewer = m_viewer.data();
        // m_viewer is cleared first so that viewer() reports none at once, although the widget
        // lives until the event loop deletes it.
        m_viewer.clear();
        viewer->hide();
        viewer->deleteLater();
    }
}

void ShowHelpTopic(QWidget *callingForm, const QString &topic)
{
    ClassMyHtmlHelp *help = ClassMyHtmlHelp::programHelp();
    if (!help) {
        // The fallback is owned by the application object and is registered, so later calls reuse
        // it.
        help = new ClassMyHtmlHelp(QCoreApplication::instance());
        help->setCHMFile(ClassMyHtmlHelp::defaultHelpFolder());
        ClassMyHtmlHelp::setProgramHelp(help);
    }
    help->HHDisplayTopicURL(callingForm, topic);
}

void InstallHelpKey(QWidget *window, const QString &topic)
{
    InstallHelpKey(window, [window, topic] { ShowHelpTopic(window, topic); });
}

void InstallHelpKey(QWidget *window, const std::function<void()> &showHelp)
{
    // One shortcut is made per modifier. WidgetWithChildrenShortcut limits each one to this window
    // and its children.
    static const int modifiers[] = {0, Qt::SHIFT, Qt::CTRL, Qt::ALT};
    for (int modifier : modifiers) {
        auto *key = new QShortcut(QKeySequence(modifier | Qt::Key_F1), window);
        key->setContext(Qt::WidgetWithChildrenShortcut);
        // The window is the connection's context, so the connection ends when the window is
        // destroyed.
        QObject::connect(key, &QShortcut::activated, window, showHelp);
    }
}
