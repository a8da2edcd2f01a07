#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;
class HelpViewer;

// The program's one way to show help. The help is a folder of HTML topics in
// the program folder (help/), one topic per window, plus a contents page;
// CHMFile holds that folder's path. Topics open in our own viewer window,
// which belongs to the calling window so that it stays usable above a modal
// dialog that asked for it.
//
// Nothing here ever throws at a caller: a missing folder or topic is told to
// the user with a message and the call returns normally.
//
// The main window owns the instance (hHelp) and registers it with
// setProgramHelp(); windows show their topic with ShowHelpTopic(this, "X.htm").
class ClassMyHtmlHelp : public QObject
{
    Q_OBJECT
public:
    // The page HHDisplayContents shows.
    static constexpr const char *ContentsTopic = "Contents.htm";

    explicit ClassMyHtmlHelp(QObject *parent = nullptr);
    ~ClassMyHtmlHelp() override;

    // The help folder (the program folder followed by "/help").
    QString CHMFile() const;
    void setCHMFile(const QString &path);

    // Shows a topic ("Notes.htm", optionally with "#anchor") for the window.
    void HHDisplayTopicURL(QWidget *callingForm, const QString &topic);
    // Shows the contents page.
    void HHDisplayContents(QWidget *callingForm);
    // Closes every help viewer.
    void HHClose();

    // The viewer window while one is open, else nullptr.
    HelpViewer *viewer() const;
    // The topic shown last (as asked for), empty before the first.
    QString lastTopic() const { return m_lastTopic; }

    // The instance windows use; nullptr until the main window registers one.
    static ClassMyHtmlHelp *programHelp();
    static void setProgramHelp(ClassMyHtmlHelp *help);
    // The default help folder: the program folder's help/.
    static QString defaultHelpFolder();

signals:
    // A topic (or the contents page) was shown; carries the topic name.
    void topicShown(const QString &topic);

private:
    bool IsValidHelpFile(const QString &path) const;
    void display(QWidget *callingForm, const QString &topic);

    QString m_chmFile;
    QString m_lastTopic;
    QPointer<HelpViewer> m_viewer;
};

// Shows a window's help topic through the program's help object; when the
// main window has none registered, one for the default help folder is used.
void ShowHelpTopic(QWidget *callingForm, const QString &topic);

// Makes F1 anywhere in the window show its topic (the window sees the key
// before its controls).
void InstallHelpKey(QWidget *window, const QString &topic);
// The same with the window's own way of showing its topic (a catalog window
// asks its host).
void InstallHelpKey(QWidget *window, const std::function<void()> &showHelp);
