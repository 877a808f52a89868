// Writes the application icon for the desktop: the PNG sizes of the icon theme and a
// scalable SVG, all drawn by the program's own icon art.
//
//   spinhall_icon_export DIR NAME   ->  DIR/48x48/apps/NAME.png ... DIR/scalable/apps/NAME.svg

#include "resources/IconArt.h"
#include "resources/ResourceIds.h"

#include <QDir>
#include <QGuiApplication>
#include <QSvgGenerator>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: spinhall_icon_export DIR NAME\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int size : { 48, 128, 256 }) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(dir).arg(size);
        if (!QDir().mkpath(folder) || !res::drawIcon(res::kAppIcon, size).save(folder + QLatin1Char('/') + name + ".png")) {
            std::fprintf(stderr, "cannot write the %dx%d icon\n", size, size);
            return 1;
        }
    }
    const QString scalable = dir + QStringLiteral("/scalable/apps");
    QDir().mkpath(scalable);
    constexpr int kSvgSize = 256;
    QSvgGenerator svg;
    svg.setFileName(scalable + QLatin1Char('/') + name + ".svg");
    svg.setSize(QSize(kSvgSize, kSvgSize));
    svg.setViewBox(QRect(0, 0, kSvgSize, kSvgSize));
    svg.setTitle(QStringLiteral("Spinhall"));
    QPainter p;
    if (!p.begin(&svg)) {
        std::fprintf(stderr, "cannot write the scalable icon\n");
        return 1;
    }
    p.setRenderHint(QPainter::Antialiasing);
    res::paintAppIcon(p, kSvgSize);
    p.end();
    return 0;
}
