#pragma once
// Acting on a modal dialog or popup menu from inside its own event loop: whenOpen
// schedules a step that runs once a visible widget of type T is the active popup or
// modal widget (looking again every 10 ms, for up to two seconds of real time).  A
// step may schedule the next one before it clicks what opens it.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

template <typename T>
void whenOpen(std::function<void(T*)> step, int triesLeft = 200)
{
    QTimer::singleShot(triesLeft == 200 ? 0 : 10, [step = std::move(step), triesLeft] {
        T* widget = qobject_cast<T*>(QApplication::activePopupWidget());
        if (!widget)
            widget = qobject_cast<T*>(QApplication::activeModalWidget());
        if (widget && widget->isVisible())
            step(widget);
        else if (triesLeft > 0)
            whenOpen<T>(step, triesLeft - 1);
    });
}
