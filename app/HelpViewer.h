#pragma once

#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QPushButton;

// The help window: a browser over the help folder with Contents, Back and
// Forward. Links to other topics open in it; web links go to the desktop's
// browser.
class HelpViewer : public QWidget
{
    Q_OBJECT
public:
    explicit HelpViewer(const QString &helpFolder, QWidget *parent = nullptr);

    void showTopic(const QUrl &url);
    QUrl source() const;
    QTextBrowser *browser() const { return m_browser; }

private:
    QString m_folder;
    QTextBrowser *m_browser = nullptr;
    QPushButton *m_contents = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_forward = nullptr;
};
