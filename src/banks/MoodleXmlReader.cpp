#include "MoodleXmlReader.h"

#include "BankText.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>
#include <QXmlStreamReader>

namespace vorkast::banks {

namespace {

// A text element (<questiontext>, <answer>, ...) with its format, text and files.
struct RichField {
    // The element's format attribute as written, such as html, plain_text, markdown or
    // moodle_auto_format; empty when absent.
    QString format;
    QString text;
    QHash<QString, QByteArray> files;  // file name -> bytes
};

struct RawAnswer {
    // The fraction attribute as written; toEntry parses it.
    QString fraction;
    RichField field;
    bool feedback = false;
};

struct RawQuestion {
    int line = 0;
    QString type;
    QString name;
    // With no <single> element the question counts as single-answer.
    QString single = QStringLiteral("true");
    RichField text;
    QVector<RawAnswer> answers;
    bool generalFeedback = false;
};

QString typeName(const QString &type)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("truefalse"), QStringLiteral("вопрос «верно/неверно»")},
        {QStringLiteral("shortanswer"), QStringLiteral("вопрос с коротким ответом")},
        {QStringLiteral("numerical"), QStringLiteral("числовой вопрос")},
        {QStringLiteral("matching"), QStringLiteral("вопрос на соответствие")},
        {QStringLiteral("essay"), QStringLiteral("вопрос-эссе")},
        {QStringLiteral("description"), QStringLiteral("описание без ответов")},
        {QStringLiteral("cloze"), QStringLiteral("вопрос со вложенными ответами (cloze)")},
        {QStringLiteral("multianswer"), QStringLiteral("вопрос со вложенными ответами (cloze)")},
        {QStringLiteral("calculated"), QStringLiteral("вычисляемый вопрос")},
        {QStringLiteral("ddwtos"), QStringLiteral("вопрос с перетаскиванием")},
        {QStringLiteral("gapselect"), QStringLiteral("вопрос с выбором пропущенных слов")},
    };
    // Types not in the table are named by their raw type string.
    return names.value(type, QStringLiteral("вопрос типа «%1»").arg(type));
}

QString mimeOf(const QByteArray &bytes)
{
    // Only PNG and JPEG signatures are recognised; anything else returns empty so dataUrl converts
    // it.
    if (bytes.startsWith("\x89PNG"))
        return QStringLiteral("image/png");
    if (bytes.startsWith("\xFF\xD8"))
        return QStringLiteral("image/jpeg");
    return {};
}

// A data: URL of the picture; pictures other than PNG and JPEG are converted to PNG.
QString dataUrl(const QByteArray &bytes)
{
    QString mime = mimeOf(bytes);
    QByteArray data = bytes;
    if (mime.isEmpty()) {
        const QImage image = QImage::fromData(bytes);
        // Bytes Qt cannot load as an image give an empty URL, which htmlOf reports as a missing
        // picture.
        if (image.isNull())
            return {};
        data.clear();
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        mime = QStringLiteral("image/png");
    }
    return QStringLiteral("data:%1;base64,%2").arg(mime, QString::fromLatin1(data.toBase64()));
}

// HTML of a field, its @@PLUGINFILE@@ references replaced by the embedded pictures.
QString htmlOf(const RichField &f, bool *missing)
{
    QString html;
    // plain_text, and moodle_auto_format without markup, become escaped HTML; markdown is
    // converted; every other format is used as HTML.
    if (f.format == QLatin1String("plain_text"))
        html = plainToHtml(f.text.trimmed());
    else if (f.format == QLatin1String("markdown"))
        html = markdownToHtml(f.text);
    else if (f.format == QLatin1String("moodle_auto_format") && !Qt::mightBeRichText(f.text))
        html = plainToHtml(f.text.trimmed());
    else
        html = f.text.trimmed();
    // The file name runs up to a quote, '?', '#', '>' or whitespace, and is percent-decoded before
    // lookup, so "@@PLUGINFILE@@/my%20pic.png" looks up "my pic.png".
    static const QRegularExpression ref(QStringLiteral("@@PLUGINFILE@@/([^\"'?#>\\s]+)"));
    QString out;
    qsizetype last = 0;
    for (auto it = ref.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(html).mid(last, m.capturedStart() - last);
        const QString name = QUrl::fromPercentEncoding(m.captured(1).toUtf8());
        const QString url = f.files.contains(name) ? dataUrl(f.files.value(name)) : QString();
        // An unresolved reference is kept as written and flagged through *missing.
        if (url.isEmpty())
            *missing = true;
        out += url.isEmpty() ? m.captured(0) : url;
        last = m.capturedEnd();
    }
    out += QStringView(html).mid(last);
    return out;
}

// One pass over the XML; every reading method advances the shared m_xml, so they must be called in
// document order.
class Parser {
public:
    explicit Parser(const QByteArray &xml)
        : m_xml(xml)
    { }

    BankFile run()
    {
        BankFile file;
        file.format = BankFormat::MoodleXml;
        // The first start element must be <quiz>.
        if (!m_xml.readNextStartElement() || m_xml.name() != QLatin1String("quiz")) {
            fail(QStringLiteral("нет элемента <quiz>: это не файл Moodle XML"));
        }
        while (m_xml.readNextStartElement()) {
            // Children other than <question> are skipped whole.
            if (m_xml.name() != QLatin1String("question")) {
                m_xml.skipCurrentElement();
                continue;
            }
            RawQuestion q = readQuestion();
            if (q.type == QLatin1String("category")) {
                file.notes << QStringLiteral("Строка %1: категория не переносится.").arg(q.line);
                continue;
            }
            file.entries << toEntry(q);
        }
        // readNextStartElement also returns false on a parse error, so the error is checked after
        // the loop.
        if (m_xml.hasError())
            fail(m_xml.errorString());
        return file;
    }

private:
    // Always throws, reporting the reader's current line and column.
    [[noreturn]] void fail(const QString &why)
    {
        throw BankError(QStringLiteral("Файл Moodle XML повреждён: строка %1, знак %2: %3.")
                            .arg(m_xml.lineNumber())
                            .arg(m_xml.columnNumber())
                            .arg(why));
    }

    void check()
    {
        if (m_xml.hasError())
            fail(m_xml.errorString());
    }

    QString readText()
    {
        // IncludeChildElements keeps the text of nested elements instead of stopping with an
        // error.
        const QString t = m_xml.readElementText(QXmlStreamReader::IncludeChildElements);
        check();
        return t;
    }

    // <name>, <category> and the like: the text of their <text> child.
    QString readTextChild()
    {
        QString text;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("text"))
                text = readText();
            else
                m_xml.skipCurrentElement();
        }
        check();
        return text;
    }

    RichField readField()
    {
        RichField f;
        f.format = m_xml.attributes().value(QLatin1String("format")).toString();
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("text")) {
                f.text = readText();
            } else if (m_xml.name() == QLatin1String("file")) {
                const QString name = m_xml.attributes().value(QLatin1String("name")).toString();
                f.files.insert(name, QByteArray::fromBase64(readText().toLatin1()));
            } else {
                m_xml.skipCurrentElement();
            }
        }
        check();
        return f;
    }

    RawAnswer readAnswer()
    {
        RawAnswer a;
        a.fraction = m_xml.attributes().value(QLatin1String("fraction")).toString();
        // Text and files are read inline rather than through readField, because <answer> also
        // holds a fraction and a <feedback>.
        a.field.format = m_xml.attributes().value(QLatin1String("format")).toString();
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("text")) {
                a.field.text = readText();
            } else if (m_xml.name() == QLatin1String("file")) {
                const QString name = m_xml.attributes().value(QLatin1String("name")).toString();
                a.field.files.insert(name, QByteArray::fromBase64(readText().toLatin1()));
            } else if (m_xml.name() == QLatin1String("feedback")) {
                // Feedback counts only when its plain text is not empty.
                a.feedback = !plainOf(readField().text).text.isEmpty();
            } else {
                m_xml.skipCurrentElement();
            }
        }
        check();
        return a;
    }

    RawQuestion readQuestion()
    {
        RawQuestion q;
        // The line of the <question> start tag, used in messages.
        q.line = static_cast<int>(m_xml.lineNumber());
        q.type = m_xml.attributes().value(QLatin1String("type")).toString();
        while (m_xml.readNextStartElement()) {
            const auto n = m_xml.name();
            if (n == QLatin1String("name"))
                q.name = readTextChild().trimmed();
            else if (n == QLatin1String("questiontext"))
                q.text = readField();
            else if (n == QLatin1String("answer"))
                q.answers << readAnswer();
            else if (n == QLatin1String("single"))
                q.single = readText().trimmed().toLower();
            else if (n == QLatin1String("generalfeedback"))
                q.generalFeedback = !plainOf(readField().text).text.isEmpty();
            else
                m_xml.skipCurrentElement();
        }
        check();
        return q;
    }

    static BankEntry toEntry(const RawQuestion &q)
    {
        if (q.type != QLatin1String("multichoice"))
            return refused(q.line, q.name, typeName(q.type));
        // Only "false" and "0" mean several answers; any other value is treated as single.
        if (q.single == QLatin1String("false") || q.single == QLatin1String("0"))
            return refused(q.line, q.name, QStringLiteral("вопрос с несколькими верными ответами (single = false)"));
        // The count is checked before the fractions, so five answers are refused by count.
        if (q.answers.size() != 4)
            return refused(
                q.line, q.name,
                QStringLiteral("ответов %1, а нужно четыре: один правильный и три неправильных").arg(q.answers.size()));
        BankQuestion out;
        bool missing = false;
        out.question = htmlOf(q.text, &missing);
        int right = 0;
        int wrong = 0;
        bool feedback = q.generalFeedback;
        for (const RawAnswer &a : q.answers) {
            bool ok = false;
            const double fraction = a.fraction.toDouble(&ok);
            const QString html = htmlOf(a.field, &missing);
            feedback = feedback || a.feedback;
            // Fractions are compared exactly: "100" and "100.0" pass, while "99.99999" is refused.
            // A fourth 0% answer arriving when three are already stored matches no branch and is
            // dropped; right then stays 0 and the question is refused below.
            if (ok && fraction == 100.0) {
                out.correct = html;
                ++right;
            } else if (ok && fraction == 0.0 && wrong < 3) {
                out.wrong[static_cast<size_t>(wrong++)] = html;
            } else if (!ok || fraction != 0.0) {
                // Any fraction that is unparsable or is neither 0 nor 100 refuses the question,
                // for example 50 or -33.333.
                return refused(
                    q.line, q.name,
                    QStringLiteral("ответ с долей балла %1% — нужны один ответ на 100% и три на 0%").arg(a.fraction));
            }
        }
        if (right != 1)
            return refused(q.line, q.name,
                           right == 0 ? QStringLiteral("нет ответа на 100%")
                                      : QStringLiteral("правильных ответов %1, а нужен один").arg(right));
        // A question made only of a picture is accepted.
        if (plainOf(out.question).text.isEmpty() && !plainOf(out.question).pictures)
            return refused(q.line, q.name, QStringLiteral("нет текста вопроса"));
        QStringList notes;
        if (feedback)
            notes << QStringLiteral("отзывы не переносятся");
        if (missing)
            notes << QStringLiteral("рисунок, на который ссылается текст, в файле не найден");
        return taken(q.line, q.name, std::move(out), notes);
    }

    QXmlStreamReader m_xml;
};

}  // namespace

BankFile readMoodleXml(const QByteArray &xml)
{
    return Parser(xml).run();
}

}  // namespace vorkast::banks
