/*
 * Turns a left click on a transparent widget into the actuated signal, but only while it is
 * offered. The click is a press or a double-click, as chosen at construction. setOffered and
 * setTooltipText keep the cursor and the tooltip in step with the offered state.
 */
#include "blocks/SwitchPicture.h"

#include <QMouseEvent>

const QString &SwitchPicture::DefaultTooltip()
{
    // Built once, on the first call.
    static const QString text = QStringLiteral("Double Click to Actuate Switch");
    return text;
}

SwitchPicture::SwitchPicture(const QString &name, const QCursor &handPointer, bool singleClick, QWidget *parent)
    : QWidget(parent), m_hand(handPointer), m_singleClick(singleClick)
{
    setObjectName(name);
    setAttribute(Qt::WA_NoSystemBackground);
    // Starts offered with the hand cursor. The tooltip stays empty until setTooltipText gives one.
    setOffered(true);
}

void SwitchPicture::setTooltipText(const QString &text)
{
    m_tooltip = text;
    // Reapplies the state so the new text shows only while the picture is offered.
    setOffered(m_offered);
}

void SwitchPicture::setOffered(bool offered)
{
    m_offered = offered;
    if (offered)
        setCursor(m_hand);
    else
        unsetCursor();
    setToolTip(offered ? m_tooltip : QString());
}

void SwitchPicture::mousePressEvent(QMouseEvent *event)
{
    if (m_singleClick && event->button() == Qt::LeftButton && m_offered)
        emit actuated();
}

void SwitchPicture::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double-click on a single-click picture has already acted on its press.
    if (!m_singleClick && event->button() == Qt::LeftButton && m_offered)
        emit actuated();
}
