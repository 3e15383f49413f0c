/*
 * Collects file paths for the add-videos messages, counting every path but naming at most nine,
 * and builds the messages from the count and the names.
 */
#include "shell/AddReport.h"

namespace {

constexpr int kNamedFiles = 9;

} // namespace

void TFileReport::Add(const QString& path) {
    ++count_;
    // The tenth Add appends "......" once. The eleventh and later Adds only raise the count.
    if (count_ <= kNamedFiles) {
        names_ += path + QLatin1Char('\n');
    } else if (count_ == kNamedFiles + 1) {
        names_ += QStringLiteral("......");
    }
}

QString RejectedFilesMessage(const TFileReport& rejected) {
    // A count of 0 gives an empty message, and a count of 1 gives the singular text.
    if (rejected.Count() == 0) {
        return {};
    }
    if (rejected.Count() == 1) {
        return QStringLiteral("Lumetra Pro does not recognizing file: 1") + rejected.Text();
    }
    // For more than one file, the count appears in the heading before the names.
    return QStringLiteral("Lumetra Pro does not recognizing files (%1):").arg(rejected.Count()) +
           rejected.Text();
}

QString AlreadyListedMessage(const TFileReport& alreadyListed) {
    if (alreadyListed.Count() == 0) {
        return {};
    }
    if (alreadyListed.Count() == 1) {
        return QStringLiteral("Below file has been added to list, please don't repeat the adding.") +
               alreadyListed.Text();
    }
    return QStringLiteral("Below files have been added to list, please don't repeat the adding. (%1):")
               .arg(alreadyListed.Count()) +
           alreadyListed.Text();
}
