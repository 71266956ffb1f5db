/*
 * Writes one test to a file the user chooses, in the format named by the file's extension.
 * Questions and conditions are loaded from the tests connection by class, subject and title and
 * handed to writeBankFile. A message then reports the count and any notes from the writer.
 */
#include "BankExport.h"

#include "banks/BankStore.h"
#include "banks/BankWriter.h"
#include "context/AppContext.h"
#include "data/TestSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace vorkast {

void exportTestToFile(AppContext &context, const QString &klass, const QString &subject, const QString &title)
{
    Dialogs &dialogs = context.dialogs;
    QString name = title;
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    const QString path = dialogs.saveFile(QStringLiteral("Moodle XML (*.xml);;GIFT (*.gift);;Aiken (*.txt);;"
                                                         "Таблица Excel (*.xlsx)"),
                                          context.paths.workFile(name + QStringLiteral(".xml")));
    if (path.isEmpty())
        return;
    static const QHash<QString, banks::BankFormat> formats{{QStringLiteral("xml"), banks::BankFormat::MoodleXml},
                                                           {QStringLiteral("gift"), banks::BankFormat::Gift},
                                                           {QStringLiteral("txt"), banks::BankFormat::Aiken},
                                                           {QStringLiteral("xlsx"), banks::BankFormat::Xlsx}};
    // The format comes from the lowercased extension, so "Test.GIFT" writes GIFT; an unknown
    // extension writes nothing.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (!formats.contains(suffix)) {
        dialogs.information(QStringLiteral("Формат файла определяется по расширению: .xml (Moodle XML), .gift, "
                                           ".txt (Aiken) или .xlsx."));
        return;
    }
    const QVector<banks::BankQuestion> questions
        = banks::loadBank(context.ADOConnection2, {klass.trimmed().toInt(), subject, title});
    const TestSettings settings = TestSettingsStore(context.ADOConnection2).read(klass, subject, title);
    const QStringList notes = banks::writeBankFile(path, formats.value(suffix), questions, settings);
    QString text = QStringLiteral("Записано вопросов: %1 в файл «%2».")
                       .arg(questions.size())
                       .arg(QDir::toNativeSeparators(path));
    if (!notes.isEmpty())
        text += QLatin1Char('\n') + notes.join(QLatin1Char('\n'));
    dialogs.information(text);
}

}  // namespace vorkast
