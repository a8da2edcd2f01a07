#pragma once

#include <QBitArray>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

class QFile;

// Loads the drive's image files into a 128 KB byte image (1024 pages of 128
// bytes), erased to 0xFF when the loader is made.
//
// After an Intel HEX file of L data bytes: bytes 0 and 1 are 0, bytes 128 and
// 129 hold the word count W = L / 2 (high byte first), the data stand at
// 130 + 2 * word address + k, and the 16-bit sum S of the words in bytes 130
// to 129 + L follows them at 130 + L (high byte first). A record file is the
// complete memory image: its data stand where its records say, nothing else
// is written.
//
// W and S follow the data count, so a load is refused (with a message naming
// the file) rather than written wrong: an odd data count; for the firmware
// file, data that are not one run from word 0; a header or sum that would
// land on data already loaded into this image (a later menu file's sum inside
// an earlier file's data).
//
// A file that holds no data (empty, or only its end record) loads as such:
// W = 0 and S = 0. The upgrade's loaders below refuse it, as they do a file
// that fails to load: an upgrade must never write an image of nothing. They
// refuse it as soon as it is read, before its header and sum are placed, so
// a menu file of no data after others is reported as such and not as a sum
// that would land on their data.
//
// Every message has the title "Upgrade Orva Firmware". The loaders only fill
// the image and report; the caller starts the transfer.
class FirmwareImageLoader
{
public:
    static constexpr qint32 ImageSize = 0x20000;
    static constexpr qint32 HexBase = 130;
    static constexpr int PageSize = 128;
    static constexpr int LastPage = ImageSize / PageSize - 1;

    static const QString &MessageTitle();
    static const QString &FirmwareFileName();     // "B90416.hex"
    static const QStringList &MenuFileNames();    // the five, in load order

    // The path of a file in the program folder's Firmware folder: the exact
    // name when it exists, else an entry whose name differs only in case,
    // else the exact path (which a load then reports as not found).
    static QString FirmwareFilePath(const QString &name);

    FirmwareImageLoader();

    // Firmware mode: the HEX file must hold one contiguous run from word 0.
    void setFirmwareFile(bool on) { m_firmwareFile = on; }

    // By the first byte: "-" a record file, anything else Intel HEX. Messages
    // shown; true when loaded.
    bool LoadImageFile(const QString &path);
    bool LoadHexImage(const QString &path);
    bool LoadRecordImage(const QString &path);

    const QByteArray &image() const { return m_image; }
    QByteArray takeImage() { return std::move(m_image); }
    quint16 ImageSum() const { return m_imageSum; }
    // The data bytes the last file loaded held (L).
    qint32 DataCount() const { return m_dataCount; }

    // The firmware file into a fresh image; on failure, or when the file
    // holds no data, "Error loading " and the path (after the reader's own
    // message, if any) and false.
    static bool LoadFirmwareImage(QByteArray *image);
    // The five menu files, in order, into one fresh image; stops at the first
    // that fails or holds no data with "Error loading " and its path.
    static bool LoadMenuImages(QByteArray *image);

private:
    bool fileMissing(const QString &path) const;
    // Opens the file and runs `read` on it; a fault it raises (or a file
    // that cannot be opened) is shown, naming the file, and gives false.
    static bool readWith(const QString &path, qint32 *count, const std::function<qint32(QFile &)> &read);
    bool placeHeaderAndSum(const QString &path, qint32 count);
    static bool loadAll(const QStringList &names, bool firmware, QByteArray *image);

    QByteArray m_image;
    QBitArray m_loaded;      // positions written by data so far
    quint16 m_imageSum = 0;
    qint32 m_dataCount = 0;
    bool m_firmwareFile = false;
    // A HEX file of no data fails once read, with no message of its own: the
    // upgrade's loaders report it.
    bool m_noDataFails = false;
};
