#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QScrollArea;

// Three example step responses of one loop side by side (underdamped,
// overdamped, critically damped), so that the user can tell which kind the
// tuning wizard's recording shows. Scroll bars appear only when the window
// is too small for the strip of pictures.
class FormExampleWaveforms : public QDialog
{
    Q_OBJECT
public:
    // loop: 0 current, 1 field, 2 velocity (the tuning wizard's choice).
    explicit FormExampleWaveforms(int loop, QWidget *parent = nullptr);

    // The loop's title ("Field Loop Waveform Examples").
    static QString loopTitle(int loop);
    // The resource names of the loop's pictures, underdamped, overdamped,
    // critically damped ("f_loop_ud", ...).
    static QStringList pictureNames(int loop);
    // A picture by name, looked up without regard to case; null when unknown.
    static QImage picture(const QString &name);

    QScrollArea *viewport() const { return m_viewport; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ArrangeScrollBars();

    QScrollArea *m_viewport = nullptr;
};
