#pragma once
// The real platform services of the program: Qt message boxes and file dialogs.

#include "platform/FileDialogs.h"
#include "platform/Messages.h"

#include <QPointer>
#include <QWidget>

class QtMessageService final : public MessageService {
public:
    // Boxes are modal to the current active window (or have no owner before it exists).
    MsgAnswer show(const Message& message) override;
};

class QtFileDialogs final : public FileDialogs {
public:
    QString openFile(const FileDialogRequest& request) override;
    QString saveFile(const FileDialogRequest& request) override;
    QString chooseFolder(const FileDialogRequest& request) override;
};
