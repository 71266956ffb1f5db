#pragma once

#include <QFrame>

class QProgressBar;
class QPushButton;
class QTextEdit;

namespace vorkast {

// The report view over the results list: the report text, its percentage and the
// buttons "Сохранить документ", "Предыдущий", "Следующий", "Закрыть", and below them
// "Печать…" and "Сохранить в PDF…".
class ReportPanel : public QFrame {
    Q_OBJECT
public:
    explicit ReportPanel(QWidget *parent = nullptr);

    // Shows a report as plain text (CR LF or LF line breaks) and its percentage.
    void setReport(const QString &text);
    QString report() const;
    void setPercent(int percent);

    QTextEdit *m_RxRichEdit1 = nullptr;  // the report
    QProgressBar *m_sGauge1 = nullptr;   // "Процент качества знаний теста"
    QPushButton *m_sBitBtn8 = nullptr;   // "Сохранить документ"
    QPushButton *m_sBitBtn9 = nullptr;   // "Предыдущий"
    QPushButton *m_sBitBtn10 = nullptr;  // "Следующий"
    QPushButton *m_sBitBtn11 = nullptr;  // "Закрыть"
    QPushButton *m_printReport = nullptr;  // "Печать…": the report with a print preview
    QPushButton *m_pdfReport = nullptr;    // "Сохранить в PDF…"
};

} // namespace vorkast
