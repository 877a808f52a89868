#pragma once
// File dialogs behind an interface: the program uses Qt's dialogs (QtFileDialogs in the
// widget layer), tests script the chosen paths.

#include <QQueue>
#include <QString>
#include <QStringList>

struct FileDialogRequest {
    QString caption;
    QString directory;
    QString filter;        // Qt form: "Play Lists (*.doc);;All Files (*)"
    QString defaultSuffix; // without the dot
    QString fileName;      // proposed name for a save dialog
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen path, or an empty string when the user cancelled.
    virtual QString openFile(const FileDialogRequest& request) = 0;
    virtual QString saveFile(const FileDialogRequest& request) = 0;
    // A folder (request.directory is where the dialog starts).
    virtual QString chooseFolder(const FileDialogRequest& request) = 0;
};

class ScriptedFileDialogs final : public FileDialogs {
public:
    QString openFile(const FileDialogRequest& request) override { return next(request); }
    QString saveFile(const FileDialogRequest& request) override { return next(request); }
    QString chooseFolder(const FileDialogRequest& request) override { return next(request); }

    QQueue<QString> answers; // empty string = cancel
    QList<FileDialogRequest> requests;

private:
    QString next(const FileDialogRequest& request)
    {
        requests.append(request);
        return answers.isEmpty() ? QString() : answers.dequeue();
    }
};
