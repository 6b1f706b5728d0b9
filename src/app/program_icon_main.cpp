// Writes the program's icon as a PNG at build time, for the desktop entry.
#include "ui/main/splash_picture.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "uso: %s ARQUIVO.png LADO\n", argv[0]);
        return 64;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int side = QByteArray(argv[2]).toInt();
    if (side < 16 || !ui::programIcon(side).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "%s: não foi possível gravar o ícone\n", argv[1]);
        return 1;
    }
    return 0;
}
