/*
 * Reads the upgrade's firmware and menu files from the program's Firmware folder into one byte
 * image erased to 0xFF, and reports each failure as a message. LoadImageFile picks the reader by
 * the file's first byte. After an Intel HEX read, the data count and the positions already written
 * are checked before a word count and a 16-bit sum are placed. The image and the bit array of
 * written positions persist across loads on one loader. loadAll uses this to feed several files
 * into one image in order, and hands the image out only when all of them load.
 */
#include "firmware/FirmwareImageLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "firmware/HexFileFunctions.h"
#include "model/Global.h"
#include "platform/AppError.h"
#include "platform/AppPaths.h"
#include "platform/MessageService.h"

namespace {

constexpr int Critical = MessageService::Critical;
constexpr int Exclamation = MessageService::Exclamation;

// An entry of `folder` named `name` without regard to case; empty when none.
QString entryIgnoringCase(const QString &folder, const QString &name)
{
    // Hidden entries are listed too; the first whose name matches without regard to case wins.
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(entry);
    return QString();
}

} // namespace

const QString &FirmwareImageLoader::MessageTitle()
{
    static const QString title = QStringLiteral("Upgrade Orva Firmware");
    return title;
}

const QString &FirmwareImageLoader::FirmwareFileName()
{
    static const QString name = QStringLiteral("B90416.hex");
    return name;
}

const QStringList &FirmwareImageLoader::MenuFileNames()
{
    static const QStringList names = {
        QStringLiteral("e2output.hex"), QStringLiteral("e2pg-output.hex"), QStringLiteral("e2sn-output.hex"),
        QStringLiteral("e2mv-output.hex"), QStringLiteral("e2Misc-output.hex"),
    };
    return names;
}

QString FirmwareImageLoader::FirmwareFilePath(const QString &name)
{
    const QString program = AppPaths::programFolder();
    const QString exact = program + QStringLiteral("/Firmware/") + name;
    if (QFileInfo::exists(exact))
        return exact;
    QString folder = program + QStringLiteral("/Firmware");
    // A folder whose name differs only in case is looked for only when no folder has the exact
    // name.
    if (!QFileInfo(folder).isDir())
        folder = entryIgnoringCase(program, QStringLiteral("Firmware"));
    if (folder.isEmpty())
        return exact;
    const QString found = entryIgnoringCase(folder, name);
    return found.isEmpty() ? exact : found;
}

// m_loaded holds one clear bit per image byte; the readers are given it to mark the bytes their
// data write.
FirmwareImageLoader::FirmwareImageLoader() : m_image(ImageSize, char(0xFF)), m_loaded(ImageSize) {}

// Shows "<path> not found." as a critical message and gives true when there is no such file, so
// the caller stops.
bool FirmwareImageLoader::fileMissing(const QString &path) const
{
    if (FileExists(path))
        return false;
    ShowMessage(path + QStringLiteral(" not found."), Critical, MessageTitle());
    return true;
}

bool FirmwareImageLoader::readWith(const QString &path, qint32 *count, const std::function<qint32(QFile &)> &read)
{
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(AppError::SubscriptOutOfRange, QStringLiteral("cannot open it: %1").arg(file.errorString()));
        *count = read(file);
    } catch (const AppError &e) {
        ShowMessage(QStringLiteral("%1, %2.").arg(path, e.description()), Exclamation, MessageTitle());
        return false;
    }
    return true;
}

bool FirmwareImageLoader::LoadImageFile(const QString &path)
{
    if (fileMissing(path))
        return false;
    char first = 0;
    qint32 ignored = 0;
    // Only the first byte decides; an empty file leaves `first` at 0 and is read as Intel HEX.
    if (!readWith(path, &ignored, [&first](QFile &file) { return qint32(file.getChar(&first)); }))
        return false;
    return first == '-' ? LoadRecordImage(path) : LoadHexImage(path);
}

bool FirmwareImageLoader::LoadHexImage(const QString &path)
{
    if (fileMissing(path))
        return false;
    // The loader never clears m_image or m_loaded between loads, so files loaded one after another
    // on one loader share the image.
    qint32 count = 0;
    if (!readWith(path, &count, [this](QFile &file) {
            return HexFileFunctions::ReadIntelHexFile(file, m_image, HexBase, &m_loaded);
        }))
        return false;
    // The result is either the number of data bytes or one of the reader's error codes, and each
    // code gets its own critical message.
    switch (count) {
    case HexFileFunctions::InvalidHexFile:
        ShowMessage(QStringLiteral("Invalid hex file."), Critical, MessageTitle());
        return false;
    case HexFileFunctions::ChecksumError:
        ShowMessage(QStringLiteral("Checksum Error in hex file."), Critical, MessageTitle());
        return false;
    case HexFileFunctions::ExtendedLinearAddress:
        ShowMessage(QStringLiteral("Extended Linear Address encountered in hex file."), Critical, MessageTitle());
        return false;
    case HexFileFunctions::InvalidRecordType:
        ShowMessage(QStringLiteral("Invalid record type encountered in hex file."), Critical, MessageTitle());
        return false;
    default:
        break;
    }
    // No data: the caller says so (a header of nothing has no place to check).
    if (count == 0 && m_noDataFails) {
        m_dataCount = 0;
        return false;
    }
    // Without m_noDataFails an empty file goes on: count 0 places W = 0 at 128 and 129, and since
    // the sum loop runs from 130 to 128, S = 0 lands at 130 and 131.
    if (!placeHeaderAndSum(path, count))
        return false;
    m_dataCount = count;
    return true;
}

bool FirmwareImageLoader::placeHeaderAndSum(const QString &path, qint32 count)
{
    auto refuse = [&](const QString &why) {
        ShowMessage(path + QStringLiteral(": ") + why, Exclamation, MessageTitle());
        return false;
    };
    if (count % 2 != 0)
        return refuse(QStringLiteral("an odd number of data bytes (%1); the image holds whole 16-bit words.").arg(count));
    // In firmware mode every loaded byte must be one of the count bytes from HexBase on: the
    // number of set bits must equal count, and each of those bits must be set.
    if (m_firmwareFile && m_loaded.count(true) != count)
        return refuse(QStringLiteral("the data are not one contiguous run from word address 0."));
    if (m_firmwareFile) {
        for (qint32 i = 0; i < count; ++i)
            if (!m_loaded.testBit(HexBase + i))
                return refuse(QStringLiteral("the data are not one contiguous run from word address 0."));
    }
    const qint64 sumAt = qint64(HexBase) + count;
    // The sum's two bytes must fit, which means HexBase + count + 1 must stay below ImageSize, so
    // count can be at most 130940.
    if (sumAt + 1 >= ImageSize)
        return refuse(QStringLiteral("the sum after the data would lie outside the image."));
    // The header and sum bytes are written without marking m_loaded, so only data positions block
    // them, and a later file's header replaces an earlier one.
    for (qint64 position : {qint64(0), qint64(1), qint64(128), qint64(129), sumAt, sumAt + 1})
        if (m_loaded.testBit(qsizetype(position)))
            return refuse(QStringLiteral("the word count or sum would overwrite data already loaded at %1.")
                              .arg(HexFileFunctions::PositionText(position)));

    const qint32 words = count / 2;
    m_image[0] = 0;
    m_image[1] = 0;
    m_image[128] = char((words >> 8) & 0xFF);
    m_image[129] = char(words & 0xFF);
    quint32 sum = 0;
    // Sums the words at 130 to 129 + count, high byte first; for example, count 4 adds the words
    // at 130–131 and 132–133, and the total is kept modulo 65536.
    for (qint32 i = HexBase; i <= count + 128; i += 2)
        sum += (quint32(quint8(m_image.at(i))) << 8) | quint8(m_image.at(i + 1));
    m_imageSum = quint16(sum & 0xFFFF);
    m_image[qsizetype(sumAt)] = char(m_imageSum >> 8);
    m_image[qsizetype(sumAt + 1)] = char(m_imageSum & 0xFF);
    return true;
}

bool FirmwareImageLoader::LoadRecordImage(const QString &path)
{
    if (fileMissing(path))
        return false;
    qint32 count = 0;
    if (!readWith(path, &count, [this](QFile &file) { return HexFileFunctions::ReadRecordFile(file, m_image, &m_loaded); }))
        return false;
    if (count == HexFileFunctions::InvalidHexFile) {
        ShowMessage(QStringLiteral("Invalid hex file."), Critical, MessageTitle());
        return false;
    }
    if (count == HexFileFunctions::ChecksumError) {
        ShowMessage(QStringLiteral("Checksum Error in hex file."), Critical, MessageTitle());
        return false;
    }
    // A record file gets no header or sum, so ImageSum keeps the value of any earlier HEX load on
    // this loader.
    m_dataCount = count;
    return true;
}

bool FirmwareImageLoader::loadAll(const QStringList &names, bool firmware, QByteArray *image)
{
    // A fresh loader for each call, so the image starts erased and holds only the files named
    // here.
    FirmwareImageLoader loader;
    loader.setFirmwareFile(firmware);
    loader.m_noDataFails = true;
    for (const QString &name : names) {
        const QString path = FirmwareFilePath(name);
        // Reset for each file so that a failure before the count is set is not masked by the
        // previous file's count.
        loader.m_dataCount = 0;
        // DataCount 0 also catches a record file that loaded without data, which LoadRecordImage
        // itself accepts.
        if (!loader.LoadImageFile(path) || loader.DataCount() == 0) {
            ShowMessage(QStringLiteral("Error loading ") + path, MessageService::OkOnly, QString());
            return false;
        }
    }
    // The image leaves the loader only when every file has loaded.
    if (image)
        *image = loader.takeImage();
    return true;
}

bool FirmwareImageLoader::LoadFirmwareImage(QByteArray *image)
{
    // One file in firmware mode, so its data must be a single run from word 0.
    return loadAll({FirmwareFileName()}, true, image);
}

bool FirmwareImageLoader::LoadMenuImages(QByteArray *image)
{
    // Five files into one image, in order; each file's header and sum are checked against the data
    // of the files before it.
    return loadAll(MenuFileNames(), false, image);
}
