#pragma once

#include <QTextEdit>

namespace vorkast {

class Dialogs;

// A rich-text box of the editor: keeps what is typed or pasted with its formatting.
// Pasted or dropped pictures (image data, pictures in HTML or RTF, image files)
// become part of the document, so the RTF writer stores them.
// Image data on the clipboard wins over HTML naming the same picture by an address; a picture
// on the web is fetched, and one that cannot be had is left out and reported, never silently
// turned into text. A copied selection carries its pictures (as RTF), so another box keeps them.
class RichBox : public QTextEdit {
    Q_OBJECT
public:
    explicit RichBox(QWidget *parent = nullptr);

    // Where pictures that could not be pasted are reported; none: they are left out unreported.
    void setDialogs(Dialogs *dialogs) { m_dialogs = dialogs; }
    // How long a picture on the web may take to arrive.
    void setFetchTimeout(int ms) { m_fetchTimeoutMs = ms; }

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    void insertImage(const QImage &image);
    void insertDocument(QTextDocument &pasted);
    QImage pictureOf(QTextDocument &pasted, const QString &name) const;

    Dialogs *m_dialogs = nullptr;
    int m_fetchTimeoutMs = 10000;
};

// Makes every picture of `document` one of its own image resources: pictures given as
// data: URLs or local files are loaded; those that cannot be loaded stay as they are.
void embedImages(QTextDocument &document);

} // namespace vorkast
