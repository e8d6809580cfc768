// Writes the program's 32 x 32 icon as PNG files for the desktop's icon theme. Larger sizes are
// whole-number blow-ups with every source pixel turned into a square block, so the launcher shows the
// same 16-colour picture crisp instead of a smoothed blur of it.
//
//   rotaglen_icon_render <icon.xpm> <output.png> <size>

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <icon.xpm> <output.png> <size>\n", argv[0]);
        return 2;
    }
    const QImage source(QString::fromLocal8Bit(argv[1]), "XPM");
    if (source.isNull()) {
        std::fprintf(stderr, "%s: cannot read %s as XPM\n", argv[0], argv[1]);
        return 1;
    }
    char* end = nullptr;
    const long size = std::strtol(argv[3], &end, 10);
    if (*end != '\0' || size < source.width() || size % source.width() != 0 ||
        source.width() != source.height()) {
        std::fprintf(stderr, "%s: size %s is not a whole multiple of the %dx%d icon\n", argv[0], argv[3],
                     source.width(), source.height());
        return 1;
    }
    const QImage scaled = source.convertToFormat(QImage::Format_ARGB32)
                              .scaled(int(size), int(size), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!scaled.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
