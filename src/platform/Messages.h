#pragma once
// Message boxes and questions.
//
// Core code never pops up a window itself: it asks a MessageService, which the program
// backs with real dialogs (QtMessageService in the widget layer), a console run with
// stderr lines, and tests with ScriptedMessages (scripted answers, every text recorded).

#include <QList>
#include <QQueue>
#include <QString>

#include <cstdio>

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// The application's title, the caption of every message box that names no other.
inline const QString& appTitle()
{
    static const QString title = QStringLiteral("Spinhall");
    return title;
}

struct Message {
    QString text;
    QString caption = appTitle();
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
};

class MessageService {
public:
    virtual ~MessageService() = default;
    // Shows the message modally and returns the button chosen.
    virtual MsgAnswer show(const Message& message) = 0;

    // Shorthand for the common plain "text, OK" box with the application's caption.
    void inform(const QString& text) { show(Message { text }); }
};

// Answers from a script; records what was shown.  An empty script answers with the
// first button (OK or Yes).
class ScriptedMessages final : public MessageService {
public:
    MsgAnswer show(const Message& message) override
    {
        shown.append(message);
        if (!answers.isEmpty())
            return answers.dequeue();
        return (message.buttons == MsgButtons::YesNo || message.buttons == MsgButtons::YesNoCancel) ? MsgAnswer::Yes
                                                                                                   : MsgAnswer::Ok;
    }
    QStringList texts() const
    {
        QStringList t;
        for (const Message& m : shown)
            t << m.text;
        return t;
    }

    QList<Message> shown;
    QQueue<MsgAnswer> answers;
};

// Writes each message as one line ("spinhall: text") and answers with the first button;
// used where no display exists (rendering a mix from the command line).
class ConsoleMessages final : public MessageService {
public:
    explicit ConsoleMessages(std::FILE* out = stderr)
        : m_out(out)
    {
    }
    MsgAnswer show(const Message& message) override;

private:
    std::FILE* m_out;
};
