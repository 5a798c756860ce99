// Renders the program's logo (an SVG) into the pictures the build ships:
//   appicon <logo.svg> <icon name> <hicolor folder> <splash.jpg> <version>
// PNG icons of the usual hicolor sizes, and the splash picture: the logo and the product name
// with its version on the splash's grey.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

namespace {

QImage render(QSvgRenderer &svg, int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p);
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fputs("usage: appicon <logo.svg> <icon name> <hicolor folder> <splash.jpg> <version>\n", stderr);
        return 2;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "appicon: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args[3]).arg(size);
        if (!QDir().mkpath(folder) || !render(svg, size).save(folder + u'/' + args[2] + QStringLiteral(".png"))) {
            std::fprintf(stderr, "appicon: cannot write into %s\n", qPrintable(folder));
            return 1;
        }
    }

    // The splash: grey as the empty splash window is, so the fade looks the same with or without it.
    QImage splash(400, 260, QImage::Format_RGB32);
    splash.fill(QColor(0xd8, 0xd8, 0xd8));
    QPainter p(&splash);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(QPoint(24, 66), render(svg, 128));
    QFont name(QStringLiteral("DejaVu Sans"));
    name.setPixelSize(28);
    name.setBold(true);
    p.setFont(name);
    p.setPen(QColor(0x22, 0x3a, 0x5e));
    p.drawText(QRect(170, 80, 220, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QTX Mirabox"));
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(14);
    p.setFont(small);
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawText(QRect(170, 126, 220, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Raktári nyilvántartó program"));
    p.drawText(QRect(170, 150, 220, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("V") + args[5]);
    p.end();
    if (!splash.save(args[4], "JPG", 92)) {
        std::fprintf(stderr, "appicon: cannot write %s\n", qPrintable(args[4]));
        return 1;
    }
    return 0;
}
