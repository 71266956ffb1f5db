/*
 * Builds the question-import dialog and drives it in three steps. Choosing a file reads it whole
 * into m_file, then fills the preview tree and the summary and sets whether import is allowed.
 * Pressing import checks the class, subject and title, and writes nothing while any question is
 * refused unless the skip box is checked. It then stores the accepted questions with the file's
 * settings, reports the counts, emits imported and closes the dialog. setTarget fills, and can
 * lock, the three target fields before the user acts.
 */
#include "BankImportDialog.h"

#include "banks/BankPreview.h"
#include "banks/BankReader.h"
#include "banks/BankSample.h"
#include "banks/BankStore.h"
#include "banks/BankText.h"
#include "banks/BankWriter.h"
#include "context/AppContext.h"
#include "context/GuardedConnect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vorkast {

namespace {

// Sets the widget's object name and returns the same pointer, so each control is created, named
// and assigned in one expression.
template <typename W>
W *named(const char *name, W *widget)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

BankImportDialog::BankImportDialog(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("BankImportDialog"));
    setWindowTitle(QStringLiteral("Импорт вопросов"));
    resize(760, 520);

    m_bankFile = named("bankFile", new QLineEdit(this));
    m_bankFile->setReadOnly(true);
    m_bankFile->setPlaceholderText(QStringLiteral("GIFT, Aiken, Moodle XML, таблица .xlsx, .ods или .csv"));
    m_bankBrowse = named("bankBrowse", new QPushButton(QStringLiteral("Выбрать файл…"), this));
    m_bankClass = named("bankClass", new QComboBox(this));
    // Class and subject choices start from the context's lists; setTarget may add one more entry
    // to each.
    m_bankClass->addItems(context.classList);
    m_bankSubject = named("bankSubject", new QComboBox(this));
    m_bankSubject->addItems(context.subjectList);
    m_bankTopic = named("bankTopic", new QLineEdit(this));
    m_bankTopic->setPlaceholderText(QStringLiteral("Название теста: новое или уже существующее"));

    m_bankPreview = named("bankPreview", new QTreeWidget(this));
    m_bankPreview->setHeaderLabels({QStringLiteral("Место"), QStringLiteral("Вопрос"), QStringLiteral("Состояние")});
    m_bankPreview->setRootIsDecorated(false);
    m_bankPreview->setWordWrap(true);
    m_bankPreview->setColumnWidth(1, 240);  // the status with its reason takes the rest
    m_bankSummary = named("bankSummary", new QLabel(this));
    m_bankSummary->setWordWrap(true);
    m_bankSkipRefused
        = named("bankSkipRefused", new QCheckBox(QStringLiteral("Записать только принятые вопросы"), this));
    m_bankImport = named("bankImport", new QPushButton(QStringLiteral("Импортировать"), this));
    // Import stays disabled until a file has been read with at least one accepted question, as
    // showPreview decides.
    m_bankImport->setEnabled(false);
    m_bankSample = named("bankSample", new QPushButton(QStringLiteral("Образец таблицы"), this));
    m_bankSample->setToolTip(QStringLiteral("Таблица с тремя вопросами: вопрос, правильный ответ, три неправильных"));
    auto *close = named("bankClose", new QPushButton(QStringLiteral("Закрыть"), this));

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_bankFile, 1);
    fileRow->addWidget(m_bankBrowse);
    fileRow->addWidget(m_bankSample);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Файл:"), fileRow);
    form->addRow(QStringLiteral("Класс:"), m_bankClass);
    form->addRow(QStringLiteral("Предмет:"), m_bankSubject);
    form->addRow(QStringLiteral("Тест:"), m_bankTopic);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_bankSkipRefused);
    buttons->addStretch(1);
    buttons->addWidget(m_bankImport);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_bankPreview, 1);
    layout->addWidget(m_bankSummary);
    layout->addLayout(buttons);

    // Browse, import and sample go through connectGuarded with the context, while Close is a plain
    // connection that only rejects the dialog.
    connectGuarded(context, m_bankBrowse, &QPushButton::clicked, this, &BankImportDialog::bankBrowseClick);
    connectGuarded(context, m_bankImport, &QPushButton::clicked, this, &BankImportDialog::bankImportClick);
    connectGuarded(context, m_bankSample, &QPushButton::clicked, this, &BankImportDialog::bankSampleClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// A class or subject missing from its list is added first so setCurrentText can select it, but an
// empty value is never added. With fixed true the three target fields are disabled, so the
// questions can only go to the given test.
void BankImportDialog::setTarget(const QString &klass, const QString &subject, const QString &title, bool fixed)
{
    if (m_bankClass->findText(klass) < 0 && !klass.isEmpty())
        m_bankClass->addItem(klass);
    m_bankClass->setCurrentText(klass);
    if (m_bankSubject->findText(subject) < 0 && !subject.isEmpty())
        m_bankSubject->addItem(subject);
    m_bankSubject->setCurrentText(subject);
    m_bankTopic->setText(title);
    for (QWidget *w : {static_cast<QWidget *>(m_bankClass), static_cast<QWidget *>(m_bankSubject),
                       static_cast<QWidget *>(m_bankTopic)})
        w->setEnabled(!fixed);
}

// An empty path means the file dialog was cancelled; the previous file, preview and loaded state
// stay as they were.
void BankImportDialog::bankBrowseClick()
{
    const QString path = m_context.dialogs.openFile(
        QStringLiteral("Банк вопросов (*.gift *.txt *.xml *.xlsx *.ods *.csv);;Все файлы (*)"), m_bankFile->text());
    if (path.isEmpty())
        return;
    // State is reset before reading, so if reading a damaged file stops, the dialog shows no
    // preview and import stays off rather than showing the previous file.
    m_loaded = false;
    m_bankImport->setEnabled(false);
    m_bankPreview->clear();
    m_bankSummary->clear();
    m_bankFile->setText(path);
    m_file = banks::readBankFile(path);  // a damaged file stops here with its message
    // m_loaded turns true only after the read has returned, so bankImportClick never writes from a
    // half-read or stale file.
    m_loaded = true;
    showPreview();
}

// Appends one row per entry, so it relies on the preview being cleared before each read. The place
// column is "строка N" plus the entry's name in quotes. The text is the question's plain text with
// whitespace collapsed, or empty when refused. The status is "принят" with any notes in brackets,
// or the refusal reason in dark red.
void BankImportDialog::showPreview()
{
    for (const banks::BankEntry &e : m_file.entries) {
        QString place = QStringLiteral("строка %1").arg(e.line);
        if (!e.name.isEmpty())
            place += QStringLiteral(" «%1»").arg(e.name);
        const QString text = e.accepted() ? banks::plainOf(e.question->question).text.simplified() : QString();
        QString status = e.accepted() ? QStringLiteral("принят") : QStringLiteral("не принят: ") + e.refusal;
        if (e.accepted() && !e.notes.isEmpty())
            status += QStringLiteral(" (%1)").arg(e.notes.join(QStringLiteral("; ")));
        auto *item = new QTreeWidgetItem(m_bankPreview, {place, text, status});
        item->setToolTip(1, text);  // long texts are cut in the columns
        item->setToolTip(2, status);
        if (!e.accepted())
            item->setForeground(2, QColor(0xB0, 0x00, 0x00));
    }
    m_bankPreview->resizeColumnToContents(0);
    // The summary line and the notes, as the command line prints them.
    QStringList lines = banks::previewLines(m_file);
    // The first line of previewLines is kept and later lines starting with a space are dropped.
    // For example, ["3 принято", "  строка 4 …", "note"] shows the first line and "note".
    // takeFirst needs at least one line.
    QStringList shown{lines.takeFirst()};
    for (const QString &line : lines) {
        if (!line.startsWith(QLatin1Char(' ')))
            shown << line;
    }
    m_bankSummary->setText(shown.join(QLatin1Char('\n')));
    // A file whose questions were all refused can be previewed but never stored.
    m_bankImport->setEnabled(!m_file.accepted().isEmpty());
}

void BankImportDialog::bankImportClick()
{
    Dialogs &dialogs = m_context.dialogs;
    if (!m_loaded)
        return;
    const QString klass = m_bankClass->currentText();
    const QString subject = m_bankSubject->currentText().trimmed();
    const QString title = m_bankTopic->text().trimmed();
    // The class must parse as a whole number from 1 to 11: "5" passes, while "10А" or "12" stops
    // with a message and nothing is stored.
    bool number = false;
    const int classNumber = klass.toInt(&number);
    if (!number || classNumber < 1 || classNumber > 11) {
        dialogs.information(QStringLiteral("Выберите класс от 1 до 11."));
        return;
    }
    if (subject.isEmpty() || title.isEmpty()) {
        dialogs.information(QStringLiteral("Выберите предмет и введите название теста."));
        return;
    }
    // With any refused question and the skip box unchecked nothing is written, and the message
    // gives the count and the box's own label to tick.
    const int refusedCount = m_file.refusedCount();
    if (refusedCount > 0 && !m_bankSkipRefused->isChecked()) {
        dialogs.information(QStringLiteral("Не принято вопросов: %1 (причины указаны в списке). Ничего не записано. "
                                           "Чтобы записать только принятые, отметьте «%2».")
                                .arg(refusedCount)
                                .arg(m_bankSkipRefused->text()));
        return;
    }
    // storeBank gets the class number, subject and title of the test; its result says whether the
    // test was created, how many questions were added and the test's total afterwards.
    const banks::StoreResult stored
        = banks::storeBank(m_context.ADOConnection2, {classNumber, subject, title}, m_file.accepted(), m_file.settings);
    QString message = stored.created
        ? QStringLiteral("Создан тест «%1»: записано вопросов: %2.").arg(title).arg(stored.added)
        : QStringLiteral("В тест «%1» добавлено вопросов: %2, всего в тесте: %3.")
              .arg(title)
              .arg(stored.added)
              .arg(stored.total);
    // Only settings that came with the file and differ from the defaults earn a line, which
    // differs for a new and an existing test.
    if (m_file.settings && !m_file.settings->isDefault()) {
        message += stored.created ? QStringLiteral("\nУсловия тестирования взяты из файла.")
                                  : QStringLiteral("\nУсловия тестирования теста не изменены.");
    }
    dialogs.information(message);
    // This is the only path that emits imported and accepts the dialog; every refusal above
    // returns with the dialog still open for a correction.
    emit imported(klass, subject, title, stored.total);
    accept();
}

// Written into the working folder, where report documents go too, and opened in the desktop's
// spreadsheet program; without one, the user is told where the file is.
void BankImportDialog::bankSampleClick()
{
    // Each click uses the same file name in the working folder.
    const QString path = m_context.paths.workFile(QStringLiteral("Образец вопросов.xlsx"));
    banks::writeBankFile(path, banks::BankFormat::Xlsx, banks::sampleQuestions());
    if (!m_context.urlOpener.open(QUrl::fromLocalFile(path)))
        m_context.dialogs.information(QStringLiteral("Образец записан в файл «%1». Откройте его программой для "
                                                     "таблиц, заполните своими вопросами и выберите для импорта.")
                                          .arg(QDir::toNativeSeparators(path)));
}

}  // namespace vorkast
