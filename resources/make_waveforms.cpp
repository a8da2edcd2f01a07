// Draws the example step responses of the loop-tuning wizard: one 320x256
// 1-bit oscilloscope screen per line of the description file, saved as PNG
// under the upper-case name of the line ("C_LOOP_UD.png").
//
//   make_waveforms DESCRIPTION OUTDIR

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QTextStream>
#include <cmath>
#include <cstdio>

namespace {

// Reads a description file and draws one oscilloscope screen per usable line. Each line holds six
// space-separated fields: a name, milliseconds per division, damping, natural frequency, and the
// step's on and off positions in divisions. draw() puts a dotted graticule, a reference pulse and
// the second-order response to that pulse on a black RGB image. It then reduces the image to two
// colours, black and green. main() saves each screen as the upper-cased name plus ".png" in the
// output directory and stops at the first bad line or failed write. The exit status is 2 for wrong
// arguments and 1 for every other failure, including a file that describes no screen.
constexpr int Width = 320;
constexpr int Height = 256;
constexpr int Divisions = 10;   // across
constexpr int Rows = 8;         // down
// Pixels per division: 320 / 10 = 32, so the 8 rows also span 8 × 32 = 256 pixels, the full
// height.
constexpr double Division = Width / double(Divisions);

struct Screen {
    QString name;
    double msPerDivision = 0;
    double damping = 0;
    double omega = 0;   // natural frequency, rad/s
    double stepOn = 0;  // divisions
    double stepOff = 0;
};

// The unit step response of a second-order system tau seconds after the step.
double stepResponse(double tau, double zeta, double omega)
{
    // Before the step the output is 0, which makes the difference of two step responses in draw()
    // a pulse.
    if (tau <= 0)
        return 0;
    // Underdamped case: a decaying oscillation at the damped frequency omega·sqrt(1 − zeta²). At
    // tau = 0 it gives 1 − 1·(1 + 0) = 0, so the curve starts continuously from 0.
    if (zeta < 1) {
        const double root = std::sqrt(1 - zeta * zeta);
        const double wd = omega * root;
        return 1 - std::exp(-zeta * omega * tau) * (std::cos(wd * tau) + zeta / root * std::sin(wd * tau));
    }
    if (zeta == 1)
        return 1 - std::exp(-omega * tau) * (1 + omega * tau);
    // Overdamped case: two real negative poles s1 and s2. At tau = 0, 1 + (s2 − s1)/(s1 − s2) = 0,
    // matching the other branches.
    const double root = std::sqrt(zeta * zeta - 1);
    const double s1 = -omega * (zeta - root);
    const double s2 = -omega * (zeta + root);
    return 1 + (s2 * std::exp(s1 * tau) - s1 * std::exp(s2 * tau)) / (s1 - s2);
}

QImage draw(const Screen &s)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    // The graticule: dotted division lines, the frame solid.
    p.setPen(QPen(Qt::white, 1));
    for (int i = 1; i < Divisions; ++i)
        for (int y = 0; y < Height; y += 4)
            p.drawPoint(QPointF(i * Division, y));
    for (int j = 1; j < Rows; ++j)
        for (int x = 0; x < Width; x += 4)
            p.drawPoint(QPointF(x, j * Division));
    p.drawRect(0, 0, Width - 1, Height - 1);

    // Trace 1: the reference step, low at 3 divisions, high at 1.
    p.setPen(QPen(Qt::white, 2));
    // Step times in pixels. For example, stepOn 2 puts the rising edge at x = 64.
    const double on = s.stepOn * Division;
    const double off = s.stepOff * Division;
    // The pulse is low at y = 96 and high at y = 32. It runs from x = 1 to Width − 2 so it stays
    // inside the frame.
    p.drawPolyline(QPolygonF{{1, 3 * Division}, {on, 3 * Division}, {on, 1 * Division}, {off, 1 * Division},
                             {off, 3 * Division}, {Width - 2.0, 3 * Division}});

    // Trace 2: the feedback, at rest at 7 divisions, settled at 5.
    QPolygonF trace;
    // For example, 10 ms per division gives 0.01 / 32 = 0.0003125 s per pixel.
    const double secondsPerPixel = s.msPerDivision / 1000.0 / Division;
    for (int x = 1; x < Width - 1; ++x) {
        const double t = x * secondsPerPixel;
        // The response to the pulse is the response to a step at "on" minus the response to a step
        // at "off" (superposition).
        const double level = stepResponse(t - on * secondsPerPixel, s.damping, s.omega)
                             - stepResponse(t - off * secondsPerPixel, s.damping, s.omega);
        // Level 0 plots at y = 224 (row 7) and level 1 at y = 160 (row 5), so overshoot rises
        // toward row 4.
        trace << QPointF(x, 7 * Division - 2 * Division * level);
    }
    p.drawPolyline(trace);
    p.end();

    // Threshold conversion turns each pixel into one of two palette indices. Which index the black
    // background gets is not fixed, so the next lines look it up.
    QImage mono = image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    // One colour on black: the background's index black, the other green.
    const int background = mono.pixelIndex(3, 3);
    QList<QRgb> colours(2);
    colours[background] = qRgb(0, 0, 0);
    colours[1 - background] = qRgb(0, 230, 0);
    mono.setColorTable(colours);
    return mono;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_waveforms DESCRIPTION OUTDIR\n");
        return 2;
    }
    QFile description(QString::fromLocal8Bit(argv[1]));
    if (!description.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "make_waveforms: cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    // The result is not checked. A directory that cannot be made shows up as a failed save below.
    QDir().mkpath(out.path());
    QTextStream in(&description);
    int count = 0;
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Counted before skipping blanks and comments, so error messages give the line's real
        // position in the file.
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Only spaces separate fields. A tab inside a line stays in a field and makes its number
        // fail to parse.
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        Screen s;
        bool ok = f.size() == 6;
        if (ok) {
            s.name = f.at(0);
            bool a = false, b = false, c = false, d = false, e = false;
            s.msPerDivision = f.at(1).toDouble(&a);
            s.damping = f.at(2).toDouble(&b);
            s.omega = f.at(3).toDouble(&c);
            s.stepOn = f.at(4).toDouble(&d);
            s.stepOff = f.at(5).toDouble(&e);
            // Step positions may be any number. The other three must be positive, so stepResponse
            // never sees zero damping or frequency.
            ok = a && b && c && d && e && s.msPerDivision > 0 && s.damping > 0 && s.omega > 0;
        }
        if (!ok) {
            std::fprintf(stderr, "make_waveforms: %s line %d is not NAME MS DAMPING RAD/S ON OFF\n", argv[1], lineNumber);
            return 1;
        }
        // Names differing only in case map to the same file, and the later line overwrites it.
        const QString path = out.filePath(s.name.toUpper() + QStringLiteral(".png"));
        if (!draw(s).save(path, "PNG")) {
            std::fprintf(stderr, "make_waveforms: cannot write %s\n", qPrintable(path));
            return 1;
        }
        ++count;
    }
    if (count == 0) {
        std::fprintf(stderr, "make_waveforms: %s describes no screen\n", argv[1]);
        return 1;
    }
    return 0;
}
