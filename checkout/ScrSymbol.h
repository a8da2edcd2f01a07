#pragma once

#include <QWidget>

// One element of the SCR window's bridge drawings: a thyristor (with its
// gate) or a diode, its triangle pointing up (conducting upwards) or down.
// A left click released on it is a click.
class ScrSymbol : public QWidget
{
    Q_OBJECT
public:
    enum Kind { Thyristor, Diode };
    static constexpr int SymbolWidth = 26;
    static constexpr int SymbolHeight = 36;

    ScrSymbol(Kind kind, bool pointingUp, QWidget *parent = nullptr);
    Kind kind() const { return m_kind; }
    bool pointingUp() const { return m_up; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Kind m_kind;
    bool m_up;
};
