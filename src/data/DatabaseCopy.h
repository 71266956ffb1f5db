#pragma once

#include <QString>
#include <QStringList>

namespace vorkast {

// Where a copy reads and writes: each a file path or a postgresql:// URI.
struct CopyEnds {
    QString fromTests;
    QString fromResults;
    QString toTests;
    QString toResults;
};

// What a finished copy compared: per table "name: N rows, checksum C" (the same on both sides).
struct CopyReport {
    QStringList tables;
    qint64 rows = 0;
};

// Copies every row of the tests and results tables, keys included, between any two pairs of
// databases (files to server, server to files, files to files). A missing target file, or a
// server database without the tables, gets them first; a target that already holds rows is
// refused. All rows go in inside one transaction per target database, are read back and
// compared (row count and a checksum of every row) before the commit, so a failed copy leaves
// the targets as they were. Throws DataError naming what failed.
CopyReport copyDatabases(const CopyEnds &ends);

} // namespace vorkast
