/*
 * Saves the picture the preview shows as an image file. TakeSnapshot composes the steps: the
 * folder from SnapshotFolder, the name from SnapshotPath with the SnapshotStamp of the clock
 * passed in, and the format from the "Snap" setting. SaveSnapshotPicture then writes the file.
 * Folder and format are read from the settings store on every call, so changes apply to the next
 * snapshot.
 */
#include "shell/Snapshot.h"

#include <QFileInfo>
#include <QImageWriter>

#include "platform/ProgramFolder.h"

QString SnapshotStamp(const QDateTime& moment) {
    // Dots stand where colons would, as Windows file names cannot hold colons; "HH" gives hours
    // 0-23.
    return QLatin1Char('(') + moment.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")) + QLatin1Char(')');
}

QString StoredSnapshotFolder(const TSettingsStore& settings) {
    return WithTrailingSeparator(settings.Read(SettingKeys::SnapDIR));
}

QString SnapshotFolder(const TSettingsStore& settings) {
    const QString stored = settings.Read(SettingKeys::SnapDIR);
    // An empty stored folder, or one that is no longer a directory, falls back to the program's
    // default.
    if (!stored.isEmpty() && QFileInfo(stored).isDir()) {
        return WithTrailingSeparator(stored);
    }
    return WithTrailingSeparator(DefaultFolder(settings.ProgramFolder(), QStringLiteral("OutputPicture"),
                                               QStandardPaths::PicturesLocation));
}

TSnapFormat SnapshotFormat(const TSettingsStore& settings) {
    // The comparison is case-sensitive: only exactly "JPEG" chooses JPEG, and an empty, missing or
    // differently cased value gives BMP.
    return settings.Read(SettingKeys::Snap) == QStringLiteral("JPEG") ? TSnapFormat::Jpeg : TSnapFormat::Bmp;
}

void WriteSnapshotFormat(TSettingsStore& settings, TSnapFormat format) {
    settings.Write(SettingKeys::Snap,
                   format == TSnapFormat::Jpeg ? QStringLiteral("JPEG") : QStringLiteral("BMP"));
}

QString SnapshotPath(const QString& folder, const QString& videoFile, const QString& stamp,
                     TSnapFormat format) {
    const QString extension = format == TSnapFormat::Jpeg ? QStringLiteral(".JPG") : QStringLiteral(".BMP");
    // completeBaseName drops only the last extension, so "a.b.mp4" becomes "a.b" followed by the
    // stamp and ".JPG".
    return folder + QFileInfo(videoFile).completeBaseName() + stamp + extension;
}

bool SaveSnapshotPicture(const TFastBMP& picture, const QString& path) {
    // The writer goes by the extension; JPEG has no alpha and BMP should not carry one, so both
    // get the 24-bit picture.
    TFastBMP colours = picture.Converted(3);
    QImageWriter writer(path);
    // Quality matters only to formats that use it, such as JPEG.
    writer.setQuality(100);
    return writer.write(colours.AsQImage());
}

TSnapshotResult TakeSnapshot(const TFastBMP& picture, const QString& videoFile,
                             const TSettingsStore& settings, const std::function<QDateTime()>& now) {
    TSnapshotResult result;
    // An empty picture returns NothingShown with an empty Path, without reading the settings or
    // the clock.
    if (picture.IsEmpty()) {
        return result;
    }
    result.Path =
        SnapshotPath(SnapshotFolder(settings), videoFile, SnapshotStamp(now()), SnapshotFormat(settings));
    result.Outcome =
        SaveSnapshotPicture(picture, result.Path) ? TSnapshotResult::Saved : TSnapshotResult::Failed;
    return result;
}
