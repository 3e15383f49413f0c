/*
 * Appends files to the shared video list one path at a time. Each path is checked against the
 * names already listed, then probed through the shared decoder, and the path ends up either in the
 * list or in one of the report's two lists. Under FolderRules, an unlisted extension or a probe
 * that throws rejects the file instead of ending the add.
 */
#include "shell/VideoAdding.h"

#include <algorithm>
#include <exception>

#include <QDir>

#include "media/MediaEngine.h"
#include "pipeline/VideoProbe.h"
#include "platform/ProgramFolder.h"
#include "shell/VideoFileFilters.h"

namespace {

bool IsListed(const TVideoList& videos, const QString& path) {
    // This is a plain string comparison, so the same file reached through a differently spelled
    // path counts as new.
    return std::any_of(videos.begin(), videos.end(),
                       [&path](const auto& item) { return item->FileName == path; });
}

// The record for `path`, or nullptr when it is rejected.
std::unique_ptr<TList_item> ProbeForAdding(TFFDecoder& decoder, const QString& path,
                                           const TAddOptions& options) {
    if (!options.FolderRules) {
        return ProbeVideo(decoder, path);
    }
    if (!HasListedVideoExtension(path)) {
        return nullptr;
    }
    try {
        return ProbeVideo(decoder, path);
    } catch (const std::exception&) {
        // Closing the decoder makes the next file's probe start without the failed file still
        // open.
        decoder.Close();
        if (options.Beep) {
            options.Beep();
        }
        return nullptr;
    }
}

} // namespace

TAddReport AddVideoFiles(TShellState& state, TFFDecoder& decoder, const QStringList& paths,
                         const TAddHooks& hooks, const TAddOptions& options) {
    TAddReport report;
    for (const QString& path : paths) {
        if (hooks.ProcessEvents) {
            hooks.ProcessEvents();
        }
        // Checked after ProcessEvents, so a Closing set while events were handled stops the loop
        // before the next probe; the remaining paths appear in neither of the report's lists.
        if (state.Closing) {
            break;
        }
        if (IsListed(state.VideoList, path)) {
            report.AlreadyListed.Add(path);
            continue;
        }
        std::unique_ptr<TList_item> item = ProbeForAdding(decoder, path, options);
        if (!item) {
            report.Rejected.Add(path);
            continue;
        }
        state.VideoList.push_back(std::move(item));
        if (hooks.ListChanged) {
            hooks.ListChanged();
        }
    }
    return report;
}

QStringList FolderVideoCandidates(const QString& folder) {
    const QString prefix = WithTrailingSeparator(folder);
    QStringList paths;
    const QDir dir(folder);
    // QDir::Files without QDir::System leaves out subfolders, devices and pipes; the dot test
    // below also drops names beginning with a dot.
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        if (!name.startsWith(QLatin1Char('.'))) {
            paths << prefix + name;
        }
    }
    return paths;
}
