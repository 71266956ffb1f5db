#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace vorkast {

// A folder of small JSON files, one per name, each written so that a power cut leaves either
// the old file or the new one whole (written beside, flushed to the disk, renamed, folder flushed).
class JsonFolder {
public:
    explicit JsonFolder(QString path) : m_path(std::move(path)) {}

    QString path() const { return m_path; }
    // Writes `name`.json; throws UserError when the folder or the disk refuses.
    void write(const QString &name, const QJsonObject &json) const;
    void remove(const QString &name) const;
    bool contains(const QString &name) const;
    // Every readable file's object in the order of the names; damaged files are left where they are.
    QList<QJsonObject> readAll() const;
    int count() const;

private:
    QString fileOf(const QString &name) const;
    QString m_path;
};

} // namespace vorkast
