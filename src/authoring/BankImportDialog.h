#pragma once

#include "banks/BankQuestion.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace vorkast {

class AppContext;

// "Импорт вопросов": a question bank file (GIFT, Aiken, Moodle XML, a spreadsheet) read into a
// preview of every question, taken or refused with the reason, then stored into a new or an
// existing test in one transaction.
class BankImportDialog : public QDialog {
    Q_OBJECT
public:
    explicit BankImportDialog(AppContext &context, QWidget *parent = nullptr);

    // The test the questions go to; `fixed` keeps the user from changing it (the edited test).
    void setTarget(const QString &klass, const QString &subject, const QString &title, bool fixed);

    void bankBrowseClick();  // "Выбрать файл…": reads the chosen file into the preview
    void bankImportClick();  // "Импортировать": stores the taken questions
    void bankSampleClick();  // "Образец таблицы": a sample spreadsheet written and opened

signals:
    // Questions were stored into the test of this class, subject and title, which now has `total`.
    void imported(const QString &klass, const QString &subject, const QString &title, int total);

private:
    void showPreview();

    AppContext &m_context;
    banks::BankFile m_file;
    bool m_loaded = false;

    QLineEdit *m_bankFile = nullptr;         // the chosen file, read-only
    QPushButton *m_bankBrowse = nullptr;     // "Выбрать файл…"
    QComboBox *m_bankClass = nullptr;        // class of the test
    QComboBox *m_bankSubject = nullptr;      // subject of the test
    QLineEdit *m_bankTopic = nullptr;        // title of the test
    QTreeWidget *m_bankPreview = nullptr;    // one row per question: place, text, status
    QLabel *m_bankSummary = nullptr;         // counts and the notes on the file
    QCheckBox *m_bankSkipRefused = nullptr;  // "Записать только принятые вопросы"
    QPushButton *m_bankImport = nullptr;     // "Импортировать"
    QPushButton *m_bankSample = nullptr;     // "Образец таблицы"
};

}  // namespace vorkast
