/*
 * Builds a help window around a QTextBrowser rooted at the help folder, with Contents, Back,
 * Forward and Close buttons above it. Every link click is intercepted here. Web and mail links go
 * to QDesktopServices. Any other link is resolved against the current page and loaded through
 * showTopic when it names a local file. Back and Forward follow the browser's history signals, and
 * setVisible places the window once, just before its first show.
 */
#include "ui/HelpViewer.h"

#include "ui/ClassMyHtmlHelp.h"
#include "platform/ProgramTitle.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

HelpViewer::HelpViewer(const QString &helpFolder, QWidget *parent)
    : QWidget(parent, Qt::Window), m_folder(helpFolder)
{
    setWindowTitle(ProgramTitle + QStringLiteral(" Help"));
    setObjectName(QStringLiteral("HelpViewer"));

    m_contents = new QPushButton(QStringLiteral("&Contents"), this);
    m_back = new QPushButton(QStringLiteral("&Back"), this);
    m_forward = new QPushButton(QStringLiteral("&Forward"), this);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    m_browser = new QTextBrowser(this);
    // The search path lets relative sources and images resolve inside the help folder.
    m_browser->setSearchPaths({helpFolder});
    // The viewer does not load linked style sheets itself.
    QFile css(QDir(helpFolder).filePath(QStringLiteral("dravix.css")));
    // A missing or unreadable sheet is skipped, and pages then show with the browser's own
    // defaults.
    if (css.open(QIODevice::ReadOnly | QIODevice::Text))
        m_browser->document()->setDefaultStyleSheet(QString::fromUtf8(css.readAll()));
    // Topic links stay in the viewer; web and mail links go to the desktop.
    m_browser->setOpenLinks(false);
    // Because setOpenLinks is false, nothing loads on a click unless this handler calls showTopic.
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")
            || url.scheme() == QLatin1String("mailto")) {
            QDesktopServices::openUrl(url);
            return;
        }
        // A relative link such as "b.htm" on the page /help/a.htm resolves to /help/b.htm. Targets
        // that are not local files are dropped.
        const QUrl target = m_browser->source().resolved(url);
        if (target.isLocalFile() && !target.toLocalFile().isEmpty())
            showTopic(target);
    });
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QPushButton::setEnabled);
    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_contents, &QPushButton::clicked, this, [this] {
        showTopic(QUrl::fromLocalFile(QDir(m_folder).filePath(QLatin1String(ClassMyHtmlHelp::ContentsTopic))));
    });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    // Both start disabled since the browser has no history yet; the history signals enable them
    // later.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_contents);
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);
    resize(720, 560);
}

void HelpViewer::setVisible(bool visible)
{
    // Placed before it first shows, so that the window manager puts the
    // frame (title bar included) where it is asked to: centred on the window
    // that asked (or its screen), and wholly on that screen where it fits.
    if (visible && !m_placed && !isVisible()) {
        // Set before any other check, so the window is placed at most once, even when no screen is
        // found.
        m_placed = true;
        const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
        QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            const QRect area = screen->availableGeometry();
            // A hidden owner gives no useful frame, so the window is then centred on the free area
            // of the screen.
            const QRect around = owner && owner->isVisible() ? owner->frameGeometry() : area;
            // The frame is not known yet: leave room for its borders and title bar.
            QRect frame(QPoint(0, 0), size() + FrameRoom);
            // With the default 720 by 560 size and FrameRoom of 16 by 40, the frame placed is 736
            // by 600.
            frame.moveCenter(around.center());
            // Right and bottom are clamped first, then left and top. A frame larger than the
            // screen therefore ends with its top-left corner on the screen, which keeps the title
            // bar reachable.
            frame.moveRight(qMin(frame.right(), area.right()));
            frame.moveBottom(qMin(frame.bottom(), area.bottom()));
            frame.moveLeft(qMax(frame.left(), area.left()));
            frame.moveTop(qMax(frame.top(), area.top()));
            move(frame.topLeft());
        }
    }
    QWidget::setVisible(visible);
}

void HelpViewer::showTopic(const QUrl &url)
{
    m_browser->setSource(url);
}

QUrl HelpViewer::source() const
{
    return m_browser->source();
}
