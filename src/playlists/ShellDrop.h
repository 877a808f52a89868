#pragma once
// Files dropped from a file manager arrive as URLs.  Their paths are taken from the
// percent-encoded bytes, so a file name that is not valid UTF-8 still names its file
// (see platform/FileNames.h).  URLs that are not local files are left out.

#include <QList>
#include <QStringList>
#include <QUrl>

QStringList localFilesFromUrls(const QList<QUrl>& urls);
