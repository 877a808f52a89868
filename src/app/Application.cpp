#include "app/Application.h"

#include <QApplication>

int runSpinhall(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Spinhall"));
    QApplication::setOrganizationName(QStringLiteral("Quillon"));
    return 0;
}
