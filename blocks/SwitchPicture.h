#pragma once

#include <QCursor>
#include <QWidget>

// A transparent picture over a drawn switch that the user actuates with a
// double-click (or, for some switches, a single click). While it is offered
// it shows the hand pointer and, where the window gives one, its tooltip;
// setOffered(false) takes both away and it stops acting.
class SwitchPicture : public QWidget
{
    Q_OBJECT
public:
    static const QString &DefaultTooltip();   // "Double Click to Actuate Switch"

    SwitchPicture(const QString &name, const QCursor &handPointer, bool singleClick, QWidget *parent = nullptr);

    void setTooltipText(const QString &text);
    void setOffered(bool offered);
    bool offered() const { return m_offered; }

signals:
    void actuated();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QCursor m_hand;
    QString m_tooltip;
    bool m_singleClick = false;
    bool m_offered = true;
};
