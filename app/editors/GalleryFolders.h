// Where the gallery's pictures live and which files it offers: the eleven categories, their
// folders, the picture extensions, the listing of a folder, and the name a loaded picture gets in
// "User-defined". Window-free; main thread (it reads folders synchronously).
#pragma once

#include <array>

#include <QString>
#include <QStringList>

struct TGalleryCategory {
    const char* Label;  // the text on its button
    const char* Folder; // its folder under the examples' root
};

// The categories in button order, left to right.
inline constexpr std::array<TGalleryCategory, 11> GalleryCategories{{
    {"Protection", "Protection"},
    {"Business", "Business"},
    {"Love", "Love"},
    {"Festival", "Festival"},
    {"Icon", "Icon"},
    {"Feature", "Feature"},
    {"Digital", "Digital"},
    {"Cute", "Cute"},
    {"Life", "Life"},
    {"Animated GIF", "Animated"},
    {"User-defined", "User"},
}};
inline constexpr int kProtectionCategory = 0;
inline constexpr int kUserCategory = 10;

// The examples are installed with the program and are read-only once installed; the user's own
// pictures go to a per-user folder, because an installed program folder is not writable.
struct TGalleryFolders {
    QString ExampleRoot; // holds one folder per example category
    QString UserFolder;  // "User-defined"

    // The program folder's "Example" and "<XDG data>/Lumetra/Example/User".
    static TGalleryFolders ForProgram();

    // The folder of `category`, with a trailing separator.
    QString FolderOf(int category) const;
};

// The extensions (lower case, without the dot) the gallery shows and "Load Watermark" checks.
const QStringList& PictureExtensions();
bool HasPictureExtension(const QString& path);

// The filter of the "Load Watermark" open dialog, one group per line as Qt's file dialogs take it.
QString LoadWatermarkFilter();

// The full paths of the files (not folders) in `folder`, by name. Empty when it cannot be read.
QStringList FolderFiles(const QString& folder);

// The name a picture copied into `folder` gets: the folder's file count + 1, two digits at least,
// then the chosen file's extension as written; counted up past names that exist already (in any
// letter case).
QString NextUserFileName(const QString& folder, const QString& chosenFile);
