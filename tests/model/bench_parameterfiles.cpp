/*
 * Times saving, loading and reading back the Settings table of a parameter file made from a
 * 501-tag table whose rows each have their own limits and values. initTestCase installs that table
 * and saves the file once, so the load and read cases have a file whatever order they run in; the
 * save cases overwrite the same file. measure repeats an operation a fixed number of times, prints
 * wall-clock and processor medians, and fails when the wall median reaches 100 ms. The save and
 * load cases also run under QBENCHMARK, and cleanup fails any case that left a message behind.
 */
#include "model/ClassOrvanta.h"
#include "model/ParameterFiles.h"
#include "platform/MessageService.h"

#include "common/PresetsFixture.h"
#include "common/TestSupport.h"

#include <QtTest>

#include <algorithm>
#include <ctime>
#include <memory>

// Loading and saving a parameter file of a full-size table (501 tags).
// Besides QtTest's figures, each case prints the median and the slowest of
// a fixed number of runs, and fails when the median reaches 100 ms.
class BenchParameterFiles : public QObject
{
    Q_OBJECT

private:
    static constexpr int Tags = 501;
    static constexpr int Runs = 50;
    // Held by pointer so that the table can be installed in initTestCase and dropped in
    // cleanupTestCase.
    std::unique_ptr<PresetsFixture::ScopedPresets> m_presets;
    QTemporaryDir m_dir;
    QString m_file;

    // Wall-clock time is what the user waits for; the processor time of the
    // process shows how much of it is ours when the machine is busy.
    template <typename F>
    void measure(const char *what, F run)
    {
        QVector<double> wall;
        QVector<double> cpu;
        for (int i = 0; i < Runs; ++i) {
            QElapsedTimer timer;
            const std::clock_t c0 = std::clock();
            timer.start();
            // A failed run returns from measure at once, so no figures are printed for that
            // operation.
            QVERIFY(run());
            wall << timer.nsecsElapsed() / 1.0e6;
            // std::clock counts processor ticks; multiplying by 1000 and dividing by
            // CLOCKS_PER_SEC gives milliseconds, the same unit as the wall time.
            cpu << double(std::clock() - c0) * 1000.0 / CLOCKS_PER_SEC;
        }
        std::sort(wall.begin(), wall.end());
        std::sort(cpu.begin(), cpu.end());
        // Both lists are sorted ascending. With 50 runs the median is the element at index 25, and
        // first and last are the fastest and slowest.
        const double median = wall[wall.size() / 2];
        qInfo("%s of %d tags: wall median %.2f ms (fastest %.2f, slowest %.2f), processor median %.2f ms, %d runs",
              what, Tags, median, wall.first(), wall.last(), cpu[cpu.size() / 2], Runs);
        QVERIFY2(median < 100.0, what);
    }

private slots:
    void initTestCase()
    {
        TestSupport::isolateUserFiles();
        MessageService::setScriptedAnswers({});
        QVector<PresetsFixture::Row> rows = PresetsFixture::plainRows(Tags);
        for (int t = 0; t < Tags; ++t) {
            // Each row gets different contents, so a save has something distinct to write for
            // every tag. For example, tag 60 spans -60 to 1060, with preset and value 10.
            rows[t].min = -t;
            rows[t].max = 1000 + t;
            rows[t].preset = t % 50;
            rows[t].value = t % 50;
        }
        m_presets = std::make_unique<PresetsFixture::ScopedPresets>(rows);
        m_file = m_dir.filePath(QStringLiteral("bench.Orva"));
        ClassOrvanta device;
        device.setNetworkAddress(1);
        // The file that the load and read cases use is written here, before any case runs.
        QVERIFY(ParameterFiles::Save(device, m_file));
    }

    void cleanupTestCase()
    {
        m_presets.reset();
    }

    void saveTimes()
    {
        ClassOrvanta device;
        device.setNetworkAddress(1);
        measure("save", [&] { return ParameterFiles::Save(device, m_file); });
    }

    void loadTimes()
    {
        ClassOrvanta device;
        measure("load", [&] { return ParameterFiles::Load(device, m_file); });
    }

    void readSettingsTableTimes()
    {
        QVector<ParameterFiles::SettingsRecord> records;
        measure("read of the Settings table", [&] { return ParameterFiles::ReadSettingsTable(m_file, records); });
        // One record is expected for each of the 501 tags.
        QCOMPARE(records.size(), Tags);
    }

    void save()
    {
        ClassOrvanta device;
        device.setNetworkAddress(1);
        // QBENCHMARK picks its own number of repetitions. The result of Save is not checked here;
        // only measure checks results.
        QBENCHMARK {
            ParameterFiles::Save(device, m_file);
        }
    }

    void load()
    {
        ClassOrvanta device;
        QBENCHMARK {
            ParameterFiles::Load(device, m_file);
        }
    }

    void cleanup()
    {
        // Every case must finish without having shown any message.
        QVERIFY(MessageService::records().isEmpty());
    }
};

QTEST_GUILESS_MAIN(BenchParameterFiles)
#include "bench_parameterfiles.moc"
