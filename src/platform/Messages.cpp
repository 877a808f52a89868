/*
 * Folds a message's line breaks and runs of spaces into single blanks, prints it, and answers Yes
 * to yes/no questions, Ok otherwise.
 */
#include "platform/Messages.h"

#include <cstdio>

MsgAnswer ConsoleMessages::show(const Message& message)
{
    QString text = message.text.simplified();
    std::fprintf(m_out, "spinhall: %s\n", text.toLocal8Bit().constData());
    return (message.buttons == MsgButtons::YesNo || message.buttons == MsgButtons::YesNoCancel) ? MsgAnswer::Yes
                                                                                               : MsgAnswer::Ok;
}
