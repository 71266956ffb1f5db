#include "BankText.h"
#include "BankWriter.h"

#include <QRegularExpression>
#include <QTextDocument>
#include <QXmlStreamWriter>

namespace vorkast::banks {

namespace {

// A picture lifted out of the HTML: the name the rewritten text refers to it by, and the base64
// data copied as it stood in the data URL.
struct File {
    QString name;
    QByteArray base64;
};

// The body of the document's HTML, its pictures renamed @@PLUGINFILE@@/imageN.ext with
// their files collected; `counter` numbers pictures across the question.
QString moodleHtml(const QString &html, QVector<File> &files, int &counter)
{
    // Passing the text through QTextDocument yields Qt's full-document HTML whatever the input
    // was, so the body can then be cut out by its tags.
    QTextDocument doc;
    doc.setHtml(html);
    QString full = doc.toHtml();
    const qsizetype bodyTag = full.indexOf(QLatin1String("<body"));
    // Without a <body tag the text is kept from its start; otherwise it starts just after the '>'
    // that closes the body tag, so the tag's attributes are skipped.
    const qsizetype bodyStart = bodyTag < 0 ? 0 : full.indexOf(QLatin1Char('>'), bodyTag) + 1;
    // Without a closing tag the body runs to the end of the text.
    const qsizetype bodyEnd = full.lastIndexOf(QLatin1String("</body>"));
    QString body = full.mid(bodyStart, (bodyEnd < 0 ? full.size() : bodyEnd) - bodyStart).trimmed();
    // Qt's own style of a plain paragraph says nothing another program needs.
    body.remove(QStringLiteral(" style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; "
                               "-qt-block-indent:0; text-indent:0px;\""));

    // Only png, jpeg and gif data URLs are moved into files; any other picture stays inline in the
    // text.
    static const QRegularExpression dataUrl(QStringLiteral("data:image/(png|jpeg|gif);base64,([A-Za-z0-9+/=]+)"));
    QString out;
    qsizetype last = 0;
    for (auto it = dataUrl.globalMatch(body); it.hasNext();) {
        const auto m = it.next();
        // A jpeg is saved as .jpg, so the second picture of a question, if it is a jpeg, is named
        // image2.jpg.
        const QString ext = m.captured(1) == QLatin1String("jpeg") ? QStringLiteral("jpg") : m.captured(1);
        const QString name = QStringLiteral("image%1.%2").arg(++counter).arg(ext);
        files.append({name, m.captured(2).toLatin1()});
        // Copies the text between the previous picture, or the start, and this match.
        out += QStringView(body).mid(last, m.capturedStart() - last);
        out += QStringLiteral("@@PLUGINFILE@@/") + name;
        last = m.capturedEnd();
    }
    // The tail after the last picture, or the whole body when there is none.
    out += QStringView(body).mid(last);
    return out;
}

// CDATA keeps the HTML markup unescaped. The files follow the text element inside the same parent,
// each at path "/".
void writeText(QXmlStreamWriter &xml, const QString &html, const QVector<File> &files)
{
    xml.writeStartElement(QStringLiteral("text"));
    xml.writeCDATA(html);
    xml.writeEndElement();
    for (const File &f : files) {
        xml.writeStartElement(QStringLiteral("file"));
        xml.writeAttribute(QStringLiteral("name"), f.name);
        xml.writeAttribute(QStringLiteral("path"), QStringLiteral("/"));
        xml.writeAttribute(QStringLiteral("encoding"), QStringLiteral("base64"));
        xml.writeCharacters(QString::fromLatin1(f.base64));
        xml.writeEndElement();
    }
}

// An element with html format and an empty text, written for feedback the bank does not have.
void writeEmptyText(QXmlStreamWriter &xml, const QString &element)
{
    xml.writeStartElement(element);
    xml.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
    xml.writeTextElement(QStringLiteral("text"), QString());
    xml.writeEndElement();
}

void writeAnswer(QXmlStreamWriter &xml, const QString &html, bool right, int &counter)
{
    QVector<File> files;
    const QString text = moodleHtml(html, files, counter);
    xml.writeStartElement(QStringLiteral("answer"));
    xml.writeAttribute(QStringLiteral("fraction"), right ? QStringLiteral("100") : QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
    writeText(xml, text, files);
    writeEmptyText(xml, QStringLiteral("feedback"));
    xml.writeEndElement();
}

// Uses the question's plain text with its whitespace collapsed, or "Вопрос N" when there is none,
// for example when the question is only a picture. Text over 60 characters is cut to 57 plus
// "...", which is exactly 60.
QString questionName(const QString &html, int number)
{
    const QString text = plainOf(html).text.simplified();
    if (text.isEmpty())
        return QStringLiteral("Вопрос %1").arg(number);
    return text.size() > 60 ? text.left(57) + QStringLiteral("...") : text;
}

}  // namespace

QByteArray writeMoodleXml(const QVector<BankQuestion> &questions)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("quiz"));
    for (int i = 0; i < questions.size(); ++i) {
        const BankQuestion &q = questions[i];
        // Restarting the count for each question means each question's pictures are named from
        // image1.
        int counter = 0;
        xml.writeStartElement(QStringLiteral("question"));
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("multichoice"));
        xml.writeStartElement(QStringLiteral("name"));
        xml.writeTextElement(QStringLiteral("text"), questionName(q.question, i + 1));
        xml.writeEndElement();
        QVector<File> files;
        const QString text = moodleHtml(q.question, files, counter);
        xml.writeStartElement(QStringLiteral("questiontext"));
        xml.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
        writeText(xml, text, files);
        xml.writeEndElement();
        writeEmptyText(xml, QStringLiteral("generalfeedback"));
        // The penalty is a third of the grade for each wrong try, and a single answer is chosen
        // from answers shuffled on display.
        xml.writeTextElement(QStringLiteral("defaultgrade"), QStringLiteral("1.0000000"));
        xml.writeTextElement(QStringLiteral("penalty"), QStringLiteral("0.3333333"));
        xml.writeTextElement(QStringLiteral("hidden"), QStringLiteral("0"));
        xml.writeTextElement(QStringLiteral("single"), QStringLiteral("true"));
        xml.writeTextElement(QStringLiteral("shuffleanswers"), QStringLiteral("true"));
        xml.writeTextElement(QStringLiteral("answernumbering"), QStringLiteral("abc"));
        // The correct answer is always written first with fraction 100, and the wrong ones follow
        // with 0; shuffleanswers hides this order from the student.
        writeAnswer(xml, q.correct, true, counter);
        for (const QString &w : q.wrong)
            writeAnswer(xml, w, false, counter);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

}  // namespace vorkast::banks
