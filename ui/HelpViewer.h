#pragma once

#include <QSize>
#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QPushButton;

// The help window: a browser over the help folder with Contents, Back and
// Forward. Links to other topics open in it; web links go to the desktop's
// browser. It opens centred on the window that asked, kept inside that
// window's screen, and Esc closes it.
class HelpViewer : public QWidget
{
    Q_OBJECT
public:
    explicit HelpViewer(const QString &helpFolder, QWidget *parent = nullptr);

    void showTopic(const QUrl &url);
    QUrl source() const;
    QTextBrowser *browser() const { return m_browser; }

    void setVisible(bool visible) override;

private:
    static constexpr QSize FrameRoom{16, 40};
    QString m_folder;
    bool m_placed = false;
    QTextBrowser *m_browser = nullptr;
    QPushButton *m_contents = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_forward = nullptr;
};
