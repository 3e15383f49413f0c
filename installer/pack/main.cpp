// Build-time tool: appends the payload to a copy of the installer program.
//
//   payload_packer --stub <installer program> --out <installer file> [--libraries <list>]
//                  [--file <name>=<source>]... [--tree <prefix>=<folder>]...
//
// --file adds one file under its name in the installation folder; --tree adds every regular file
// below a folder (a missing folder adds nothing), in natural order ("09.gif" before "010.gif").
// --libraries names a text file of "soname package" lines. The output is rewritten only when its
// bytes change, so a build that changed nothing leaves it alone.
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "PayloadFormat.h"

namespace {

[[noreturn]] void Fail(const QString& message) {
    std::fprintf(stderr, "payload_packer: %s\n", qPrintable(message));
    std::exit(1);
}

QByteArray ReadWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Fail(QStringLiteral("cannot read %1").arg(path));
    }
    return file.readAll();
}

// Compares runs of digits by their value, so "09.gif" comes before "010.gif".
bool NaturalLess(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const qsizetype startA = i, startB = j;
            while (i < a.size() && a[i].isDigit()) {
                ++i;
            }
            while (j < b.size() && b[j].isDigit()) {
                ++j;
            }
            const qulonglong numberA = a.mid(startA, i - startA).toULongLong();
            const qulonglong numberB = b.mid(startB, j - startB).toULongLong();
            if (numberA != numberB) {
                return numberA < numberB;
            }
        } else {
            if (a[i] != b[j]) {
                return a[i] < b[j];
            }
            ++i;
            ++j;
        }
    }
    return a.size() - i < b.size() - j || (a.size() - i == b.size() - j && a < b);
}

struct TPacking {
    TPayloadIndex Index;
    QByteArray Data;

    void Add(const QString& name, const QString& source) {
        const QFileInfo info(source);
        if (info.isSymLink() || !info.isFile()) {
            Fail(QStringLiteral("%1 is not a regular file").arg(source));
        }
        if (!PayloadFormat::IsSafeEntryName(name)) {
            Fail(QStringLiteral("unsafe entry name %1").arg(name));
        }
        const QByteArray bytes = ReadWhole(source);
        Index.Entries.append(
            {name, Data.size(), bytes.size(), PayloadFormat::Checksum(bytes), info.isExecutable()});
        Data.append(bytes);
    }

    void AddTree(const QString& prefix, const QString& folder) {
        const QDir root(QFileInfo(folder).absoluteFilePath());
        QStringList names;
        QDirIterator it(root.path(), QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            names << root.relativeFilePath(it.next());
        }
        std::sort(names.begin(), names.end(), NaturalLess);
        for (const QString& name : names) {
            Add(prefix + u'/' + name, root.filePath(name));
        }
    }
};

QList<TRequiredLibrary> ReadLibraries(const QString& path) {
    QList<TRequiredLibrary> libraries;
    for (const QByteArray& line : ReadWhole(path).split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 2) {
            libraries.append({QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1])});
        }
    }
    return libraries;
}

QPair<QString, QString> SplitPair(const QString& argument) {
    const qsizetype equals = argument.indexOf(u'=');
    if (equals <= 0) {
        Fail(QStringLiteral("expected <name>=<path>, got %1").arg(argument));
    }
    return {argument.left(equals), argument.mid(equals + 1)};
}

void WriteIfChanged(const QString& path, const QByteArray& bytes) {
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.size() == bytes.size() &&
        existing.readAll() == bytes) {
        return;
    }
    existing.close();
    // Replaced only once written whole: a full disk fails the build instead of leaving half a setup file.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() ||
        !out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                            QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther) ||
        !out.commit()) {
        Fail(QStringLiteral("cannot write %1: %2").arg(path, out.errorString()));
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    QString stub, out;
    TPacking packing;
    for (qsizetype i = 0; i + 1 < arguments.size(); i += 2) {
        const QString& option = arguments[i];
        const QString& value = arguments[i + 1];
        if (option == u"--stub") {
            stub = value;
        } else if (option == u"--out") {
            out = value;
        } else if (option == u"--libraries") {
            packing.Index.Libraries = ReadLibraries(value);
        } else if (option == u"--file") {
            const auto [name, source] = SplitPair(value);
            packing.Add(name, source);
        } else if (option == u"--tree") {
            const auto [prefix, folder] = SplitPair(value);
            packing.AddTree(prefix, folder);
        } else {
            Fail(QStringLiteral("unknown option %1").arg(option));
        }
    }
    if (stub.isEmpty() || out.isEmpty()) {
        Fail(QStringLiteral("--stub and --out are required"));
    }
    const QByteArray index = PayloadFormat::EncodeIndex(packing.Index);
    WriteIfChanged(out, ReadWhole(stub) + packing.Data + index + PayloadFormat::EncodeTrailer(index));
    std::printf("payload_packer: %lld files, %lld bytes\n", qlonglong(packing.Index.Entries.size()),
                qlonglong(packing.Data.size()));
    return 0;
}
