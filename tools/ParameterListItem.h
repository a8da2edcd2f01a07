#pragma once

#include <QTreeWidgetItem>

// One row of the parameter list: its tag, what the refresh last showed in
// it (so that a tick in which nothing changed formats nothing), and a sort
// by the column's text regardless of case.
class ParameterListItem : public QTreeWidgetItem
{
public:
    explicit ParameterListItem(int tag) : m_tag(tag) {}

    int tag() const { return m_tag; }

    // The colour of the row's text as 0x00BBGGRR.
    quint32 color() const { return m_color; }
    void setColor(quint32 color) { m_color = color; }

    // Whether the Value cell already shows this value with these attributes.
    bool showsValue(qint32 value, qint32 attributes) const
    {
        return m_hasValue && value == m_value && attributes == m_attributes;
    }
    void setShownValue(qint32 value, qint32 attributes)
    {
        m_value = value;
        m_attributes = attributes;
        m_hasValue = true;
    }

    // The state whose text the tooltip shows; -1 before the first refresh.
    qint32 state() const { return m_state; }
    void setState(qint32 state) { m_state = state; }

    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return QString::compare(text(column), other.text(column), Qt::CaseInsensitive) < 0;
    }

private:
    int m_tag;
    quint32 m_color = 0;
    qint32 m_value = 0;
    qint32 m_attributes = 0;
    bool m_hasValue = false;
    qint32 m_state = -1;
};
