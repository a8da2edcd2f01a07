/*
 * Checks the block catalog's window descriptions against the factory table read from presets.csv,
 * without opening any window. initTestCase fills two tag-keyed maps, one for the block and one for
 * the parameter name, and the row test compares every tagged row of every instance against them.
 * The other tests check that row names are unique and findable, that switch pictures and display
 * order resolve to the named rows, that block names map back to windows, and that instance ranges,
 * captions and first tags match. They also check that there are 31 windows with distinct forms,
 * help topics and menu items, and that the show-all order is fixed.
 */
#include "blocks/BlockCatalog.h"

#include "common/TestSupport.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QtTest>

// The catalog's facts checked against the factory table and against each
// other; no window is opened.
class TestBlockCatalog : public QObject
{
    Q_OBJECT

    QHash<int, QString> m_blockOfTag;
    // Both maps are keyed by column 0's tag: this one holds column 1 (the name), and m_blockOfTag
    // holds column 2 (the block). A repeated tag keeps the later row's values.
    QHash<int, QString> m_nameOfTag;

    // The block a window's tags belong to in the factory table.
    static QString blockOf(const BlockDescription &s, int instance)
    {
        // Numbered windows use the instance caption, such as "Analog Input 5". The date/time and
        // internal-links forms are named differently in the factory table, and every other window
        // uses its blockName.
        if (s.numbered)
            return s.captionOf(instance);
        if (s.formName == QLatin1String("FormDateTime"))
            return QStringLiteral("Date/Time");
        if (s.formName == QLatin1String("FormInternalLinks"))
            return QStringLiteral("Internal Links");
        return s.blockName;
    }

private slots:
    void initTestCase()
    {
        QFile csv(TestSupport::sourceDir() + QStringLiteral("/resources/presets.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly | QIODevice::Text));
        bool header = true;
        while (!csv.atEnd()) {
            const QString line = QString::fromUtf8(csv.readLine());
            // Lines starting with '#' are skipped wherever they appear; the first line that is not
            // skipped is the header.
            if (line.startsWith(QLatin1Char('#')))
                continue;
            if (header) {
                header = false;
                continue;
            }
            // Split on every comma with no quoting, so column 0 is the tag, 1 the name and 2 the
            // block.
            const QStringList f = line.split(QLatin1Char(','));
            m_blockOfTag.insert(f.at(0).toInt(), f.at(2));
            m_nameOfTag.insert(f.at(0).toInt(), f.at(1));
        }
        // More than 500 tags shows the real table was read, not an empty or wrong file.
        QVERIFY(m_blockOfTag.size() > 500);
    }

    // Every row's tag belongs to the window's block, or to the block the row
    // says it is shown from; and its caption is the factory table's name for
    // that tag, or the end of it ("Polarity" for "Analog Input 1 Polarity").
    // A row given the wrong tag (two tags swapped in an entry) fails here.
    void rows_show_the_tags_their_captions_name()
    {
        // Captions the windows spell otherwise than the factory table.
        QHash<QString, QString> spelled = {{"FormVelocityLoop 194", "AFB"}};
        // Internal links alternate tags: for k = 1 the source is tag 366 and the destination 367;
        // for k = 20 they are 404 and 405.
        for (int k = 1; k <= 20; ++k) {
            spelled.insert(QStringLiteral("FormInternalLinks %1").arg(364 + 2 * k), QStringLiteral("Source %1").arg(k));
            spelled.insert(QStringLiteral("FormInternalLinks %1").arg(365 + 2 * k), QStringLiteral("Destination %1").arg(k));
        }
        QStringList wrong;
        for (const BlockDescription &s : BlockCatalog::all()) {
            // An unnumbered window runs once, with n = 0; a numbered one runs over its instance
            // range.
            for (int n = s.numbered ? s.firstInstance : 0; n <= (s.numbered ? s.lastInstance : 0); ++n) {
                // Rows after lastTaggedRow have no tag and are not checked.
                for (int row = 0; row <= s.lastTaggedRow(); ++row) {
                    const BlockRowDescription &r = s.rows.at(row);
                    const int tag = s.rowTag(row, n);
                    const QString key = s.formName + QLatin1Char(' ') + QString::number(tag);
                    // A row naming its own block overrides the window's block.
                    const QString block = r.block.isEmpty() ? blockOf(s, n) : r.block;
                    if (m_blockOfTag.value(tag) != block)
                        wrong << key + QStringLiteral(" in block ") + m_blockOfTag.value(tag);
                    const QString name = m_nameOfTag.value(tag);
                    // The space in the suffix test means "Polarity" matches "Analog Input 1
                    // Polarity" but not a name ending in "XPolarity".
                    const bool named = spelled.contains(key) ? spelled.value(key) == r.caption
                                                             : name == r.caption || name.endsWith(QLatin1Char(' ') + r.caption);
                    if (!named)
                        wrong << key + QStringLiteral(" captioned \"") + r.caption + QStringLiteral("\" is ") + name;
                }
            }
        }
        // Mismatches are collected rather than failing at the first one, so a single run lists
        // them all.
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
    }

    // A window's code reaches its rows by name: every row has one, and no two
    // rows of a window share it.
    void every_row_has_a_name_of_its_own()
    {
        for (const BlockDescription &s : BlockCatalog::all()) {
            QSet<QString> names;
            for (int row = 0; row < s.rows.size(); ++row) {
                const QString &name = s.rows.at(row).name;
                QVERIFY2(!name.isEmpty(), qPrintable(s.formName));
                QVERIFY2(!names.contains(name), qPrintable(s.formName + QLatin1Char(' ') + name));
                names << name;
                // rowIndex must return exactly the row's position, and -1 for a name no row has.
                QCOMPARE(s.rowIndex(name), row);
            }
            QCOMPARE(s.rowIndex(u"No Such Row"), -1);
        }
        // The order rows stand in is given by name too.
        const BlockDescription *logic = BlockCatalog::find(QStringLiteral("FormFaultLogic"));
        // Display order is a list of row indices; here its first and last entries resolve to these
        // names.
        QCOMPARE(logic->rows.at(logic->displayOrder().first()).name, QStringLiteral("Field Loss Level"));
        QCOMPARE(logic->rows.at(logic->displayOrder().last()).name, QStringLiteral("External Fault"));
    }

    void switch_pictures_follow_the_names_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("row");
        QTest::newRow("ramp bypass") << "FormAccelDecel" << "Image1(0)" << "Ramp Bypass";
        QTest::newRow("open loop") << "FormCurrentLoop" << "Image1" << "Open Loop Arm Select";
        QTest::newRow("digital status") << "FormDigitalInputs" << "Image1" << "Status";
        QTest::newRow("max speeds") << "FormVelocityLoop" << "Image3" << "Ind. Max Speeds";
    }
    // Every picture with the given name must point at the expected row, and found makes sure at
    // least one such picture exists.
    void switch_pictures_follow_the_names()
    {
        QFETCH(QString, form);
        QFETCH(QString, picture);
        const BlockDescription *s = BlockCatalog::find(form);
        QVERIFY(s);
        bool found = false;
        for (const SwitchPictureDescription &p : s->switchPictures) {
            if (p.name != picture)
                continue;
            found = true;
            QTEST(s->rows.at(p.row).name, "row");
        }
        QVERIFY(found);
    }

    void every_block_name_opens_its_window()
    {
        const QSet<QString> noWindow = {"Internal Links", "Date/Time"};
        for (const QString &block : QSet<QString>(m_blockOfTag.cbegin(), m_blockOfTag.cend())) {
            const BlockCatalog::Instance i = BlockCatalog::forBlockName(block);
            // The != acts as exclusive or: a block opens a window exactly when it is not in
            // noWindow.
            QVERIFY2(i.isValid() != noWindow.contains(block), qPrintable(block));
            // A round trip: the instance found for a block name must give that same name back
            // through blockOf.
            if (i.isValid())
                QCOMPARE(blockOf(*i.desc, i.number), block);
        }
        QVERIFY(!BlockCatalog::forBlockName(QStringLiteral("aux params")).isValid());
        // Digital inputs stop before 8, so this name lies outside the instance range.
        QVERIFY(!BlockCatalog::forBlockName(QStringLiteral("Digital Input 8")).isValid());
        QVERIFY(!BlockCatalog::forBlockName(QString()).isValid());
    }

    void instances_and_captions_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("instance");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("firstTag");
        QTest::newRow("digital input 3") << "FormDigitalInputs" << 3 << true << "Digital Input 3" << 3;
        QTest::newRow("digital input 8") << "FormDigitalInputs" << 8 << false << "" << 0;
        QTest::newRow("digital input 0") << "FormDigitalInputs" << 0 << false << "" << 0;
        QTest::newRow("analog input 5") << "FormAnalogInputs" << 5 << true << "Analog Input 5" << 27;
        QTest::newRow("relay output 2") << "FormRelayOutputs" << 2 << true << "Relay Output 2" << 70;
        QTest::newRow("analog output 2") << "FormAnalogOutputs" << 2 << true << "Analog Output 2" << 82;
        // Threshold instances 0 and 1 are captioned A and B, and their first tags, 177 and 183,
        // lie six apart.
        QTest::newRow("threshold A") << "FormThresholds" << 0 << true << "Threshold A" << 177;
        QTest::newRow("threshold B") << "FormThresholds" << 1 << true << "Threshold B" << 183;
        QTest::newRow("threshold 2") << "FormThresholds" << 2 << false << "" << 0;
        QTest::newRow("aux") << "FormAux" << 0 << true << "Auxillary Parameters" << 115;
        QTest::newRow("general") << "FormGeneralParams" << 0 << true << "General Parameters" << 472;
        QTest::newRow("single asked with a number") << "FormAux" << 1 << false << "" << 0;
    }
    void instances_and_captions()
    {
        QFETCH(QString, form);
        QFETCH(int, instance);
        QFETCH(bool, exists);
        const BlockDescription *s = BlockCatalog::find(form);
        QVERIFY(s);
        QCOMPARE(s->hasInstance(instance), exists);
        // An instance that does not exist has no caption or tag to check.
        if (!exists)
            return;
        QTEST(s->captionOf(instance), "caption");
        QTEST(s->rowTag(0, instance), "firstTag");
    }

    void thirty_one_windows_with_their_own_help()
    {
        QCOMPARE(BlockCatalog::all().size(), 31);
        QSet<QString> forms, topics, items;
        for (const BlockDescription &s : BlockCatalog::all()) {
            forms << s.formName;
            topics << s.helpTopic;
            items << s.menuName;
            QVERIFY2(s.helpTopic.endsWith(QLatin1String(".htm")), qPrintable(s.formName));
            QVERIFY2(!s.rows.isEmpty(), qPrintable(s.formName));
            // A window has a link label exactly when its linkIcon flag is set.
            QCOMPARE(s.hasLinkLabel(), s.linkIcon);
            for (const SwitchPictureDescription &p : s.switchPictures)
                QVERIFY2(p.row <= s.lastTaggedRow(), qPrintable(s.formName + p.name));
            // Every prefix of the menu path needs a submenu name; a path of length 2 checks mid(0,
            // 1) and mid(0, 2).
            for (int k = 1; k <= s.menuPath.size(); ++k)
                QVERIFY2(!BlockCatalog::subMenuName(s.menuPath.mid(0, k)).isEmpty(), qPrintable(s.formName));
        }
        // Three sets of size 31 mean no two windows share a form, a help topic or a menu item.
        QCOMPARE(forms.size(), 31);
        QCOMPARE(topics.size(), 31);
        QCOMPARE(items.size(), 31);
    }

    void show_all_order()
    {
        QStringList order;
        // Each entry is captioned by its own instance, which is why numbered windows appear as,
        // for example, "Analog Input 1".
        for (const BlockCatalog::Instance &i : BlockCatalog::showAllOrder())
            order << i.desc->captionOf(i.number);
        QCOMPARE(order, QStringList({"Accel/Decel", "Analog Input 1", "Analog Output 1", "Auxillary Parameters", "Aux PI",
                                     "Calibration", "Current Loop", "Date/Time", "Diagnostics", "Digital Input 1",
                                     "Fault Log", "Fault Logic", "Field Loop", "Frequency/Digital Output",
                                     "Frequency Input 1", "Internal Links", "Min/Max", "MOP (Motor Operated Pot)",
                                     "Relay Output 1", "Setpoints", "Setpoint Sum", "Start/Stop Logic", "System",
                                     "Threshold B", "Timer", "Velocity Loop", "Zero Speed Logic"}));
    }
};

QTEST_MAIN(TestBlockCatalog)
#include "tst_blockcatalog.moc"
