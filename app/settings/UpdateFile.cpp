#include "settings/UpdateFile.h"

#include <QSet>

namespace {
const QString DownloadTag = QStringLiteral("<download>");
const QString LinkTag = QStringLiteral("<link>");
const QString EndTag = QStringLiteral("<end>");
constexpr int DestinationTagWidth = 8;

// Splits off the announcement's link: the address runs from "<link>" up to, not including, the
// announcement's last character, which the announcement keeps.
void TakeLink(TUpdateOffer& offer) {
    const qsizetype at = offer.Announcement.indexOf(LinkTag);
    if (at < 0) {
        return;
    }
    const QString& text = offer.Announcement;
    const qsizetype addressStart = at + LinkTag.size();
    const qsizetype addressLength = qMax<qsizetype>(0, text.size() - addressStart - 1);
    offer.HasLink = true;
    offer.Link = text.mid(addressStart, addressLength);
    const QString lastCharacter = addressStart < text.size() ? text.right(1) : QString();
    offer.Announcement = text.left(at) + lastCharacter;
}

// The address and destination pairs after "<download>", until "<end>" or no line feed remains.
void TakeDownloads(TUpdateOffer& offer, const QString& list) {
    qsizetype position = 0;
    auto nextLine = [&list, &position](QString& line) {
        const qsizetype end = list.indexOf(u'\n', position);
        // A last line with no line feed is never read.
        if (end < 0) {
            return false;
        }
        line = list.mid(position, end - position);
        position = end + 1;
        return true;
    };
    QString address;
    // "<end>" is only recognised where an address is expected; an unpaired last address throws.
    while (nextLine(address) && address != EndTag) {
        QString destination;
        if (!nextLine(destination)) {
            throw TUpdateFileError("download address without a destination");
        }
        offer.Addresses << address;
        offer.Destinations << destination;
    }
}

bool IsPlainName(const QString& name) {
    return !name.isEmpty() && name != u'.' && name != QLatin1String("..") && !name.contains(u'\\') &&
           !name.contains(u'/');
}
} // namespace

TUpdateOffer ReadUpdateFile(const QByteArray& bytes, const QString& runningVersion) {
    const QString text = QString::fromUtf8(bytes);
    const qsizetype firstBreak = text.indexOf(u'\n');
    const QString newest = firstBreak < 0 ? text : text.left(firstBreak);
    TUpdateOffer offer;
    // The version is kept even when it is not newer.
    offer.Version = newest;
    if (DecimalVersion(newest) <= DecimalVersion(runningVersion)) {
        return offer;
    }
    const QString rest = firstBreak < 0 ? QString() : text.mid(firstBreak + 1);
    const qsizetype download = rest.indexOf(DownloadTag);
    if (download < 0) {
        // A newer file without "<download>" stays silent, even if its announcement has a link.
        offer.Verdict = TUpdateVerdict::NothingOffered;
        return offer;
    }
    offer.Verdict = TUpdateVerdict::Announced;
    offer.Announcement = rest.left(download);
    TakeLink(offer);
    // A link replaces the download list: the pairs after "<download>" are then not read.
    if (!offer.HasLink) {
        TakeDownloads(offer, rest.mid(download + DownloadTag.size()));
    }
    return offer;
}

std::optional<QString> RelativeDestination(const QString& destinationLine, const QString& address) {
    QString folder = destinationLine.mid(DestinationTagWidth);
    folder.replace(u'\\', u'/');
    // Only one leading separator is dropped, so "\\x" becomes "/x" and is refused by the check
    // below.
    if (folder.startsWith(u'/')) {
        folder.remove(0, 1);
    }
    const bool drive = folder.size() >= 2 && folder[1] == u':';
    const bool climbs = folder.split(u'/').contains(QStringLiteral(".."));
    if (drive || folder.startsWith(u'/') || climbs) {
        return std::nullopt;
    }
    // For "Data" and an address ending "/x.bin" the result is "Data/x.bin"; an empty folder gives
    // just "x.bin".
    if (!folder.isEmpty() && !folder.endsWith(u'/')) {
        folder += u'/';
    }
    const QString name = address.mid(address.lastIndexOf(u'/') + 1);
    if (!IsPlainName(name)) {
        return std::nullopt;
    }
    return folder + name;
}

std::optional<QString> DownloadDestination(const QString& programFolder, const QString& destinationLine,
                                           const QString& address) {
    const std::optional<QString> relative = RelativeDestination(destinationLine, address);
    return relative ? std::optional<QString>(programFolder + *relative) : std::nullopt;
}

bool ListMatchesManifest(const QStringList& addresses, const QStringList& destinations,
                         const TUpdateManifest& manifest) {
    // Equal counts plus distinct entries that are all found in the manifest mean the list names
    // every manifest file exactly once.
    if (addresses.size() != destinations.size() || addresses.size() != manifest.Files.size()) {
        return false;
    }
    QSet<QString> listed;
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        const std::optional<QString> relative = RelativeDestination(destinations[i], addresses[i]);
        if (!relative || manifest.Find(*relative) == nullptr || listed.contains(*relative)) {
            return false;
        }
        listed.insert(*relative);
    }
    return true;
}
