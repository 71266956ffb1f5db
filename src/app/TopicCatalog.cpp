/*
 * Shows the topics query ADOtemy of the shared context in a grid through TopicModel and lets the
 * user narrow, sort, delete or edit its tests. The filter controls and buttons replace ADOtemy's
 * statement, header clicks change its sort, and each reset of ADOtemy refreshes the sort arrow and
 * the conditions column. open() shows the panel with one of two button panels. In delete mode a
 * topic's questions in ADOklassy, its stored conditions and its topic row are removed in one
 * transaction. In edit mode the topic is handed to the TForm3 editor. Closing hides the panel and
 * closes both ADOtemy and ADOklassy.
 */
#include "TopicCatalog.h"

#include "TopicConditions.h"

#include "authoring/BankExport.h"
#include "authoring/EditedTest.h"
#include "authoring/TForm3.h"
#include "context/AppContext.h"
#include "context/GuardedConnect.h"
#include "context/NamedWidget.h"
#include "context/GridSync.h"
#include "data/ClassTables.h"
#include "data/QueryModel.h"
#include "data/SqlText.h"
#include "data/TestSettings.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

namespace vorkast {

namespace {

// A push button named for lookup, with its caption, at a fixed place in the parent.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    QPushButton *b = makeNamed<QPushButton>(parent, name, geometry);
    b->setText(caption);
    return b;
}

// Runs the query's statement again, keeping its sort and, where it still exists, its current row.
void requery(Query &query)
{
    // The sort and the current key are read before the close so that both can be restored after
    // the reopen.
    const QString sort = query.sort();
    const qint64 key = query.key();
    query.close();
    query.open();
    if (!sort.isEmpty())
        query.setSort(sort);
    // The old row is found again by its key in the "index" column; if no row has that key any
    // more, the current row stays where the reopen put it. E.g. after a failed delete of the topic
    // with key 42, row 42 is found again and made current.
    const int keyColumn = query.columnIndex(QStringLiteral("index"));
    for (int row = 0; row < query.recordCount(); ++row) {
        if (query.cell(row, keyColumn).toLongLong() == key) {
            query.setCurrentRow(row);
            break;
        }
    }
}

} // namespace

TopicCatalog::TopicCatalog(AppContext &context, QWidget *parent)
    : QFrame(parent)
    , m_context(context)
{
    // The panel keeps its fixed 793×457 layout and stays hidden until openDeleteMode or
    // openEditMode shows it.
    setObjectName(QStringLiteral("sPanel1"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setFixedSize(793, 457);
    build();
    hide();
}

void TopicCatalog::build()
{
    m_sDBGrid1 = makeNamed<QTableView>(this, "sDBGrid1", QRect(8, 8, 557, 441));
    // Each column gives field, title and stated width; TopicModel adds the conditions column after
    // these four, at index 4.
    m_model = new TopicModel(m_context.ADOtemy,
                             {{QStringLiteral("tema"), QStringLiteral("тема"), 170},
                              {QStringLiteral("klass"), QStringLiteral("класс"), 35},
                              {QStringLiteral("predmet"), QStringLiteral("предмет"), 90},
                              {QStringLiteral("vopr"), QStringLiteral("вопросов"), 64}},
                             this);
    syncGridWithQuery(m_context, m_sDBGrid1, m_model);
    m_sDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);  // a retyped title would lose its questions
    m_sDBGrid1->verticalHeader()->hide();
    m_sDBGrid1->setAlternatingRowColors(true);
    QHeaderView *header = m_sDBGrid1->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // No arrow until ADOtemy has a sort of its own; showSortIndicator sets it from then on.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    const QFontMetrics metrics(header->font());
    // E.g. for "вопросов" with a stated 64: if the title text is 50 pixels wide, the column gets
    // 50 + 28 = 78.
    for (int c = 0; c < m_model->columns().size(); ++c) {
        const GridColumn &column = m_model->columns()[c];
        // Room for the title and the sort arrow where the stated width is too narrow.
        m_sDBGrid1->setColumnWidth(c, std::max(column.width, metrics.horizontalAdvance(column.title) + 28));
    }
    // The subject column is wide enough for the subjects of the list, as far as the grid allows.
    const QFontMetrics cells(m_sDBGrid1->font());
    // Column 2 is predmet: a subject 170 pixels wide asks for 182, which the cap cuts to 160.
    int subjectWidth = m_sDBGrid1->columnWidth(2);
    for (const QString &subject : m_context.subjectList)
        subjectWidth = std::max(subjectWidth, cells.horizontalAdvance(subject) + 12);
    m_sDBGrid1->setColumnWidth(2, std::min(subjectWidth, 160));
    // The conditions take the room left, on one line; the full text is in each cell's tool tip.
    m_sDBGrid1->setColumnWidth(0, 130);
    m_sDBGrid1->setWordWrap(false);
    m_sDBGrid1->setTextElideMode(Qt::ElideRight);
    header->setStretchLastSection(true);
    // A title click reaches sDBGrid1TitleClick through connectGuarded, like every control handler
    // below.
    connectGuarded(m_context, header, &QHeaderView::sectionClicked, this, &TopicCatalog::sDBGrid1TitleClick);
    // Each reset of ADOtemy refreshes the sort arrow and reloads the conditions of all tests, so
    // both follow whatever rows the query now holds.
    connect(&m_context.ADOtemy, &Query::reset, this, &TopicCatalog::showSortIndicator);
    connect(&m_context.ADOtemy, &Query::reset, this, [this] { m_context.guard([this] { showConditions(); }); });

    m_sGroupBox1 = makeNamed<QGroupBox>(this, "sGroupBox1", QRect(573, 8, 212, 250));
    m_sGroupBox1->setTitle(QStringLiteral("Фильтр тем"));
    makeNamed<QLabel>(m_sGroupBox1, "sLabel3", QRect(12, 28, 188, 20))->setText(QStringLiteral("По классу"));
    m_rzComboBox1 = makeNamed<QComboBox>(m_sGroupBox1, "rzComboBox1", QRect(12, 50, 188, 28));
    // Classes 5 to 11; with index 0 chosen the box starts on "5", and its placeholder shows only
    // if the index later becomes -1.
    for (int c = 5; c <= 11; ++c)
        m_rzComboBox1->addItem(QString::number(c));
    m_rzComboBox1->setCurrentIndex(0);
    m_rzComboBox1->setPlaceholderText(QStringLiteral("Выберите класс"));
    makeNamed<QLabel>(m_sGroupBox1, "sLabel4", QRect(12, 88, 188, 20))->setText(QStringLiteral("По предмету:"));
    m_RzComboBox2 = makeNamed<QComboBox>(m_sGroupBox1, "RzComboBox2", QRect(12, 110, 188, 28));
    m_RzComboBox2->setPlaceholderText(QStringLiteral("Выберите предмет"));  // no filter is chosen at first
    m_sButton3 = button(m_sGroupBox1, "sButton3", QStringLiteral("Класс + Предмет"), QRect(12, 156, 188, 34));
    m_sButton4 = button(m_sGroupBox1, "sButton4", QStringLiteral("Все темы"), QRect(12, 200, 188, 34));

    m_sPanel2 = makeNamed<QFrame>(this, "sPanel2", QRect(573, 268, 212, 100));
    m_sPanel2->setFrameShape(QFrame::StyledPanel);
    m_sButton5 = button(m_sPanel2, "sButton5", QStringLiteral("Удалить тему"), QRect(12, 12, 188, 34));
    m_sButton5->setCursor(Qt::ForbiddenCursor);
    m_sButton6 = button(m_sPanel2, "sButton6", QStringLiteral("Закрыть"), QRect(12, 54, 188, 34));
    // Both button panels share one place; open() shows exactly one of them.
    m_sPanel2->hide();

    m_sPanel3 = makeNamed<QFrame>(this, "sPanel3", QRect(573, 268, 212, 142));
    m_sPanel3->setFrameShape(QFrame::StyledPanel);
    m_sButton7 = button(m_sPanel3, "sButton7", QStringLiteral("Редактировать тему"), QRect(12, 12, 188, 34));
    m_bankExportTopic =
        button(m_sPanel3, "bankExportTopic", QStringLiteral("Экспорт теста в файл…"), QRect(12, 54, 188, 34));
    m_sButton8 = button(m_sPanel3, "sButton8", QStringLiteral("Закрыть"), QRect(12, 96, 188, 34));
    m_sPanel3->hide();

    // Connects a control's signal to one of the parameterless handlers through connectGuarded with
    // the shared context.
    auto on = [this](auto *sender, auto signal, void (TopicCatalog::*handler)()) {
        connectGuarded(m_context, sender, signal, this, handler);
    };
    // activated fires only on a user's choice, so the refill of the subject box in open() runs no
    // query.
    on(m_rzComboBox1, &QComboBox::activated, &TopicCatalog::rzComboBox1Change);
    on(m_RzComboBox2, &QComboBox::activated, &TopicCatalog::RzComboBox2Change);
    on(m_sButton3, &QPushButton::clicked, &TopicCatalog::sButton3Click);
    on(m_sButton4, &QPushButton::clicked, &TopicCatalog::sButton4Click);
    on(m_sButton5, &QPushButton::clicked, &TopicCatalog::sButton5Click);
    on(m_sButton6, &QPushButton::clicked, &TopicCatalog::sButton6Click);
    on(m_sButton7, &QPushButton::clicked, &TopicCatalog::sButton7Click);
    on(m_sButton8, &QPushButton::clicked, &TopicCatalog::sButton8Click);
    on(m_bankExportTopic, &QPushButton::clicked, &TopicCatalog::bankExportTopicClick);
}

void TopicCatalog::openDeleteMode()
{
    open(true);
}

void TopicCatalog::openEditMode(TForm3 *editor)
{
    // conditionsStored is connected only when a different non-null editor arrives, so reopening
    // with the same editor adds no second connection; a null editor leaves m_editor null, and
    // sButton7Click then does nothing.
    if (editor && editor != m_editor) {
        connect(editor, &TForm3::conditionsStored, this,
                [this] { m_context.guard([this] { showConditions(); }); });
    }
    m_editor = editor;
    open(false);
}

void TopicCatalog::open(bool deleteMode)
{
    // The subject filter holds the subject list once, keeping the subject chosen in it.
    const QString chosen = m_RzComboBox2->currentIndex() < 0 ? QString() : m_RzComboBox2->currentText();
    m_RzComboBox2->clear();
    m_RzComboBox2->addItems(m_context.subjectList);
    // findText gives -1 when the earlier subject is no longer listed, so the box then shows no
    // choice; with no earlier choice it stays at -1.
    m_RzComboBox2->setCurrentIndex(chosen.isNull() ? -1 : m_RzComboBox2->findText(chosen));
    // Ordered in memory: classes by number ("5", "7", "10"), which the database's text order is not.
    m_context.ADOtemy.replaceStatement({QStringLiteral("SELECT * FROM temy")});
    m_context.ADOtemy.orderRows(QStringLiteral("klass"));
    // Puts the grid on the first topic before the panel appears.
    m_context.ADOtemy.first();
    show();
    raise();
    // deleteMode picks the button panel: sPanel2 for deletion, sPanel3 for editing and export.
    m_sPanel2->setVisible(deleteMode);
    m_sPanel3->setVisible(!deleteMode);
}

void TopicCatalog::rzComboBox1Change()
{
    // The class filter alone: rows whose klass equals the chosen text, e.g. "7", compared with
    // noCase(); the subject box is ignored.
    m_context.ADOtemy.replaceStatement({QStringLiteral("select * from temy where klass = :klass") + noCase()},
                                       {{QStringLiteral("klass"), m_rzComboBox1->currentText()}});
}

// Lists the topics of the subject; the editor's subject is not touched.
void TopicCatalog::RzComboBox2Change()
{
    // The subject is matched with LIKE, its text passed through likeLiteral and the statement
    // given likeEscape()'s clause; the class box is ignored here.
    m_context.ADOtemy.replaceStatement(
        {QStringLiteral("SELECT * FROM temy"), QStringLiteral("WHERE  predmet LIKE :predmet") + likeEscape()},
        {{QStringLiteral("predmet"), likeLiteral(m_RzComboBox2->currentText())}});
}

void TopicCatalog::sButton3Click()
{
    // Both boxes at once: equality on predmet and on klass, each with noCase(), from the current
    // texts of the two boxes.
    m_context.ADOtemy.replaceStatement({QStringLiteral("select * from temy where (predmet = :predmet") + noCase()
                                        + QStringLiteral(") and (klass = :klass") + noCase() + QStringLiteral(")")},
                                       {{QStringLiteral("predmet"), m_RzComboBox2->currentText()},
                                        {QStringLiteral("klass"), m_rzComboBox1->currentText()}});
}

void TopicCatalog::sButton4Click()
{
    // Titles in Russian alphabetical order, which the database's collation does not give.
    m_context.ADOtemy.replaceStatement({QStringLiteral("SELECT * FROM temy")});
    m_context.ADOtemy.orderRows(QStringLiteral("tema"));
    m_context.ADOtemy.first();
}

// First click on a title sorts ascending, the next on the same title descending, and so on.
void TopicCatalog::sDBGrid1TitleClick(int column)
{
    Query &temy = m_context.ADOtemy;
    if (!temy.isActive() || column < 0 || column >= m_model->columns().size())
        return;  // the conditions are not a column of the topics and do not sort
    // The sort toggles on the exact text: "[klass] ASC" becomes "[klass] DESC", and any other
    // sort, including "[klass] DESC" or one on another field, becomes "[klass] ASC". Clicking
    // класс three times thus gives ASC, DESC, ASC.
    const QString field = m_model->columns()[column].field;
    const QString ascending = QLatin1Char('[') + field + QStringLiteral("] ASC");
    temy.setSort(temy.sort() == ascending ? QLatin1Char('[') + field + QStringLiteral("] DESC") : ascending);
    showSortIndicator();  // the query announces its new rows before it records the new order
}

void TopicCatalog::showSortIndicator()
{
    // Reads the arrow back from ADOtemy's sort text: "[vopr] DESC" puts a descending arrow on
    // column 3.
    static const QRegularExpression re(QStringLiteral(R"(^\[(.+)\] (ASC|DESC)$)"));
    const auto match = re.match(m_context.ADOtemy.sort());
    QHeaderView *header = m_sDBGrid1->horizontalHeader();
    // The old arrow is cleared first, so a sort not of the form "[field] ASC" or "[field] DESC",
    // or one on a field that is no grid column, leaves no arrow.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    if (!match.hasMatch())
        return;
    for (int c = 0; c < m_model->columns().size(); ++c) {
        if (m_model->columns()[c].field == match.captured(1)) {
            header->setSortIndicator(c, match.captured(2) == QLatin1String("ASC") ? Qt::AscendingOrder
                                                                                  : Qt::DescendingOrder);
            return;
        }
    }
}

// One query for the conditions of all tests; a closed list needs none.
void TopicCatalog::showConditions()
{
    if (!m_context.ADOtemy.isActive()) {
        m_model->setConditions({});
        return;
    }
    // All stored conditions are read from the tests connection in one go; the model looks each row
    // up by class, subject and title.
    m_model->setConditions(TestSettingsStore(m_context.ADOConnection2).readAll());
}

QString TopicCatalog::currentTopicTable()
{
    Query &temy = m_context.ADOtemy;
    if (!temy.isActive() || temy.currentRow() < 0) {
        m_context.dialogs.information(QStringLiteral("Выберите тему в списке."));
        return {};
    }
    const QString klass = temy.text(QStringLiteral("klass"));
    bool ok = false;
    // klass is trimmed and must be a whole number: " 7" gives classTableName(7), while "7А" fails
    // the parse and gives an empty table.
    const int number = klass.trimmed().toInt(&ok);
    const QString table = ok ? classTableName(number) : QString();
    // An empty table, from a failed parse or from classTableName, is reported with the topic's
    // title and class; each caller in this panel stops on the empty result.
    if (table.isEmpty()) {
        m_context.dialogs.information(
            QStringLiteral("У темы «%1» класс «%2», а вопросы есть только у классов от 1 до 11. Эту тему нельзя "
                           "удалить или редактировать.")
                .arg(temy.text(QStringLiteral("tema")), klass));
    }
    return table;
}

// Points ADOklassy at the questions of ADOtemy's current topic, at the first of them.
void TopicCatalog::OpenTopicQuestions(const QString &table)
{
    Query &temy = m_context.ADOtemy;
    // editor.editorTable is shared state naming the class table now worked on; it is set before
    // ADOklassy is pointed at that table.
    m_context.editor.editorTable = table;
    // Subject and title come from ADOtemy's current row, so currentTopicTable must have confirmed
    // that row first.
    m_context.ADOklassy.replaceStatement(
        topicQuestionsStatement(table),
        topicQuestionsValues(temy.text(QStringLiteral("predmet")), temy.text(QStringLiteral("tema"))));
    m_context.ADOklassy.first();
}

void TopicCatalog::sButton5Click()
{
    const QString table = currentTopicTable();
    if (table.isEmpty())
        return;
    if (!m_context.dialogs.confirmError(QStringLiteral("Вы хотите удалить тест?")))
        return;
    // The questions are opened before the transaction, on the same topic row that
    // currentTopicTable checked.
    OpenTopicQuestions(table);
    Query &klassy = m_context.ADOklassy;
    Query &temy = m_context.ADOtemy;
    try {
        Transaction transaction(m_context.ADOConnection2);
        // Each remove takes away the current question; the loop ends when ADOklassy reports its
        // end.
        while (!klassy.eof())
            klassy.remove();
        // The conditions go with the test, so a new test of the same name starts with none.
        TestSettingsStore(m_context.ADOConnection2)
            .remove(temy.text(QStringLiteral("klass")), temy.text(QStringLiteral("predmet")),
                    temy.text(QStringLiteral("tema")));
        // The topic row goes last, because the removal of conditions above still reads klass,
        // predmet and tema from it.
        temy.remove();
        // Only the commit makes the three removals stand; an exception before it leaves the
        // transaction uncommitted.
        transaction.commit();
    } catch (...) {
        // Rolled back: show what is stored.
        try {
            // Both queries are reopened so the grids show the stored rows again; a failure here is
            // swallowed, so that throw passes on the first exception and not this one.
            requery(klassy);
            requery(temy);
        } catch (...) {
        }
        throw;
    }
}

void TopicCatalog::sButton6Click()
{
    // Hiding and closing both queries ends either mode; the next open() gives ADOtemy its
    // statement again.
    hide();
    m_sPanel2->hide();
    m_sPanel3->hide();
    m_context.ADOtemy.close();
    m_context.ADOklassy.close();
}

void TopicCatalog::sButton7Click()
{
    const QString table = currentTopicTable();
    // Needs both a valid class table and an editor from openEditMode.
    if (table.isEmpty() || !m_editor)
        return;
    OpenTopicQuestions(table);
    const Query &temy = m_context.ADOtemy;
    // The editor gets the topic's key, its class table, class, subject and title; ADOklassy
    // already points at its questions.
    m_editor->openForEditing({temy.key(), table, temy.text(QStringLiteral("klass")),
                              temy.text(QStringLiteral("predmet")), temy.text(QStringLiteral("tema"))});
}

void TopicCatalog::sButton8Click()
{
    // The edit mode's close does the same as the delete mode's.
    sButton6Click();
}

// The test of the grid's current row, in a file of the format its name's extension gives.
void TopicCatalog::bankExportTopicClick()
{
    // currentTopicTable serves only as the check for a chosen topic with a valid class; the export
    // reads the test by class, subject and title, not by table.
    if (currentTopicTable().isEmpty())
        return;
    const Query &temy = m_context.ADOtemy;
    exportTestToFile(m_context, temy.text(QStringLiteral("klass")), temy.text(QStringLiteral("predmet")),
                     temy.text(QStringLiteral("tema")));
}

} // namespace vorkast
