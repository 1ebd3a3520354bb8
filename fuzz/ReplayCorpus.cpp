// Runs a fuzz target's input function on every file of the corpus folders (or files) it is given, in
// the ordinary build, so the inputs that once found a fault are tried by every test run. The target
// stops the process on any breach of its oracle; the input running then is named first.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace
{
QStringList CorpusFiles(int argc, char **argv)
{
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        if (!QFileInfo(path).isDir()) {
            files << path;
            continue;
        }
        const QDir folder(path);
        for (const QString &name : folder.entryList(QDir::Files, QDir::Name))
            files << folder.filePath(name);
    }
    return files;
}
} // namespace

int main(int argc, char **argv)
{
    const QStringList files = CorpusFiles(argc, argv);
    LLVMFuzzerInitialize(&argc, &argv);
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER|INPUT...: no input found\n", argv[0]);
        return 2;
    }
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: cannot be read\n", qPrintable(path));
            return 2;
        }
        const QByteArray input = file.readAll();
        std::fprintf(stderr, "replaying %s\n", qPrintable(path));
        std::fflush(stderr);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
    }
    std::printf("%lld inputs replayed, no breach\n", static_cast<long long>(files.size()));
    return 0;
}
