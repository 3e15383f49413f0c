/*
 * Reads, writes and checks the signed update manifest. Check verifies the detached signature over
 * the raw bytes before Parse reads them, then compares product and versions, and fills in the
 * manifest only with the Valid verdict. Parse rejects the whole manifest at its first bad entry.
 * ReadFile validates each entry's path, size, hex digest and executable flag, and PathsAreDistinct
 * then refuses repeated paths and file/folder clashes. Digest and TDigester compute keyless
 * BLAKE2b-256 through libsodium, which is initialised once per process.
 */
#include "settings/UpdateManifest.h"

#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>

#include "settings/UpdateHandover.h"
#include "settings/UpdateSignature.h"

namespace {
const QString ProductKey = QStringLiteral("product");
const QString VersionKey = QStringLiteral("version");
const QString FilesKey = QStringLiteral("files");
const QString PathKey = QStringLiteral("path");
const QString SizeKey = QStringLiteral("size");
const QString DigestKey = QStringLiteral("blake2b-256");
const QString ExecutableKey = QStringLiteral("executable");

// The function-local static runs sodium_init once, on the first call, and keeps its result for
// every later call, so a failed initialisation is not tried again.
bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Empty steps come from leading, trailing or doubled slashes ("a//b" splits into "a", "", "b"), so
// such paths are refused too. Characters below 0x20, DEL and backslash are refused, and every
// other character passes.
bool IsPlainStep(const QString& step) {
    if (step.isEmpty() || step == u'.' || step == QLatin1String("..")) {
        return false;
    }
    for (const QChar c : step) {
        if (c.unicode() < 0x20 || c == u'\\' || c.unicode() == 0x7f) {
            return false;
        }
    }
    return true;
}

// JSON numbers are doubles. NaN fails the negated comparison, and negative, fractional or
// oversized values are refused. For example, 12.5 fails the floor test, 4294967296 (MaxFileBytes)
// passes, and 4294967297 fails.
std::optional<qint64> ReadSize(const QJsonValue& value) {
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double size = value.toDouble();
    if (!(size >= 0.0) || size > static_cast<double>(UpdateManifest::MaxFileBytes) ||
        std::floor(size) != size) {
        return std::nullopt;
    }
    return static_cast<qint64>(size);
}

// Needs exactly DigestBytes * 2 (64) characters. A value that is not a string becomes empty text
// and fails the length test, and fromHex then yields 32 bytes.
std::optional<QByteArray> ReadDigest(const QJsonValue& value) {
    const QString text = value.toString();
    if (text.size() != UpdateManifest::DigestBytes * 2) {
        return std::nullopt;
    }
    for (const QChar c : text) {
        if (!c.isDigit() && !(c >= u'a' && c <= u'f') && !(c >= u'A' && c <= u'F')) {
            return std::nullopt;
        }
    }
    return QByteArray::fromHex(text.toLatin1());
}

// The fields are read before the object test. A value that is not an object yields an empty object
// whose fields all fail, and isObject refuses it as well. A missing "executable" reads as false,
// and any type other than bool refuses the entry.
std::optional<TManifestFile> ReadFile(const QJsonValue& value) {
    const QJsonObject entry = value.toObject();
    const QString path = entry.value(PathKey).toString();
    const std::optional<qint64> size = ReadSize(entry.value(SizeKey));
    const std::optional<QByteArray> digest = ReadDigest(entry.value(DigestKey));
    const QJsonValue executable = entry.value(ExecutableKey);
    if (!value.isObject() || !UpdateManifest::IsInstallablePath(path) || !size || !digest ||
        !(executable.isUndefined() || executable.isBool())) {
        return std::nullopt;
    }
    return TManifestFile{path, *size, *digest, executable.toBool()};
}

// No path twice, and no file where another needs a folder ("Data" and "Data/a.so").
bool PathsAreDistinct(const QList<TManifestFile>& files) {
    QSet<QString> paths;
    QSet<QString> folders;
    for (const TManifestFile& file : files) {
        // This catches a file listed after a file below it: "Data/a.so" puts "Data" into folders,
        // so a later "Data" fails here.
        if (paths.contains(file.Path) || folders.contains(file.Path)) {
            return false;
        }
        paths.insert(file.Path);
        // Each '/' marks a parent folder, so "Data/x/a.so" adds "Data" and "Data/x".
        for (qsizetype at = file.Path.indexOf(u'/'); at >= 0; at = file.Path.indexOf(u'/', at + 1)) {
            folders.insert(file.Path.left(at));
        }
    }
    // This second pass catches the opposite order: "Data" listed before "Data/a.so" is only seen
    // as a folder after both are read.
    for (const QString& folder : folders) {
        if (paths.contains(folder)) {
            return false;
        }
    }
    return true;
}
} // namespace

// QLocale::c() always uses '.' as the decimal point. "3.10" reads as 3.1, so it is older than
// "3.9". Unreadable or infinite text gives 0, which Parse refuses and Check treats as the lowest
// version.
double DecimalVersion(const QString& text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// This is a linear scan. In a manifest from Parse the paths are distinct, so the first match is
// the only one.
const TManifestFile* TUpdateManifest::Find(const QString& path) const {
    for (const TManifestFile& file : Files) {
        if (file.Path == path) {
            return &file;
        }
    }
    return nullptr;
}

namespace UpdateManifest {

QByteArray Digest(const QByteArray& data) {
    TDigester digester;
    digester.Add(data);
    return digester.Result();
}

TDigester::TDigester() {
    SodiumReady();
    // No key and a 32-byte output length make this keyless BLAKE2b-256.
    crypto_generichash_init(&state_, nullptr, 0, DigestBytes);
}

void TDigester::Add(const QByteArray& piece) {
    crypto_generichash_update(&state_, reinterpret_cast<const unsigned char*>(piece.constData()),
                              static_cast<unsigned long long>(piece.size()));
}

// Call this once, after the last Add, because finalising ends the hash state.
QByteArray TDigester::Result() {
    QByteArray digest(DigestBytes, '\0');
    crypto_generichash_final(&state_, reinterpret_cast<unsigned char*>(digest.data()), DigestBytes);
    return digest;
}

bool IsInstallablePath(const QString& path) {
    // The list file name and anything under the staging folder are refused, so no entry can be
    // written over them. The path is not empty here, so split yields at least one step, and a
    // leading '/' gives an empty first step, which is refused.
    if (path.isEmpty() || path.size() > 1024 || path == QLatin1String(UpdateHandover::ListFileName)) {
        return false;
    }
    const QStringList steps = path.split(u'/');
    if (steps.first() == QLatin1String(UpdateHandover::StagingFolderName)) {
        return false;
    }
    for (const QString& step : steps) {
        if (!IsPlainStep(step)) {
            return false;
        }
    }
    return true;
}

std::optional<TUpdateManifest> Parse(const QByteArray& bytes) {
    // The size limit is checked before any JSON is parsed.
    if (bytes.size() > MaxManifestBytes) {
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    TUpdateManifest manifest;
    manifest.Product = root.value(ProductKey).toString();
    manifest.Version = root.value(VersionKey).toString();
    const QJsonArray files = root.value(FilesKey).toArray();
    // A missing or non-array "files" becomes an empty array and fails here. The version must read
    // as a number above 0, and there must be 1 to MaxFiles entries.
    if (manifest.Product.isEmpty() || DecimalVersion(manifest.Version) <= 0.0 || files.isEmpty() ||
        files.size() > MaxFiles) {
        return std::nullopt;
    }
    for (const QJsonValue& value : files) {
        const std::optional<TManifestFile> file = ReadFile(value);
        if (!file) {
            return std::nullopt;
        }
        manifest.Files << *file;
    }
    if (!PathsAreDistinct(manifest.Files)) {
        return std::nullopt;
    }
    return manifest;
}

// Nothing is validated here. The digest is written as lower-case hex, the size as a double (exact
// up to MaxFileBytes), and "executable" is left out when false, which ReadFile reads back as
// false.
QByteArray Write(const TUpdateManifest& manifest) {
    QJsonArray files;
    for (const TManifestFile& file : manifest.Files) {
        QJsonObject entry{{PathKey, file.Path},
                          {SizeKey, static_cast<double>(file.Size)},
                          {DigestKey, QString::fromLatin1(file.Digest.toHex())}};
        if (file.Executable) {
            entry.insert(ExecutableKey, true);
        }
        files.append(entry);
    }
    const QJsonObject root{{ProductKey, manifest.Product}, {VersionKey, manifest.Version}, {FilesKey, files}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

TManifestCheck Check(const QByteArray& bytes, const QByteArray& signature, const QByteArray& publicKey,
                     const QString& announcedVersion, const QString& installedVersion) {
    // The default verdict is BadSignature, so the early return below reports exactly that.
    TManifestCheck check;
    if (!UpdateSignature::Verify(bytes, signature, publicKey)) {
        return check;
    }
    std::optional<TUpdateManifest> manifest = Parse(bytes);
    if (!manifest) {
        check.Verdict = TManifestVerdict::Malformed;
    } else if (manifest->Product != QLatin1String(Product)) {
        check.Verdict = TManifestVerdict::OtherProduct;
    } else if (!announcedVersion.isEmpty() &&
               DecimalVersion(manifest->Version) != DecimalVersion(announcedVersion)) {
        check.Verdict = TManifestVerdict::OtherVersion;
    } else if (DecimalVersion(manifest->Version) <= DecimalVersion(installedVersion)) {
        check.Verdict = TManifestVerdict::NotNewer;
    } else {
        check.Verdict = TManifestVerdict::Valid;
        // Only this branch fills Manifest; every other verdict leaves it default.
        check.Manifest = std::move(*manifest);
    }
    return check;
}
} // namespace UpdateManifest
