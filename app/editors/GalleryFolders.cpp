/*
 * Resolves the gallery's folders and file lists. ForProgram builds the example root under the
 * program folder and a per-user folder under the generic data location, and FolderOf maps a
 * category index to one of them. The free functions supply the recognised extensions, the
 * open-dialog filter, a folder's listing sorted by name, and the next free name for a copied
 * picture. All listing is synchronous through QDir.
 */
#include "editors/GalleryFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/ProgramFolder.h"

namespace {

// One line of the open dialog's filter: its caption and its extensions, without the dot.
struct TFilterGroup {
    const char* Caption;
    QStringList Extensions;
};

// The first group holds the first extension of each of the other groups. The vector's order is the
// order of the filter lines in the dialog.
const std::vector<TFilterGroup>& FilterGroups() {
    static const std::vector<TFilterGroup> groups = {
        {"All Pictures", {"tif", "gif", "jpg", "pcx",  "bmp", "ico", "cur", "png", "dcm", "wmf",
                          "emf", "tga", "pxm", "wbmp", "jp2", "j2k", "dcx", "crw", "psd", "iev"}},
        {"Portable Network Graphics", {"png"}},
        {"CompuServe Bitmap", {"gif"}},
        {"JPEG Bitmap", {"jpg", "jpeg", "jpe", "jif"}},
        {"PaintBrush", {"pcx"}},
        {"Windows Bitmap", {"bmp", "dib", "rle"}},
        {"Windows Icon", {"ico"}},
        {"Windows Cursor", {"cur"}},
        {"TIFF Bitmap", {"tif", "tiff", "fax", "g3n", "g3f", "xif"}},
        {"DICOM Bitmap", {"dcm", "dic", "dicom"}},
        {"Windows Metafile", {"wmf"}},
        {"Enhanced Windows Metafile", {"emf"}},
        {"Targa Bitmap", {"tga", "targa", "vda", "icb", "vst", "pix"}},
        {"Portable Pixmap, GrayMap, BitMap", {"pxm", "ppm", "pgm", "pbm"}},
        {"Wireless Bitmap", {"wbmp"}},
        {"JPEG2000", {"jp2"}},
        {"JPEG2000 Code Stream", {"j2k", "jpc", "j2c"}},
        {"Multipage PCX", {"dcx"}},
        {"Camera RAW",
         {"crw", "cr2", "nef", "raw", "pef", "raf", "x3f", "bay", "orf", "srf", "mrw", "dcr", "sr2"}},
        {"Photoshop PSD", {"psd"}},
        {"Vectorial objects", {"iev"}},
    };
    return groups;
}

} // namespace

TGalleryFolders TGalleryFolders::ForProgram() {
    // User pictures live under the writable generic data location, apart from the installed
    // examples.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return {ProgramFolder() + QStringLiteral("Example/"),
            WithTrailingSeparator(data + QStringLiteral("/Lumetra/Example/User"))};
}

QString TGalleryFolders::FolderOf(int category) const {
    // The user category skips GalleryCategories' folder name and uses the separate per-user path.
    // Every other index goes through at(), which throws for an index outside 0–10.
    if (category == kUserCategory) {
        return WithTrailingSeparator(UserFolder);
    }
    // For example, category 1 gives the example root followed by "Business" and a separator.
    return WithTrailingSeparator(WithTrailingSeparator(ExampleRoot) +
                                 QString::fromLatin1(GalleryCategories.at(category).Folder));
}

const QStringList& PictureExtensions() {
    static const QStringList extensions = {
        "tif", "tiff", "gif", "jpg", "jpeg", "jpe", "jif",   "pcx", "dcx",  "bmp", "dib",
        "rle", "ico",  "cur", "png", "dcm",  "dic", "dicom", "wmf", "emf",  "tga", "targa",
        "vda", "icb",  "vst", "pix", "pxm",  "ppm", "pgm",   "pbm", "wbmp", "jp2", "j2k",
        "jpc", "j2c",  "crw", "cr2", "nef",  "raw", "pef",   "raf", "x3f",  "bay", "orf",
        "srf", "mrw",  "dcr", "sr2", "psd",  "iev", "fax",   "g3n", "g3f",  "xif"};
    return extensions;
}

bool HasPictureExtension(const QString& path) {
    // Only the last suffix is compared, lower-cased, so "A.JPG" matches and "a.tar.gz" is checked
    // as "gz".
    return PictureExtensions().contains(QFileInfo(path).suffix().toLower());
}

QString LoadWatermarkFilter() {
    QStringList lines;
    for (const TFilterGroup& group : FilterGroups()) {
        QStringList patterns;
        for (const QString& extension : group.Extensions) {
            patterns << QStringLiteral("*.") + extension;
        }
        // Each line reads like "JPEG Bitmap (*.jpg *.jpeg *.jpe *.jif)". The lines are joined with
        // ";;", the separator Qt's file dialogs split filters on.
        lines << QStringLiteral("%1 (%2)").arg(QString::fromLatin1(group.Caption), patterns.join(' '));
    }
    return lines.join(QStringLiteral(";;"));
}

QStringList FolderFiles(const QString& folder) {
    // Listed by name: the order a user expects, and the examples' numbering (01, 010, 011, …, 02).
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    QStringList paths;
    for (const QFileInfo& entry : entries) {
        paths << entry.absoluteFilePath();
    }
    return paths;
}

QString NextUserFileName(const QString& folder, const QString& chosenFile) {
    const QDir directory(folder);
    const QString suffix = QFileInfo(chosenFile).suffix();
    const QString extension = suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix;
    // files, counting only files, sets the start number. taken lists every entry, folders
    // included, so the returned name never collides with a folder either.
    const QStringList files = directory.entryList(QDir::Files | QDir::Hidden | QDir::System);
    // Compared without case: "03.PNG" beside "03.png" would look like one picture twice.
    QStringList taken = directory.entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    for (QString& entry : taken) {
        entry = entry.toLower();
    }
    // With "01.png" and "03.png" present and "x.png" chosen, counting starts at 3. "03.png" is
    // taken, so the result is "04.png".
    int number = static_cast<int>(files.size()) + 1;
    QString name;
    do {
        // Width 2 with '0' padding turns 3 into "03" but leaves 100 as "100". The extension keeps
        // the chosen file's letter case, and number++ prepares the next try.
        name = QStringLiteral("%1%2").arg(number++, 2, 10, QChar('0')).arg(extension);
    } while (taken.contains(name.toLower()));
    return name;
}
