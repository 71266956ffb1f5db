// The results list: showing, the filters, sorting by a title and deleting.
#include "TForm2.h"

#include "context/AppContext.h"
#include "data/SqlText.h"
#include "data/TextMatch.h"
#include "platform/TextFile.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>

namespace vorkast {

namespace {

// Every result, then ordered by FI in memory: names in Russian alphabetical order as in every
// list of the program, and sorting the rows held is far faster than an ORDER BY.
const QString kByName = QStringLiteral("по фамилии и имени");
const QString kAsStored = QStringLiteral("в порядке записи");

void listAll(Query &results)
{
    results.replaceStatement({QStringLiteral("select * from result")});
    results.orderRows(QStringLiteral("FI"));
    results.first();  // the ordering keeps the row that was current; the list starts at its top
}

} // namespace

QString TForm2::calendarDate() const
{
    return m_sMonthCalendar1->selectedDate().toString(QStringLiteral("dd.MM.yyyy"));
}

void TForm2::FormShow()
{
    const QStringList classes = readLinesFile(m_context.paths.classListFile());
    m_rzComboBox1->clear();
    m_rzComboBox1->addItems(classes);
    m_rzComboBox1->setCurrentIndex(-1);
    listAll(m_context.adores);
    holdTopic(QString());
    setFilter(QStringLiteral("все результаты"), kByName);
}

void TForm2::holdTopic(const QString &topic)
{
    m_topicHeld = topic;
    m_topicGeneration = m_context.adores.generation();
    m_topicValid = true;
}

void TForm2::setFilter(const QString &filter, const QString &order)
{
    m_filter = filter;
    m_order = order;
}

// Data holds only digits and dots, which case folding leaves alone, so the plain comparison
// finds the same rows as a case-insensitive one and can use the index on Data.
void TForm2::sMonthCalendar1Change()
{
    m_context.adores.replaceStatement({QStringLiteral("select * from result where Data = :data")},
                                      {{QStringLiteral("data"), calendarDate()}});
    setFilter(QStringLiteral("дата ") + calendarDate(), kAsStored);
}

// A class such as "7" has no letter case, so the plain comparison finds its rows through the
// index on Klass; other texts are matched without regard to case over that index's values.
void TForm2::rzComboBox1Change()
{
    const QString klass = m_rzComboBox1->currentText();
    const QString where = isCaseless(klass)
        ? QStringLiteral("select * from result where Klass = :klass")
        : QStringLiteral("select * from result where Klass in (select Klass from result where Klass = :klass")
            + noCase() + QLatin1Char(')');
    m_context.adores.replaceStatement({where}, {{QStringLiteral("klass"), klass}});
    setFilter(QStringLiteral("класс ") + klass, kAsStored);
}

void TForm2::rzEdit1Click()
{
    m_rzEdit1->clear();
}

// Each key changes the list. A text that extends the one whose rows the query holds narrows
// those rows in memory (the same rows, in the same order, as a fresh statement); any other
// text is matched in the index on Test, which is far smaller than the table.
void TForm2::rzEdit1Change()
{
    Query &results = m_context.adores;
    const QString topic = m_rzEdit1->text();
    if (m_topicValid && results.isActive() && results.generation() == m_topicGeneration
        && startsWithFolded(topic, m_topicHeld)) {
        results.showRowsStartingWith(QStringLiteral("Test"), topic);
    } else {
        results.replaceStatement({QStringLiteral("select * from result"),
                                  QStringLiteral("where \"index\" in (select \"index\" from result where Test LIKE :topic")
                                      + likeEscape() + QLatin1Char(')')},
                                 {{QStringLiteral("topic"), likePrefix(topic)}});
        results.orderRows(QStringLiteral("FI"));
        holdTopic(topic);
    }
    setFilter(topic.isEmpty() ? QStringLiteral("все результаты")
                              : QStringLiteral("тема начинается с «") + topic + QStringLiteral("»"),
              kByName);
}

void TForm2::sBitBtn5Click()
{
    m_context.adores.replaceStatement(
        {QStringLiteral("select * from result where Klass = :klass") + noCase() + QStringLiteral(" and Data = :data")},
        {{QStringLiteral("klass"), m_rzComboBox1->currentText()}, {QStringLiteral("data"), calendarDate()}});
    setFilter(QStringLiteral("класс ") + m_rzComboBox1->currentText() + QStringLiteral(", дата ") + calendarDate(),
              kAsStored);
}

void TForm2::sBitBtn7Click()
{
    sBitBtn5Click();
}

void TForm2::sBitBtn2Click()
{
    listAll(m_context.adores);
    holdTopic(QString());
    setFilter(QStringLiteral("все результаты"), kByName);
}

void TForm2::sBitBtn3Click()
{
    Query &results = m_context.adores;
    if (results.key() > 0) {
        results.remove();
        // A copy of the file alone, taken now, no longer holds the row.
        m_context.ADOConnection1.checkpoint();
    }
}

void TForm2::DBGridEh1TitleClick(const QString &field)
{
    Query &results = m_context.adores;
    const QString ascending = QLatin1Char('[') + field + QStringLiteral("] ASC");
    results.setSort(results.sort() == ascending ? QLatin1Char('[') + field + QStringLiteral("] DESC") : ascending);
}

} // namespace vorkast
