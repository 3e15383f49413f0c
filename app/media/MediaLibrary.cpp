/*
 * Loads the plugin, resolves its entry by name and calls it once. Each failure returns nullptr
 * and, when `error` is given, writes its reason there.
 */
#include "media/MediaLibrary.h"

#include <QDir>
#include <QLibrary>

#include "media/MediaEngine.h"

QString MediaPluginFileName() {
    return QStringLiteral(LUMETRA_MEDIA_PLUGIN_FILE);
}

TMediaEngine* LoadMediaEngine(const QString& dataFolder, QString* error) {
    const auto fail = [error](const QString& reason) -> TMediaEngine* {
        if (error != nullptr) {
            *error = reason;
        }
        return nullptr;
    };
    const QString path = QDir(dataFolder).filePath(MediaPluginFileName());
    // Never unloaded: the engine and the objects it made live until the process ends.
    QLibrary library(path);
    if (!library.load()) {
        return fail(library.errorString());
    }
    const auto entry = reinterpret_cast<TMediaEngineEntry>(library.resolve(kMediaEngineEntryName));
    if (entry == nullptr) {
        return fail(library.errorString());
    }
    TMediaEngine* engine = entry();
    // Here QLibrary has no error to report, so a fixed reason is given.
    return engine != nullptr ? engine : fail(QStringLiteral("the media engine did not start"));
}
