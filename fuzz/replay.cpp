// The fuzz target's main when libFuzzer is not linked: runs the target once on every file named on the
// command line and every file of every folder named there, or, with none named, on every file of its
// corpus folder. A broken invariant aborts, naming the input that broke it.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) __attribute__((weak));

namespace {

QStringList inputsIn(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return { path };
    QStringList files;
    const QDir dir(path);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);

    QStringList inputs;
    for (int i = 1; i < argc; ++i)
        inputs << inputsIn(QFile::decodeName(argv[i]));
    if (argc < 2)
        inputs = inputsIn(QStringLiteral(CORVANE_FUZZ_CORPUS));
    if (inputs.isEmpty()) {
        std::fprintf(stderr, "No inputs\n");
        return 1;
    }

    for (const QString &path : inputs) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "Cannot read %s\n", qPrintable(path));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        std::fprintf(stderr, "Running: %s\n", qPrintable(path));
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    }
    std::fprintf(stderr, "Ran %lld inputs\n", static_cast<long long>(inputs.size()));
    return 0;
}
