#include "shell/VideoFileFilters.h"

#include <QFileInfo>

namespace {

struct TFilter {
    const char* Description;
    const char* Patterns;
};

// Descriptions and patterns as the file dialog shows them.
constexpr TFilter kFilters[] = {
    {"AVI *.avi;*.avm;*.avs", "*.avi;*.avm;*.avs"},
    {"MPEG *.mpg;*.mpeg;*.m1v;*.mp2;*.DAT", "*.mpg;*.mpeg;*.m1v;*.mp2;*.DAT"},
    {"Windows Media *.wmv;*.wm;*.asf", "*.wmv;*.wm;*.asf"},
    {"DVD *.vob", "*.vob"},
    {"MicroSoft TV *.dvr-ms", "*.dvr-ms"},
    {"RealMedia *.rm;*.rmvb", "*.rm;*.rmvb"},
    {"Flash Video *.flv;*.swf", "*.flv;*.swf"},
    {"QuickTime *.mov", "*.mov"},
    {"Other Video Files *.mp4;*.3gp;*.mkv;*.ogm;*.ts;*.tp;*.ifo;*.nsv;*.m2ts;*.mts",
     "*.mp4;*.3gp;*.mkv;*.ogm;*.ts;*.tp;*.ifo;*.nsv;*.m2ts;*.mts"},
    {"All Supported Video Files  "
     "*.AVI;*.AVM;*.ASF;*.WMV;*.AVS;*.FLV;*.SWF;*.MKV;*.MOV;*.3GP;*.MP4;*.MPG;*.MPEG;*.DAT;*.OGM;*.VOB;*.RM;"
     "*.RMVB;*.TS;*.TP;*.IFO;*.NSV;*.M2TS;*.MTS",
     "*.AVI;*.AVM;*.ASF;*.WMV;*.AVS;*.FLV;*.SWF;*.MKV;*.MOV;*.3GP;*.MP4;*.MPG;*.MPEG;*.DAT;*.OGM;*.VOB;*.RM;"
     "*.RMVB;*.TS;*.TP;*.IFO;*.NSV;*.M2TS;*.MTS"},
    {"All Files *.*", "*.*"},
};

// The filter text in the original "description|patterns|…" form, whose lower-cased text the
// folder's extension test searches.
QString AllFilterText() {
    QStringList parts;
    for (const TFilter& filter : kFilters) {
        parts << QString::fromLatin1(filter.Description) << QString::fromLatin1(filter.Patterns);
    }
    return parts.join(QLatin1Char('|')).toLower();
}

} // namespace

QStringList VideoFileDialogFilters() {
    QStringList filters;
    for (const TFilter& filter : kFilters) {
        // Qt reads the patterns between the parentheses, separated by blanks.
        // "*.*" would miss files without a dot here, so "All Files" asks for "*".
        QString patterns = QString::fromLatin1(filter.Patterns);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        if (patterns == QStringLiteral("*.*")) {
            patterns = QStringLiteral("*");
        }
        filters << QStringLiteral("%1 (%2)").arg(QString::fromLatin1(filter.Description), patterns);
    }
    return filters;
}

QString DefaultVideoFileDialogFilter() {
    return VideoFileDialogFilters().constLast();
}

bool HasListedVideoExtension(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty()) {
        return false;
    }
    static const QString filterText = AllFilterText();
    return filterText.contains(QLatin1Char('.') + suffix.toLower());
}
