/*
 * Decides a bank file's format and hands its bytes to the matching reader. readBankFile checks
 * that the file exists, is not empty, fits the size limit and opens. readBank then calls
 * detectFormat and dispatches to the spreadsheet, Moodle XML, Aiken or GIFT reader, with GIFT as
 * the fallback. A BankError raised while reading is rethrown with the file's path added.
 */
#include "BankReader.h"

#include "AikenReader.h"
#include "BankText.h"
#include "GiftReader.h"
#include "MoodleXmlReader.h"
#include "SheetReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace vorkast::banks {

namespace {

bool isZip(const QByteArray &bytes)
{
    // The zip local file header that both xlsx and ods workbooks start with.
    return bytes.startsWith("PK\x03\x04");
}

bool looksLikeXml(const QString &text)
{
    // Only the first 512 characters, trimmed, are inspected.
    const QString start = text.left(512).trimmed();
    return start.startsWith(QLatin1String("<?xml")) || start.startsWith(QLatin1String("<quiz"));
}

}  // namespace

BankFormat detectFormat(const QString &fileName, const QByteArray &bytes)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    // For a zip, content wins over the name: an OpenDocument mimetype gives Ods whatever the
    // extension; otherwise the extension decides, defaulting to Xlsx.
    if (isZip(bytes)) {
        // An OpenDocument file names its kind in the "mimetype" part stored first and unpacked.
        if (bytes.left(100).contains("mimetypeapplication/vnd.oasis.opendocument"))
            return BankFormat::Ods;
        return ext == QLatin1String("ods") ? BankFormat::Ods : BankFormat::Xlsx;
    }
    // Named as a workbook but not a zip: the format still follows the extension, so readBank
    // reports that the file is not a workbook.
    if (ext == QLatin1String("xlsx") || ext == QLatin1String("ods"))
        return ext == QLatin1String("ods") ? BankFormat::Ods : BankFormat::Xlsx;
    // Only the first 4096 bytes are decoded, and decodeBankText throws on a NUL byte, so a binary
    // file can already fail here.
    const QString head = decodeBankText(bytes.left(4096));
    if (looksLikeXml(head) || ext == QLatin1String("xml"))
        return BankFormat::MoodleXml;
    if (ext == QLatin1String("csv"))
        return BankFormat::Csv;
    if (ext == QLatin1String("gift"))
        return BankFormat::Gift;
    const QString text = decodeBankText(bytes);
    // Matches "{" with optional spaces before "=" or "~", a GIFT answer block, unless the brace is
    // escaped with a backslash.
    static const QRegularExpression giftAnswers(QStringLiteral("(^|[^\\\\])\\{\\s*[=~]"));
    // Aiken only when some ANSWER line exists and no GIFT answer block does; any other text,
    // including text matching neither, is read as GIFT.
    return looksLikeAiken(text) && !text.contains(giftAnswers) ? BankFormat::Aiken : BankFormat::Gift;
}

BankFile readBank(const QString &fileName, const QByteArray &bytes)
{
    const BankFormat format = detectFormat(fileName, bytes);
    switch (format) {
    case BankFormat::Xlsx:
    case BankFormat::Ods:
        if (!isZip(bytes))
            throw BankError(
                QStringLiteral("Файл не является книгой %1: в нём нет архива таблицы.").arg(formatName(format)));
        if (format == BankFormat::Xlsx) {
            // Exam conditions are read only from an xlsx workbook; an ods book gives no settings.
            BankFile file = bankOfRows(xlsxRows(bytes), format);
            if (const auto conditions = xlsxSheetRows(bytes, conditionsSheetName()))
                file.settings = settingsOfRows(*conditions, &file.notes);
            return file;
        }
        return bankOfRows(odsRows(bytes), format);
    case BankFormat::MoodleXml:
        // The result is discarded: the call makes a NUL byte in the first 64 KiB throw with its
        // line number before XML parsing starts.
        decodeBankText(bytes.left(65536));  // a binary file fails here with its place
        return readMoodleXml(bytes);
    case BankFormat::Csv: return bankOfRows(csvRows(decodeBankText(bytes)), format);
    case BankFormat::Aiken: return readAiken(decodeBankText(bytes));
    case BankFormat::Gift: break;
    }
    return readGift(decodeBankText(bytes));
}

BankFile readBankFile(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw BankError(QStringLiteral("Файл «%1» не найден.").arg(shown));
    // The size is checked before reading; the empty case gets its own message after it.
    if (info.size() > kMaxBankFileSize)
        throw BankError(QStringLiteral("Файл «%1» слишком большой (%2 МБ): банк вопросов может занимать не больше "
                                       "%3 МБ.")
                            .arg(shown)
                            .arg(info.size() / (1024 * 1024))
                            .arg(kMaxBankFileSize / (1024 * 1024)));
    if (info.size() == 0)
        throw BankError(QStringLiteral("Файл «%1» пуст.").arg(shown));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BankError(QStringLiteral("Не удалось открыть файл «%1»: %2").arg(shown, file.errorString()));
    // Reads one byte past the limit, so a file that grew after the size check is still caught.
    const QByteArray bytes = file.read(kMaxBankFileSize + 1);
    if (bytes.size() > kMaxBankFileSize)
        throw BankError(QStringLiteral("Файл «%1» слишком большой.").arg(shown));
    try {
        return readBank(path, bytes);
    } catch (const BankError &e) {
        // Only BankError is wrapped; any other exception passes through unchanged.
        throw BankError(QStringLiteral("%1\nФайл: %2").arg(e.message(), shown));
    }
}

}  // namespace vorkast::banks
