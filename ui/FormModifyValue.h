#pragma once

#include <QDialog>
#include <QVariant>

class ClassOrvantas;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The one dialog through which a user changes a parameter's value by hand.
// It lays itself out by the parameter's unit type (a list of parameters for a
// selector, option buttons for an enumeration, or a number with its limits),
// tests the entry and hands the accepted scaled value back; the caller
// writes it. Callers that keep a value of their own drive it through its
// public members: set ParamTag, DeviceType and Device, call SetupForm, show
// it modally, then read Cancel and NewParamValue.
class FormModifyValue : public QDialog
{
    Q_OBJECT
public:
    bool Cancel = false;
    qint32 NewParamValue = 0;
    ClassOrvantas *DeviceType = nullptr;
    QVariant Device;
    qint16 ParamTag = 0;
    void SetupForm(qint32 CurrentValue);

    explicit FormModifyValue(QWidget *owner = nullptr);

    // The layouts by unit type.
    enum Layout { ParameterList, Options, Numeric };
    static Layout LayoutOf(int unitType);
    static QString CaptionOf(int unitType);
    Layout layout() const { return m_layout; }

    QComboBox *ComboParameterSelect = nullptr;
    QRadioButton *Option1[5] = {};
    QLineEdit *TextValue[3] = {};
    QLabel *LabelValue[3] = {};
    QLabel *LabelUnits[3] = {};
    QPushButton *CommandOK = nullptr;
    QPushButton *CommandCancel = nullptr;

public slots:
    void CommandOK_Click();
    void reject() override;   // Cancel, Esc and the close box

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void accept(qint32 value);
    void focusEntry();
    QString m_entered;
    Layout m_layout = Numeric;
};
